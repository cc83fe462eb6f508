/*
 * Builds SDL events by hand and attaches a virtual controller through SDL, so that input tests
 * need no hardware. The event builders zero the whole event and fill in only what they are given;
 * the caller then feeds the result to the input source. VirtualPad gets its subsystem, device and
 * handle in that order and gives them back in reverse.
 */
#include "input_test_support.h"

#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "app/main_window.h"

namespace input_test {

void UseInputTestDefaults() {
  CursorVisible = 1;
  ClientWidth = 1280;
  ClientHeight = 720;
  gSettingsBlock.dialog = 1;
}

SDL_Event KeyEvent(Uint32 type, SDL_Scancode scancode) {
  SDL_Event e{};
  e.type = type;
  // Only the scancode is set; the key symbol stays 0, so code that looked at the symbol would see
  // an unknown key.
  e.key.keysym.scancode = scancode;
  return e;
}

SDL_Event MouseButtonEvent(Uint32 type, Uint8 button) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  return e;
}

SDL_Event MotionEvent(int32_t x, int32_t y, int32_t xrel, int32_t yrel) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = xrel;
  e.motion.yrel = yrel;
  return e;
}

SDL_Event WheelEvent(int32_t y) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = y;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  return e;
}

SDL_Event PadButtonEvent(Uint32 type, SDL_JoystickID which, SDL_GameControllerButton button) {
  SDL_Event e{};
  e.type = type;
  e.cbutton.which = which;
  e.cbutton.button = static_cast<Uint8>(button);
  return e;
}

SDL_Event PadAxisEvent(SDL_JoystickID which, SDL_GameControllerAxis axis, int16_t value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = which;
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = value;
  return e;
}

// A failed step returns early with ok_ still false, so callers must check ok() before relying on
// the controller.
VirtualPad::VirtualPad(int16_t startLeftX) {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
  // The last button index plus one is the button count: 14 + 1 = 15, up to the D-pad.
  deviceIndex_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1, 0);
  if (deviceIndex_ < 0) return;
  joystick_ = SDL_JoystickOpen(deviceIndex_);
  if (!joystick_) return;
  SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, startLeftX);
  // SDL applies a virtual axis value only at the next update, so without this the start value
  // would not be readable yet.
  SDL_JoystickUpdate();
  ok_ = SDL_IsGameController(deviceIndex_) == SDL_TRUE;
}

VirtualPad::~VirtualPad() {
  // The handle is closed before its device is detached. Null and -1 mark steps the constructor did
  // not reach.
  if (joystick_) SDL_JoystickClose(joystick_);
  if (deviceIndex_ >= 0) SDL_JoystickDetachVirtual(deviceIndex_);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace input_test
