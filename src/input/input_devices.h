// Keyboard, mouse and game controller: creation, per-pass sampling and release.
#pragma once

#include <cstdint>

namespace platform {
struct Window;
}

struct KeyboardStateRecord {
  uint32_t down[4] = {};
  uint32_t pressed[4] = {};
  uint32_t released[4] = {};
};
struct JoystickStateRecord {
  uint32_t down = 0;
  uint32_t pressed = 0;
  uint32_t released = 0;
};
struct MouseStateRecord {
  int32_t x = 0, y = 0, wheel = 0;
  uint32_t down = 0, pressed = 0, released = 0;
};

extern KeyboardStateRecord KeyboardState;
extern JoystickStateRecord JoystickState;
extern MouseStateRecord MouseState;

// 1 success, -1 success although the mouse was not acquired, 0 failure.
int CreateInputDevices(platform::Window* window, int forceFeedbackPad);
void ReleaseInputDevices();
void StartInputTimer();
// Fills the three records from the samples taken since the last pass.
int SampleInput(KeyboardStateRecord* keyboard, JoystickStateRecord* joystick);
void DiscardInputSamples();
// Input-method record of the main window: detaches the input method while
// the program runs.
void CreateInputMethodRecord(platform::Window* window);
void ReleaseInputMethodRecord();
