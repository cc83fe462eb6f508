// Key latches: a held direction key or controller button acts once at once,
// then again only after its latch was released (by its key going up, or by
// the tick timers 500 ms after it was set).
#pragma once

#include <cstdint>

#include "input/input_devices.h"

// down, and the ms when the latch was set; the tick timers release it.
struct KeyLatch {
  int32_t down;
  uint32_t time;
};

// Slots 0..3 keyboard Up, Down, Left, Right; 4..7 unused; 8..11 controller
// up, down, left, right; 12, 13 controller bits 8, 9; 14, 15 bits 12, 13.
constexpr int kKeyLatchCount = 16;
extern KeyLatch KeyLatchTable[kKeyLatchCount];

// Sets a slot whose key was pressed this pass, then clears one whose key
// was released.
void LatchInputEdges(const KeyboardStateRecord* keyboard, const JoystickStateRecord* joystick, uint32_t now);
void ClearKeyLatches();
