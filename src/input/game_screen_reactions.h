// The game screen's reactions to one pass of input, called by the
// dispatcher: keys and controller, hover and wheel, left and right click.
#pragma once

#include <cstdint>

#include "input/input_devices.h"

namespace platform {
struct Window;
}

void HandleKeyInput(platform::Window* window, uint32_t now, const KeyboardStateRecord* keyboard,
                    const JoystickStateRecord* joystick);
// x, y in picture coordinates; wheel positive when turned away from the user.
void HandleMouseHover(int32_t x, int32_t y, int32_t wheel);
void HandleLeftClick(platform::Window* window, int32_t x, int32_t y);
void HandleRightClick();
// The left button went up: ends a drag of the backlog's scroll thumb, with
// a redraw of the open screen.
void EndBacklogThumbDrag();
// No button was pressed this pass: a loaded selection map's input event
// goes back to 0, so that a click event lasts exactly one pass.
void ClearSelectionMapInputEvent();
