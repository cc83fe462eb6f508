// One pass of keys and controller as the reactions read it, with the held
// directions that honour the key latches.
#pragma once

#include <cstdint>

#include "input/input_devices.h"
#include "input/key_bits.h"
#include "input/key_latches.h"

struct KeyPass {
  const KeyboardStateRecord& kb;
  const JoystickStateRecord& pad;
  bool KeyPressed(uint32_t bits) const { return (kb.pressed & bits) != 0; }
  bool PadPressed(uint32_t bits) const { return (pad.pressed & bits) != 0; }
  bool Decide() const { return KeyPressed(kKeyEnter) || PadPressed(kPadDecide); }
  bool Cancel() const { return KeyPressed(kKeySpace) || PadPressed(kPadCancel); }
  bool Held(uint32_t key, int keySlot, uint32_t padBit, int padSlot) const {
    return ((kb.down & key) && !KeyLatchTable[keySlot].down) || ((pad.down & padBit) && !KeyLatchTable[padSlot].down);
  }
  // A controller button held, honouring its latch slot.
  bool PadHeld(uint32_t padBit, int padSlot) const { return (pad.down & padBit) && !KeyLatchTable[padSlot].down; }
  bool UpHeld() const { return Held(kKeyUp, 0, kPadUp, 8); }
  bool DownHeld() const { return Held(kKeyDown, 1, kPadDown, 9); }
  bool LeftHeld() const { return Held(kKeyLeft, 2, kPadLeft, 10); }
  bool RightHeld() const { return Held(kKeyRight, 3, kPadRight, 11); }
  bool SkipReleased() const { return (kb.released & kKeyCtrl) || (pad.released & kPadSkip); }
};
