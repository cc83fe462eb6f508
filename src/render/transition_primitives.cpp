/*
 * Draws single steps of screen transitions by reading picture slots and writing a result slot,
 * normally FrameSlot. Functions that touch pixels open SlotView objects on their slots and give up
 * with 0 when SameDepth refuses them. The zooms go through TransitionWorkSlot, which
 * ZoomIntoWorkSlot fills before the blend reads it; the rotating blur uses the same slot for its
 * turned copies, so its contents last no longer than one call. Rotation, blur and wave try an AVX2
 * kernel first for 4-byte pixels and run the scalar loop when the kernel returns false.
 */
#include "render/transition_primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "core/surface_roles.h"
#include "platform/random.h"
#include "render/blend_blit.h"
#include "render/rotation_kernels_avx2.h"
#include "render/surface_slots.h"
#include "render/transition_pixels.h"
#include "render/wave_kernels_avx2.h"

using namespace transition_pixels;

namespace {

// Zero bytes for a rotated pixel whose source lies outside the picture; the copy takes bpp of
// them.
constexpr uint8_t kBlackPixel[4] = {};

// The fixed-point cosine and sine of a turn: truncate(1024 cos), truncate(1024 sin).
void FixedTurn(int32_t degrees, int32_t* c, int32_t* n) {
  // The casts below cut toward zero, so 45 degrees gives 724 for both values (1024 x 0.7071 =
  // 724.08) and 135 degrees gives a cosine of -724.
  const double theta = degrees * std::numbers::pi / 180.0;
  *c = static_cast<int32_t>(1024.0 * std::cos(theta));
  *n = static_cast<int32_t>(1024.0 * std::sin(theta));
}

// The centre rectangle of a picture with margins m/64 of its width and
// height, stretched into the work slot.
int32_t ZoomIntoWorkSlot(int32_t srcSlot, int32_t m) {
  if (!CreateSurfaceSlot(TransitionWorkSlot, W, H)) return 0;
  // W / 64 is exactly 20, but H / 64 is 11.25, so the height is multiplied before the division.
  // Margin 16 gives mx 320 and my 180, the middle half of the picture each way; margin 32 gives
  // 640 and 360, which leaves an empty rectangle.
  const int32_t mx = m * (W / 64), my = H * m / 64;
  return StretchToWhole(TransitionWorkSlot, srcSlot, mx, my, W - mx, H - my);
}

}  // namespace

int32_t ApplyZoomBlendEffect(int32_t newSlot, int32_t oldSlot, int32_t step) {
  const int32_t s = std::clamp(step, 0, 32);
  // At step 0 the margin is 32 and the rectangle to stretch is empty. When the zoom reports
  // failure the old picture is shown unblended, so the frame still gets a defined content.
  if (!ZoomIntoWorkSlot(newSlot, 32 - s)) return CopyWholeSlot(FrameSlot, oldSlot);
  return BlendWhole(FrameSlot, oldSlot, TransitionWorkSlot, 8 * s, nullptr, 0);
}

int32_t ApplyZoomBlendEffectDirected(int32_t zoomSlot, int32_t otherSlot, int32_t step, const uint8_t* mask,
                                     int32_t direction) {
  if (!mask) return 0;
  int32_t s = std::clamp(step, 0, 32);
  // Direction 0 runs the zoom backwards: step 0 becomes margin 32 and step 32 becomes margin 0,
  // the whole picture.
  if (direction == 0) s = 32 - s;
  if (!ZoomIntoWorkSlot(zoomSlot, s)) return CopyWholeSlot(FrameSlot, otherSlot);
  // The same s drives margin and fade, so the closer the zoom, the more of the other picture is
  // mixed in: s = 8 gives margins of 160 and 90 pixels and alpha 64. The blend is done in place in
  // the work slot, because the masked blend below needs the finished mix as one source.
  BlendWhole(TransitionWorkSlot, TransitionWorkSlot, otherSlot, 8 * s, nullptr, 0);
  return BlendWhole(FrameSlot, TransitionWorkSlot, zoomSlot, 0, mask, kBlendMask);
}

