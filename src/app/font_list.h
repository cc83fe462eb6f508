// The faces the settings screen offers for the message text: the Japanese
// fixed-pitch outline faces of the system, built once at start-up.
#pragma once

#include <cstdint>

namespace platform {
struct JapaneseFontFace;
}

struct FontListNode {
  FontListNode* previous;
  FontListNode* next;
  char face[1024];  // code page 932
};

struct FontList {
  FontListNode* head;
  FontListNode* tail;
  FontListNode* selected;
};

extern FontList gFontList;

// Rebuilds the list from the system's faces; the node of the current text
// face is selected, else the first one.
void BuildFontList();
// Enumeration step: keeps a face when it is fixed-pitch (fontconfig spacing
// dual, mono or charcell), a TrueType or CFF outline, not a vertical "@"
// face and not an extra-bold style, and not yet listed. Always returns 1
// (go on).
int32_t AddFontFamily(const platform::JapaneseFontFace& face);
// 1 added, 0 out of memory.
int32_t AppendFontListNode(const char* face);
void FreeFontList();
