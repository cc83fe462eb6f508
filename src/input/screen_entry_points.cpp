/*
 * Builds the table of hooks through which reactions reach other subsystems, and plays the system
 * sounds through it. The defaults wrap the message window, the text fade, the choice block and the
 * script links; the other hooks start null, which CallEntry turns into doing nothing. The choice
 * hooks keep no copy but work directly on gChoiceBlock.
 */
#include "input/screen_entry_points.h"

#include "core/settings_block.h"
#include "platform/window.h"
#include "script/script_links.h"
#include "script/text_instructions.h"
#include "text/message_typing.h"
#include "text/message_window.h"
#include "text/text_fade_queue.h"

namespace {

// One index picks both the mute flag and the volume.
constexpr int kSystemSoundGroup = 2;

// The sound and confirmation operations that the script engine reaches
// too: the reactions use the same installed hooks.
void FadeOutVoiceThroughScript(int32_t bank) {
  // The link is looked up at each call, so one installed after this table was built still takes
  // effect.
  if (gScriptLinks.fadeOutVoiceAndSwitchBank) gScriptLinks.fadeOutVoiceAndSwitchBank(bank);
}

int32_t PollSoundEffectsThroughScript() {
  return gScriptLinks.pollSoundEffectChannels ? gScriptLinks.pollSoundEffectChannels() : 0;
}

// The hook takes answer then type, the script link type then answer. Both are int32_t, so the
// compiler would not catch a swap.
int32_t OpenConfirmDialogThroughScript(int32_t answer, int32_t type) {
  return gScriptLinks.openConfirmDialog ? gScriptLinks.openConfirmDialog(type, answer) : 0;
}

// The message window's hit mask holds other values besides the buttons.
int32_t WindowButtonAt(int32_t x, int32_t y) {
  const int32_t value = HitTestMessageWindow(x, y);
  return value >= 1 && value <= 10 ? value : 0;
}

int32_t MessageWindowAnimating() { return gMessageWindowAnimation.animating; }
void FinishTextFade() { gTextFadeQueue.finish = 1; }

// Tests against kChoiceRowCount, not the current rowCount, so a row past the current count still
// reaches its flags.
bool IsChoiceRow(int32_t row) { return row >= 0 && row < kChoiceRowCount; }
int32_t ChoiceRowCount() {
  // Clamped so that a loop over the rows stays within what IsChoiceRow accepts.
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

ScreenEntryPoints DefaultScreenEntryPoints() {
  ScreenEntryPoints e;
  e.minimiseWindow = platform::MinimiseWindow;
  e.hitTestMessageWindow = WindowButtonAt;
  e.isMessageWindowAnimating = MessageWindowAnimating;
  e.isTextFadeActive = IsTextFadeActive;
  e.finishTextFade = FinishTextFade;
  e.redrawMessageText = RedrawMessageText;
  e.choiceRowCount = ChoiceRowCount;
  e.isChoiceRowShown = IsChoiceRowShown;
  e.isChoiceRowHovered = IsChoiceRowHovered;
  e.setChoiceRowHovered = SetChoiceRowHovered;
  e.choicePanelRedraw = ChoicePanelRedraw;
  e.setChoicePanelRedraw = SetChoicePanelRedraw;
  e.fadeOutVoiceAndSwitchBank = FadeOutVoiceThroughScript;
  e.pollSoundEffectChannels = PollSoundEffectsThroughScript;
  e.openConfirmDialog = OpenConfirmDialogThroughScript;
  return e;
}

}  // namespace

ScreenEntryPoints gScreenEntryPoints = DefaultScreenEntryPoints();

// A muted group returns early, and a kind outside the switch leaves file null and plays nothing.
void PlaySystemSound(SystemSoundKind kind) {
  if (gSettingsBlock.mute[kSystemSoundGroup]) return;
  const char* file = nullptr;
  int32_t slot = 0;
  switch (kind) {
    case kSoundMove:
      file = "sysse01.ogg";
      slot = 6;
      break;
    case kSoundDecide:
      file = "sysse02.ogg";
      slot = 5;
      break;
    case kSoundCancel:
      file = "sysse03.ogg";
      slot = 5;
      break;
    case kSoundQuickSave:
      file = "sysse02.ogg";
      slot = 7;
      break;
  }
  if (!file) return;
  CallEntry(gScreenEntryPoints.playSoundEffectOrVoice, file, slot, gSettingsBlock.volume[kSystemSoundGroup]);
}

// Drops hooks that other subsystems installed. playSoundEffectOrVoice is not among the defaults,
// so system sounds stay silent until it is installed again.
void ResetScreenEntryPoints() { gScreenEntryPoints = DefaultScreenEntryPoints(); }
