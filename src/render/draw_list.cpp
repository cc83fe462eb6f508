/*
 * Copies rectangles between slot surfaces, plainly or scaled, singly or from a list that ends at
 * kBlitListEnd. RunBlitList shifts and trims an item against its target and hands it to
 * CopySlotRect, which clips again, locks both surfaces and copies row by row. RunScaledBlitList
 * cuts an item with ClipScaledBlit and leaves the resampling to ScaleBlitSurface. An item that
 * cannot be drawn is skipped and the list goes on.
 */
#include "render/draw_list.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/soft_surface.h"
#include "render/image_filters.h"
#include "render/renderer_state.h"

namespace {

// Compares just the bytes a pixel has: the key is masked to 16 or 24 bits, so higher bits set in
// it do not prevent a match.
bool SamePixel(const uint8_t* p, uint32_t key, int32_t bytesPerPixel) {
  uint32_t v = 0;
  std::memcpy(&v, p, static_cast<size_t>(bytesPerPixel));
  if (bytesPerPixel == 2) return (v & 0xFFFF) == (key & 0xFFFF);
  if (bytesPerPixel == 3) return (v & 0xFFFFFF) == (key & 0xFFFFFF);
  return v == key;
}

}  // namespace

int CopySlotRect(int32_t destSlot, int32_t x, int32_t y, int32_t sourceSlot, const Rect32& sourceRect, bool keyed) {
  platform::SoftSurface* dest = SlotSurface(destSlot);
  platform::SoftSurface* src = SlotSurface(sourceSlot);
  if (!dest || !src || dest->bitsPerPixel != src->bitsPerPixel) return 0;
  Rect32 s = sourceRect;
  // Keep the source rectangle inside the source and its image inside the
  // destination.
  if (s.left < 0) { x -= s.left; s.left = 0; }
  if (s.top < 0) { y -= s.top; s.top = 0; }
  // A negative position eats into the source: x = -5 moves s.left 5 to the right and puts x at 0.
  // This comes after the source's own clipping, which may already have moved x.
  if (x < 0) { s.left -= x; x = 0; }
  if (y < 0) { s.top -= y; y = 0; }
  if (s.right > src->width) s.right = src->width;
  if (s.bottom > src->height) s.bottom = src->height;
  // Summed in 64 bits, since x plus a width near the 32-bit limit would overflow before the
  // comparison.
  if (int64_t{x} + (int64_t{s.right} - s.left) > dest->width) s.right = s.left + (dest->width - x);
  if (int64_t{y} + (int64_t{s.bottom} - s.top) > dest->height) s.bottom = s.top + (dest->height - y);
  if (s.left >= s.right || s.top >= s.bottom || x >= dest->width || y >= dest->height) return 0;

  int32_t dp = 0, sp = 0;
  uint8_t* db = platform::LockSoftSurfaceToRead(dest, &dp);
  if (!db) return 0;
  // One surface used as both is locked once and shares base and pitch; the unlocking below follows
  // the same rule.
  uint8_t* sb = dest == src ? db : platform::LockSoftSurfaceToRead(src, &sp);
  if (dest == src) sp = dp;
  if (!sb) {
    platform::UnlockSoftSurface(dest);
    return 0;
  }
  const int32_t bpp = dest->bytesPerPixel;
  const int32_t w = s.right - s.left, h = s.bottom - s.top;
  platform::MarkSoftSurfaceWritten(dest, {x, y, x + w, y + h});
  // Overlapping copies inside one surface run away from the overlap.
  const bool upward = dest == src && y > s.top;
  // Within one row a keyed copy to the right must start at the last pixel, or it would read pixels
  // it has already overwritten. Unkeyed rows rely on memmove for this.
  const bool leftward = dest == src && y == s.top && x > s.left;
  for (int32_t i = 0; i < h; ++i) {
    int32_t row = upward ? h - 1 - i : i;
    uint8_t* d = db + static_cast<size_t>(y + row) * dp + static_cast<size_t>(x) * bpp;
    const uint8_t* p = sb + static_cast<size_t>(s.top + row) * sp + static_cast<size_t>(s.left) * bpp;
    if (!keyed) {
      std::memmove(d, p, static_cast<size_t>(w) * bpp);
      continue;
    }
    if (bpp == 4 && !leftward) {
      // The common case, written so that the compiler vectorises it.
      uint32_t* dp32 = reinterpret_cast<uint32_t*>(d);
      const uint32_t* sp32 = reinterpret_cast<const uint32_t*>(p);
      const uint32_t key = src->colorKey;
      for (int32_t j = 0; j < w; ++j) {
        uint32_t v = sp32[j];
        // Writes the old destination value back for key pixels, so that the loop has no branch.
        // The comparison covers all four bytes, the unused one included.
        dp32[j] = v == key ? dp32[j] : v;
      }
      continue;
    }
    for (int32_t j = 0; j < w; ++j) {
      int32_t col = leftward ? w - 1 - j : j;
      const uint8_t* sp1 = p + static_cast<size_t>(col) * bpp;
      if (!SamePixel(sp1, src->colorKey, bpp)) std::memmove(d + static_cast<size_t>(col) * bpp, sp1, bpp);
    }
  }
  if (dest != src) platform::UnlockSoftSurface(src);
  platform::UnlockSoftSurface(dest);
  return 1;
}

