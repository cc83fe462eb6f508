// The game screen's reactions to one pass of input, called by the
// dispatcher: keys and controller, hover and wheel, left and right click.
// Each reaction tests the open screens in a fixed order and lets only the
// first that applies act; what is left is the game screen itself.
#pragma once

#include <cstdint>

#include "input/input_devices.h"

namespace platform {
struct Window;
}

// The message-window button under the pointer: 0 none, 1..10. Cleared by
// every hover that is not on the game screen.
extern int32_t HoveredWindowButton;
// The second stick and the wheel scroll the background view (set by the
// script's free-scroll instruction, cleared on the return to the title).
extern int32_t FreeScrollEnabled;

void HandleKeyInput(platform::Window* window, uint32_t now, const KeyboardStateRecord* keyboard,
                    const JoystickStateRecord* joystick);
// x, y in picture coordinates; wheel positive when turned away from the user.
void HandleMouseHover(int32_t x, int32_t y, int32_t wheel);
void HandleLeftClick(platform::Window* window, int32_t x, int32_t y);
void HandleRightClick();
// No button was pressed this pass: a loaded selection map's input event
// goes back to 0, so that a click event lasts exactly one pass.
void ClearSelectionMapInputEvent();

// Saves into the next quick-save slot with a thumbnail of the scene and its
// message window (no sound).
void QuickSave();
// Turns skipping on: the text fade finishes and the voice fades out.
void StartSkipping();

void ResetGameScreenReactions();
