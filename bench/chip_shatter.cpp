// One frame of the 3D pass half way through the shatter (transition 47) on
// 1280x720 screens at 32 bits per pixel: the incoming screen drawn as its
// chip and every cell of the outgoing one as two turned, grown and faded
// triangles, against a plain copy of one frame measured in the same
// iterations. The counter "shatter_vs_copy" is the frame's time divided by
// the copy's; the goal is a frame under 8 ms on one core.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

#include "bench/against_frame_copy.h"
#include "bench/software_screen.h"
#include "core/surface_roles.h"
#include "render/chip_manager.h"
#include "render/renderer_device.h"
#include "render/transition_state.h"

namespace {

constexpr uint32_t kDuration = 10000;

void BM_ShatterFrame(benchmark::State& state) {
  bench_frame::SetUpSoftwareScreen();
  std::mt19937 rng(7);
  bench_frame::MakeNoiseSlots({FrameSlot, FrameTextureSlot, ScreenSlotA, ScreenSlotB, EffectWorkSlot}, &rng);
  ResetTransitionState();
  CreateEngineChipManager();
  StartTransition(kShatterTransition, kDuration);
  bench_frame::AgainstFrameCopy(state, "shatter", EffectWorkSlot, ScreenSlotA, [] {
    gChipManager->effectTimer.value = kDuration / 2;
    RenderChipFrame(0);
  });
  FreeEngineChipManager();
  ShutdownRenderer();
}

}  // namespace

BENCHMARK(BM_ShatterFrame)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
