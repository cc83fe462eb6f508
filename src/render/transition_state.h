// The screen transition's record: the screen pair (which of the two screen
// slots holds the picture shown and which receives the next composition of
// the scene), the running transition's type, step and times, the layer
// holds, and the rule masks with the alpha map of a soft rule step.
#pragma once

#include <cstdint>

#include "core/work_buffers.h"

// Whether a transition runs is `TransitionActive` of the screen-mode flags.
struct TransitionState {
  int32_t step;         // the step drawn last, 0 at the start
  int32_t type;
  int32_t shownSlot;    // ScreenSlotA or ScreenSlotB: the picture on the screen
  int32_t composeSlot;  // always the other one: the next composition goes here
  uint32_t startTime;   // millisecond clock at the start
  uint32_t duration;    // ms
  uint32_t cutOffTime;  // 0, or ms after the start at which the transition ends whatever its step
  // While set, the held sprite layers 1..6 are drawn over the transition.
  int32_t holdLayers;
  int32_t layerHold[6];
};

extern TransitionState gTransitionState;

// The rule mask the script loaded (empty until then) and its name.
struct ScriptRuleMask {
  AlignedBuffer mask;
  char name[260];
};
extern ScriptRuleMask gScriptRuleMask;
// Frees the script's rule mask and clears its record.
void FreeScriptRuleMask();

constexpr int32_t kTransitionWidth = 1280;
constexpr int32_t kTransitionHeight = 720;

// The slot just drawn into (`composeSlot`) becomes the shown one and the
// next composition goes into the other.
void ExchangeScreenSlots();

// Shown ScreenSlotA, compose ScreenSlotB, as at engine start; no transition
// runs. The script's rule mask is kept (it is freed by its instruction).
void ResetTransitionState();

// Starts a transition of the type over `duration` ms from now; the caller
// has composed the new scene into `composeSlot`.
void StartTransition(int32_t type, uint32_t duration);

// truncate(elapsed / duration x max), not limited to max; 0 when max or the
// duration is 0 or no millisecond has passed; max + 1 when the product
// leaves the integer range.
int32_t GetTransitionProgress(int32_t max);

// The nominal step count of a type 0..50, a code above 100 standing for
// code - 100; 0 for any other code.
int32_t GetTransitionStepCount(int32_t code);

// The rule mask of a kind: 0 the script's, 1 the built-in "SaveEf.msk".
// Null when none is loaded or it is not 1280x720.
const uint8_t* RuleMask(int32_t maskKind);

// Writes the alpha map of threshold t from a rule mask: per mask byte m,
// clamp(t - m) with direction 0, clamp(m + t + 1) with direction 1. 0 (and
// nothing written) without the mask or the map.
int32_t MakeRuleAlpha(int32_t maskKind, int32_t t, int32_t direction);
