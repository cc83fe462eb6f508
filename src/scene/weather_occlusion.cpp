// Cutting a particle's cell: the clip area, the clip bits of the background
// and the opacity of everything drawn in front of the particles.
#include <algorithm>

#include "core/screen_mode_flags.h"
#include "platform/clock.h"
#include "render/blend_kernels_avx2.h"
#include "render/surface_slots.h"
#include "scene/layer_motion.h"
#include "scene/layer_records.h"
#include "scene/overlays.h"
#include "scene/weather.h"
#include "scene/weather_cutters.h"

namespace {

// The working mask over the cell, in screen coordinates.
struct MaskWindow {
  uint8_t* mask;       // at the cell's first value
  int32_t stride;      // the sheet mask's width
  int32_t left, top;   // screen position of the cell
  int32_t width, height;
};

// One row of the cut: v becomes (255 - m) v / 256 where the mask value m
// is not 0, m first scaled to m * opacity / 256 when opacity is below 256.
// Written as selects over 16-bit products so that the compiler vectorises
// it; the body is compiled twice, for every processor and for AVX2.
__attribute__((always_inline)) inline void CutRowOf(uint8_t* v, const uint8_t* mask, int32_t count,
                                                    int32_t opacity) {
  if (opacity >= 256) {
    for (int32_t i = 0; i < count; ++i) {
      const uint16_t m = mask[i];
      const uint16_t cut = static_cast<uint16_t>(((255 - m) * v[i]) >> 8);
      v[i] = static_cast<uint8_t>(m != 0 ? cut : v[i]);
    }
    return;
  }
  const uint16_t scale = static_cast<uint16_t>(opacity < 0 ? 0 : opacity);
  for (int32_t i = 0; i < count; ++i) {
    const uint16_t m = mask[i];
    const uint16_t scaled = static_cast<uint16_t>((m * scale) >> 8);
    const uint16_t cut = static_cast<uint16_t>(((255 - scaled) * v[i]) >> 8);
    v[i] = static_cast<uint8_t>(m != 0 ? cut : v[i]);
  }
}

void CutRowPlain(uint8_t* v, const uint8_t* mask, int32_t count, int32_t opacity) {
  CutRowOf(v, mask, count, opacity);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void CutRowAvx2(uint8_t* v, const uint8_t* mask, int32_t count, int32_t opacity) {
  CutRowOf(v, mask, count, opacity);
}
#else
void CutRowAvx2(uint8_t* v, const uint8_t* mask, int32_t count, int32_t opacity) {
  CutRowOf(v, mask, count, opacity);
}
#endif

using CutRowFn = void (*)(uint8_t*, const uint8_t*, int32_t, int32_t);

// The cut of a picture's mask `maskWidth` x `maskHeight` laid at `place`
// and sampled from (`srcX`, `srcY`) at the place's top-left; false when it
// misses the window.
bool MakeCutter(const CutWindow& w, const Rect32& place, const uint8_t* mask, int32_t maskWidth, int32_t maskHeight,
                int32_t srcX, int32_t srcY, int32_t opacity, Cutter* c) {
  c->left = std::max(w.left, place.left);
  c->right = std::min(w.left + w.width, place.right);
  c->top = std::max(w.top, place.top);
  c->bottom = std::min(w.top + w.height, place.bottom);
  // Only where the mask has values: 0 <= x - place.left + srcX < maskWidth,
  // and the same down the rows.
  c->originX = int64_t{place.left} - srcX;
  c->originY = int64_t{place.top} - srcY;
  if (mask) {
    c->left = std::max(c->left, c->originX);
    c->right = std::min(c->right, c->originX + maskWidth);
    c->top = std::max(c->top, c->originY);
    c->bottom = std::min(c->bottom, c->originY + maskHeight);
  }
  c->mask = mask;
  c->maskWidth = maskWidth;
  c->opacity = opacity;
  c->solid = opacity < 256 ? 255 * std::max(opacity, 0) / 256 : 255;
  return c->left < c->right && c->top < c->bottom;
}

// v becomes (255 - m) v / 256 under every value m of the cutter that is not
// 0, row by row over the whole window.
void CutRows(const MaskWindow& w, const Cutter& c) {
  const int32_t count = static_cast<int32_t>(c.right - c.left);
  const CutRowFn cutRow = BlendUsesAvx2() ? CutRowAvx2 : CutRowPlain;
  for (int64_t y = c.top; y < c.bottom; ++y) {
    uint8_t* out = w.mask + size_t(y - w.top) * w.stride + size_t(c.left - w.left);
    if (!c.mask) {
      for (int32_t i = 0; i < count; ++i) out[i] = uint8_t((255 - c.solid) * out[i] / 256);
      continue;
    }
    cutRow(out, c.mask + size_t(y - c.originY) * c.maskWidth + size_t(c.left - c.originX), count, c.opacity);
  }
}

// The opacity a sprite keeps while its move fades it, 0..256 (256: none).
int32_t MoveFadeOpacity(const LayerRecord& r) {
  if (!gScreenModeFlags.LayerMotionWait || MoveTrackClock.pausePending) return 256;
  if (!r.moveActive || r.moveEndAction == 0 || r.moveFadeDuration == 0) return 256;
  const uint32_t elapsed = platform::TimeGetTime() - MoveTrackClock.startTime;
  if (elapsed <= r.moveDelay) return 256;
  int64_t a = static_cast<int64_t>(double(elapsed - r.moveDelay) / r.moveFadeDuration * 255.0);
  if (r.moveEndAction == 1) a -= 255;
  a = std::clamp<int64_t>(a, 0, 255);
  if (r.moveEndAction < 0) a = 255 - a;
  return static_cast<int32_t>(a);
}

void CutBySprites(const MaskWindow& w) {
  Cutter cutters[kMaxCutters];
  const int32_t n = CollectCutters({w.left, w.top, w.width, w.height}, cutters);
  for (int32_t i = 0; i < n; ++i) CutRows(w, cutters[i]);
}

}  // namespace

int32_t CollectCutters(const CutWindow& w, Cutter* out) {
  int32_t n = 0;
  for (int32_t layer = 1; layer <= kSpriteCount; ++layer) {
    const LayerRecord& r = layers[layer];
    if (!r.visible) continue;
    const int32_t opacity = MoveFadeOpacity(r);
    if (r.zoomed) {
      const uint8_t* mask = gLayerMasks[layer].zoomMask;
      if (!mask) continue;
      n += MakeCutter(w, r.zoomDst, mask, r.zoomDst.right - r.zoomDst.left, r.zoomDst.bottom - r.zoomDst.top, 0, 0,
                      opacity, &out[n]);
      continue;
    }
    const uint8_t* mask = gLayerMasks[layer].mask;
    int32_t width = 0, height = 0;
    if (!mask || !GetSurfaceSize(LayerBaseSlot(layer), &width, &height)) continue;
    n += MakeCutter(w, r.dst, mask, width, height, r.src.left, r.src.top, opacity, &out[n]);
  }
  for (int32_t i = 0; i < kScenePictureCount; ++i) {
    const ScenePicture& p = gScenePictures[i];
    const LayerRecord& r = layers[i + 1];
    const OverlayMaskBlock& mask = gScenePictureMasks[i];
    if (!r.visible || !p.shown || !mask.data) continue;
    const Rect32 place{r.dst.left + p.x, r.dst.top + p.y, r.dst.left + p.x + mask.width, r.dst.top + p.y + mask.height};
    n += MakeCutter(w, place, mask.data, mask.width, mask.height, 0, 0, 256, &out[n]);
  }
  const InsetPanel& inset = gInsetPanel;
  if (inset.shown) {
    n += MakeCutter(w, inset.dst, gInsetMask.data, gInsetMask.width, gInsetMask.height, inset.src.left,
                    inset.src.top, 256, &out[n]);
  }
  return n;
}

int32_t ClipParticleCell(ParticleCell* cell, int32_t clipWidth, int32_t clipHeight) {
  ParticleCell& c = *cell;
  if (c.x < 0) {
    c.cellX -= c.x;
    c.width += c.x;
    c.x = 0;
  }
  if (c.y < 0) {
    c.cellY -= c.y;
    c.height += c.y;
    c.y = 0;
  }
  c.width = std::min(c.width, clipWidth - c.x);
  c.height = std::min(c.height, clipHeight - c.y);
  return c.width > 0 && c.height > 0 ? 1 : 0;
}

int32_t BlitParticle(ParticleCell* cell, const uint8_t* clipBits, int32_t clipWidth, int32_t clipHeight,
                     int32_t clipStride, uint8_t* workMask, const uint8_t* sheetMask, int32_t sheetMaskWidth,
                     int32_t depth, int32_t screenCoordinates, int32_t viewX, int32_t viewY) {
  if (!ClipParticleCell(cell, clipWidth, clipHeight)) return 0;
  const ParticleCell& c = *cell;
  for (int32_t j = 0; j < c.height; ++j) {
    const size_t row = size_t(c.cellY + j) * sheetMaskWidth + c.cellX;
    uint8_t* out = workMask + row;
    const uint8_t* in = sheetMask + row;
    if (!clipBits) {
      std::copy(in, in + c.width, out);
      continue;
    }
    const uint8_t* bits = clipBits + size_t(c.y + j) * clipStride;
    for (int32_t i = 0; i < c.width; ++i) {
      const int32_t x = c.x + i;
      out[i] = (bits[x >> 3] & (0x80 >> (x & 7))) ? 0 : in[i];
    }
  }
  if (!clipBits && depth == 0) return 1;
  MaskWindow w{workMask + size_t(c.cellY) * sheetMaskWidth + c.cellX, sheetMaskWidth, c.x, c.y, c.width, c.height};
  if (!screenCoordinates) {
    w.left -= viewX;
    w.top -= viewY;
  }
  CutBySprites(w);
  return 1;
}
