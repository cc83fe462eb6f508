// A whole frame of a scene (background and six sprites with masks,
// composed, then copied into FrameSlot) with the heaviest weather (all
// 3 x 70 particles active, occluded by the sprites) and the fog, against the
// same frame without them, all measured in the same iterations. Counters:
// "frame_ms" the plain frame, "fog_added_ms" what the fog adds to it,
// "added_ms" what the fog and the weather add together (goal: under 2 ms),
// "effects_vs_frame" the ratio of the full frame to the plain one. The
// parts are timed in the thread's processor time, so that a machine shared
// with other work disturbs the comparison less.
#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdint>
#include <random>
#include <vector>

#include "bench/demo_rain_sheet.h"
#include "core/surface_roles.h"
#include "core/work_buffers.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/soft_surface.h"
#include "render/draw_list.h"
#include "render/renderer_device.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"
#include "render/transition_state.h"
#include "scene/ambient_effects.h"
#include "scene/fog.h"
#include "scene/layer_records.h"
#include "scene/scene_composition.h"
#include "scene/weather.h"

namespace {

constexpr Rect32 kScreen{0, 0, kSceneWidth, kSceneHeight};

uint32_t gClock = 0;
uint32_t FixedClock() { return gClock; }

std::mt19937 gNoise(11);
std::vector<std::vector<uint8_t>> gMasks;

// A slot of noise with a noise mask and its work buffer, as a weather sheet.
void NoiseSheet(int32_t slot, int32_t w, int32_t h, AlignedBuffer* mask, AlignedBuffer* work, uint32_t workBytes) {
  CreateSurfaceSlot(slot, w, h);
  platform::SoftSurface* s = SlotSurface(slot);
  for (int32_t row = 0; row < h; ++row) {
    for (int32_t b = 0; b < w * s->bytesPerPixel; ++b) s->pixels[row * s->pitch + b] = uint8_t(gNoise());
  }
  AllocateAlignedBuffer(mask, uint32_t(w * h), false);
  mask->width = w;
  mask->height = h;
  for (int32_t i = 0; i < w * h; ++i) mask->data[i] = uint8_t(gNoise());
  AllocateAlignedBuffer(work, workBytes, true);
  work->width = w;
  work->height = h;
}

void BuildScene() {
  ShutdownRenderer();
  gRendererState = RendererState{};
  gRendererState.PresentSlot = BackBufferSlot;
  SetUpSoftwareDevice(kSceneWidth, kSceneHeight, 32, 1);
  ClearSurfaceSlotTables();
  InstallAmbientEffects();
  for (int32_t slot : {FrameSlot, ScreenSlotA, ScreenSlotB}) CreateSurfaceSlot(slot, kSceneWidth, kSceneHeight);
  // The background and six 300x600 sprites in a row, each half seen
  // through its mask.
  CreateSurfaceSlot(LayerBaseSlot(0), kSceneWidth, kSceneHeight);
  FillSurfaceSlot(LayerBaseSlot(0), 0x503020);
  layers[0].visible = 1;
  layers[0].src = layers[0].dst = kScreen;
  gMasks.assign(kSpriteCount + 1, std::vector<uint8_t>(300 * 600, 128));
  for (int32_t layer = 1; layer <= kSpriteCount; ++layer) {
    CreateSurfaceSlot(LayerBaseSlot(layer), 300, 600);
    FillSurfaceSlot(LayerBaseSlot(layer), 0x2040A0u + uint32_t(layer));
    LayerRecord& r = layers[layer];
    r.visible = 1;
    r.src = {0, 0, 300, 600};
    r.dst = {(layer - 1) * 180, 120, (layer - 1) * 180 + 300, 720};
    gLayerMasks[layer].mask = gMasks[layer].data();
  }
  NoiseSheet(SnowParticleSlot, 172, 116, &gStartupMasks.snow, &gWorkBuffers.weather[0], kWeatherWorkBufferBytes[0]);
  NoiseSheet(RainParticleSlot, 4, 298, &gStartupMasks.rain, &gWorkBuffers.weather[1], kWeatherWorkBufferBytes[1]);
  NoiseSheet(Rain3ParticleSlot, 452, 518, &gStartupMasks.rain3, &gWorkBuffers.weather[2], kWeatherWorkBufferBytes[2]);
  // The fog over the whole scene through an 800x600 mask of noise.
  CreateFogEffect();
  gFogEffect.mask.resize(size_t{kFogWidth} * kFogHeight);
  for (uint8_t& m : gFogEffect.mask) m = uint8_t(gNoise());
  StartFogEffect(90, 170, 4000, 200, 210, 230, 300, 9000, 60, 6000);
  AdvanceFogEffect(1234);
  platform::SetClockSource(FixedClock);
  gClock = 50000;
}

void TearDownScene() {
  platform::SetClockSource(nullptr);
  for (int32_t layer = 0; layer <= kSpriteCount; ++layer) {
    gLayerMasks[layer].mask = nullptr;
    layers[layer] = LayerRecord{};
  }
  DestroyFogEffect();
  ResetFogEffect();
  FreeWorkBuffers();
  FreeStartupMasks();
  ResetWeatherState();
  ShutdownRenderer();
}

// Every particle of the three depths active somewhere on the screen.
void FillWeather(int32_t type) {
  StartWeather(type, 1, 0);
  platform::SeedRandom(5);
  for (int32_t depth = 0; depth < kWeatherDepthCount; ++depth) {
    for (WeatherParticle& p : gWeatherState.particles[depth]) {
      p = WeatherParticle{};
      p.active = 1;
      p.x = platform::Random() % kSceneWidth;
      p.y = platform::Random() % 600;
      p.phase = platform::Random() % 240;
      p.kind = platform::Random() % 6;
    }
  }
}

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The composed scene into FrameSlot, as the frame update presents it.
void ComposeIntoFrame() {
  ComposeScene(0);
  CopySlotRect(FrameSlot, 0, 0, gTransitionState.composeSlot, kScreen, false);
}

void BM_WeatherAndFogFrame(benchmark::State& state) {
  const int32_t type = static_cast<int32_t>(state.range(0));
  BuildScene();
  if (state.range(1) != 0) bench_frame::DrawDemoRainMask(&gStartupMasks.rain3);
  double plain = 0, fogged = 0, full = 0;
  for (auto _ : state) {
    FillWeather(type);
    gFogEffect.active = 0;
    const double a = ThreadSeconds();
    ComposeIntoFrame();
    const double b = ThreadSeconds();
    gFogEffect.active = 1;
    ComposeIntoFrame();
    const double c = ThreadSeconds();
    ComposeIntoFrame();
    DrawWeatherEffect(0);
    const double d = ThreadSeconds();
    plain += b - a;
    fogged += c - b;
    full += d - c;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["frame_ms"] = plain * 1000 / n;
  state.counters["fog_added_ms"] = (fogged - plain) * 1000 / n;
  state.counters["added_ms"] = (full - plain) * 1000 / n;
  state.counters["effects_vs_frame"] = full / plain;
  TearDownScene();
}
// Snow, the straight rain of the demo's foggy night and the slanted rain over
// sheets of random masks, and the slanted rain over the demo's kind of sheet
// (demo_sheet 1).
BENCHMARK(BM_WeatherAndFogFrame)
    ->ArgNames({"type", "demo_sheet"})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({12, 0})
    ->Args({12, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
