#include "script/script_links.h"

#include "core/variable_table.h"
#include "text/message_state.h"
#include "text/message_window.h"
#include "text/text_fade_queue.h"
#include "text/novel_page_state.h"

InputLinkFields gInputLink = {};
ScriptLinkHooks gScriptLinks;

void HideMessageWindowLink(int32_t mode) { HideMessageWindow(mode); }

void LoadMessageWindowStyleLink(int32_t style) { LoadMessageWindowStyle(style); }

int32_t IsTextFadeActiveLink() { return IsTextFadeActive(); }

void HideMessageWindowUnlessKept() {
  if (GetVariable(kVarKeepWindowShown) == 0) HideMessageWindow(0);
}

int32_t IsVoiceBankPlayingLink() { return gScriptLinks.isVoiceBankPlaying ? gScriptLinks.isVoiceBankPlaying() : 0; }

void CountMessageOnNovelPage() {
  NovelPageState& page = gNovelPageState;
  if (!page.novelMode || page.rowsAdded) return;
  page.pageRows += gMessageState.lastLineIndex + 1;
  page.rowsAdded = 1;
}

void ResetScriptLinks() {
  gInputLink = InputLinkFields{};
  gScriptLinks = ScriptLinkHooks{};
}
