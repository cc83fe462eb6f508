// What the keys, the pointer and the buttons do while the confirmation
// dialog is open: move its answer between yes and no, and end it.
#pragma once

#include <cstdint>

#include "input/input_devices.h"

void HandleConfirmDialogKey(const KeyboardStateRecord* keyboard, const JoystickStateRecord* joystick);
void HandleConfirmDialogHover(int32_t x, int32_t y);
void HandleConfirmDialogClick();
void HandleConfirmDialogRightClick();

