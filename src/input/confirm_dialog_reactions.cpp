#include "input/confirm_dialog_reactions.h"

#include "core/call_entry.h"
#include "core/screen_mode_flags.h"
#include "input/key_bits.h"
#include "input/input_entry_points.h"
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

// The reactions of the other screens that were installed before.
InputEntryPoints gOtherScreens;

void RouteKeys(ReactionScreen screen, platform::Window* window, uint32_t now, const KeyboardStateRecord* keyboard,
               const JoystickStateRecord* joystick) {
  if (screen == kScreenConfirmDialog) {
    HandleConfirmDialogKey(keyboard, joystick);
    return;
  }
  CallEntry(gOtherScreens.screenKeys, screen, window, now, keyboard, joystick);
}

void RouteHover(ReactionScreen screen, int32_t x, int32_t y, int32_t wheel) {
  if (screen == kScreenConfirmDialog) {
    HandleConfirmDialogHover(x, y);
    return;
  }
  CallEntry(gOtherScreens.screenHover, screen, x, y, wheel);
}

void RouteClick(ReactionScreen screen, platform::Window* window, int32_t x, int32_t y) {
  if (screen == kScreenConfirmDialog) {
    HandleConfirmDialogClick();
    return;
  }
  CallEntry(gOtherScreens.screenClick, screen, window, x, y);
}

void RouteRightClick(ReactionScreen screen) {
  if (screen == kScreenConfirmDialog) {
    HandleConfirmDialogRightClick();
    return;
  }
  CallEntry(gOtherScreens.screenRightClick, screen);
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
      MoveAnswer(d.answer < 0 ? kConfirmYes : kConfirmNo);
    }
  }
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

void InstallConfirmDialogReactions() {
  InputEntryPoints& e = gInputEntryPoints;
  if (e.screenKeys != RouteKeys) {
    gOtherScreens.screenKeys = e.screenKeys;
    gOtherScreens.screenHover = e.screenHover;
    gOtherScreens.screenClick = e.screenClick;
    gOtherScreens.screenRightClick = e.screenRightClick;
  }
  e.screenKeys = RouteKeys;
  e.screenHover = RouteHover;
  e.screenClick = RouteClick;
  e.screenRightClick = RouteRightClick;
}
