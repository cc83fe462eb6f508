#include "script/script_links.h"

#include "core/shell_globals.h"
#include "core/variable_table.h"
#include "input/cursor_glide.h"
#include "screens/confirm_dialog.h"
#include "screens/system_requests.h"
#include "text/message_state.h"
#include "text/message_window.h"
#include "text/novel_page_state.h"

InputLinkFields gInputLink = {};
ScriptLinkHooks gScriptLinks;

void HideMessageWindowUnlessKept() {
  if (GetVariable(kVarKeepWindowShown) == 0) HideMessageWindow(0);
}

void CountMessageOnNovelPage() {
  NovelPageState& page = gNovelPageState;
  if (!page.novelMode || page.rowsAdded) return;
  page.pageRows += gMessageState.lastLineIndex + 1;
  page.rowsAdded = 1;
}

namespace {

void GlideForScript(int32_t x, int32_t y, int32_t ms) {
  StartCursorGlide(x, y, ms < 0 ? 0u : static_cast<uint32_t>(ms));
}

void ProcessSystemRequestsOfTheMainWindow() { ProcessSystemRequests(MainWindow); }

}  // namespace

void InstallScriptLinks() {
  gScriptLinks.openConfirmDialog = OpenConfirmDialog;
  gScriptLinks.startCursorGlide = GlideForScript;
  gScriptLinks.processSystemRequests = ProcessSystemRequestsOfTheMainWindow;
}

void ResetScriptLinks() {
  gInputLink = InputLinkFields{};
  gScriptLinks = ScriptLinkHooks{};
}
