// The engine waiting for a click on the demo's first message, under a
// virtual X display: processor time of the whole process (all threads) over
// 10 s, as a share of one core. The wait has begun once the message is
// typed out, that is once at most 5 frames a second are presented (the
// click-wait icon blinks), or at the latest 15 s after the first present.
// Counters: "cpu_percent" (goal at most 3), "presents_per_s" during the
// 10 s, "resident_MiB" at their end, "typed_out" 1 when the wait was seen
// begin, 0 when the bound was reached.
#include <benchmark/benchmark.h>

#include <deque>

#include "process/engine_process.h"

namespace {

using bench_process::MonotonicNs;
using bench_process::ProbedProcess;

constexpr int64_t kSecond = 1000000000;

void BM_IdleAtClickWait(benchmark::State& state) {
  bench_process::PlayerSetting setting;
  if (!setting.Start()) {
    state.SkipWithError(("no display or no demo: " + setting.error).c_str());
    return;
  }
  for (auto _ : state) {
    ProbedProcess engine;
    PresentRecord r{};
    if (!engine.Start({BREVALON_ENGINE}) || !engine.Next(&r, 30000)) {
      state.SkipWithError("the engine presented nothing");
      return;
    }
    // Presents of the last second, until they become rare.
    const int64_t firstNs = r.monotonicNs;
    std::deque<int64_t> recent{firstNs};
    bool typedOut = false;
    while (!typedOut && MonotonicNs() < firstNs + 15 * kSecond) {
      if (engine.Next(&r, 100)) recent.push_back(r.monotonicNs);
      const int64_t now = MonotonicNs();
      while (!recent.empty() && recent.front() < now - kSecond) recent.pop_front();
      typedOut = now - firstNs >= kSecond && recent.size() <= 5;
    }
    const double cpu0 = engine.CpuSeconds();
    const int64_t t0 = MonotonicNs();
    int presents = 0;
    while (MonotonicNs() < t0 + 10 * kSecond) {
      if (engine.Next(&r, 100)) ++presents;
    }
    const double seconds = static_cast<double>(MonotonicNs() - t0) / kSecond;
    const double cpu = engine.CpuSeconds() - cpu0;
    state.SetIterationTime(seconds);
    state.counters["cpu_percent"] = 100 * cpu / seconds;
    state.counters["presents_per_s"] = presents / seconds;
    state.counters["resident_MiB"] = static_cast<double>(engine.ResidentKiB()) / 1024;
    state.counters["typed_out"] = typedOut ? 1 : 0;
  }
}

}  // namespace

BENCHMARK(BM_IdleAtClickWait)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);
BENCHMARK_MAIN();
