// Shared set-up of the input tests: SDL events for the input source, a
// virtual controller, and the window the tests assume.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/input_source.h"
#include "platform/input_source_internal.h"

namespace input_test {

// On top of the engine's reset: a shown cursor in a 1280x720 client area,
// confirmation dialogs on.
void UseInputTestDefaults();

SDL_Event KeyEvent(Uint32 type, SDL_Scancode scancode);
SDL_Event MouseButtonEvent(Uint32 type, Uint8 button);
SDL_Event MotionEvent(int32_t x, int32_t y, int32_t xrel, int32_t yrel);
SDL_Event WheelEvent(int32_t y);
SDL_Event PadButtonEvent(Uint32 type, SDL_JoystickID which, SDL_GameControllerButton button);
SDL_Event PadAxisEvent(SDL_JoystickID which, SDL_GameControllerAxis axis, int16_t value);

// A virtual game controller attached for the object's lifetime.
class VirtualPad {
 public:
  // Axes that read a value from the start, before any event.
  explicit VirtualPad(int16_t startLeftX = 0);
  ~VirtualPad();
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;
  bool ok() const { return ok_; }
  int deviceIndex() const { return deviceIndex_; }

 private:
  bool ok_ = false;
  int deviceIndex_ = -1;
  SDL_Joystick* joystick_ = nullptr;
};

}  // namespace input_test
