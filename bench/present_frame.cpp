// One full presentation of the finished 1280x720 frame: upload into the
// streaming texture and draw into the window, against a plain copy of one
// frame between two surfaces. The counter "present_vs_copy" is the present
// time divided by the copy time. Without a display, SDL's offscreen driver
// is used.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <filesystem>

#include "core/shell_globals.h"
#include "platform/soft_surface.h"
#include "platform/window.h"
#include "render/draw_list.h"
#include "render/renderer_device.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"
#include "render/viewport.h"

namespace {

constexpr int32_t kW = 1280, kH = 720;
using Clock = std::chrono::steady_clock;

void BM_PresentFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // The display record is read at set-up: keep it away from the user's own.
  char configDir[] = "/tmp/brevalon-bench-XXXXXX";
  if (!mkdtemp(configDir)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  setenv("XDG_CONFIG_HOME", configDir, 1);
  if (!platform::InitVideo()) {
    state.SkipWithError("no video");
    return;
  }
  platform::Window* window = platform::CreateWindow("bench", 0, 0, kW, kH, platform::WindowStyle::kWindowed);
  if (!window || !InitRendererWindowed(window, 0)) {
    state.SkipWithError("no window or renderer");
    return;
  }
  ClientWidth = kW;
  ClientHeight = kH;
  CreateSurfaceSlot(FrameSlot, kW, kH);
  CreateSurfaceSlot(2, kW, kH);
  std::mt19937 rng(3);
  platform::SoftSurface* frame = SlotSurface(FrameSlot);
  for (size_t i = 0; i < static_cast<size_t>(frame->pitch) * kH; ++i) frame->pixels[i] = static_cast<uint8_t>(rng());
  CreateViewport(0, kW, kH, 2048, 2048);
  DrawFrameTextureQuad(FrameSlot);
  const Rect32 whole{0, 0, kW, kH};
  double tPresent = 0, tCopy = 0;
  for (auto _ : state) {
    auto a = Clock::now();
    PresentFrame(window);
    auto b = Clock::now();
    CopySlotRect(2, 0, 0, FrameSlot, whole, false);
    auto c = Clock::now();
    tPresent += std::chrono::duration<double>(b - a).count();
    tCopy += std::chrono::duration<double>(c - b).count();
    platform::PumpMessages();
  }
  state.counters["present_ms"] = tPresent * 1000 / static_cast<double>(state.iterations());
  state.counters["present_vs_copy"] = tPresent / tCopy;
  DestroyViewport();
  ShutdownRenderer();
  platform::DestroyWindow(window);
  std::error_code ignored;
  std::filesystem::remove_all(configDir, ignored);
}
BENCHMARK(BM_PresentFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
