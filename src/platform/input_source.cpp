/*
 * Gathers SDL events in one global state and hands them over as snapshots. FeedInputSource keeps
 * two records of buttons and keys: what is held now, and what went down since the last take-over.
 * TakeInputSnapshot joins the two, so that a press and release between two take-overs still shows
 * once, and then clears the presses and the movement but not the held state. OpenInputSource and
 * CloseInputSource manage the SDL subsystems and the single controller, which device events can
 * also drop or replace while the source is open. Nothing here is locked, so feeding and taking
 * over must not run at the same time.
 */
#include "platform/input_source.h"

#include <cstring>

#include "platform/input_source_internal.h"

namespace platform {
namespace {

// A warp that has not shown up as motion after this many take-overs never
// will (the pointer was already there); it is forgotten.
constexpr int kWarpLifetime = 4;
constexpr int32_t kWheelStep = 120;

struct InputSourceState {
  bool open = false;
  uint8_t keysHeld[256] = {};
  uint8_t keysPressed[256] = {};
  int32_t dx = 0, dy = 0, dz = 0;
  uint8_t buttonsHeld = 0;
  uint8_t buttonsPressed = 0;

  SDL_GameController* pad = nullptr;
  SDL_Haptic* haptic = nullptr;
  // SDL instance ids start at 0, so -1 matches no controller.
  SDL_JoystickID padId = -1;
  uint32_t padHeld = 0;
  uint32_t padPressed = 0;
  int32_t padAxes[kPadAxisCount] = {};
  // The flags that SDL_InitSubSystem accepted, to be given back by one matching SDL_QuitSubSystem;
  // 0 when there is nothing to give back.
  Uint32 subsystems = 0;
  bool forceFeedback = false;  // the controller opened must rumble

  int warpAge = 0;  // 0: no warp pending
  int32_t warpX = 0, warpY = 0;

  // Both belong to DetachInputMethod and ReattachInputMethod and outlive closing the source.
  bool textInputWasActive = false;
  bool inputMethodDetached = false;
};

InputSourceState gSource;

struct ScancodeKey {
  SDL_Scancode scancode;
  uint8_t code;
};

// The keys the engine reads, by their hardware key codes.
constexpr ScancodeKey kScancodeKeys[] = {
    {SDL_SCANCODE_UP, 0xC8},       {SDL_SCANCODE_DOWN, 0xD0},     {SDL_SCANCODE_LEFT, 0xCB},
    {SDL_SCANCODE_RIGHT, 0xCD},    {SDL_SCANCODE_RETURN, 0x1C},   {SDL_SCANCODE_KP_ENTER, 0x9C},
    {SDL_SCANCODE_SPACE, 0x39},    {SDL_SCANCODE_LCTRL, 0x1D},    {SDL_SCANCODE_RCTRL, 0x9D},
    {SDL_SCANCODE_TAB, 0x0F},      {SDL_SCANCODE_ESCAPE, 0x01},   {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F2, 0x3C},       {SDL_SCANCODE_F3, 0x3D},       {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F},       {SDL_SCANCODE_LALT, 0x38},     {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41},       {SDL_SCANCODE_F8, 0x42},       {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},      {SDL_SCANCODE_F11, 0x57},      {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_KP_0, 0x52},     {SDL_SCANCODE_KP_1, 0x4F},     {SDL_SCANCODE_HOME, 0xC7},
    {SDL_SCANCODE_END, 0xCF},      {SDL_SCANCODE_PAGEUP, 0xC9},   {SDL_SCANCODE_PAGEDOWN, 0xD1},
};

// Mouse button index of an SDL button: left, right, middle, then the others.
int MouseButtonIndex(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    // SDL buttons 4 to 8 become 3 to 7, which fills the eight bits of buttonsHeld; a higher number
    // gives -1 and is ignored.
    default: return sdlButton >= 4 && sdlButton <= 8 ? sdlButton - 1 : -1;
  }
}

// Needs an open controller. It reads the full state, because events report only changes.
void ReadPadNow() {
  InputSourceState& s = gSource;
  s.padHeld = 0;
  for (int b = 0; b < kPadButtonCount; ++b) {
    // The number is passed to SDL as it is, so ControllerButton has to keep SDL's order; the same
    // holds for the axes below.
    if (SDL_GameControllerGetButton(s.pad, static_cast<SDL_GameControllerButton>(b))) s.padHeld |= 1u << b;
  }
  for (int a = 0; a < kPadAxisCount; ++a) {
    s.padAxes[a] = SDL_GameControllerGetAxis(s.pad, static_cast<SDL_GameControllerAxis>(a));
  }
}

void ClosePad() {
  InputSourceState& s = gSource;
  // The haptic device was opened from the controller's joystick, so it is closed first.
  if (s.haptic) SDL_HapticClose(s.haptic);
  if (s.pad) SDL_GameControllerClose(s.pad);
  s.haptic = nullptr;
  s.pad = nullptr;
  s.padId = -1;
  s.padHeld = s.padPressed = 0;
  std::memset(s.padAxes, 0, sizeof s.padAxes);
}

// Opens controller `index`; with forceFeedback it must rumble and take the
// auto-centre setting. 1 kept, 0 not suitable, -1 a setting failed.
int TryOpenPad(int index, bool forceFeedback) {
  InputSourceState& s = gSource;
  if (!SDL_IsGameController(index)) return 0;
  SDL_GameController* pad = SDL_GameControllerOpen(index);
  if (!pad) return 0;
  SDL_Haptic* haptic = nullptr;
  if (forceFeedback) {
    haptic = SDL_HapticOpenFromJoystick(SDL_GameControllerGetJoystick(pad));
    if (!haptic) {
      SDL_GameControllerClose(pad);
      return 0;
    }
    // Auto-centre is switched off only where the device supports it. A failure gives -1, which
    // ends the search in OpenInputSource instead of moving on to the next controller.
    if ((SDL_HapticQuery(haptic) & SDL_HAPTIC_AUTOCENTER) && SDL_HapticSetAutocenter(haptic, 0) != 0) {
      SDL_HapticClose(haptic);
      SDL_GameControllerClose(pad);
      return -1;
    }
  }
  // The shared state is written only after every check has passed, so a failed attempt leaves it
  // as it was.
  s.pad = pad;
  s.haptic = haptic;
  s.padId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  // Buttons already down at this moment count as held, although no event for them will arrive.
  ReadPadNow();
  return 1;
}

}  // namespace

