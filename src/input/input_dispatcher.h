// One pass of input: mouse mode, the key reactions, the pointer mapped into
// the picture, hover and clicks.
#pragma once

#include <cstdint>

#include "input/cursor_auto_hide.h"
#include "input/input_devices.h"

// The player is using the mouse; cleared by any key or controller press.
extern int32_t MouseMode;

// Returns InputHappened; writes SkipKeyHeld (a Ctrl key or controller bit 13
// is down).
int32_t DispatchInput(const KeyboardStateRecord* keyboard, const JoystickStateRecord* joystick, uint32_t now,
                      int32_t* skipKeyHeld);
