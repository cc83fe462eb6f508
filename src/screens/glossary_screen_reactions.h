// What the keys, the pointer and the buttons do on the glossary's list and
// page screens; their descriptors route the input reactions here.
#pragma once

#include <cstdint>

#include "input/input_devices.h"

namespace platform {
struct Window;
}

void GlossaryListKeys(platform::Window* window, uint32_t now, const KeyboardStateRecord* keyboard,
                      const JoystickStateRecord* joystick);
void GlossaryListHover(int32_t x, int32_t y, int32_t wheel);
// Acts only while the pointer is over a control.
void GlossaryListClick(platform::Window* window, int32_t x, int32_t y);
void GlossaryListRightClick();

void GlossaryPageKeys(platform::Window* window, uint32_t now, const KeyboardStateRecord* keyboard,
                      const JoystickStateRecord* joystick);
void GlossaryPageHover(int32_t x, int32_t y, int32_t wheel);
void GlossaryPageClick(platform::Window* window, int32_t x, int32_t y);
void GlossaryPageRightClick();
