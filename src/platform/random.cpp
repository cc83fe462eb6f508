#include "platform/random.h"

namespace platform {
namespace {
// Linear congruential generator; the upper bits are the better ones, so the
// result is taken from bits 16..30.
uint32_t gRandomState = 1;
}  // namespace

void SeedRandom(uint32_t seed) { gRandomState = seed; }

int32_t Random() {
  gRandomState = gRandomState * 214013u + 2531011u;
  return static_cast<int32_t>((gRandomState >> 16) & kRandomMax);
}

}  // namespace platform
