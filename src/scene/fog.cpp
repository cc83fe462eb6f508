#include "scene/fog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/surface_roles.h"
#include "platform/soft_surface.h"
#include "render/blend_blit.h"
#include "render/colour_blend.h"
#include "render/image_to_slot.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"
#include "scene/layer_records.h"

FogEffect gFogEffect;

namespace {

constexpr char kFogArchive[] = "chip.arc";
constexpr char kFogMask[] = "fog.msk";

void ArmCycle(Tween* tween, int32_t cycle) {
  *tween = Tween{};
  tween->loops = -1;
  tween->total = static_cast<uint32_t>(cycle);
  tween->started = 1;
  tween->active = cycle != 0 ? 1 : 0;
}

// 0 -> travel -> 0 over one pass.
int32_t Swing(const Tween& tween, int32_t from, int32_t to) {
  const double p = GetTweenProgress(&tween);
  const double v = p <= 0.5 ? from + (to - from) * 2.0 * p : to - (to - from) * (2.0 * p - 1.0);
  return static_cast<int32_t>(v);
}

int32_t Wrap(int32_t v, int32_t size) { return ((v % size) + size) % size; }

// The colour the fog surface is filled with, as one of its pixels; false
// unless it is a 32-bit surface that could be read.
bool FogPixel(uint32_t* pixel) {
  platform::SoftSurface* s = SlotSurface(FogSlot);
  if (!s || s->bytesPerPixel != 4) return false;
  int32_t pitch = 0;
  const uint8_t* base = platform::LockSoftSurfaceToRead(s, &pitch);
  if (!base) return false;
  std::memcpy(pixel, base, 4);
  platform::UnlockSoftSurface(s);
  return true;
}

}  // namespace

void ResetFogEffect() {
  gFogEffect = FogEffect{};
  gFogEffect.slot = FogSlot;
}

void CreateFogEffect() {
  ResetFogEffect();
  CreateSurfaceSlot(FogSlot, kFogWidth, kFogHeight);
  uint8_t *raw = nullptr, *data = nullptr;
  int32_t w = 0, h = 0;
  if (!LoadMaskImage(1, kFogArchive, kFogMask, &raw, &data, &w, &h)) return;
  // The tile is the mask's top-left 800x600; a smaller mask leaves the
  // fog without one.
  if (w >= kFogWidth && h >= kFogHeight) {
    gFogEffect.mask.resize(static_cast<size_t>(kFogWidth) * kFogHeight);
    for (int32_t row = 0; row < kFogHeight; ++row) {
      std::memcpy(gFogEffect.mask.data() + static_cast<size_t>(row) * kFogWidth, data + static_cast<size_t>(row) * w,
                  kFogWidth);
    }
  }
  std::free(raw);
}

void DestroyFogEffect() {
  ReleaseSurfaceSlot(FogSlot);
  gFogEffect.mask = std::vector<uint8_t>();
  gFogEffect.scaled = std::vector<uint8_t>();
}

void StartFogEffect(int32_t alphaFrom, int32_t alphaTo, int32_t alphaCycle, int32_t red, int32_t green, int32_t blue,
                    int32_t xTravel, int32_t xCycle, int32_t yTravel, int32_t yCycle) {
  FogEffect& f = gFogEffect;
  f.alphaFrom = std::clamp(alphaFrom, 0, 255);
  f.alphaTo = std::clamp(alphaTo, 0, 255);
  f.alphaCycle = alphaCycle;
  f.color[0] = static_cast<uint8_t>(blue);
  f.color[1] = static_cast<uint8_t>(green);
  f.color[2] = static_cast<uint8_t>(red);
  f.xTravel = xTravel;
  f.xCycle = xCycle;
  f.yTravel = yTravel;
  f.yCycle = yCycle;
  f.active = 1;
  f.leaving = 0;
  f.colorPending = 1;
  ArmCycle(&f.xTween, xCycle);
  ArmCycle(&f.yTween, yCycle);
  ArmCycle(&f.alphaTween, alphaCycle);
}

void StopFogEffect() {
  FogEffect& f = gFogEffect;
  if (f.active) f.leaving = 1;
  f.active = 0;
  f.xTween = Tween{};
  f.yTween = Tween{};
  f.alphaTween = Tween{};
}

int32_t FogChangesScene() {
  FogEffect& f = gFogEffect;
  if (f.active) return 1;
  const int32_t leaving = f.leaving;
  f.leaving = 0;
  return leaving;
}

void AdvanceFogEffect(uint32_t elapsedMs) {
  FogEffect& f = gFogEffect;
  if (!f.active) return;
  AdvanceTween(&f.xTween, elapsedMs);
  AdvanceTween(&f.yTween, elapsedMs);
  AdvanceTween(&f.alphaTween, elapsedMs);
}

int32_t FogAlpha() { return Swing(gFogEffect.alphaTween, gFogEffect.alphaFrom, gFogEffect.alphaTo); }

void FogOffsets(int32_t* ox, int32_t* oy) {
  *ox = Wrap(Swing(gFogEffect.xTween, 0, gFogEffect.xTravel), kFogWidth);
  *oy = Wrap(Swing(gFogEffect.yTween, 0, gFogEffect.yTravel), kFogHeight);
}

void DrawFogEffect(int32_t target) {
  FogEffect& f = gFogEffect;
  if (!f.active || f.mask.empty()) return;
  if (f.colorPending) {
    // Fill colours are words 0x00BBGGRR.
    FillSurfaceSlot(FogSlot, (uint32_t{f.color[0]} << 16) | (uint32_t{f.color[1]} << 8) | f.color[2]);
    f.colorPending = 0;
  }
  const int32_t alpha = FogAlpha();
  int32_t ox = 0, oy = 0;
  FogOffsets(&ox, &oy);
  // At 32 bits in the screen format the tiles are blended straight towards
  // the fog's colour (the surface holds nothing else) through the mask
  // scaled on the fly. Otherwise they take the general blend through a copy
  // of the mask scaled once for every tile; the copy is kept from frame to
  // frame.
  uint32_t pixel = 0;
  const bool direct = CanBlendColourThroughScaledMask(target) && FogPixel(&pixel);
  if (!direct) {
    f.scaled.resize(f.mask.size());
    for (size_t i = 0; i < f.scaled.size(); ++i) f.scaled[i] = static_cast<uint8_t>(f.mask[i] * alpha / 256);
  }
  for (int32_t y = 0, sy = oy; y < kSceneHeight; sy = 0) {
    const int32_t h = std::min(kSceneHeight - y, kFogHeight - sy);
    for (int32_t x = 0, sx = ox; x < kSceneWidth; sx = 0) {
      const int32_t w = std::min(kSceneWidth - x, kFogWidth - sx);
      const size_t at = static_cast<size_t>(sy) * kFogWidth + sx;
      if (direct) BlendColourThroughScaledMask(target, x, y, w, h, pixel, f.mask.data() + at, kFogWidth, alpha);
      else BlendSurfaceRect(target, target, FogSlot, x, y, x, y, sx, sy, w, h, 255, f.scaled.data(), kBlendMask);
      x += w;
    }
    y += h;
  }
}
