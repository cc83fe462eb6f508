#include "platform/random.h"

#include <chrono>

namespace platform {
namespace {
// Linear congruential generator; the upper bits are the better ones, so the
// result is taken from bits 16..30.
uint32_t gRandomState = 1;
}  // namespace

void SeedRandom(uint32_t seed) { gRandomState = seed; }

void SeedRandomFromClock() {
  uint64_t ns = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  SeedRandom(static_cast<uint32_t>(ns ^ (ns >> 32)));
}

int32_t Random() {
  gRandomState = gRandomState * 214013u + 2531011u;
  return static_cast<int32_t>((gRandomState >> 16) & kRandomMax);
}

}  // namespace platform
