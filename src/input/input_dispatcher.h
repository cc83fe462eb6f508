// One pass of input: key latches, pointer and click dispatch.
#pragma once

#include <cstdint>

#include "input/input_devices.h"

// Returns InputHappened; writes SkipKeyHeld.
int32_t DispatchInput(const KeyboardStateRecord* keyboard, const JoystickStateRecord* joystick, uint32_t now,
                      int32_t* skipKeyHeld);
// Cursor auto-hide, once per pass after the frame update.
void UpdateCursorAutoHide(uint32_t elapsedMs, int32_t inputHappened);
