/*
 * Turns press and release edges into latches that KeyPass reads to hold back repeats. Reactions
 * have to read the latches before LatchInputEdges runs in a pass, or a new press would already
 * look latched and be ignored.
 */
#include "input/key_latches.h"

#include <cstddef>

KeyLatch KeyLatchTable[kKeyLatchCount];

namespace {

struct LatchSource {
  int slot;
  int bit;
};

constexpr LatchSource kKeyboardLatches[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
constexpr LatchSource kControllerLatches[] = {{8, 0}, {9, 1}, {10, 2}, {11, 3},
                                              {12, 8}, {13, 9}, {14, 12}, {15, 13}};

template <std::size_t N>
void Latch(const LatchSource (&sources)[N], uint32_t pressed, uint32_t released, uint32_t now) {
  for (const LatchSource& s : sources) {
    if (pressed & (1u << s.bit)) KeyLatchTable[s.slot] = KeyLatch{1, now};
  }
  // Releases come second, so a key pressed and released within one pass ends unlatched.
  for (const LatchSource& s : sources) {
    if (released & (1u << s.bit)) KeyLatchTable[s.slot].down = 0;
  }
}

}  // namespace

void LatchInputEdges(const KeyboardStateRecord* keyboard, const JoystickStateRecord* joystick, uint32_t now) {
  Latch(kKeyboardLatches, keyboard->pressed, keyboard->released, now);
  Latch(kControllerLatches, joystick->pressed, joystick->released, now);
}

void ClearKeyLatches() {
  for (KeyLatch& latch : KeyLatchTable) latch = KeyLatch{0, 0};
}
