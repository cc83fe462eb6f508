// The scene's composition at 1280x720 and 32 bits, each job against a
// plain copy of one frame measured in the same iterations (the counter
// "<job>_vs_copy" is the job's time divided by the copy's):
//   frame:  a full composed frame: a 1600x900 background viewed at an
//           offset, six overlapping 360x640 sprites drawn through masks of
//           varying alpha, the scene copied into the frame surface, and the
//           message window over it (its 912x175 picture through its mask
//           and a typed-out text image through its coverage);
//   camera: the camera zoom of the whole composed screen (variable 984 at
//           1250 about the centre);
//   rotate: a full-screen sprite with its mask turned by 15 degrees at the
//           zoom of the argument in hundredths (1.1: cubic, 0.9: the
//           interpolation of a shrinking warp), rendered anew (dirty) and
//           drawn.
// Run it pinned to one core (taskset -c N) for the one-core figures.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bench/against_frame_copy.h"
#include "core/surface_roles.h"
#include "core/variable_table.h"
#include "platform/soft_surface.h"
#include "render/blend_blit.h"
#include "render/draw_list.h"
#include "render/renderer_device.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"
#include "render/transition_state.h"
#include "scene/compose_steps.h"
#include "scene/layer_motion.h"
#include "scene/layer_records.h"
#include "scene/scene_composition.h"

