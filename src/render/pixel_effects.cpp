/*
 * Changes surface pixels in place (inversion, toning, a translucent box) and makes a small planar
 * copy of the frame. Inversion and toning hand a per-pixel function to ForEachPixel, which does
 * the clamping, locking and marking. The box is filled in a scratch slot and blended from there,
 * while the thumbnail is scaled into a temporary surface before its channels are split. Toning
 * uses the renderer's shared pixel format, whereas the thumbnail reads the format of its own
 * surface.
 */
#include "render/pixel_effects.h"

#include <algorithm>
#include <cstdlib>

#include "core/settings_block.h"
#include "core/surface_roles.h"
#include "platform/soft_surface.h"
#include "render/blend_blit.h"
#include "render/image_filters.h"
#include "render/pixel_access.h"
#include "render/pixel_format.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"

namespace {

// Clamps the rectangle to the 1280x720 screen and to the surface, writing
// the result back; false when nothing is left.
bool ClampEffectRect(Rect32* r, const platform::SoftSurface* s) {
  // Callers see the clamped values in their own rectangle, even when the effect then returns 0.
  r->left = std::max(r->left, 0);
  r->top = std::max(r->top, 0);
  r->right = std::min({r->right, 1280, s->width});
  r->bottom = std::min({r->bottom, 720, s->height});
  return r->left < r->right && r->top < r->bottom;
}

// The 8-bit channels of a pixel (16-bit channels moved up, low bits 0).
void SplitChannels(const PixelFormatInfo& pf, uint32_t px, uint32_t* r, uint32_t* g, uint32_t* b) {
  *r = ((px & pf.RedMask & 0xFFFFFF) >> pf.RedPos) << pf.RedShift;
  *g = ((px & pf.GreenMask & 0xFFFFFF) >> pf.GreenPos) << pf.GreenShift;
  *b = ((px & pf.BlueMask & 0xFFFFFF) >> pf.BluePos) << pf.BlueShift;
}

void ToneChannels(int32_t kind, uint32_t* r, uint32_t* g, uint32_t* b) {
  // The weights add up to slightly less than 1 and the result is truncated, so white (255, 255,
  // 255) gives y = 254. Sepia then makes it 239, 199, 144.
  const uint32_t y = static_cast<uint32_t>(0.10999999940395355 * *b + 0.5899999737739563 * *g +
                                           0.30000001192092896 * *r);
  if (kind == kToneSepia) {
    *r = static_cast<uint32_t>(y * 0.9411764740943909);
    *g = static_cast<uint32_t>(y * 0.7843137383460999);
    *b = static_cast<uint32_t>(y * 0.5686274766921997);
  } else if (kind == kToneHeat) {
    // The position inside a band of 64 brightness levels, scaled to 0..252. The bands run from
    // blue through cyan, green and yellow to red: y = 40 gives r 0, g 160, b 255, and y = 200
    // gives r 255, g 223, b 0.
    const uint32_t y4 = (4 * y) & 0xFF;
    *r = y < 128 ? 0 : y < 192 ? 4 * (y - 128) : 255;
    *g = y < 64 ? y4 : y < 192 ? 255 : 255 - y4;
    *b = y < 64 ? 255 : y < 128 ? 255 - y4 : 0;
  } else {
    *r = *g = *b = y;
  }
}

// Runs `apply` on every pixel of the clamped rectangle of a locked slot.
template <typename Apply>
int ForEachPixel(int32_t slot, Rect32* rect, Apply apply) {
  platform::SoftSurface* s = SlotSurface(slot);
  // An empty rectangle is turned away before the lock, so this exit has nothing to unlock.
  if (!rect || !s || !ClampEffectRect(rect, s)) return 0;
  int32_t pitch = 0;
  uint8_t* base = platform::LockSoftSurfaceToRead(s, &pitch);
  if (!base) return 0;
  // The lock is the one for reading, so the rectangle about to change has to be reported
  // separately.
  platform::MarkSoftSurfaceWritten(s, {rect->left, rect->top, rect->right, rect->bottom});
  const int32_t bpp = s->bytesPerPixel;
  for (int32_t y = rect->top; y < rect->bottom; ++y) {
    // Rows are found through the pitch, which need not equal width times bytes per pixel.
    uint8_t* p = base + static_cast<size_t>(y) * pitch + static_cast<size_t>(rect->left) * bpp;
    for (int32_t x = rect->left; x < rect->right; ++x, p += bpp) apply(p, bpp);
  }
  platform::UnlockSoftSurface(s);
  return 1;
}

}  // namespace