int32_t ApplyRuleThreshold(const uint8_t* mask, int32_t newSlot, int32_t oldSlot, int32_t t, int32_t direction) {
  if (!mask) return 0;
  SlotView next(newSlot, false);
  SlotView old(oldSlot, false);
  SlotView dest(FrameSlot, true);
  if (!SameDepth(dest, next, old)) return 0;
  // The threshold as a byte comparison: direction 0 takes the new pixel
  // where m < t, direction 1 where m > t; thresholds outside the bytes
  // take all or none.
  const int32_t below = direction == 0 ? std::clamp(t, 0, 256) : 0;
  // The side that is not wanted gets a limit no byte can meet: 0 for below, 256 for above. With
  // direction 0, t = 256 takes every pixel and t = 0 none; with direction 1, t = -1 takes every
  // pixel and t = 255 none.
  const int32_t above = direction == 0 ? 256 : std::clamp(t, -1, 255);
  if (dest.bpp() == 4) {
    // Whole 32-bit pixels chosen by a select the compiler vectorises.
    for (int32_t y = 0; y < H; ++y) {
      const uint8_t* m = mask + static_cast<size_t>(y) * W;
      uint32_t* d = reinterpret_cast<uint32_t*>(dest.Row(y));
      const uint32_t* n = reinterpret_cast<const uint32_t*>(next.Row(y));
      const uint32_t* o = reinterpret_cast<const uint32_t*>(old.Row(y));
      for (int32_t x = 0; x < W; ++x) {
        const int32_t v = m[x];
        // The comparison gives 0 or 1, and 0 - 1 wraps to all ones, so take is a full mask for the
        // new pixel or zero for the old one, without a branch.
        const uint32_t take = 0u - static_cast<uint32_t>((v < below) | (v > above));
        d[x] = (n[x] & take) | (o[x] & ~take);
      }
    }
    return 1;
  }
  ForDepth(dest.bpp(), [&](auto bpp) {
    for (int32_t y = 0; y < H; ++y) {
      const uint8_t* m = mask + static_cast<size_t>(y) * W;
      uint8_t* d = dest.Row(y);
      const uint8_t* n = next.Row(y);
      const uint8_t* o = old.Row(y);
      for (int32_t x = 0; x < W; ++x) {
        // Here t can be compared unclamped, as a mask byte of 0..255 gives the same answer against
        // t as against its clamped value.
        const bool isNew = direction == 0 ? m[x] < t : m[x] > t;
        const size_t at = static_cast<size_t>(x) * bpp;
        std::memcpy(d + at, (isNew ? n : o) + at, bpp);
      }
    }
  });
  return 1;
}

int32_t ApplyLineJitterEffect(int32_t alpha, int32_t destSlot, int32_t newSlot, int32_t oldSlot) {
  if (alpha <= 0) return 0;
  alpha = std::min(alpha, 255);
  if (!BlendWhole(destSlot, oldSlot, newSlot, alpha, nullptr, 0)) return 0;
  SlotView dest(destSlot, true);
  if (!dest.ok()) return 0;
  // With alpha held to 1..255, f runs from 1 up to 128 and back to 1. It is never 0, which the
  // modulo below depends on.
  const int32_t f = alpha < 128 ? alpha : 256 - alpha;
  const int32_t bpp = dest.bpp();
  for (int32_t y = 0; y < H; ++y) {
    // For f = 128 the remainder 0..127 less 64 gives shifts of -64..63; for f = 1 the row stays in
    // place.
    const int32_t shift = platform::Random() % f - f / 2;
    uint8_t* row = dest.Row(y);
    if (shift > 0) {
      // Source and target overlap in the same row, hence memmove. The pixels uncovered at the edge
      // keep their blended values: a shift of 10 leaves the first 10 pixels as they were.
      std::memmove(row + static_cast<size_t>(shift) * bpp, row, static_cast<size_t>(W - shift) * bpp);
    } else if (shift < 0) {
      std::memmove(row, row + static_cast<size_t>(-shift) * bpp, static_cast<size_t>(W + shift) * bpp);
    }
  }
  return 1;
}

