#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace platform {
namespace {

ClockSource gClockSource = nullptr;

uint32_t RealClock() {
  using namespace std::chrono;
  static const steady_clock::time_point start = steady_clock::now();
  // Start above zero so that a time of 0 never means "not started".
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now() - start).count()) +
         1000u;
}

}  // namespace

uint32_t TimeGetTime() { return gClockSource ? gClockSource() : RealClock(); }

void SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void SetClockSource(ClockSource source) { gClockSource = source; }

}  // namespace platform