int InvertSurfaceRect(Rect32* rect, int32_t slot) {
  return ForEachPixel(slot, rect, [](uint8_t* p, int32_t bpp) {
    // 255 - b flips all bits of a byte, so channels packed across two bytes are inverted correctly
    // too. At 4 bytes per pixel the fourth byte is flipped as well, and a second call restores the
    // picture.
    for (int32_t i = 0; i < bpp; ++i) p[i] = static_cast<uint8_t>(255 - p[i]);
  });
}

int ToneSurfaceRect(int32_t slot, Rect32* rect, int32_t kind) {
  // Pixels are split and packed by this format, so the slot's surface has to share it.
  const PixelFormatInfo pf = gRendererState.Pixel;
  return ForEachPixel(slot, rect, [&pf, kind](uint8_t* p, int32_t bpp) {
    uint32_t r, g, b;
    SplitChannels(pf, LoadPixel(p, bpp), &r, &g, &b);
    ToneChannels(kind, &r, &g, &b);
    StorePixel(p, bpp, PackPixel(pf, r, g, b));
  });
}

int DrawTranslucentBox(int32_t destSlot, const Rect32& rect, int32_t level, int32_t redLevel, int32_t greenLevel,
                       int32_t blueLevel) {
  platform::SoftSurface* dest = SlotSurface(destSlot);
  // Returns 1 even when there is nothing to draw, so the result does not tell whether a box
  // appeared.
  if (!dest) return 1;
  // Only the part inside the destination is blended.
  Rect32 r = rect;
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, dest->width);
  r.bottom = std::min(r.bottom, dest->height);
  if (r.left >= r.right || r.top >= r.bottom) return 1;
  const int32_t w = r.right - r.left, h = r.bottom - r.top;
  // The scratch slot has just the clipped size. As the box is one flat colour, cutting its left or
  // top needs no source offset.
  if (!CreateSurfaceSlot(TranslucentBoxSlot, w, h)) return 1;
  // Multiplying by 17 spreads levels 0..15 over the whole byte: 15 x 17 = 255.
  const uint32_t red = static_cast<uint32_t>(redLevel * 17) & 0xFF;
  const uint32_t green = static_cast<uint32_t>(greenLevel * 17) & 0xFF;
  const uint32_t blue = static_cast<uint32_t>(blueLevel * 17) & 0xFF;
  FillSurfaceSlot(TranslucentBoxSlot, red | (green << 8) | (blue << 16));
  const int32_t alpha = std::clamp(level, 0, 15) * 17;
  // The destination slot is passed twice with the same position, so the box is blended with the
  // pixels already there.
  BlendSurfaceRect(destSlot, destSlot, TranslucentBoxSlot, r.left, r.top, r.left, r.top, 0, 0, w, h, alpha, nullptr,
                   0);
  ReleaseSurfaceSlot(TranslucentBoxSlot);
  return 1;
}

int CaptureThumbnail(uint8_t** block) {
  if (!block) return 0;
  *block = nullptr;
  platform::SoftSurface* frame = SlotSurface(FrameSlot);
  if (!frame) return 0;
  // An eighth of each side, rounded down: 1280x720 becomes 160x90.
  const int32_t w = static_cast<int32_t>(frame->width * 0.125), h = static_cast<int32_t>(frame->height * 0.125);
  platform::SoftSurface* small = platform::CreateSoftSurface(w, h, frame->bitsPerPixel);
  if (!small) return 0;
  ScaleBlitSurface({0, 0, frame->width, frame->height}, small, frame, {0, 0, w, h}, nullptr, nullptr,
                   gSettingsBlock.useFilt);
  const size_t n = static_cast<size_t>(w) * h;
  // On success the caller owns this malloc block. It holds three planes of n bytes, blue, green,
  // then red.
  auto* planes = static_cast<uint8_t*>(std::malloc(n * 3));
  int32_t pitch = 0;
  // The lock is tried only with memory at hand, so the one branch below cleans up after either
  // failure; free accepts null.
  const uint8_t* base = planes ? platform::LockSoftSurfaceToRead(small, &pitch) : nullptr;
  if (!base) {
    std::free(planes);
    platform::DestroySoftSurface(small);
    return 0;
  }
  PixelFormatInfo pf{};
  ReadPixelFormat(small, &pf);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      uint32_t r, g, b;
      SplitChannels(pf, LoadPixel(base + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * small->bytesPerPixel,
                                  small->bytesPerPixel),
                    &r, &g, &b);
      // The planes are packed w bytes a row, without the surface's pitch.
      const size_t i = static_cast<size_t>(y) * w + x;
      planes[i] = static_cast<uint8_t>(b);
      planes[n + i] = static_cast<uint8_t>(g);
      planes[2 * n + i] = static_cast<uint8_t>(r);
    }
  }
  platform::UnlockSoftSurface(small);
  platform::DestroySoftSurface(small);
  *block = planes;
  return 1;
}
