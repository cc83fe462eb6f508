#include "input/game_screen_links.h"

#include "platform/window.h"
#include "screens/confirm_dialog.h"
#include "screens/system_requests.h"
#include "script/text_instructions.h"
#include "text/message_typing.h"
#include "text/message_window.h"
#include "text/text_fade_queue.h"

GameScreenLinks gGameScreenLinks;

namespace {

// The message window's hit mask holds other values besides the buttons.
int32_t WindowButtonAt(int32_t x, int32_t y) {
  const int32_t value = HitTestMessageWindow(x, y);
  return value >= 1 && value <= 10 ? value : 0;
}

int32_t MessageWindowAnimating() { return gMessageWindowAnimation.animating; }
void FinishTextFade() { gTextFadeQueue.finish = 1; }

bool IsChoiceRow(int32_t row) { return row >= 0 && row < kChoiceRowCount; }
int32_t ChoiceRowCount() {
  const int32_t count = gChoiceBlock.rowCount;
  return count < 0 ? 0 : count > kChoiceRowCount ? kChoiceRowCount : count;
}
int32_t IsChoiceRowShown(int32_t row) { return IsChoiceRow(row) ? gChoiceBlock.rows[row].shown : 0; }
int32_t IsChoiceRowHovered(int32_t row) { return IsChoiceRow(row) ? gChoiceBlock.rows[row].hovered : 0; }
void SetChoiceRowHovered(int32_t row, int32_t hovered) {
  if (IsChoiceRow(row)) gChoiceBlock.rows[row].hovered = hovered;
}
int32_t ChoicePanelRedraw() { return gChoiceBlock.panelRedraw; }
void SetChoicePanelRedraw(int32_t redraw) { gChoiceBlock.panelRedraw = redraw; }

void RaiseLoadRequest(int32_t slot) {
  gSystemRequestFlags.loadRequest = 1;
  gSystemRequestFlags.loadSlot = slot;
}

}  // namespace

void InstallGameScreenLinks() {
  GameScreenLinks l;
  l.hitTestMessageWindow = WindowButtonAt;
  l.isMessageWindowAnimating = MessageWindowAnimating;
  l.isTextFadeActive = IsTextFadeActive;
  l.finishTextFade = FinishTextFade;
  l.redrawMessageText = RedrawMessageText;
  l.choiceRowCount = ChoiceRowCount;
  l.isChoiceRowShown = IsChoiceRowShown;
  l.isChoiceRowHovered = IsChoiceRowHovered;
  l.setChoiceRowHovered = SetChoiceRowHovered;
  l.choicePanelRedraw = ChoicePanelRedraw;
  l.setChoicePanelRedraw = SetChoicePanelRedraw;
  l.openConfirmDialog = OpenConfirmDialog;
  l.raiseLoadRequest = RaiseLoadRequest;
  l.minimiseWindow = platform::MinimiseWindow;
  gGameScreenLinks = l;
}
