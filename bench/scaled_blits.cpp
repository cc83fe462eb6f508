// The two heavy resampling jobs of a scene pass on 1280x720 surfaces,
// each against a plain copy of one frame measured in the same iterations.
// The counter "x_vs_copy" is the job's time divided by the copy's.
//   camera zoom: the whole frame resampled from a centred rectangle of
//                1024x576 (zoom 1.25) with ScaleBlitSurface
//   rotated layer: a full-screen layer picture turned by 15 degrees with
//                RotateZoomSurface, with its mask
// The argument is the depth: 32 runs through the image library, 24 and 16
// through the own fixed-point code.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "bench/against_frame_copy.h"
#include "core/surface_roles.h"
#include "platform/soft_surface.h"
#include "render/draw_list.h"
#include "render/image_filters.h"
#include "render/renderer_device.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"

namespace {

constexpr int32_t kW = 1280, kH = 720;
constexpr int32_t kSource = ScreenSlotA, kCopy = ScreenSlotB;
constexpr Rect32 kWhole{0, 0, kW, kH};

void SetUpScene(int32_t bitsPerPixel) {
  ShutdownRenderer();
  gRendererState = RendererState{};
  gRendererState.PresentSlot = BackBufferSlot;
  SetUpSoftwareDevice(kW, kH, bitsPerPixel, 1);
  ClearSurfaceSlotTables();
  for (int32_t s : {FrameSlot, kSource, kCopy, LayerCopyFirstSlot, LayerTransformFirstSlot}) {
    CreateSurfaceSlot(s, kW, kH);
  }
  std::mt19937 rng(7);
  for (int32_t s : {kSource, LayerCopyFirstSlot}) {
    platform::SoftSurface* surface = SlotSurface(s);
    for (int32_t y = 0; y < kH; ++y) {
      uint8_t* row = surface->pixels + static_cast<size_t>(y) * surface->pitch;
      for (int32_t x = 0; x < kW * surface->bytesPerPixel; ++x) row[x] = static_cast<uint8_t>(rng());
    }
  }
}

template <typename Job>
void AgainstFrameCopy(benchmark::State& state, const char* name, Job job) {
  bench_frame::AgainstFrameCopy(state, name, kCopy, kSource, job);
}

void BM_CameraZoom(benchmark::State& state) {
  SetUpScene(static_cast<int32_t>(state.range(0)));
  const Rect32 view{128, 72, 128 + 1024, 72 + 576};
  AgainstFrameCopy(state, "zoom", [&] {
    benchmark::DoNotOptimize(
        ScaleBlitSurface(view, SlotSurface(FrameSlot), SlotSurface(kSource), kWhole, nullptr, nullptr, 0));
  });
  ShutdownRenderer();
}
BENCHMARK(BM_CameraZoom)->Arg(32)->Arg(24)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_RotatedLayer(benchmark::State& state) {
  SetUpScene(static_cast<int32_t>(state.range(0)));
  std::vector<uint8_t> sourceMask(static_cast<size_t>(kW) * kH, 255), destMask(sourceMask.size());
  AgainstFrameCopy(state, "rotate", [&] {
    benchmark::DoNotOptimize(RotateZoomSurface(kWhole, LayerTransformFirstSlot, LayerCopyFirstSlot, destMask.data(),
                                               sourceMask.data(), 0, 1.0, 15.0, 640, 360, 640, 360));
  });
  ShutdownRenderer();
}
BENCHMARK(BM_RotatedLayer)->Arg(32)->Arg(24)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
