// The key bits the reactions test: positions in KeyBindingTable for the
// keyboard, and the controller's button bits.
#pragma once

#include <cstdint>

// Keyboard bits (positions in KeyBindingTable).
constexpr uint32_t kKeyUp = 1u << 0;
constexpr uint32_t kKeyDown = 1u << 1;
constexpr uint32_t kKeyLeft = 1u << 2;
constexpr uint32_t kKeyRight = 1u << 3;
constexpr uint32_t kKeyEnter = 1u << 4;
constexpr uint32_t kKeySpace = 1u << 5;
// Covers two table positions; KeyPass tests for a non-zero overlap, so either one is enough.
constexpr uint32_t kKeyCtrl = (1u << 6) | (1u << 7);
constexpr uint32_t kKeyTab = 1u << 8;
constexpr uint32_t kKeyEscape = 1u << 9;
constexpr uint32_t kKeyF1 = 1u << 10;
constexpr uint32_t kKeyF2 = 1u << 11;
constexpr uint32_t kKeyF3 = 1u << 12;
constexpr uint32_t kKeyF4 = 1u << 13;
// Position 14 has no name here. The values are table positions, so gaps like this one must stay.
constexpr uint32_t kKeyF6 = 1u << 15;
constexpr uint32_t kKeyF7 = 1u << 16;
constexpr uint32_t kKeyF8 = 1u << 17;
constexpr uint32_t kKeyF9 = 1u << 18;
constexpr uint32_t kKeyF10 = 1u << 19;
constexpr uint32_t kKeyF12 = 1u << 21;
constexpr uint32_t kKeyHome = 1u << 24;
constexpr uint32_t kKeyEnd = 1u << 25;
constexpr uint32_t kKeyPageUp = 1u << 26;
constexpr uint32_t kKeyPageDown = 1u << 27;

// Controller bits.
constexpr uint32_t kPadUp = 1u << 0;
constexpr uint32_t kPadDown = 1u << 1;
constexpr uint32_t kPadLeft = 1u << 2;
constexpr uint32_t kPadRight = 1u << 3;
// Bits 4..11 are buttons 0..7 of JoystickDeviceState, which makes this pad button A in every
// JoyPad mode.
constexpr uint32_t kPadDecide = 1u << 4;
constexpr uint32_t kPadCancel = 1u << 5;
constexpr uint32_t kPad6 = 1u << 6;
constexpr uint32_t kPad7 = 1u << 7;
constexpr uint32_t kPad8 = 1u << 8;
constexpr uint32_t kPad9 = 1u << 9;
// Back in JoyPad mode 1, the left trigger otherwise; bit 11 is likewise Start or the right
// trigger.
constexpr uint32_t kPad10 = 1u << 10;
constexpr uint32_t kPad11 = 1u << 11;
constexpr uint32_t kPad12 = 1u << 12;
// The right trigger in JoyPad mode 1, the right stick click otherwise.
constexpr uint32_t kPadSkip = 1u << 13;
constexpr uint32_t kPad14 = 1u << 14;
constexpr uint32_t kPad15 = 1u << 15;
