#include "render/transition_state.h"

#include "core/surface_roles.h"

TransitionState gTransitionState = {ScreenSlotA, ScreenSlotB};

void ExchangeScreenSlots() {
  gTransitionState.shownSlot = gTransitionState.composeSlot;
  gTransitionState.composeSlot = gTransitionState.shownSlot == ScreenSlotA ? ScreenSlotB : ScreenSlotA;
}

void ResetTransitionState() { gTransitionState = TransitionState{ScreenSlotA, ScreenSlotB}; }
