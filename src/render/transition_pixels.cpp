/*
 * Whole-picture copies, fills, stretches and blends for the transition steps. Copying and
 * stretching lock their slots through SlotView, whose destructors unlock on every return, and go
 * on only if both depths match. Filling uses a view the caller already holds, and blending passes
 * slot numbers on to BlendSurfaceRect.
 */
#include "render/transition_pixels.h"

#include <vector>

#include "render/blend_blit.h"
#include "render/pixel_access.h"

namespace transition_pixels {

// Equal slots succeed before any view is made, so one surface is never locked twice here.
int32_t CopyWholeSlot(int32_t destSlot, int32_t srcSlot) {
  if (destSlot == srcSlot) return 1;
  SlotView src(srcSlot, false);
  SlotView dest(destSlot, true);
  if (!SameDepth(dest, src)) return 0;
  CopyWhole(dest, src);
  return 1;
}

// The view must be ok and the pixel value already in the surface's format.
void FillPixels(const SlotView& dest, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t pixel) {
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  if (right > W) right = W;
  if (bottom > H) bottom = H;
  if (left >= right || top >= bottom) return;
  const int32_t bpp = dest.bpp();
  // One row filled pixel by pixel, the others copied from it.
  uint8_t* first = dest.At(left, top);
  for (int32_t x = 0; x < right - left; ++x) StorePixel(first + static_cast<size_t>(x) * bpp, bpp, pixel);
  for (int32_t y = top + 1; y < bottom; ++y)
    std::memcpy(dest.At(left, y), first, static_cast<size_t>(right - left) * bpp);
}

int32_t StretchToWhole(int32_t destSlot, int32_t srcSlot, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (left < 0 || top < 0 || right > W || bottom > H || left >= right || top >= bottom) return 0;
  SlotView src(srcSlot, false);
  SlotView dest(destSlot, true);
  if (!SameDepth(dest, src) || srcSlot == destSlot) return 0;
  const int32_t bpp = dest.bpp();
  const int32_t w = right - left, h = bottom - top;
  std::vector<int32_t> column(W);
  // Byte offsets are worked out once for all rows. With left = 100, w = 640 and 4 bytes per pixel,
  // x = 3 reads column 101, offset 404.
  for (int32_t x = 0; x < W; ++x) column[x] = (left + x * w / W) * bpp;
  int32_t lastRow = -1;
  for (int32_t y = 0; y < H; ++y) {
    const int32_t sy = top + y * h / H;
    uint8_t* d = dest.Row(y);
    // When enlarging, neighbouring rows often share a source row: with h = 360, rows 0 and 1 both
    // read top, so row 1 is copied from row 0. The initial -1 matches no source row, so row 0
    // never looks above itself.
    if (sy == lastRow) {
      std::memcpy(d, dest.Row(y - 1), static_cast<size_t>(W) * bpp);
      continue;
    }
    lastRow = sy;
    const uint8_t* s = src.Row(sy);
    if (bpp == 4) {
      uint32_t* out = reinterpret_cast<uint32_t*>(d);
      for (int32_t x = 0; x < W; ++x) std::memcpy(out + x, s + column[x], 4);
    } else {
      for (int32_t x = 0; x < W; ++x) std::memcpy(d + static_cast<size_t>(x) * bpp, s + column[x], bpp);
    }
  }
  return 1;
}

int32_t BlendWhole(int32_t destSlot, int32_t fromSlot, int32_t toSlot, int32_t alpha, const uint8_t* mask,
                   uint32_t flags) {
  return BlendSurfaceRect(destSlot, fromSlot, toSlot, 0, 0, 0, 0, 0, 0, W, H, alpha, mask, flags);
}

}  // namespace transition_pixels
