// Locked views of the 1280x720 slots the transition steps draw with, and
// the whole-pixel copies they are made of.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/soft_surface.h"
#include "render/renderer_state.h"
#include "render/transition_state.h"

namespace transition_pixels {

constexpr int32_t W = kTransitionWidth;
constexpr int32_t H = kTransitionHeight;

// A slot's surface locked for the life of the view; `ok` is false when the
// slot is empty, is not 1280x720, or the lock fails. A view to write marks
// the whole surface written.
class SlotView {
 public:
  SlotView(int32_t slot, bool write) : surface_(SlotSurface(slot)) {
    if (!surface_ || surface_->width != W || surface_->height != H) return;
    base_ = write ? platform::LockSoftSurface(surface_, &pitch_) : platform::LockSoftSurfaceToRead(surface_, &pitch_);
    if (base_) bpp_ = surface_->bytesPerPixel;
  }
  ~SlotView() {
    if (base_) platform::UnlockSoftSurface(surface_);
  }
  SlotView(const SlotView&) = delete;
  SlotView& operator=(const SlotView&) = delete;

  bool ok() const { return base_ != nullptr; }
  int32_t bpp() const { return bpp_; }
  int32_t pitch() const { return pitch_; }
  uint8_t* Row(int32_t y) const { return base_ + static_cast<size_t>(y) * pitch_; }
  uint8_t* At(int32_t x, int32_t y) const { return Row(y) + static_cast<size_t>(x) * bpp_; }
  const platform::SoftSurface* surface() const { return surface_; }

 private:
  platform::SoftSurface* surface_;
  uint8_t* base_ = nullptr;
  int32_t pitch_ = 0;
  int32_t bpp_ = 0;
};

// Calls f with the bytes per pixel as a compile-time constant, so that the
// per-pixel loops copy whole pixels in single moves.
template <class F>
void ForDepth(int32_t bpp, F f) {
  switch (bpp) {
    case 2:
      f(std::integral_constant<int32_t, 2>{});
      break;
    case 3:
      f(std::integral_constant<int32_t, 3>{});
      break;
    default:
      f(std::integral_constant<int32_t, 4>{});
      break;
  }
}

// True when all views are locked and of one depth.
inline bool SameDepth(const SlotView& a, const SlotView& b) { return a.ok() && b.ok() && a.bpp() == b.bpp(); }
inline bool SameDepth(const SlotView& a, const SlotView& b, const SlotView& c) {
  return SameDepth(a, b) && SameDepth(a, c);
}

// n pixels of row y from x on, clipped to the row.
inline void CopySpan(const SlotView& dest, const SlotView& src, int32_t x, int32_t y, int32_t n) {
  if (x < 0) n += x, x = 0;
  if (x + n > W) n = W - x;
  if (n <= 0 || y < 0 || y >= H) return;
  std::memcpy(dest.At(x, y), src.At(x, y), static_cast<size_t>(n) * dest.bpp());
}

inline void CopyRows(const SlotView& dest, const SlotView& src, int32_t y0, int32_t y1) {
  if (y0 < 0) y0 = 0;
  if (y1 > H) y1 = H;
  for (int32_t y = y0; y < y1; ++y) std::memcpy(dest.Row(y), src.Row(y), static_cast<size_t>(W) * dest.bpp());
}

inline void CopyWhole(const SlotView& dest, const SlotView& src) { CopyRows(dest, src, 0, H); }

// Copies the whole of one slot into another; 0 when either cannot be had.
int32_t CopyWholeSlot(int32_t destSlot, int32_t srcSlot);

// Fills the pixels of a rectangle (clipped to the picture) with a pixel value.
void FillPixels(const SlotView& dest, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t pixel);

// Nearest-pixel stretch on the integer grid of the source rectangle onto
// the whole destination: destination (x, y) reads (left + x * w / W,
// top + y * h / H). 0 for an empty or outside rectangle, or slots that
// cannot be had.
int32_t StretchToWhole(int32_t destSlot, int32_t srcSlot, int32_t left, int32_t top, int32_t right, int32_t bottom);

// A blend of whole 1280x720 pictures (BlendSurfaceRect from `from` towards `to`).
int32_t BlendWhole(int32_t destSlot, int32_t fromSlot, int32_t toSlot, int32_t alpha, const uint8_t* mask,
                   uint32_t flags);

}  // namespace transition_pixels
