// Start-up of the engine on the demo game as a cold process: from the
// moment the process is made to its first presented frame, under a virtual
// X display, against a bare SDL program that opens a window of the same size
// with the same renderer and presents one frame, both in every iteration.
// Counters: "engine_ms" and "bare_ms" (medians), "engine_vs_bare" (their
// ratio; goal at most 1.5) and "resident_MiB", the engine's resident memory
// at its first present (goal at most 80 with the software renderer). The
// label names the renderer the engine chose.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "process/engine_process.h"

namespace {

using bench_process::ProbedProcess;

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_FirstPresent(benchmark::State& state) {
  bench_process::PlayerSetting setting;
  if (!setting.Start()) {
    state.SkipWithError(("no display or no demo: " + setting.error).c_str());
    return;
  }
  std::vector<double> engineMs, bareMs;
  double residentMiB = 0;
  std::string renderer;
  for (auto _ : state) {
    PresentRecord first{};
    {
      ProbedProcess engine;
      if (!engine.Start({BREVALON_ENGINE}) || !engine.Next(&first, 30000)) {
        state.SkipWithError("the engine presented nothing");
        return;
      }
      engineMs.push_back(static_cast<double>(first.monotonicNs - engine.startNs) / 1e6);
      residentMiB = static_cast<double>(first.residentKiB) / 1024;
      renderer = first.renderer;
    }
    {
      ProbedProcess bare;
      PresentRecord r{};
      if (!bare.Start({BREVALON_BARE_SDL, std::to_string(first.width), std::to_string(first.height), renderer}) ||
          !bare.Next(&r, 30000)) {
        state.SkipWithError("the bare SDL program presented nothing");
        return;
      }
      bareMs.push_back(static_cast<double>(r.monotonicNs - bare.startNs) / 1e6);
    }
    state.SetIterationTime(engineMs.back() / 1000);
  }
  state.counters["engine_ms"] = Median(engineMs);
  state.counters["bare_ms"] = Median(bareMs);
  state.counters["engine_vs_bare"] = Median(engineMs) / Median(bareMs);
  state.counters["resident_MiB"] = residentMiB;
  state.SetLabel(renderer);
}

}  // namespace

BENCHMARK(BM_FirstPresent)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);
BENCHMARK_MAIN();
