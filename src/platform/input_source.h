// The input source: what the keyboard, the mouse and one game controller did
// since the last take-over. The event pump feeds it; the engine's sampling
// takes it over once per pass. Key bytes are indexed by the classic
// hardware key codes (0x1C Enter, 0xC8 Up, ...), 0x80 when the key is down.
#pragma once

#include <cstdint>

namespace platform {

// Buttons of the game controller, bit numbers of ControllerSnapshot::buttons.
enum ControllerButton : int {
  kPadA = 0,
  kPadB,
  kPadX,
  kPadY,
  kPadBack,
  kPadGuide,
  kPadStart,
  kPadLeftStick,
  kPadRightStick,
  kPadLeftShoulder,
  kPadRightShoulder,
  kPadDpadUp,
  kPadDpadDown,
  kPadDpadLeft,
  kPadDpadRight,
  kPadButtonCount
};

// Axes of the game controller, indexes of ControllerSnapshot::axes.
enum ControllerAxis : int {
  kPadLeftX = 0,
  kPadLeftY,
  kPadRightX,
  kPadRightY,
  kPadTriggerLeft,
  kPadTriggerRight,
  kPadAxisCount
};

struct ControllerSnapshot {
  // Held now or pressed since the last take-over, one bit per button.
  uint32_t buttons = 0;
  // Current positions: sticks -32768..32767 (y grows downwards), triggers
  // 0..32767.
  int32_t axes[kPadAxisCount] = {};
};

struct InputSnapshot {
  uint8_t keys[256] = {};
  // Movement since the last take-over; the wheel in steps of 120 per notch,
  // positive when turned away from the user.
  int32_t mouseDx = 0, mouseDy = 0, mouseDz = 0;
  // 0x80 when held now or pressed since the last take-over: 0 left, 1 right,
  // 2 middle, 3 and 4 the side buttons.
  uint8_t mouseButtons[8] = {};
  ControllerSnapshot controller;
};

// Opens the source: the keyboard and mouse always, and the first attached
// game controller (with forceFeedback only one that can rumble, whose
// auto-centre is then switched off). Returns 1, or 0 when forceFeedback was
// asked and no such controller could be opened.
int OpenInputSource(bool forceFeedback);
void CloseInputSource();
bool InputSourceOpen();
bool InputControllerPresent();

// Hands over what happened since the last take-over and starts a new
// gathering.
void TakeInputSnapshot(InputSnapshot* out);
// Forgets presses and movement gathered so far (held keys stay held).
void DiscardInputSnapshot();
// The controller as it is now, without taking anything over.
void ReadControllerNow(ControllerSnapshot* out);

// The program itself moves the pointer to (x, y) in client coordinates; the
// motion that this produces is not the user's.
void NoteCursorWarp(int32_t x, int32_t y);

// This desktop has no setting that exchanges the mouse buttons.
bool SystemSwapsMouseButtons();

// The input method: detached (no composing in the game window) while the
// program runs, attached again at the end as it was before.
void DetachInputMethod();
void ReattachInputMethod();

}  // namespace platform
