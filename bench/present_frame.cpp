// The end of a pass as the engine runs it, against a plain copy of one
// 1280x720 frame between two surfaces ("pass_vs_copy": the pass's time
// divided by the copy's). Each pass copies the shown screen into the frame,
// draws a 912x175 window over it and presents through the frame steps:
//   scene_changed  the shown screen changed: the whole frame is copied,
//                  uploaded and shown
//   window_changed only the window's picture changed: its area is put back,
//                  drawn, uploaded and shown
//   nothing_changed the same window again: its area is put back and drawn,
//                  and nothing is shown anew
// Every present must succeed. Without a display, SDL's offscreen driver is
// used.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <filesystem>

#include "core/shell_globals.h"
#include "platform/soft_surface.h"
#include "platform/window.h"
#include "render/draw_list.h"
#include "render/renderer_device.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"
#include "render/transition_state.h"
#include "render/viewport.h"
#include "script/frame_driver.h"
#include "script/frame_presentation.h"

namespace {

constexpr int32_t kW = 1280, kH = 720;
constexpr int32_t kCopySlot = 3;
using Clock = std::chrono::steady_clock;

enum class Pass { kSceneChanged, kWindowChanged, kNothingChanged };

constexpr int32_t kWindowSlot = 2;

void BM_PresentFrame(benchmark::State& state, Pass kind) {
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
  InstallFramePresentation();
  ResetTransitionState();
  CreateSurfaceSlot(FrameSlot, kW, kH);
  CreateSurfaceSlot(gTransitionState.shownSlot, kW, kH);
  CreateSurfaceSlot(kWindowSlot, 912, 175);
  CreateSurfaceSlot(kCopySlot, kW, kH);
  std::mt19937 rng(3);
  for (int32_t slot : {gTransitionState.shownSlot, kWindowSlot}) {
    platform::SoftSurface* s = SlotSurface(slot);
    for (size_t i = 0; i < static_cast<size_t>(s->pitch) * s->height; ++i) s->pixels[i] = static_cast<uint8_t>(rng());
  }
  CreateViewport(0, kW, kH, 2048, 2048);
  const Rect32 whole{0, 0, kW, kH};
  const FramePass pass{};
  uint32_t colour = 0;
  // A pixel of a new colour in the top-left corner of a slot.
  auto change = [&colour](int32_t slot) {
    int32_t pitch = 0;
    uint8_t* p = platform::LockSoftSurface(SlotSurface(slot), &pitch);
    ++colour;
    std::memcpy(p, &colour, 4);
    platform::UnlockSoftSurface(SlotSurface(slot));
  };
  auto runPass = [&] {
    if (kind == Pass::kSceneChanged) change(gTransitionState.shownSlot);
    if (kind == Pass::kWindowChanged) change(kWindowSlot);
    CopyShownToFrame(pass);
    CopySlotRect(FrameSlot, 184, 525, kWindowSlot, Rect32{0, 0, 912, 175}, false);
    CopyFrameTexture(pass);
    PresentFrameTexture(pass);
    return PresentFrame(window);
  };
  runPass();
  double tPass = 0, tCopy = 0;
  for (auto _ : state) {
    auto a = Clock::now();
    const int presented = runPass();
    auto b = Clock::now();
    CopySlotRect(kCopySlot, 0, 0, FrameSlot, whole, false);
    auto c = Clock::now();
    if (presented != 1) {
      state.SkipWithError("the present failed");
      break;
    }
    tPass += std::chrono::duration<double>(b - a).count();
    tCopy += std::chrono::duration<double>(c - b).count();
    platform::PumpMessages();
  }
  state.counters["pass_ms"] = tPass * 1000 / static_cast<double>(state.iterations());
  state.counters["pass_vs_copy"] = tPass / tCopy;
  DestroyViewport();
  ShutdownRenderer();
  platform::DestroyWindow(window);
  std::error_code ignored;
  std::filesystem::remove_all(configDir, ignored);
}
BENCHMARK_CAPTURE(BM_PresentFrame, scene_changed, Pass::kSceneChanged)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PresentFrame, window_changed, Pass::kWindowChanged)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PresentFrame, nothing_changed, Pass::kNothingChanged)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
