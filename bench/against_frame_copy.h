// Times a job against a plain copy of one 1280x720 frame between two slots,
// both run in every iteration, and reports "<name>_ms", "copy_ms" and the
// ratio "<name>_vs_copy".
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "render/draw_list.h"

namespace bench_frame {

template <typename Job>
void AgainstFrameCopy(benchmark::State& state, const char* name, int32_t copyTo, int32_t copyFrom, Job job) {
  using Clock = std::chrono::steady_clock;
  double tJob = 0, tCopy = 0;
  for (auto _ : state) {
    auto a = Clock::now();
    job();
    auto b = Clock::now();
    CopySlotRect(copyTo, 0, 0, copyFrom, Rect32{0, 0, 1280, 720}, false);
    auto c = Clock::now();
    tJob += std::chrono::duration<double>(b - a).count();
    tCopy += std::chrono::duration<double>(c - b).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters[std::string(name) + "_ms"] = tJob * 1000 / n;
  state.counters["copy_ms"] = tCopy * 1000 / n;
  state.counters[std::string(name) + "_vs_copy"] = tJob / tCopy;
}

}  // namespace bench_frame