int32_t RotateSurfaceDegrees(int32_t destSlot, int32_t srcSlot, int32_t degrees, int32_t wrap) {
  // Pixels are read from all over the source while the target is being written, so a turn in place
  // would read pixels already replaced.
  if (destSlot == srcSlot) return 0;
  SlotView src(srcSlot, false);
  SlotView dest(destSlot, true);
  if (!SameDepth(dest, src)) return 0;
  int32_t c = 0, n = 0;
  FixedTurn(degrees, &c, &n);
  if (dest.bpp() == 4 && RotatePicture32Avx2(dest.Row(0), dest.pitch(), src.Row(0), src.pitch(), W, H, c, n, wrap != 0))
    return 1;
  constexpr int32_t cx = W / 2, cy = H / 2;
  ForDepth(dest.bpp(), [&](auto bpp) {
    for (int32_t y = 0; y < H; ++y) {
      const int32_t dy = y - cy;
      uint8_t* d = dest.Row(y);
      // c·dx - n·dy and n·dx + c·dy, stepped along the row.
      int32_t u = c * -cx - n * dy;
      int32_t v = n * -cx + c * dy;
      for (int32_t x = 0; x < W; ++x, u += c, v += n) {
        // The arithmetic shift rounds down, also for negative values, so u = -1 gives column 639
        // and u = 0 column 640, with no doubled column at the centre.
        int32_t sx = cx + (u >> 10);
        int32_t sy = cy + (v >> 10);
        if (wrap) {
          // One width or height is enough. The farthest corner is about 734 pixels from the
          // centre, so sy stays within about -375..1094, and adding or taking 720 brings it back
          // inside.
          sx += (sx < 0 ? W : 0) - (sx >= W ? W : 0);
          sy += (sy < 0 ? H : 0) - (sy >= H ? H : 0);
        }
        uint8_t* out = d + static_cast<size_t>(x) * bpp;
        // A negative coordinate becomes a huge unsigned number, so one comparison per axis checks
        // both ends.
        const bool inside = static_cast<uint32_t>(sx) < static_cast<uint32_t>(W) &&
                            static_cast<uint32_t>(sy) < static_cast<uint32_t>(H);
        const uint8_t* from = inside ? src.Row(sy) + static_cast<size_t>(sx) * bpp : kBlackPixel;
        std::memcpy(out, from, bpp);
      }
    }
  });
  return 1;
}

int32_t ApplyRotatingBlur(int32_t newSlot, const int32_t* degrees, int32_t count) {
  if (!CreateSurfaceSlot(TransitionWorkSlot, W, H)) return 0;
  constexpr int32_t kAlpha = 17;
  {
    // The views live in a block of their own so that they are gone before the loop below opens the
    // same slots again by number.
    SlotView src(newSlot, false);
    SlotView frame(FrameSlot, true);
    if (!SameDepth(frame, src)) return 0;
    // The fixed arrays hold kRotatingBlurMaxPasses turns; a longer list goes to the loop below,
    // which has no such limit.
    if (frame.bpp() == 4 && count <= kRotatingBlurMaxPasses) {
      int32_t c[kRotatingBlurMaxPasses], n[kRotatingBlurMaxPasses];
      for (int32_t k = 0; k < count; ++k) FixedTurn(degrees[k], &c[k], &n[k]);
      if (RotatingBlur32Avx2(frame.Row(0), frame.pitch(), src.Row(0), src.pitch(), W, H, c, n, count, kAlpha))
        return 1;
    }
  }
  for (int32_t k = 0; k < count; ++k) {
    int32_t rotated = newSlot;
    // A full turn would copy the picture unchanged, so the source slot is blended directly.
    if (degrees[k] != 360) {
      RotateSurfaceDegrees(TransitionWorkSlot, newSlot, degrees[k], 1);
      rotated = TransitionWorkSlot;
    }
    // Each pass blends onto the result of the one before, so the order of degrees affects the
    // picture, and the first pass starts from whatever FrameSlot already holds.
    BlendWhole(FrameSlot, FrameSlot, rotated, kAlpha, nullptr, 0);
  }
  return 1;
}

int32_t ScrollSurfaceHorizontally(int32_t offset, int32_t enteringSlot, int32_t leavingSlot) {
  const int32_t off = std::clamp(offset, 0, W);
  SlotView entering(enteringSlot, false);
  SlotView leaving(leavingSlot, false);
  SlotView dest(FrameSlot, true);
  if (!SameDepth(dest, entering, leaving)) return 0;
  const size_t bpp = dest.bpp();
  for (int32_t y = 0; y < H; ++y) {
    // With off = 300, leaving columns 300..1279 land in 0..979 and entering columns 0..299 in
    // 980..1279. At off 0 or W one of the two copies has length zero.
    std::memcpy(dest.Row(y), leaving.At(off, y), (W - off) * bpp);
    std::memcpy(dest.At(W - off, y), entering.Row(y), off * bpp);
  }
  return 1;
}