uint8_t KeyCodeOfScancode(SDL_Scancode scancode) {
  for (const ScancodeKey& k : kScancodeKeys) {
    if (k.scancode == scancode) return k.code;
  }
  // No key in the table has code 0, so 0 can stand for a key the engine does not read.
  return 0;
}

SDL_JoystickID InputControllerInstanceId() { return gSource.padId; }

int OpenInputSource(bool forceFeedback) {
  // Opening again starts from a closed source, so neither the controller nor the subsystems are
  // held twice.
  CloseInputSource();
  InputSourceState& s = gSource;
  Uint32 want = SDL_INIT_GAMECONTROLLER | (forceFeedback ? SDL_INIT_HAPTIC : 0);
  if (SDL_InitSubSystem(want) == 0) {
    s.subsystems = want;
    s.forceFeedback = forceFeedback;
    int result = 0;
    // Stops at the first controller kept (1) or at a failed setting (-1); unsuitable ones (0) are
    // passed over.
    for (int i = 0; i < SDL_NumJoysticks() && result == 0; ++i) result = TryOpenPad(i, forceFeedback);
    if (forceFeedback && result != 1) {
      // Gives the subsystems back, since the source does not open without a rumbling controller
      // here.
      CloseInputSource();
      return 0;
    }
  } else if (forceFeedback) {
    return 0;
  }
  // Reached without a controller too, and even when the subsystem did not start, as long as force
  // feedback was not asked for.
  s.open = true;
  return 1;
}

void CloseInputSource() {
  InputSourceState& s = gSource;
  ClosePad();
  if (s.subsystems) SDL_QuitSubSystem(s.subsystems);
  s.subsystems = 0;
  // These two are carried across the reset; otherwise ReattachInputMethod would do nothing after
  // the source was closed or reopened.
  bool detached = s.inputMethodDetached, wasActive = s.textInputWasActive;
  s = InputSourceState{};
  s.inputMethodDetached = detached;
  s.textInputWasActive = wasActive;
}

bool InputSourceOpen() { return gSource.open; }
bool InputControllerPresent() { return gSource.pad != nullptr; }