namespace {

constexpr int32_t kW = 1280, kH = 720;
constexpr int32_t kCopyFrom = ScreenSlotA, kCopyTo = EffectWorkSlot;
constexpr Rect32 kWhole{0, 0, kW, kH};
constexpr int32_t kSpriteW = 360, kSpriteH = 640;
constexpr int32_t kWindowW = 912, kWindowH = 175, kWindowX = 184, kWindowY = 530;

void FillRandom(int32_t slot, std::mt19937* rng) {
  platform::SoftSurface* s = SlotSurface(slot);
  for (int32_t y = 0; y < s->height; ++y) {
    uint8_t* row = s->pixels + static_cast<size_t>(y) * s->pitch;
    for (int32_t x = 0; x < s->width * s->bytesPerPixel; ++x) row[x] = static_cast<uint8_t>((*rng)());
  }
}

// A mask of w x h: opaque in the middle, fading towards the edges, clear
// at the border, as a character's mask is.
std::vector<uint8_t> SpriteMask(int32_t w, int32_t h) {
  std::vector<uint8_t> m(static_cast<size_t>(w) * h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const int32_t edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
      m[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(std::min(edge * 8, 255));
    }
  }
  return m;
}

struct Scene {
  std::vector<std::vector<uint8_t>> masks;
  std::vector<uint8_t> windowMask, coverage;
};

void SetUpScene(Scene* scene) {
  ShutdownRenderer();
  gRendererState = RendererState{};
  gRendererState.PresentSlot = BackBufferSlot;
  SetUpSoftwareDevice(kW, kH, 32, 1);
  ClearSurfaceSlotTables();
  ResetLayerRecords();
  ResetTransitionState();
  std::mt19937 rng(11);
  for (int32_t s : {FrameSlot, ScreenSlotA, ScreenSlotB, kCopyTo}) CreateSurfaceSlot(s, kW, kH);
  FillRandom(kCopyFrom, &rng);
  CreateSurfaceSlot(LayerBaseSlot(0), 1600, 900);
  FillRandom(LayerBaseSlot(0), &rng);
  layers[0].visible = 1;
  layers[0].src = Rect32{150, 90, 150 + kW, 90 + kH};
  scene->masks.assign(kSpriteCount, SpriteMask(kSpriteW, kSpriteH));
  for (int32_t layer = 1; layer <= kSpriteCount; ++layer) {
    CreateSurfaceSlot(LayerBaseSlot(layer), kSpriteW, kSpriteH);
    FillRandom(LayerBaseSlot(layer), &rng);
    LayerRecord& r = layers[layer];
    r.visible = 1;
    r.src = Rect32{0, 0, kSpriteW, kSpriteH};
    const int32_t x = (layer - 1) * 180;
    r.dst = Rect32{x, 80, x + kSpriteW, 80 + kSpriteH};
    gLayerMasks[layer].mask = scene->masks[layer - 1].data();
    gLayerMasks[layer].maskWidth = kSpriteW;
    gLayerMasks[layer].maskHeight = kSpriteH;
  }
  for (int32_t s : {MessageWindowSlot, MessageTextSlot}) {
    CreateSurfaceSlot(s, kWindowW, kWindowH);
    FillRandom(s, &rng);
  }
  scene->windowMask.assign(static_cast<size_t>(kWindowW) * kWindowH, 200);
  scene->coverage.assign(scene->windowMask.size(), 0);
  // Three lines of text cover about a fifth of the window.
  for (size_t i = 0; i < scene->coverage.size(); i += 5) scene->coverage[i] = 255;
}

void TearDownScene() {
  for (LayerMaskBlocks& m : gLayerMasks) m = {};
  ResetLayerRecords();
  ShutdownRenderer();
}

template <typename Job>
void AgainstFrameCopy(benchmark::State& state, const char* name, Job job) {
  bench_frame::AgainstFrameCopy(state, name, kCopyTo, kCopyFrom, job);
}

void BM_ComposedFrame(benchmark::State& state) {
  Scene scene;
  SetUpScene(&scene);
  AgainstFrameCopy(state, "frame", [&] {
    ComposeScene(0);
    ExchangeScreenSlots();
    CopySlotRect(FrameSlot, 0, 0, gTransitionState.shownSlot, kWhole, false);
    BlendSurfaceRect(FrameSlot, FrameSlot, MessageWindowSlot, kWindowX, kWindowY, kWindowX, kWindowY, 0, 0, kWindowW,
                     kWindowH, 0, scene.windowMask.data(), kBlendMask);
    BlendSurfaceRect(FrameSlot, FrameSlot, MessageTextSlot, kWindowX, kWindowY, kWindowX, kWindowY, 0, 0, kWindowW,
                     kWindowH, 0, scene.coverage.data(), kBlendMask);
  });
  TearDownScene();
}
BENCHMARK(BM_ComposedFrame)->Unit(benchmark::kMillisecond);

void BM_CameraZoom(benchmark::State& state) {
  Scene scene;
  SetUpScene(&scene);
  ComposeScene(0);
  SetVariable(kVarCameraZoom, 1250);
  SetVariable(kVarCameraZoomX, 640);
  SetVariable(kVarCameraZoomY, 360);
  AgainstFrameCopy(state, "camera", [&] { ApplyCameraZoom(gTransitionState.composeSlot); });
  SetVariable(kVarCameraZoom, 0);
  TearDownScene();
}
BENCHMARK(BM_CameraZoom)->Unit(benchmark::kMillisecond);

void BM_RotatedLayer(benchmark::State& state) {
  Scene scene;
  SetUpScene(&scene);
  std::mt19937 rng(3);
  CreateSurfaceSlot(LayerBaseSlot(1), kW, kH);
  FillRandom(LayerBaseSlot(1), &rng);
  scene.masks[0] = SpriteMask(kW, kH);
  gLayerMasks[1].mask = scene.masks[0].data();
  gLayerMasks[1].maskWidth = kW;
  gLayerMasks[1].maskHeight = kH;
  LayerRecord& r = layers[1];
  r.src = r.dst = kWhole;
  r.scaleX = r.scaleY = state.range(0) / 100.0;
  r.angle = 15.0;
  r.zoomed = 1;
  ComputeLayerZoomRect(0, r.scaleX, r.scaleY, r.angle);
  AgainstFrameCopy(state, "rotate", [&] {
    r.zoomDirty = 1;
    ComposeSpriteLayer(gTransitionState.composeSlot, 0, 0, 1);
  });
  FreeLayerZoomMask(1);
  TearDownScene();
}
BENCHMARK(BM_RotatedLayer)->Arg(110)->Arg(90)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
