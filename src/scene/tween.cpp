#include "scene/tween.h"

void AdvanceTween(Tween* tween, uint32_t elapsedMs) {
  if (!tween || !tween->active) return;
  uint32_t step = elapsedMs;
  if (tween->delay != 0) {
    tween->waited += step;
    if (tween->waited >= tween->delay) {
      tween->started = 1;
      step = tween->waited - tween->delay;
      tween->delay = 0;
    }
  }
  if (tween->delay != 0 || step == 0) return;

  tween->value += step;
  if (tween->loops == 0 || tween->total == 0) {
    // A looping Tween of total 0 could never wrap; it ends like a once-only
    // one instead of spinning.
    if (tween->value > tween->total) tween->value = tween->total;
    if (tween->value == tween->total) tween->active = 0;
    return;
  }
  if (tween->value > tween->total) {
    // Same result as taking the total off one pass at a time while the value
    // is strictly above it.
    uint32_t wraps = (tween->value - 1) / tween->total;
    tween->value -= wraps * tween->total;
    if (tween->loops > 0) {
      tween->loops = wraps >= static_cast<uint32_t>(tween->loops) ? 0 : tween->loops - static_cast<int32_t>(wraps);
    }
  }
}

double GetTweenProgress(const Tween* tween) {
  if (!tween || tween->active != 1) return 0.0;
  if (tween->total == 0) return 1.0;
  return static_cast<double>(tween->value) / static_cast<double>(tween->total);
}
