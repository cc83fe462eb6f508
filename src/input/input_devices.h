// Keyboard, mouse and game controller: creation, per-pass sampling and
// release. Everything else in the program sees input only through the three
// records below, each with the bits down now and the bits that were pressed
// and released since the previous take-over.
#pragma once

#include <cstdint>

#include "input/input_method.h"

namespace platform {
struct Window;
}

struct KeyboardStateRecord {
  int32_t reserved[2] = {};
  uint32_t down = 0;  // bit i: the key of KeyBindingTable entry i
  uint32_t pressed = 0;
  uint32_t released = 0;
};

struct MouseStateRecord {
  int32_t dx = 0;
  int32_t dy = 0;
  int32_t wheel = 0;  // 120 per notch, positive when turned away from the user
  uint16_t down = 0;  // bit 0 left, 1 right (as the user sees them), 2..7 the others
  uint16_t pressed = 0;
  uint16_t released = 0;
};

struct JoystickStateRecord {
  int32_t x = 0;  // second stick, -1000..1000
  int32_t y = 0;
  uint32_t down = 0;
  uint32_t pressed = 0;
  uint32_t released = 0;
};

extern KeyboardStateRecord KeyboardState;
extern MouseStateRecord MouseState;
extern JoystickStateRecord JoystickState;

// Hardware key codes of the keyboard bits 0..27.
constexpr int kKeyBindingCount = 28;
extern const uint8_t KeyBindingTable[kKeyBindingCount];
// The keypad's Enter key, which also sets bit 4.
constexpr uint8_t kKeypadEnterCode = 0x9C;

// The controller's X axis was held left or right when input started; left
// and right stay 0 until it has been at rest once.
extern int32_t JoystickXHeldAtStart;
// The left and right mouse buttons are exchanged.
extern int32_t MouseButtonsSwapped;

// 1 success, -1 success although the mouse was not acquired, 0 failure.
int CreateInputDevices(platform::Window* window, int forceFeedbackPad);
void ReleaseInputDevices();
void StartInputTimer();
// Fills the three records from what happened since the last pass; 0 when
// the devices do not exist.
int SampleInput(KeyboardStateRecord* keyboard, JoystickStateRecord* joystick);
void DiscardInputSamples();