void RunBlitList(const BlitCommand* list) {
  if (!list) return;
  for (const BlitCommand* item = list; item->Dest != kBlitListEnd; ++item) {
    if (!item->SourceRect || !item->DestRect) continue;
    Rect32 s = *item->SourceRect;
    int32_t x = item->DestRect->left;
    int32_t y = item->DestRect->top;
    if (x < 0) { s.left -= x; x = 0; }
    if (y < 0) { s.top -= y; y = 0; }
    if (s.left < 0) { x -= s.left; s.left = 0; }
    if (s.top < 0) { y -= s.top; s.top = 0; }
    int32_t dw = 0, dh = 0;
    if (!GetSlotTargetSize(item->Dest, &dw, &dh)) continue;
    // Takes the overhang past the target off the source: a right edge of 700 on a target 640 wide
    // shortens the source by 60. The rectangle's right and bottom otherwise do not limit the copy.
    if (item->DestRect->right > dw) s.right -= item->DestRect->right - dw;
    if (item->DestRect->bottom > dh) s.bottom -= item->DestRect->bottom - dh;
    if (!SlotSurface(item->Source) || !SlotSurface(item->Dest)) continue;
    CopySlotRect(item->Dest, x, y, item->Source, s, (item->Flags & kBlitSourceColourKey) != 0);
  }
}

namespace {

// a + b kept in 32 bits (rectangles may come from script operands).
int32_t AddClamped(int32_t a, int64_t b) {
  // The sum runs in 64 bits because b is 64 bits wide; the clamp then brings it back into range.
  const int64_t v = a + b;
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

void ClipScaledBlit(Rect32* s, Rect32* d, int32_t dw, int32_t dh) {
  // Pixels are cut one for one, not by the scale: source 0..100 into destination -10..190 becomes
  // source 10..100 into 0..190.
  if (d->left < 0) { s->left = AddClamped(s->left, -int64_t{d->left}); d->left = 0; }
  if (d->top < 0) { s->top = AddClamped(s->top, -int64_t{d->top}); d->top = 0; }
  if (d->right > dw) { s->right = AddClamped(s->right, int64_t{dw} - d->right); d->right = dw; }
  if (d->bottom > dh) { s->bottom = AddClamped(s->bottom, int64_t{dh} - d->bottom); d->bottom = dh; }
}

void RunScaledBlitList(const BlitCommand* list) {
  if (!list) return;
  for (const BlitCommand* item = list; item->Dest != kBlitListEnd; ++item) {
    if (!item->SourceRect || !item->DestRect) continue;
    Rect32 s = *item->SourceRect;
    Rect32 d = *item->DestRect;
    int32_t dw = 0, dh = 0;
    if (!GetSlotTargetSize(item->Dest, &dw, &dh)) continue;
    ClipScaledBlit(&s, &d, dw, dh);
    platform::SoftSurface* source = SlotSurface(item->Source);
    platform::SoftSurface* dest = SlotSurface(item->Dest);
    if (!source || !dest) continue;
    // Rectangles still outside their surfaces, or empty, draw nothing.
    ScaleBlitSurface(s, dest, source, d, nullptr, nullptr, 0);
  }
}
