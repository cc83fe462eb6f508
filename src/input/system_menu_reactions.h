// What the keys, the pointer and the buttons do while the system menu is
// open; its descriptor routes the reactions here.
#pragma once

#include <cstdint>

#include "input/input_devices.h"

namespace platform {
struct Window;
}

void SystemMenuKeys(platform::Window* window, uint32_t now, const KeyboardStateRecord* keyboard,
                    const JoystickStateRecord* joystick);
void SystemMenuHover(int32_t x, int32_t y, int32_t wheel);
// The mouse form: the hovered item acts.
void SystemMenuClick(platform::Window* window, int32_t x, int32_t y);
void SystemMenuRightClick();
