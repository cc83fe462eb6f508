/*
 * Keeps the shared input flags and does two message chores for the script engine: hiding the
 * window and counting novel page rows.
 */
#include "script/script_links.h"

#include "core/variable_table.h"
#include "text/message_state.h"
#include "text/message_window.h"
#include "text/novel_page_state.h"

InputLinkFields gInputLink = {};

void HideMessageWindowUnlessKept() {
  if (GetVariable(kVarKeepWindowShown) == 0) HideMessageWindow(0);
}

void CountMessageOnNovelPage() {
  NovelPageState& page = gNovelPageState;
  if (!page.novelMode || page.rowsAdded) return;
  // lastLineIndex counts from zero, so index 2 adds three rows.
  page.pageRows += gMessageState.lastLineIndex + 1;
  page.rowsAdded = 1;
}

void ResetScriptLinks() {
  gInputLink = InputLinkFields{};
}
