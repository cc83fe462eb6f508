// The game controller in the layout of a classic game-controller interface:
// axes -1000..1000 with a dead zone, one point-of-view hat, numbered buttons.
// "JoyPad" 1 reports the pad as an XInput-style controller (the triggers on
// the Z axis); any other mode as a classic pad (the triggers and stick
// clicks as buttons).
#pragma once

#include <cstdint>

#include "platform/input_source.h"

constexpr uint32_t kPovCentred = 0xFFFFFFFFu;
constexpr int32_t kJoystickAxisRange = 1000;
// Dead zone of every axis in ten-thousandths of its range.
constexpr int32_t kJoystickDeadZone = 6000;

struct JoystickDeviceState {
  int32_t x = 0, y = 0, z = 0, rx = 0, ry = 0;
  uint32_t pov = kPovCentred;  // hundredths of degrees clockwise from north
  uint8_t buttons[32] = {};    // 0x80 when down
};

// Maps a raw axis value (-32767..32767) to -1000..1000 with the dead zone.
int32_t ScaleJoystickAxis(int32_t raw);
void BuildJoystickDeviceState(const platform::ControllerSnapshot& pad, int32_t joyPadMode, JoystickDeviceState* out);
// The down bits of JoystickState for one reading.
uint32_t JoystickDownBits(const JoystickDeviceState& state, int32_t joyPadMode);
