// The screen pair of the transitions: which of the two screen slots holds
// the picture shown and which receives the next composition of the scene.
#pragma once

#include <cstdint>

struct TransitionState {
  int32_t shownSlot;    // ScreenSlotA or ScreenSlotB: the picture on the screen
  int32_t composeSlot;  // always the other one: the next composition goes here
};

extern TransitionState gTransitionState;

// The slot just drawn into (`composeSlot`) becomes the shown one and the
// next composition goes into the other.
void ExchangeScreenSlots();

// Shown ScreenSlotA, compose ScreenSlotB, as at engine start.
void ResetTransitionState();
