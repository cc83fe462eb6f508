#include "input/input_dispatcher.h"

int32_t DispatchInput(const KeyboardStateRecord*, const JoystickStateRecord*, uint32_t, int32_t* skipKeyHeld) {
  if (skipKeyHeld) *skipKeyHeld = 0;
  return 0;
}

void UpdateCursorAutoHide(uint32_t, int32_t) {}
