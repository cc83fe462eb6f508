// The engine's random numbers: a seedable generator giving 0..32767, so
// that tests can fix the sequence.
#pragma once

#include <cstdint>

namespace platform {

constexpr int32_t kRandomMax = 0x7FFF;

void SeedRandom(uint32_t seed);
// Seeds the generator from the wall clock at nanosecond resolution, so that
// every start of the program draws another sequence.
void SeedRandomFromClock();
// The next number, 0..kRandomMax.
int32_t Random();

}  // namespace platform
