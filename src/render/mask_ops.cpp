/*
 * Spreads glyphs into an 8-bit mask, and darkens rectangles of such a buffer so that they can be
 * put back later. Both dimming functions first go through SaveRect, which clips the rectangle and
 * copies its bytes into the record, and they change the buffer only if that copy exists.
 * RestoreDimmedRect works from the record alone, so the buffer must still be alive and keep its
 * layout until then.
 */
#include "render/mask_ops.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The rectangle kept inside a buffer of stride x rows; false when nothing
// is left.
bool ClipToBuffer(Rect32* r, int32_t stride, int32_t rows) {
  // The rectangle is changed even when the answer is false; it may then be inverted, which is why
  // SaveRect sets the far edges itself.
  r->left = std::max(r->left, 0);
  r->top = std::max(r->top, 0);
  r->right = std::min(r->right, stride);
  r->bottom = std::min(r->bottom, rows);
  return r->left < r->right && r->top < r->bottom;
}

// Fills the record and saves the rectangle's rows; false when there is
// nothing to dim (no buffer, nothing inside it, or no memory).
bool SaveRect(const Rect32& rect, DimmedRect* out, uint8_t* buffer, int32_t stride, int32_t rows) {
  Rect32 r = rect;
  // A null buffer or a stride of 0 or less skips the clipping. The record then gets right = left
  // and bottom = top, an empty rectangle.
  const bool inside = buffer && stride > 0 && ClipToBuffer(&r, stride, rows);
  out->Left = r.left;
  out->Top = r.top;
  out->Right = inside ? r.right : r.left;
  out->Bottom = inside ? r.bottom : r.top;
  out->Stride = stride;
  out->Buffer = buffer;
  // Bytes saved by an earlier use of the record are dropped here, so restore before using it
  // again.
  out->Saved.reset();
  if (!inside) return false;
  const size_t w = static_cast<size_t>(r.right - r.left), h = static_cast<size_t>(r.bottom - r.top);
  out->Saved.reset(new (std::nothrow) uint8_t[w * h]);
  if (!out->Saved) return false;
  for (size_t y = 0; y < h; ++y) {
    // Saved rows are packed w bytes apart, without the buffer's stride; RestoreDimmedRect reads
    // them the same way.
    std::memcpy(out->Saved.get() + y * w, buffer + (r.top + y) * static_cast<size_t>(stride) + r.left, w);
  }
  return true;
}

}  // namespace

int DilateMask(uint8_t* target, int32_t stride, int32_t rows, int64_t offset, const uint8_t* glyph, int32_t width,
               int32_t height) {
  if (!target || !glyph || stride <= 0 || rows <= 0 || width <= 0 || height <= 0) return 1;
  // The glyph's top-left as a row and a column of the target.
  int64_t row0 = offset / stride, col0 = offset % stride;
  // Division truncates toward zero, so a negative offset needs correcting: offset -3 with stride
  // 100 gives row 0, column -3, which becomes row -1, column 97.
  if (col0 < 0) {
    col0 += stride;
    --row0;
  }
  // Rounds the row length up to a multiple of 4: width 5 gives 8, width 8 stays 8.
  const int64_t glyphPitch = (int64_t{width} + 3) & ~int64_t{3};
  for (int32_t gy = 0; gy < height; ++gy) {
    for (int32_t gx = 0; gx < width; ++gx) {
      const uint8_t v = glyph[gy * glyphPitch + gx];
      if (v == 0) continue;
      // Level 63 gives 252, but 4 x 64 = 256 would not fit a byte, hence the separate 255.
      const uint8_t d = v >= 64 ? 255 : static_cast<uint8_t>(4 * v);
      for (int64_t y = row0 + gy - 1; y <= row0 + gy + 1; ++y) {
        if (y < 0 || y >= rows) continue;
        for (int64_t x = col0 + gx - 1; x <= col0 + gx + 1; ++x) {
          // Without this test a column past either edge would land in the neighbouring row.
          if (x < 0 || x >= stride) continue;
          uint8_t& t = target[y * stride + x];
          if (t < d) t = d;
        }
      }
    }
  }
  return 1;
}

DimmedRect* SaveAndDimRect(const Rect32& rect, DimmedRect* out, int32_t factor, uint8_t* buffer, int32_t stride,
                           int32_t rows) {
  if (!out || !SaveRect(rect, out, buffer, stride, rows)) return out;
  // Factor 128 turns 200 into 100, and 256 leaves every byte unchanged.
  const uint32_t f = static_cast<uint32_t>(std::clamp(factor, 0, 256));
  for (int32_t y = out->Top; y < out->Bottom; ++y) {
    uint8_t* p = buffer + static_cast<size_t>(y) * stride;
    for (int32_t x = out->Left; x < out->Right; ++x) p[x] = static_cast<uint8_t>((f * p[x]) >> 8);
  }
  return out;
}

DimmedRect* SaveAndDimRectGradient(const Rect32& rect, DimmedRect* out, int32_t firstFactor, uint8_t* buffer,
                                   int32_t stride, int32_t rows, int32_t direction, int32_t secondFactor) {
  if (!out || !SaveRect(rect, out, buffer, stride, rows)) return out;
  const int64_t a = std::clamp(firstFactor, 0, 256), b = std::clamp(secondFactor, 0, 256);
  // Sorting the factors means that swapping them changes nothing; only the direction decides which
  // side is darker.
  const int64_t lo = std::min(a, b), hi = std::max(a, b);
  const int64_t w = out->Right - out->Left;
  for (int64_t i = 0; i < w; ++i) {
    // With factors 0 and 256 over 4 columns, direction 0 gives 0, 64, 128, 192. The larger factor
    // itself is not reached unless both are equal.
    int64_t f = lo;
    if (direction == 0) f = lo + (hi - lo) * i / w;
    else if (direction == 1) f = lo + (hi - lo) * (w - 1 - i) / w;
    // Takes effect only when both factors are 256; a byte of 200 then becomes 199.
    if (f > 255) f = 255;
    for (int32_t y = out->Top; y < out->Bottom; ++y) {
      uint8_t& p = buffer[static_cast<size_t>(y) * stride + out->Left + i];
      p = static_cast<uint8_t>((f * p) >> 8);
    }
  }
  return out;
}

int RestoreDimmedRect(DimmedRect* rect) {
  if (!rect || !rect->Saved) return 0;
  if (rect->Buffer) {
    const size_t w = static_cast<size_t>(rect->Right - rect->Left);
    for (int32_t y = rect->Top; y < rect->Bottom; ++y) {
      std::memcpy(rect->Buffer + static_cast<size_t>(y) * rect->Stride + rect->Left,
                  rect->Saved.get() + static_cast<size_t>(y - rect->Top) * w, w);
    }
  }
  // Dropping the copy makes a second restore return 0 instead of overwriting newer content.
  rect->Saved.reset();
  return 1;
}
