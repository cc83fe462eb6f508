/*
 * Turns a controller snapshot into a classic device state, then folds that state into one word of
 * down bits. BuildJoystickDeviceState fills the axes, hat and numbered buttons, and
 * JoystickDownBits reads them back. Both need the same joyPadMode, since it decides whether the
 * triggers sit on the Z axis or in buttons 6 and 7.
 */
#include "input/joystick_layout.h"

namespace {

constexpr int32_t kRawAxisMax = 32767;

struct ButtonAssignment {
  int padButton;  // platform::ControllerButton
  int index;      // button number in the classic layout
};

// "JoyPad" 1: face buttons, shoulders, Back, Start, stick clicks.
constexpr ButtonAssignment kXInputStyle[] = {
    {platform::kPadA, 0},         {platform::kPadB, 1},          {platform::kPadX, 2},
    {platform::kPadY, 3},         {platform::kPadLeftShoulder, 4}, {platform::kPadRightShoulder, 5},
    {platform::kPadBack, 6},      {platform::kPadStart, 7},      {platform::kPadLeftStick, 8},
    {platform::kPadRightStick, 9},
};

// Other modes: the triggers take 6 and 7, so Back and Start move to 8 and 9
// and the stick clicks to 10 and 11.
constexpr ButtonAssignment kClassicPad[] = {
    {platform::kPadA, 0},          {platform::kPadB, 1},           {platform::kPadX, 2},
    {platform::kPadY, 3},          {platform::kPadLeftShoulder, 4}, {platform::kPadRightShoulder, 5},
    {platform::kPadBack, 8},       {platform::kPadStart, 9},       {platform::kPadLeftStick, 10},
    {platform::kPadRightStick, 11},
};

// Opposite directions cancel first, so up, down and right together give 9000. With nothing left
// the hat is centred.
uint32_t HatOf(uint32_t buttons) {
  bool up = buttons & (1u << platform::kPadDpadUp);
  bool down = buttons & (1u << platform::kPadDpadDown);
  bool left = buttons & (1u << platform::kPadDpadLeft);
  bool right = buttons & (1u << platform::kPadDpadRight);
  if (up && down) up = down = false;
  if (left && right) left = right = false;
  if (up) return right ? 4500 : left ? 31500 : 0;
  if (down) return right ? 13500 : left ? 22500 : 18000;
  if (right) return 9000;
  if (left) return 27000;
  return kPovCentred;
}

bool Down(const JoystickDeviceState& s, int index) { return (s.buttons[index] & 0x80) != 0; }

}  // namespace

// Clamping makes -32768 count as -32767. The dead zone ends at 32767 * 6000 / 10000 = 19660, and
// the rest is stretched over the whole output range, so values grow from 0 instead of jumping:
// 26214 gives (26214 - 19660) * 1000 / 13107 = 500.
int32_t ScaleJoystickAxis(int32_t raw) {
  if (raw > kRawAxisMax) raw = kRawAxisMax;
  if (raw < -kRawAxisMax) raw = -kRawAxisMax;
  int64_t magnitude = raw < 0 ? -static_cast<int64_t>(raw) : raw;
  int64_t dead = static_cast<int64_t>(kRawAxisMax) * kJoystickDeadZone / 10000;
  if (magnitude <= dead) return 0;
  int32_t scaled = static_cast<int32_t>((magnitude - dead) * kJoystickAxisRange / (kRawAxisMax - dead));
  return raw < 0 ? -scaled : scaled;
}

void BuildJoystickDeviceState(const platform::ControllerSnapshot& pad, int32_t joyPadMode, JoystickDeviceState* out) {
  *out = JoystickDeviceState{};
  out->x = ScaleJoystickAxis(pad.axes[platform::kPadLeftX]);
  out->y = ScaleJoystickAxis(pad.axes[platform::kPadLeftY]);
  out->rx = ScaleJoystickAxis(pad.axes[platform::kPadRightX]);
  out->ry = ScaleJoystickAxis(pad.axes[platform::kPadRightY]);
  out->pov = HatOf(pad.buttons);
  int32_t leftTrigger = pad.axes[platform::kPadTriggerLeft];
  int32_t rightTrigger = pad.axes[platform::kPadTriggerRight];
  const ButtonAssignment* table = kClassicPad;
  if (joyPadMode == 1) {
    table = kXInputStyle;
    // Both triggers share the Z axis: the left one pushes it up, the right
    // one down.
    out->z = ScaleJoystickAxis(leftTrigger - rightTrigger);
  } else {
    // A trigger counts as down above 16383, about half its travel.
    if (leftTrigger > kRawAxisMax / 2) out->buttons[6] = 0x80;
    if (rightTrigger > kRawAxisMax / 2) out->buttons[7] = 0x80;
  }
  // Ten entries are read whichever table is chosen, so neither may be shorter.
  for (int i = 0; i < 10; ++i) {
    if (pad.buttons & (1u << table[i].padButton)) out->buttons[table[i].index] = 0x80;
  }
}

// The left stick and the hat share bits 0..3, and a diagonal sets two of them: 4500 gives bit 0
// (up) and bit 3 (right). Any non-zero axis counts, because scaling has already removed the dead
// zone.
uint32_t JoystickDownBits(const JoystickDeviceState& s, int32_t joyPadMode) {
  uint32_t bits = 0;
  uint32_t pov = s.pov;
  if (s.y < 0 || pov == 0 || pov == 4500 || pov == 31500) bits |= 1u << 0;
  if (s.y > 0 || pov == 13500 || pov == 18000 || pov == 22500) bits |= 1u << 1;
  if (s.x < 0 || pov == 22500 || pov == 27000 || pov == 31500) bits |= 1u << 2;
  if (s.x > 0 || pov == 4500 || pov == 9000 || pov == 13500) bits |= 1u << 3;
  // Buttons 0..7 become bits 4..11.
  for (int i = 0; i < 8; ++i) {
    if (Down(s, i)) bits |= 1u << (4 + i);
  }
  // Bits 12 and 13 are the left and right trigger in mode 1, and the left and right stick click
  // otherwise.
  if (joyPadMode == 1) {
    if (s.z > 0) bits |= 1u << 12;
    if (s.z < 0) bits |= 1u << 13;
  } else {
    if (Down(s, 10)) bits |= 1u << 12;
    if (Down(s, 11)) bits |= 1u << 13;
  }
  // Buttons 8 and 9 are the stick clicks in mode 1, but Back and Start otherwise.
  if (Down(s, 8)) bits |= 1u << 14;
  if (Down(s, 9)) bits |= 1u << 15;
  return bits;
}
