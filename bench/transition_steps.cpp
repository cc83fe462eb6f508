// One step of each family of screen transitions on 1280x720 screens at
// 32 bits per pixel, drawn through StepTransition half way through the
// transition, against a plain copy of one frame measured in the same
// iterations. The counter "step_vs_copy" is the step's time divided by the
// copy's; the goal is every step under 5 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>

#include "bench/software_screen.h"
#include "core/screen_mode_flags.h"
#include "core/surface_roles.h"
#include "core/work_buffers.h"
#include "platform/clock.h"
#include "render/draw_list.h"
#include "render/renderer_device.h"
#include "render/rotation_kernels_avx2.h"
#include "render/screen_transitions.h"
#include "render/surface_slots.h"
#include "render/transition_state.h"

namespace {

constexpr int32_t kW = 1280, kH = 720;
constexpr Rect32 kWhole{0, 0, kW, kH};
constexpr int32_t kCopy = EffectWorkSlot;
constexpr uint32_t kDuration = 10000;

using Clock = std::chrono::steady_clock;

uint32_t gNow = 0;
uint32_t BenchNow() { return gNow; }

void SetUpScreens() {
  bench_frame::SetUpSoftwareScreen();
  std::mt19937 rng(7);
  bench_frame::MakeNoiseSlots({FrameSlot, FrameTextureSlot, ScreenSlotA, ScreenSlotB, kCopy}, &rng);
  for (AlignedBuffer* b : {&gWorkBuffers.transitionAlphaMap, &gScriptRuleMask.mask, &gStartupMasks.saveEf}) {
    AllocateAlignedBuffer(b, kW * kH, true);
    bench_frame::FillNoise(b->data, static_cast<size_t>(kW) * kH, &rng);
    b->width = kW;
    b->height = kH;
  }
  platform::SetClockSource(BenchNow);
}

void TearDownScreens() {
  platform::SetClockSource(nullptr);
  for (AlignedBuffer* b : {&gWorkBuffers.transitionAlphaMap, &gScriptRuleMask.mask, &gStartupMasks.saveEf})
    FreeAlignedBuffer(b);
  ShutdownRenderer();
}

void BM_TransitionStep(benchmark::State& state) {
  const int32_t type = static_cast<int32_t>(state.range(0));
  SetUpScreens();
  gNow = 1000;
  ResetTransitionState();
  StartTransition(type, kDuration);
  double tStep = 0, tCopy = 0;
  for (auto _ : state) {
    // Half way, and not the first step (that one is drawn differently by
    // the slides).
    gTransitionState.step = 1;
    gNow = 1000 + kDuration / 2;
    auto a = Clock::now();
    StepTransition();
    auto b = Clock::now();
    CopySlotRect(kCopy, 0, 0, ScreenSlotA, kWhole, false);
    auto c = Clock::now();
    tStep += std::chrono::duration<double>(b - a).count();
    tCopy += std::chrono::duration<double>(c - b).count();
    if (!gScreenModeFlags.TransitionActive) state.SkipWithError("the transition ended");
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["step_ms"] = tStep * 1000 / n;
  state.counters["copy_ms"] = tCopy * 1000 / n;
  state.counters["step_vs_copy"] = tStep / tCopy;
  TearDownScreens();
}
// bands, growing squares, ordered dissolve, soft sweep, mosaic, zoom-blend,
// hard rule, cross-fade, additive flash, rule flash, slide with trail,
// rotating blur, zoom through the mask, row wave, column wave, rotations
// with wave, rotations, soft rule, line jitter, rolled jitter, and a rule
// type on the built-in mask.
BENCHMARK(BM_TransitionStep)
    ->ArgName("type")
    ->Args({1})->Args({6})->Args({8})->Args({17})->Args({21})->Args({22})->Args({23})->Args({25})->Args({26})
    ->Args({27})->Args({28})->Args({32})->Args({33})->Args({34})->Args({36})->Args({37})->Args({38})->Args({39})->Args({40})->Args({42})
    ->Args({43})->Args({46})->Args({144})
    ->Unit(benchmark::kMillisecond);

// The rotating blurs again with the AVX-512 build of their kernel turned
// off: the AVX2 build that processors without AVX-512 take.
void BM_TransitionStepWithoutAvx512(benchmark::State& state) {
  SetRotationAvx512Allowed(false);
  BM_TransitionStep(state);
  SetRotationAvx512Allowed(true);
}
BENCHMARK(BM_TransitionStepWithoutAvx512)->ArgName("type")->Args({32})->Args({33})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