int32_t ScrollSurfaceVertically(int32_t offset, int32_t enteringSlot, int32_t leavingSlot) {
  const int32_t off = std::clamp(offset, 0, H);
  SlotView entering(enteringSlot, false);
  SlotView leaving(leavingSlot, false);
  SlotView dest(FrameSlot, true);
  if (!SameDepth(dest, entering, leaving)) return 0;
  const size_t rowBytes = static_cast<size_t>(W) * dest.bpp();
  // With off = 200, rows 0..519 come from leaving rows 200..719 and rows 520..719 from entering
  // rows 0..199.
  for (int32_t y = 0; y < H - off; ++y) std::memcpy(dest.Row(y), leaving.Row(y + off), rowBytes);
  for (int32_t y = H - off; y < H; ++y) std::memcpy(dest.Row(y), entering.Row(y - (H - off)), rowBytes);
  return 1;
}

int32_t ApplySineWaveEffect(int32_t destSlot, int32_t srcSlot, int32_t onColumns, int32_t amplitude, int32_t phase) {
  if (destSlot == srcSlot) return 0;
  SlotView src(srcSlot, false);
  SlotView dest(destSlot, true);
  if (!SameDepth(dest, src)) return 0;
  const int32_t bpp = dest.bpp();
  // Along the wave: the lines (rows or columns), each `length` pixels long.
  const int32_t lines = onColumns ? W : H;
  const int32_t length = onColumns ? H : W;
  // Sized for W, the larger of the two possible line counts.
  std::array<int32_t, W> first{}, span{};
  for (int32_t i = 0; i < lines; ++i) {
    const double wave = std::sin((phase + i) * 4.0 * std::numbers::pi / lines) * amplitude;
    // The remainder keeps the sign of the wave and makes |h| less than length, so at least one
    // source pixel is left to stretch even for a huge amplitude.
    const int32_t h = static_cast<int32_t>(wave) % length;
    first[i] = std::max(h, 0);
    // This comes to length - |h|. For rows, h = 30 reads source pixels 30..1279 and h = -30 reads
    // 0..1249, both 1250 pixels stretched to 1280.
    span[i] = std::min(length + h, length) - first[i];
  }
  // Pixel i of a line reads first + i * span / length; as span <= length
  // that grows by 0 or 1 a pixel, so it is stepped with its remainder
  // instead of divided for every pixel.
  if (bpp == 4) {
    std::array<int32_t, 2 * W> work;
    if (onColumns ? StretchColumns32Avx2(dest.Row(0), dest.pitch(), src.Row(0), src.pitch(), W, H, first.data(),
                                         span.data(), work.data())
                  : StretchRows32Avx2(dest.Row(0), dest.pitch(), src.Row(0), src.pitch(), W, H, first.data(),
                                      span.data()))
      return 1;
  }
  ForDepth(bpp, [&](auto px) {
    if (!onColumns) {
      for (int32_t y = 0; y < H; ++y) {
        uint8_t* d = dest.Row(y);
        const uint8_t* s = src.Row(y) + static_cast<size_t>(first[y]) * px;
        const int32_t part = span[y];
        int32_t at = 0, rest = 0;
        for (int32_t x = 0; x < W; ++x) {
          std::memcpy(d + static_cast<size_t>(x) * px, s + static_cast<size_t>(at) * px, px);
          // With part = 1250 the remainder is 1250 after pixel 0 and 2500 after pixel 1, which
          // steps the source on and leaves 1220. So pixels 0 and 1 both read source pixel 0, and
          // pixel 2 reads source pixel 1.
          rest += part;
          if (rest >= W) {
            rest -= W;
            ++at;
          }
        }
      }
      return;
    }
    // Down the columns: each column's source row and remainder, row by row.
    std::array<int32_t, W> at = first, rest{};
    for (int32_t y = 0; y < H; ++y) {
      uint8_t* d = dest.Row(y);
      for (int32_t x = 0; x < W; ++x) {
        std::memcpy(d + static_cast<size_t>(x) * px, src.At(x, at[x]), px);
        rest[x] += span[x];
        if (rest[x] >= H) {
          rest[x] -= H;
          ++at[x];
        }
      }
    }
  });
  return 1;
}

int32_t RollSurfaceUp(int32_t destSlot, int32_t srcSlot, int32_t rows) {
  if (destSlot == srcSlot) return 0;
  SlotView src(srcSlot, false);
  SlotView dest(destSlot, true);
  if (!SameDepth(dest, src)) return 0;
  // The second modulo brings negative counts into 0..H-1: -10 becomes 710, a roll down by ten
  // rows, and 730 becomes 10.
  const int32_t r = ((rows % H) + H) % H;
  const size_t rowBytes = static_cast<size_t>(W) * dest.bpp();
  for (int32_t y = 0; y < H; ++y) std::memcpy(dest.Row(y), src.Row((y + r) % H), rowBytes);
  return 1;
}
