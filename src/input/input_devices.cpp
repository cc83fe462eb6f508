/*
 * Turns one platform snapshot per pass into bit masks for keys, mouse buttons and pad, then
 * compares each mask with the one left in its record to find presses and releases. The keyboard
 * and joystick records come from the caller while the mouse goes into the global MouseState, so
 * the same records must be passed on each pass for the changes to be right.
 */
#include "input/input_devices.h"

#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "input/joystick_layout.h"
#include "platform/input_source.h"

KeyboardStateRecord KeyboardState;
MouseStateRecord MouseState;
JoystickStateRecord JoystickState;

const uint8_t KeyBindingTable[kKeyBindingCount] = {
    0xC8, 0xD0, 0xCB, 0xCD, 0x1C, 0x39, 0x1D, 0x9D, 0x0F, 0x01, 0x3B, 0x3C, 0x3D, 0x3E,
    0x38, 0x40, 0x41, 0x42, 0x43, 0x44, 0x57, 0x58, 0x52, 0x4F, 0xC7, 0xCF, 0xC9, 0xD1,
};

int32_t JoystickXHeldAtStart = 0;
int32_t MouseButtonsSwapped = 0;

namespace {

constexpr int kEnterBit = 4;

uint32_t KeyboardDownBits(const uint8_t keys[256]) {
  uint32_t bits = 0;
  for (int i = 0; i < kKeyBindingCount; ++i) {
    if (keys[KeyBindingTable[i]] & 0x80) bits |= 1u << i;
  }
  // Either Enter key holds the bit, so letting go of one while the other is down gives no release.
  if (keys[kKeypadEnterCode] & 0x80) bits |= 1u << kEnterBit;
  return bits;
}

uint16_t MouseDownBits(const uint8_t buttons[8]) {
  uint16_t bits = 0;
  for (int i = 0; i < 8; ++i) {
    if (buttons[i] & 0x80) bits |= static_cast<uint16_t>(1u << i);
  }
  // Exchanges bits 0 and 1 and keeps the rest: 0b101 becomes 0b110.
  if (MouseButtonsSwapped) bits = static_cast<uint16_t>((bits & ~3u) | ((bits & 1u) << 1) | ((bits >> 1) & 1u));
  return bits;
}

template <typename Record, typename Bits>
void TakeOverBits(Record* record, Bits down) {
  // The old mask must be read before it is overwritten. Going from 0b011 to 0b110 gives pressed
  // 0b100 and released 0b001.
  Bits previous = record->down;
  record->down = down;
  record->pressed = static_cast<Bits>(down & ~previous);
  record->released = static_cast<Bits>(previous & ~down);
}

}  // namespace

int CreateInputDevices(platform::Window*, int forceFeedbackPad) {
  if (!platform::OpenInputSource(forceFeedbackPad != 0)) return 0;
  MouseButtonsSwapped = platform::SystemSwapsMouseButtons() ? 1 : 0;
  JoystickXHeldAtStart = 0;
  if (platform::InputControllerPresent()) {
    platform::ControllerSnapshot pad;
    platform::ReadControllerNow(&pad);
    JoystickDeviceState state;
    BuildJoystickDeviceState(pad, gSettingsBlock.joyPadMode, &state);
    JoystickXHeldAtStart = state.x < 0 ? 1 : 0;
  }
  return 1;
}

void ReleaseInputDevices() { platform::CloseInputSource(); }

void StartInputTimer() { platform::DiscardInputSnapshot(); }

int SampleInput(KeyboardStateRecord* keyboard, JoystickStateRecord* joystick) {
  if (!platform::InputSourceOpen()) return 0;
  platform::InputSnapshot snapshot;
  platform::TakeInputSnapshot(&snapshot);

  TakeOverBits(keyboard, KeyboardDownBits(snapshot.keys));

  MouseState.dx = snapshot.mouseDx;
  MouseState.dy = snapshot.mouseDy;
  MouseState.wheel = IgnoreMouseWheel ? 0 : snapshot.mouseDz;
  TakeOverBits(&MouseState, MouseDownBits(snapshot.mouseButtons));

  int32_t mode = gSettingsBlock.joyPadMode;
  if (platform::InputControllerPresent() && mode != 0) {
    JoystickDeviceState state;
    BuildJoystickDeviceState(snapshot.controller, mode, &state);
    joystick->x = state.rx;
    joystick->y = state.ry;
    uint32_t down = JoystickDownBits(state, mode);
    if (JoystickXHeldAtStart) {
      // The direction bits are masked before the take-over, so a stick held since the start never
      // counts as a press. Only an exact 0 ends this.
      if (state.x == 0) JoystickXHeldAtStart = 0;
      else down &= ~((1u << 2) | (1u << 3));
    }
    TakeOverBits(joystick, down);
  } else {
    *joystick = JoystickStateRecord{};
  }
  return 1;
}

void DiscardInputSamples() { platform::DiscardInputSnapshot(); }
