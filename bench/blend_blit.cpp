// The blend blit on 1280x720 32-bit surfaces against pixman doing the same
// operation, and against a plain copy of one frame. Each benchmark runs both
// sides in every iteration; a counter "x_vs_y" is our time divided by the
// other's (below 1: ours is faster). The blends run on the AVX2 step and on
// the SSE2 step alone (/avx2, /sse2; /avx2 only where the processor has it).
// Like OVER, the blends write over their "from" picture in place.
//   per-pixel alpha blend  vs pixman OVER of the "to" pixels premultiplied
//                             by the mask as their alpha
//   colour-keyed blend at a constant alpha  vs pixman OVER of the "to"
//                             pixels, transparent where they are the key,
//                             through a solid mask of that alpha
//   colour-keyed copy      vs pixman OVER of the same transparent-key pixels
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
#include "render/blend_kernels_avx2.h"
#include "render/draw_list.h"
#include "render/renderer_device.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"

namespace {

constexpr int32_t kW = 1280, kH = 720;
constexpr int32_t kFrom = 1, kTo = 2, kDest = 3, kCopy = 4;
constexpr int32_t kLayerFirst = 100;
constexpr int32_t kKeyedAlpha = 160;

using Clock = std::chrono::steady_clock;

struct Scene {
  std::vector<uint8_t> mask;
  // a8r8g8b8 sources: the "to" pixels premultiplied by the mask, and the
  // "to" pixels with alpha 0 at the key colour and 255 elsewhere.
  pixman_image_t* masked = nullptr;
  pixman_image_t* keyed = nullptr;
  pixman_image_t* solid = nullptr;  // the constant alpha of the keyed blend
  pixman_image_t* dest = nullptr;   // x8r8g8b8 copy of the "from" pixels
  std::vector<uint32_t> maskedPixels, keyedPixels, destPixels;

  Scene() {
    gRendererState = RendererState{};
    gRendererState.PresentSlot = -1;
    SetUpSoftwareDevice(kW, kH, 32, 1);
    ClearSurfaceSlotTables();
    for (int32_t s : {kFrom, kTo, kDest, kCopy}) CreateSurfaceSlot(s, kW, kH);
    std::mt19937 rng(11);
    mask.resize(static_cast<size_t>(kW) * kH);
    for (int32_t y = 0; y < kH; ++y) {
      uint32_t* f = Row(kFrom, y);
      uint32_t* t = Row(kTo, y);
      for (int32_t x = 0; x < kW; ++x) {
        f[x] = rng() & 0xFFFFFF;
        // Sprite-like: a quarter of the pixels are the key colour.
        t[x] = (rng() % 4 == 0) ? 0 : (rng() & 0xFFFFFF);
        uint32_t r = rng() % 8;
        mask[static_cast<size_t>(y) * kW + x] = r < 2 ? 0 : r < 4 ? 255 : static_cast<uint8_t>(rng());
      }
    }
    SlotSurface(kTo)->colorKey = 0;
    maskedPixels.resize(static_cast<size_t>(kW) * kH);
    keyedPixels.resize(static_cast<size_t>(kW) * kH);
    destPixels.resize(static_cast<size_t>(kW) * kH);
    for (int32_t y = 0; y < kH; ++y) {
      const uint32_t* t = Row(kTo, y);
      for (int32_t x = 0; x < kW; ++x) {
        const size_t i = static_cast<size_t>(y) * kW + x;
        uint32_t a = mask[i];
        uint32_t c = t[x];
        uint32_t r = ((c >> 16) & 0xFF) * a / 255, g = ((c >> 8) & 0xFF) * a / 255, b = (c & 0xFF) * a / 255;
        maskedPixels[i] = a << 24 | r << 16 | g << 8 | b;
        keyedPixels[i] = c == 0 ? 0 : (0xFF000000u | c);
      }
    }
    masked = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, maskedPixels.data(), kW * 4);
    keyed = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, keyedPixels.data(), kW * 4);
    const pixman_color_t alpha{0, 0, 0, static_cast<uint16_t>(kKeyedAlpha * 257)};
    solid = pixman_image_create_solid_fill(&alpha);
    dest = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, destPixels.data(), kW * 4);
  }
  ~Scene() {
    for (pixman_image_t* image : {masked, keyed, solid, dest}) pixman_image_unref(image);
    ShutdownRenderer();
  }
  static uint32_t* Row(int32_t slot, int32_t y) {
    platform::SoftSurface* s = SlotSurface(slot);
    return reinterpret_cast<uint32_t*>(s->pixels + static_cast<size_t>(y) * s->pitch);
  }
};

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void CopyFrame() {
  Rect32 r{0, 0, kW, kH};
  CopySlotRect(kCopy, 0, 0, kTo, r, false);
}

