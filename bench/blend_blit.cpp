// The blend blit on 1280x720 32-bit surfaces against pixman and against a
// plain copy of one frame. Each benchmark runs both sides in every
// iteration; a counter "x_vs_y" is our time divided by the other's (below 1:
// ours is faster).
// Like OVER, the blends write over their "from" picture in place.
//   per-pixel alpha blend  vs pixman OVER of the same pixels (premultiplied
//                             source with the mask as its alpha) and vs a copy
//   colour-keyed blend and colour-keyed copy  vs pixman OVER and vs a copy
//   eight masked full-screen layers: one composed frame (goal: well inside 15 ms)
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "platform/soft_surface.h"
#include "render/blend_blit.h"
#include "render/draw_list.h"
#include "render/renderer_device.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"

namespace {

constexpr int32_t kW = 1280, kH = 720;
constexpr int32_t kFrom = 1, kTo = 2, kDest = 3, kCopy = 4;
constexpr int32_t kLayerFirst = 100;

using Clock = std::chrono::steady_clock;

struct Scene {
  std::vector<uint8_t> mask;
  pixman_image_t* src = nullptr;   // a8r8g8b8, premultiplied "to" pixels with the mask as alpha
  pixman_image_t* dest = nullptr;  // x8r8g8b8 copy of the "from" pixels
  std::vector<uint32_t> srcPixels, destPixels;

  Scene() {
    gRendererState = RendererState{};
    gRendererState.PresentSlot = -1;
    SetUpSoftwareDevice(kW, kH, 32, 1);
    ClearSurfaceSlotTables();
    for (int32_t s : {kFrom, kTo, kDest, kCopy}) CreateSurfaceSlot(s, kW, kH);
    std::mt19937 rng(11);
    mask.resize(static_cast<size_t>(kW) * kH);
    for (int32_t y = 0; y < kH; ++y) {
      uint32_t* f = reinterpret_cast<uint32_t*>(SlotSurface(kFrom)->pixels + static_cast<size_t>(y) * SlotSurface(kFrom)->pitch);
      uint32_t* t = reinterpret_cast<uint32_t*>(SlotSurface(kTo)->pixels + static_cast<size_t>(y) * SlotSurface(kTo)->pitch);
      for (int32_t x = 0; x < kW; ++x) {
        f[x] = rng() & 0xFFFFFF;
        // Sprite-like: a quarter of the pixels are the key colour.
        t[x] = (rng() % 4 == 0) ? 0 : (rng() & 0xFFFFFF);
        uint32_t r = rng() % 8;
        mask[static_cast<size_t>(y) * kW + x] = r < 2 ? 0 : r < 4 ? 255 : static_cast<uint8_t>(rng());
      }
    }
    SlotSurface(kTo)->colorKey = 0;
    srcPixels.resize(static_cast<size_t>(kW) * kH);
    destPixels.resize(static_cast<size_t>(kW) * kH);
    for (int32_t y = 0; y < kH; ++y) {
      const uint32_t* t = reinterpret_cast<const uint32_t*>(SlotSurface(kTo)->pixels + static_cast<size_t>(y) * SlotSurface(kTo)->pitch);
      for (int32_t x = 0; x < kW; ++x) {
        uint32_t a = mask[static_cast<size_t>(y) * kW + x];
        uint32_t c = t[x];
        uint32_t r = ((c >> 16) & 0xFF) * a / 255, g = ((c >> 8) & 0xFF) * a / 255, b = (c & 0xFF) * a / 255;
        srcPixels[static_cast<size_t>(y) * kW + x] = a << 24 | r << 16 | g << 8 | b;
      }
    }
    src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, srcPixels.data(), kW * 4);
    dest = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, destPixels.data(), kW * 4);
  }
  ~Scene() {
    pixman_image_unref(src);
    pixman_image_unref(dest);
    ShutdownRenderer();
  }
  void ResetPixmanDest() {
    for (int32_t y = 0; y < kH; ++y)
      std::memcpy(&destPixels[static_cast<size_t>(y) * kW], SlotSurface(kFrom)->pixels + static_cast<size_t>(y) * SlotSurface(kFrom)->pitch, kW * 4);
  }
};

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void PixmanOver(Scene& s) {
  pixman_image_composite32(PIXMAN_OP_OVER, s.src, nullptr, s.dest, 0, 0, 0, 0, 0, 0, kW, kH);
}

