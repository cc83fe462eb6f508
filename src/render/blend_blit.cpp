/*
 * Clips a requested blend rectangle to the destination, "from" and "to" surfaces, locks them, and
 * packs the resulting pointers, pitches and options into a BlendJob for one of the row kernels.
 * Clipping has to come first, because the pointers are computed from the clipped positions and the
 * kernels do no bounds checks. The result is 0 when a slot has no surface, the depths differ or a
 * lock fails, and 1 when the blend ran or nothing was left to draw.
 */
#include "render/blend_blit.h"

#include "platform/soft_surface.h"
#include "render/renderer_state.h"

namespace {

// Locks up to three surfaces, each only once.
struct LockSet {
  platform::SoftSurface* surfaces[3] = {};
  uint8_t* bases[3] = {};
  int32_t pitches[3] = {};
  int count = 0;

  // A surface already held returns its first pointer and pitch. An in-place blend thus gets equal
  // dest and from pointers, which the vector row steps compare to detect it.
  uint8_t* Lock(platform::SoftSurface* s, int32_t* pitch) {
    for (int i = 0; i < count; ++i) {
      if (surfaces[i] == s) {
        *pitch = pitches[i];
        return bases[i];
      }
    }
    uint8_t* base = platform::LockSoftSurfaceToRead(s, pitch);
    // A failed lock is not recorded, so the destructor releases only what was really locked.
    if (!base) return nullptr;
    surfaces[count] = s;
    bases[count] = base;
    pitches[count] = *pitch;
    ++count;
    return base;
  }
  // Runs on every return path, releasing in reverse order of locking.
  ~LockSet() {
    for (int i = count - 1; i >= 0; --i) platform::UnlockSoftSurface(surfaces[i]);
  }
};

// Shrinks a span so that [pos, pos + size) lies in [0, limit); the other
// positions move with it. False when nothing is left.
bool ClipSpan(int32_t* pos, int32_t limit, int32_t* size, int32_t* other1, int32_t* other2) {
  if (*pos < 0) {
    // Widened before negating, since the lowest int32_t has no positive counterpart. With pos -3
    // and size 10, size becomes 7, pos 0, and the other two positions advance by 3.
    int64_t shrink = -int64_t{*pos};
    if (shrink >= *size) return false;
    *size -= static_cast<int32_t>(shrink);
    *other1 += static_cast<int32_t>(shrink);
    *other2 += static_cast<int32_t>(shrink);
    *pos = 0;
  }
  if (*pos >= limit) return false;
  if (int64_t{*pos} + *size > limit) *size = limit - *pos;
  return *size > 0;
}

}  // namespace

int BlendSurfaceRect(int32_t destSlot, int32_t fromSlot, int32_t toSlot, int32_t destX, int32_t destY, int32_t fromX,
                     int32_t fromY, int32_t toX, int32_t toY, int32_t width, int32_t height, int32_t alpha,
                     const uint8_t* mask, uint32_t flags) {
  return BlendSurfaceRect(destSlot, fromSlot, toSlot, destX, destY, fromX, fromY, toX, toY, width, height, alpha, mask,
                          flags, nullptr);
}

int BlendSurfaceRect(int32_t destSlot, int32_t fromSlot, int32_t toSlot, int32_t destX, int32_t destY, int32_t fromX,
                     int32_t fromY, int32_t toX, int32_t toY, int32_t width, int32_t height, int32_t alpha,
                     const uint8_t* mask, uint32_t flags, ClearFourthByteMap* known) {
  platform::SoftSurface* dest = SlotSurface(destSlot);
  if (!dest) return 0;
  if (width <= 0 || height <= 0) return 1;
  // Source positions move with the destination edge, so the visible part keeps its matching
  // pixels.
  if (!ClipSpan(&destX, dest->width, &width, &fromX, &toX)) return 1;
  if (!ClipSpan(&destY, dest->height, &height, &fromY, &toY)) return 1;

  platform::SoftSurface* from = SlotSurface(fromSlot);
  platform::SoftSurface* to = SlotSurface(toSlot);
  if (!from || !to) return 0;
  // The "from" and "to" rectangles are kept inside their surfaces as well.
  if (!ClipSpan(&fromX, from->width, &width, &destX, &toX)) return 1;
  if (!ClipSpan(&fromY, from->height, &height, &destY, &toY)) return 1;
  if (!ClipSpan(&toX, to->width, &width, &destX, &fromX)) return 1;
  if (!ClipSpan(&toY, to->height, &height, &destY, &fromY)) return 1;
  if (from->bitsPerPixel != dest->bitsPerPixel || to->bitsPerPixel != dest->bitsPerPixel) return 0;

  if (alpha > 255) alpha = 255;
  if (alpha < 0) alpha = 0;
  if (!mask) flags &= ~uint32_t{kBlendMask};

  LockSet locks;
  int32_t fp = 0, tp = 0, dp = 0;
  uint8_t* fb = locks.Lock(from, &fp);
  if (!fb) return 0;
  uint8_t* tb = locks.Lock(to, &tp);
  if (!tb) return 0;
  uint8_t* db = locks.Lock(dest, &dp);
  if (!db) return 0;
  // Reached only once all locks succeeded; the rectangle is the clipped one, with exclusive right
  // and bottom edges.
  platform::MarkSoftSurfaceWritten(dest, {destX, destY, destX + width, destY + height});

  const int32_t bpp = dest->bytesPerPixel;
  BlendJob job{};
  job.dest = db + static_cast<size_t>(destY) * dp + static_cast<size_t>(destX) * bpp;
  job.destPitch = dp;
  job.from = fb + static_cast<size_t>(fromY) * fp + static_cast<size_t>(fromX) * bpp;
  job.fromPitch = fp;
  job.to = tb + static_cast<size_t>(toY) * tp + static_cast<size_t>(toX) * bpp;
  job.toPitch = tp;
  job.maskPitch = to->width;
  // Mask rows are as long as the "to" surface is wide: width 64, toX 5 and toY 2 start at byte
  // 133.
  job.mask = (flags & kBlendMask) ? mask + static_cast<size_t>(toY) * to->width + toX : nullptr;
  job.width = width;
  job.height = height;
  job.alpha = alpha;
  job.flags = flags;
  job.key = to->colorKey;
  job.bytesPerPixel = bpp;
  // Only the vector kernel reads and keeps the map.
  if (known && known->bits && bpp == 4 && gRendererState.HasMmx && dest->width <= known->width &&
      dest->height <= known->height) {
    job.clearBits = known->bits + static_cast<size_t>(destY) * known->stride;
    job.clearStride = known->stride;
    // The column stays a bit index because it need not fall on a byte boundary: destX 13 is bit 5
    // of byte 1.
    job.clearBit0 = destX;
  }

  if (dest->bitsPerPixel == 16) {
    if (gRendererState.HasMmx) BlendRect16Mmx(job);
    else BlendRect16(job);
  } else {
    if (gRendererState.HasMmx) BlendRect32Mmx(job);
    else BlendRect32(job);
  }
  return 1;
}
