// What the keys, the pointer and the buttons do while the shortcut menu is
// open; its descriptor routes the reactions here.
#pragma once

#include <cstdint>

#include "input/input_devices.h"

namespace platform {
struct Window;
}

void ShortcutMenuKeys(platform::Window* window, uint32_t now, const KeyboardStateRecord* keyboard,
                      const JoystickStateRecord* joystick);
void ShortcutMenuHover(int32_t x, int32_t y, int32_t wheel);
// The mouse form: the hovered item decides.
void ShortcutMenuClick(platform::Window* window, int32_t x, int32_t y);
void ShortcutMenuRightClick();