// The vector step a benchmark runs on: the AVX2 step, or the SSE2 step alone.
enum class Step { kAvx2, kSse2 };

bool SelectStep(benchmark::State& state, Step step) {
  if (step == Step::kAvx2 && !CpuHasAvx2()) {
    state.SkipWithError("the processor has no AVX2");
    return false;
  }
  SetBlendAvx2Allowed(step == Step::kAvx2);
  return true;
}

template <typename Ours, typename Theirs>
void Compare(benchmark::State& state, Step step, Ours ours, Theirs pixman, const char* pixmanName,
             const char* copyName) {
  Scene scene;
  gRendererState.HasMmx = 1;
  if (!SelectStep(state, step)) return;
  double tOurs = 0, tPixman = 0, tCopy = 0;
  for (auto _ : state) {
    auto a = Clock::now();
    ours(scene);
    auto b = Clock::now();
    pixman(scene);
    auto c = Clock::now();
    CopyFrame();
    auto d = Clock::now();
    tOurs += Seconds(a, b);
    tPixman += Seconds(b, c);
    tCopy += Seconds(c, d);
    benchmark::DoNotOptimize(SlotSurface(kDest)->pixels[0]);
    benchmark::DoNotOptimize(scene.destPixels[0]);
  }
  SetBlendAvx2Allowed(true);
  state.counters["ours_ms"] = tOurs * 1000 / static_cast<double>(state.iterations());
  state.counters[pixmanName] = tOurs / tPixman;
  state.counters[copyName] = tOurs / tCopy;
}

void BM_MaskedBlend(benchmark::State& state, Step step) {
  Compare(
      state, step,
      [](Scene& s) { BlendSurfaceRect(kFrom, kFrom, kTo, 0, 0, 0, 0, 0, 0, kW, kH, 0, s.mask.data(), kBlendMask); },
      [](Scene& s) { pixman_image_composite32(PIXMAN_OP_OVER, s.masked, nullptr, s.dest, 0, 0, 0, 0, 0, 0, kW, kH); },
      "blend_vs_pixman_over", "blend_vs_copy");
}
BENCHMARK_CAPTURE(BM_MaskedBlend, avx2, Step::kAvx2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_MaskedBlend, sse2, Step::kSse2)->Unit(benchmark::kMillisecond);

void BM_KeyedBlend(benchmark::State& state, Step step) {
  Compare(
      state, step,
      [](Scene&) {
        BlendSurfaceRect(kFrom, kFrom, kTo, 0, 0, 0, 0, 0, 0, kW, kH, kKeyedAlpha, nullptr, kBlendColourKey);
      },
      [](Scene& s) {
        pixman_image_composite32(PIXMAN_OP_OVER, s.keyed, s.solid, s.dest, 0, 0, 0, 0, 0, 0, kW, kH);
      },
      "keyed_blend_vs_pixman_over_solid_mask", "keyed_blend_vs_copy");
}
BENCHMARK_CAPTURE(BM_KeyedBlend, avx2, Step::kAvx2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KeyedBlend, sse2, Step::kSse2)->Unit(benchmark::kMillisecond);

// The keyed copy is a copy: no vector step of the blend is involved.
void BM_KeyedCopy(benchmark::State& state) {
  Compare(
      state, Step::kSse2,
      [](Scene&) {
        Rect32 r{0, 0, kW, kH};
        CopySlotRect(kDest, 0, 0, kTo, r, true);
      },
      [](Scene& s) { pixman_image_composite32(PIXMAN_OP_OVER, s.keyed, nullptr, s.dest, 0, 0, 0, 0, 0, 0, kW, kH); },
      "keyed_copy_vs_pixman_over", "keyed_copy_vs_copy");
}
BENCHMARK(BM_KeyedCopy)->Unit(benchmark::kMillisecond);

// A frame of eight full-screen layers, each blended through its mask onto
// the frame in place.
void BM_EightMaskedLayers(benchmark::State& state, Step step) {
  Scene scene;
  gRendererState.HasMmx = 1;
  if (!SelectStep(state, step)) return;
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
  SetBlendAvx2Allowed(true);
}
BENCHMARK_CAPTURE(BM_EightMaskedLayers, avx2, Step::kAvx2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EightMaskedLayers, sse2, Step::kSse2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
