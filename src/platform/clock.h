// The engine's millisecond clock: a monotonic unsigned 32-bit count that
// wraps like the multimedia timer it stands in for. Tests replace its source
// to drive time exactly.
#pragma once

#include <cstdint>

namespace platform {

uint32_t TimeGetTime();
void SleepMs(uint32_t ms);

using ClockSource = uint32_t (*)();
// Replaces the clock's source; nullptr restores the real clock.
void SetClockSource(ClockSource source);

}  // namespace platform
