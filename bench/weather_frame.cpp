// A frame with the weather at its fullest (all 3 x 70 particles active,
// six sprites in front cutting the back depths) against the same frame
// without it, measured in the same iterations: the frame is the shown
// screen copied into FrameSlot. The counter "added_ms" is what the weather
// adds; the goal is under 2 ms. "weather_vs_frame" is the ratio of the two.
// "whole_added_ms" is what it adds with every sheet drawn whole, as before
// sheets of thin streaks were drawn through their points, and
// "weather_vs_whole" the ratio of the two ways.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <random>

#include "bench/demo_rain_sheet.h"
#include "bench/software_screen.h"
#include "core/surface_roles.h"
#include "core/work_buffers.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/soft_surface.h"
#include "render/draw_list.h"
#include "render/renderer_device.h"
#include "render/surface_slots.h"
#include "scene/layer_records.h"
#include "scene/weather.h"

namespace {

constexpr int32_t kW = 1280, kH = 720;
constexpr Rect32 kWhole{0, 0, kW, kH};

using Clock = std::chrono::steady_clock;

uint32_t gNow = 0;
uint32_t BenchNow() { return gNow; }

struct Sheet {
  int32_t slot, width, height;
  AlignedBuffer* mask;
  AlignedBuffer* work;
};

void MakeSheet(const Sheet& s, std::mt19937* rng) {
  CreateSurfaceSlot(s.slot, s.width, s.height);
  platform::SoftSurface* surface = SlotSurface(s.slot);
  for (size_t i = 0; i < size_t(surface->pitch) * s.height; ++i) surface->pixels[i] = uint8_t((*rng)());
  AllocateAlignedBuffer(s.mask, uint32_t(s.width * s.height), false);
  for (int32_t i = 0; i < s.width * s.height; ++i) s.mask->data[i] = uint8_t((*rng)());
  s.mask->width = s.width;
  s.mask->height = s.height;
  AllocateAlignedBuffer(s.work, uint32_t(s.width * s.height), true);
  s.work->width = s.width;
  s.work->height = s.height;
}

std::vector<std::vector<uint8_t>> gSpriteMasks;

void SetUp() {
  bench_frame::SetUpSoftwareScreen();
  std::mt19937 rng(7);
  bench_frame::MakeFilledSlots({FrameSlot, ScreenSlotA}, 0x402010);
  MakeSheet({SnowParticleSlot, 172, 116, &gStartupMasks.snow, &gWorkBuffers.weather[0]}, &rng);
  MakeSheet({Rain3ParticleSlot, 452, 518, &gStartupMasks.rain3, &gWorkBuffers.weather[2]}, &rng);
  const int32_t petalW[3] = {408, 206, 106}, petalH[3] = {1080, 540, 270};
  for (int32_t d = 0; d < 3; ++d)
    MakeSheet({PetalLargeSlot + d, petalW[d], petalH[d], &gStartupMasks.sakura[d], &gWorkBuffers.sakuraWork[d]}, &rng);
  // Six sprites of 300x600 side by side, each with a half-opaque mask.
  gSpriteMasks.assign(kSpriteCount, std::vector<uint8_t>(300 * 600, 128));
  for (int32_t k = 0; k < kSpriteCount; ++k) {
    const int32_t layer = k + 1;
    CreateSurfaceSlot(LayerBaseSlot(layer), 300, 600);
    layers[layer].visible = 1;
    layers[layer].src = {0, 0, 300, 600};
    layers[layer].dst = {k * 180, 120, k * 180 + 300, 720};
    gLayerMasks[layer].mask = gSpriteMasks[k].data();
  }
  platform::SetClockSource(BenchNow);
}

void TearDown() {
  platform::SetClockSource(nullptr);
  for (int32_t layer = 1; layer <= kSpriteCount; ++layer) gLayerMasks[layer].mask = nullptr;
  layers[0] = LayerRecord{};
  FreeWorkBuffers();
  FreeStartupMasks();
  ResetWeatherState();
  ShutdownRenderer();
}

// Every particle active, spread over the screen.
void FillParticles(int32_t type) {
  StartWeather(type, 1, 0);
  platform::SeedRandom(3);
  for (int32_t d = 0; d < kWeatherDepthCount; ++d) {
    for (int32_t i = 0; i < kWeatherParticleCount; ++i) {
      WeatherParticle& p = gWeatherState.particles[d][i];
      p = WeatherParticle{};
      p.active = 1;
      p.x = platform::Random() % 1280;
      p.y = platform::Random() % 600;
      p.phase = platform::Random() % 240;
      p.kind = platform::Random() % 6;
    }
  }
}

void BM_WeatherFrame(benchmark::State& state) {
  const int32_t type = static_cast<int32_t>(state.range(0));
  SetUp();
  if (state.range(1) != 0) bench_frame::DrawDemoRainMask(&gStartupMasks.rain3);
  gNow = 100000;
  // The weather as the engine draws it, and with every sheet drawn whole
  // (through its working mask), in the same iterations.
  double tWeather = 0, tWhole = 0, tFrame = 0;
  for (auto _ : state) {
    FillParticles(type);
    auto a = Clock::now();
    CopySlotRect(FrameSlot, 0, 0, ScreenSlotA, kWhole, false);
    DrawWeatherEffect(0);
    auto b = Clock::now();
    FillParticles(type);
    SetWeatherPointsAllowed(false);
    auto c = Clock::now();
    CopySlotRect(FrameSlot, 0, 0, ScreenSlotA, kWhole, false);
    DrawWeatherEffect(0);
    auto d = Clock::now();
    SetWeatherPointsAllowed(true);
    CopySlotRect(FrameSlot, 0, 0, ScreenSlotA, kWhole, false);
    auto e = Clock::now();
    tWeather += std::chrono::duration<double>(b - a).count();
    tWhole += std::chrono::duration<double>(d - c).count();
    tFrame += std::chrono::duration<double>(e - d).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["frame_ms"] = tFrame * 1000 / n;
  state.counters["weather_frame_ms"] = tWeather * 1000 / n;
  state.counters["added_ms"] = (tWeather - tFrame) * 1000 / n;
  state.counters["whole_added_ms"] = (tWhole - tFrame) * 1000 / n;
  state.counters["weather_vs_frame"] = tWeather / tFrame;
  state.counters["weather_vs_whole"] = tWeather / tWhole;
  TearDown();
}
// Snow, large flakes, slanted rain and the large petals over sheets of
// random masks (the worst case: no zero runs to skip), and the slanted rain
// over the demo's kind of sheet (demo_sheet 1).
BENCHMARK(BM_WeatherFrame)
    ->ArgNames({"type", "demo_sheet"})
    ->Args({1, 0})
    ->Args({3, 0})
    ->Args({12, 0})
    ->Args({14, 0})
    ->Args({12, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
