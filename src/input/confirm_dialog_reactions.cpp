/*
 * Turns keys, pointer and clicks into changes of the confirmation dialog's shared answer, and
 * hands the final answer to AnswerConfirmDialog. A negative answer means that nothing is chosen.
 * Moving the answer also asks for a redraw, while ending the dialog needs either a chosen answer
 * or a cancel.
 */
#include "input/confirm_dialog_reactions.h"

#include "core/call_entry.h"
#include "core/screen_mode_flags.h"
#include "input/key_bits.h"
#include "input/system_sound.h"
#include "screens/confirm_dialog.h"
#include "screens/system_requests.h"

namespace {

bool TransitionRuns() { return gScreenModeFlags.TransitionActive != 0; }

void MoveAnswer(int32_t answer) {
  ConfirmDialogState& d = gConfirmDialogState;
  if (d.answer == answer) return;
  d.answer = answer;
  d.redraw = 1;
  PlaySystemSound(kSoundMove);
}

void Cancel() {
  gConfirmDialogState.answer = kConfirmCancelled;
  AnswerConfirmDialog();
}

}  // namespace

void HandleConfirmDialogKey(const KeyboardStateRecord* keyboard, const JoystickStateRecord* joystick) {
  if (!keyboard || !joystick) return;
  ConfirmDialogState& d = gConfirmDialogState;
  const uint32_t keys = keyboard->pressed;
  const uint32_t pad = joystick->pressed;
  if (!TransitionRuns()) {
    if ((keys & (kKeyUp | kKeyLeft)) || (pad & (kPadUp | kPadLeft))) {
      MoveAnswer(kConfirmYes);
    } else if ((keys & (kKeyDown | kKeyRight)) || (pad & (kPadDown | kPadRight))) {
      // With nothing chosen yet, down or right also lands on yes, so the first key press gives the
      // same answer in either direction.
      MoveAnswer(d.answer < 0 ? kConfirmYes : kConfirmNo);
    }
  }
  // Enter without a chosen answer does nothing. This test stands outside the transition check, so
  // keys can end the dialog while a transition runs.
  if (((keys & kKeyEnter) || (pad & kPadDecide)) && d.answer >= 0) {
    AnswerConfirmDialog();
  } else if ((keys & kKeySpace) || (pad & kPadCancel)) {
    Cancel();
  }
}

void HandleConfirmDialogHover(int32_t x, int32_t y) {
  ConfirmDialogState& d = gConfirmDialogState;
  const int32_t answer = ConfirmDialogAnswerAt(x, y);
  if (answer == d.answer) return;
  // Moving off the buttons clears the answer silently.
  if (answer >= 0) PlaySystemSound(kSoundMove);
  d.answer = answer;
  d.redraw = 1;
}

void HandleConfirmDialogClick() {
  if (TransitionRuns() || gConfirmDialogState.answer < 0) return;
  AnswerConfirmDialog();
}

void HandleConfirmDialogRightClick() {
  if (TransitionRuns()) return;
  Cancel();
}
