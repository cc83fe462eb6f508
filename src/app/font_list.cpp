/*
 * Keeps one global doubly linked list of usable font faces. BuildFontList empties it, then hands
 * each face of the system to AddFontFamily, which filters and drops repeats before
 * AppendFontListNode links the survivor at the tail. Appending also marks the node matching the
 * current message face as selected, and the head serves when none matched.
 */
#include "app/font_list.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/fonts.h"
#include "text/message_face.h"

FontList gFontList;

namespace {

constexpr int32_t kFixedPitchSpacing = 90;  // fontconfig's dual width and above

bool IsExtraBold(const std::string& style) {
  return style.find("ExtraBold") != std::string::npos || style.find("Extra Bold") != std::string::npos ||
         style.find("ｴｸｽﾄﾗﾎﾞｰﾙﾄﾞ") != std::string::npos;
}

bool IsListed(const char* face) {
  for (FontListNode* n = gFontList.head; n != nullptr; n = n->next)
    if (std::strcmp(n->face, face) == 0) return true;
  return false;
}

}  // namespace

void FreeFontList() {
  FontListNode* n = gFontList.head;
  while (n != nullptr) {
    FontListNode* next = n->next;
    delete n;
    n = next;
  }
  // Clears tail and selected too, so that none of the three pointers refers to a deleted node and
  // the next append starts a new head.
  gFontList = {};
}

int32_t AppendFontListNode(const char* face) {
  auto* node = new (std::nothrow) FontListNode{};
  if (node == nullptr) return 0;
  // The node starts zeroed and the copy stops at 1023 bytes, so the last byte stays a terminator.
  std::strncpy(node->face, face, sizeof node->face - 1);
  node->previous = gFontList.tail;
  if (gFontList.tail != nullptr)
    gFontList.tail->next = node;
  else
    gFontList.head = node;
  gFontList.tail = node;
  if (std::strcmp(node->face, GetMessageFace(0)) == 0) gFontList.selected = node;
  return 1;
}

int32_t AddFontFamily(const platform::JapaneseFontFace& face) {
  const bool fixedPitch = face.spacing >= kFixedPitchSpacing;
  const bool trueType = face.outline && (face.fontFormat == "TrueType" || face.fontFormat == "CFF");
  if (!fixedPitch || !trueType || face.listName.empty() || face.listName[0] == '@' || IsExtraBold(face.style))
    return 1;
  if (!IsListed(face.listName.c_str())) AppendFontListNode(face.listName.c_str());
  return 1;
}

void BuildFontList() {
  FreeFontList();
  for (const platform::JapaneseFontFace& face : platform::ListJapaneseFontFaces()) AddFontFamily(face);
  if (gFontList.selected == nullptr) gFontList.selected = gFontList.head;
}