void CopyFrame() {
  Rect32 r{0, 0, kW, kH};
  CopySlotRect(kCopy, 0, 0, kTo, r, false);
}

template <typename Ours>
void Compare(benchmark::State& state, Ours ours, const char* pixmanName, const char* copyName) {
  Scene scene;
  gRendererState.HasMmx = 1;
  double tOurs = 0, tPixman = 0, tCopy = 0;
  for (auto _ : state) {
    auto a = Clock::now();
    ours(scene);
    auto b = Clock::now();
    PixmanOver(scene);
    auto c = Clock::now();
    CopyFrame();
    auto d = Clock::now();
    tOurs += Seconds(a, b);
    tPixman += Seconds(b, c);
    tCopy += Seconds(c, d);
    benchmark::DoNotOptimize(SlotSurface(kDest)->pixels[0]);
    benchmark::DoNotOptimize(scene.destPixels[0]);
  }
  state.counters["ours_ms"] = tOurs * 1000 / static_cast<double>(state.iterations());
  state.counters[pixmanName] = tOurs / tPixman;
  state.counters[copyName] = tOurs / tCopy;
}

void BM_MaskedBlend(benchmark::State& state) {
  Compare(
      state,
      [](Scene& s) { BlendSurfaceRect(kFrom, kFrom, kTo, 0, 0, 0, 0, 0, 0, kW, kH, 0, s.mask.data(), kBlendMask); },
      "blend_vs_pixman_over", "blend_vs_copy");
}
BENCHMARK(BM_MaskedBlend)->Unit(benchmark::kMillisecond);

void BM_KeyedBlend(benchmark::State& state) {
  Compare(
      state,
      [](Scene&) { BlendSurfaceRect(kFrom, kFrom, kTo, 0, 0, 0, 0, 0, 0, kW, kH, 160, nullptr, kBlendColourKey); },
      "keyed_blend_vs_pixman_over", "keyed_blend_vs_copy");
}
BENCHMARK(BM_KeyedBlend)->Unit(benchmark::kMillisecond);

void BM_KeyedCopy(benchmark::State& state) {
  Compare(
      state,
      [](Scene&) {
        Rect32 r{0, 0, kW, kH};
        CopySlotRect(kDest, 0, 0, kTo, r, true);
      },
      "keyed_copy_vs_pixman_over", "keyed_copy_vs_copy");
}
BENCHMARK(BM_KeyedCopy)->Unit(benchmark::kMillisecond);

// A frame of eight full-screen layers, each blended through its mask onto
// the frame in place.
void BM_EightMaskedLayers(benchmark::State& state) {
  Scene scene;
  gRendererState.HasMmx = 1;
  for (int i = 0; i < 8; ++i) {
    CreateSurfaceSlot(kLayerFirst + i, kW, kH);
    std::memcpy(SlotSurface(kLayerFirst + i)->pixels, SlotSurface(kTo)->pixels,
                static_cast<size_t>(SlotSurface(kTo)->pitch) * kH);
  }
  for (auto _ : state) {
    for (int i = 0; i < 8; ++i)
      BlendSurfaceRect(kDest, kDest, kLayerFirst + i, 0, 0, 0, 0, 0, 0, kW, kH, 0, scene.mask.data(),
                       kBlendMask | kBlendColourKey);
    benchmark::DoNotOptimize(SlotSurface(kDest)->pixels[0]);
  }
}
BENCHMARK(BM_EightMaskedLayers)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
