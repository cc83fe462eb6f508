// The engine's timed counter: a millisecond value running from 0 to a total
// after an optional start delay, once, a number of times or for ever. Owners
// embed it in their records and start it by filling the fields.
#pragma once

#include <cstdint>

struct Tween {
  int32_t loops;     // 0 once; > 0 wraps still allowed; < 0 for ever
  int32_t active;    // 1 while running, including the start delay
  uint32_t value;    // 0..total
  uint32_t total;    // length of one pass
  int32_t started;   // 1 once the start delay has passed
  uint32_t delay;    // start delay still pending
  uint32_t waited;   // time accumulated against the delay
};

static_assert(sizeof(Tween) == 28, "Tween is saved byte for byte");

void AdvanceTween(Tween* tween, uint32_t elapsedMs);
// value / total while active, else 0.0; an active Tween of total 0 reads 1.0.
double GetTweenProgress(const Tween* tween);