void FeedInputSource(const SDL_Event& e) {
  InputSourceState& s = gSource;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      uint8_t code = KeyCodeOfScancode(e.key.keysym.scancode);
      if (!code) break;
      if (e.type == SDL_KEYDOWN) {
        // SDL repeats the key-down event while a key is held. Only the first one counts as a
        // press, or a repeat followed by the release would show the key down for one more
        // take-over.
        if (!s.keysHeld[code]) s.keysPressed[code] = 0x80;
        s.keysHeld[code] = 0x80;
      } else {
        s.keysHeld[code] = 0;
      }
      break;
    }
    case SDL_MOUSEMOTION:
      // The motion that lands exactly on the noted position is the program's own and is dropped,
      // once. Other motion still counts while a warp is pending.
      if (s.warpAge > 0 && e.motion.x == s.warpX && e.motion.y == s.warpY) {
        s.warpAge = 0;
        break;
      }
      s.dx += e.motion.xrel;
      s.dy += e.motion.yrel;
      break;
    case SDL_MOUSEWHEEL: {
      int32_t y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      // Two notches give 240. A flipped wheel reports the opposite sign, which was undone above.
      s.dz += y * kWheelStep;
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int i = MouseButtonIndex(e.button.button);
      if (i < 0) break;
      uint8_t bit = static_cast<uint8_t>(1u << i);
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        s.buttonsHeld |= bit;
        s.buttonsPressed |= bit;
      } else {
        s.buttonsHeld &= static_cast<uint8_t>(~bit);
      }
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      // Events of other controllers are ignored, and the bound keeps the shift within the known
      // buttons.
      if (!s.pad || e.cbutton.which != s.padId || e.cbutton.button >= kPadButtonCount) break;
      uint32_t bit = 1u << e.cbutton.button;
      if (e.type == SDL_CONTROLLERBUTTONDOWN) {
        s.padHeld |= bit;
        s.padPressed |= bit;
      } else {
        s.padHeld &= ~bit;
      }
      break;
    }
    case SDL_CONTROLLERAXISMOTION:
      if (!s.pad || e.caxis.which != s.padId || e.caxis.axis >= kPadAxisCount) break;
      s.padAxes[e.caxis.axis] = e.caxis.value;
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      // A controller pulled out reads as all released from now on, and is
      // let go so that the next one plugged in can take its place.
      if (s.pad && e.cdevice.which == s.padId) ClosePad();
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // Here `which` is the device index.
      if (s.open && s.subsystems && !s.pad) TryOpenPad(e.cdevice.which, s.forceFeedback);
      break;
    default: break;
  }
}

void TakeInputSnapshot(InputSnapshot* out) {
  InputSourceState& s = gSource;
  // Enter tapped between two take-overs has held 0 and pressed 0x80, so it reads 0x80 now and 0
  // the next time.
  for (int i = 0; i < 256; ++i) out->keys[i] = s.keysHeld[i] | s.keysPressed[i];
  std::memset(s.keysPressed, 0, sizeof s.keysPressed);
  out->mouseDx = s.dx;
  out->mouseDy = s.dy;
  out->mouseDz = s.dz;
  s.dx = s.dy = s.dz = 0;
  uint8_t buttons = s.buttonsHeld | s.buttonsPressed;
  for (int i = 0; i < 8; ++i) out->mouseButtons[i] = (buttons >> i) & 1 ? 0x80 : 0;
  s.buttonsPressed = 0;
  out->controller.buttons = s.padHeld | s.padPressed;
  std::memcpy(out->controller.axes, s.padAxes, sizeof s.padAxes);
  s.padPressed = 0;
  // A new warp has age 1; the take-overs raise it to 2, 3 and 4, and the fourth would make it 5,
  // so it is dropped.
  if (s.warpAge > 0 && ++s.warpAge > kWarpLifetime) s.warpAge = 0;
}

// Works like a take-over whose result is thrown away, except that a pending warp does not age.
void DiscardInputSnapshot() {
  InputSourceState& s = gSource;
  std::memset(s.keysPressed, 0, sizeof s.keysPressed);
  s.dx = s.dy = s.dz = 0;
  s.buttonsPressed = 0;
  s.padPressed = 0;
}

void ReadControllerNow(ControllerSnapshot* out) {
  // Only held buttons are given; one tapped and released since the last take-over shows up in
  // TakeInputSnapshot alone.
  out->buttons = gSource.padHeld;
  std::memcpy(out->axes, gSource.padAxes, sizeof gSource.padAxes);
}

// A second warp replaces one still pending, and its age starts anew.
void NoteCursorWarp(int32_t x, int32_t y) {
  gSource.warpAge = 1;
  gSource.warpX = x;
  gSource.warpY = y;
}

bool SystemSwapsMouseButtons() { return false; }

void DetachInputMethod() {
  // A second detach would find text input already stopped and overwrite the remembered state with
  // that.
  if (gSource.inputMethodDetached) return;
  gSource.textInputWasActive = SDL_IsTextInputActive() == SDL_TRUE;
  SDL_StopTextInput();
  gSource.inputMethodDetached = true;
}

void ReattachInputMethod() {
  if (!gSource.inputMethodDetached) return;
  // Text input is started again only if it was active at the detach.
  if (gSource.textInputWasActive) SDL_StartTextInput();
  gSource.inputMethodDetached = false;
}

}  // namespace platform
