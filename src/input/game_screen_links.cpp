/*
 * Fills a global table of function pointers through which the game-screen reactions reach the
 * message window, the confirmation dialog and the main window.
 */
#include "input/game_screen_links.h"

#include "platform/window.h"
#include "screens/confirm_dialog.h"
#include "text/message_typing.h"
#include "text/message_window.h"

GameScreenLinks gGameScreenLinks;

namespace {

// The message window's hit mask holds other values besides the buttons.
int32_t WindowButtonAt(int32_t x, int32_t y) {
  const int32_t value = HitTestMessageWindow(x, y);
  // Keep this range in step with the cases of ClickWindowButton.
  return value >= 1 && value <= 10 ? value : 0;
}

}  // namespace

void InstallGameScreenLinks() {
  GameScreenLinks l;
  l.hitTestMessageWindow = WindowButtonAt;
  l.redrawMessageText = RedrawMessageText;
  l.openConfirmDialog = OpenConfirmDialog;
  l.minimiseWindow = platform::MinimiseWindow;
  gGameScreenLinks = l;
}
