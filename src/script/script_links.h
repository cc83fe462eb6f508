// What the interpreter, the loader and the timers share with the input and
// the system requests.
#pragma once

#include <cstdint>

// Flags of the input and the system requests read by the script engine.
struct InputLinkFields {
  int32_t MouseMode;
  int32_t quitRequest;  // the quit request of the system requests
};

extern InputLinkFields gInputLink;

// What the script engine reaches in the built confirmation dialog, cursor
// glide and system requests. InstallScriptLinks puts the built operations
// in; the script tests put recorders in their place. These are the last
// seams between built parts: each one becomes a direct call once its tests
// look at the effect instead.
struct ScriptLinkHooks {
  // OpenConfirmDialog (initial answer, type): 1 when the dialog opened.
  int32_t (*openConfirmDialog)(int32_t answer, int32_t type) = nullptr;
  void (*startCursorGlide)(int32_t x, int32_t y, int32_t ms) = nullptr;
  void (*processSystemRequests)() = nullptr;
};

extern ScriptLinkHooks gScriptLinks;

// Hides the window unless kVarKeepWindowShown keeps it shown.
void HideMessageWindowUnlessKept();

// In novel mode, counts the shown message's lines on the page once before
// it is dismissed.
void CountMessageOnNovelPage();

void InstallScriptLinks();
void ResetScriptLinks();
