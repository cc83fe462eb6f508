#include "script/script_links.h"

#include "core/variable_table.h"
#include "text/message_state.h"
#include "text/novel_page_state.h"

InputLinkFields gInputLink = {};
ScriptLinkHooks gScriptLinks;

void HideMessageWindowLink(int32_t mode) {
  if (gScriptLinks.hideMessageWindow) gScriptLinks.hideMessageWindow(mode);
}

void HideMessageWindowUnlessKept() {
  if (GetVariable(kVarKeepWindowShown) == 0) HideMessageWindowLink(0);
}

void LoadMessageWindowStyleLink(int32_t style) {
  if (gScriptLinks.loadMessageWindowStyle) gScriptLinks.loadMessageWindowStyle(style);
}

int32_t IsTextFadeActiveLink() { return gScriptLinks.isTextFadeActive ? gScriptLinks.isTextFadeActive() : 0; }

int32_t IsVoiceBankPlayingLink() { return gScriptLinks.isVoiceBankPlaying ? gScriptLinks.isVoiceBankPlaying() : 0; }

void CountMessageOnNovelPage() {
  NovelPageState& page = gNovelPageState;
  if (!page.novelMode || gMessageState.fadeRequested || page.rowsAdded) return;
  page.pageRows += gMessageState.lastLineIndex + 1;
  page.rowsAdded = 1;
}

void ResetScriptLinks() {
  gInputLink = InputLinkFields{};
  gScriptLinks = ScriptLinkHooks{};
}
