#include "render/stroke.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/soft_surface.h"
#include "render/pixel_access.h"
#include "render/pixel_format.h"
#include "render/renderer_state.h"

namespace {

// One locked surface and the pen's pixel; every plot is clipped.
class StrokeCanvas {
 public:
  StrokeCanvas(int32_t slot, uint32_t colour) : surface_(SlotSurface(slot)) {
    if (!surface_) return;
    PixelFormatInfo pf{};
    ReadPixelFormat(surface_, &pf);
    pixel_ = ColourWordToPixel(pf, colour);
    base_ = platform::LockSoftSurfaceToRead(surface_, &pitch_);
  }
  ~StrokeCanvas() {
    if (!base_) return;
    if (right_ > left_) platform::MarkSoftSurfaceWritten(surface_, {left_, top_, right_, bottom_});
    platform::UnlockSoftSurface(surface_);
  }
  bool Locked() const { return base_ != nullptr; }

  // The pixels x0..x1 (inclusive) of row y.
  void Span(int32_t x0, int32_t x1, int32_t y) {
    if (y < 0 || y >= surface_->height) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, surface_->width - 1);
    if (x1 < x0) return;
    const int32_t bpp = surface_->bytesPerPixel;
    uint8_t* p = base_ + static_cast<size_t>(y) * pitch_ + static_cast<size_t>(x0) * bpp;
    for (int32_t x = x0; x <= x1; ++x, p += bpp) StorePixel(p, bpp, pixel_);
    Note(x0, y, x1 + 1, y + 1);
  }

 private:
  void Note(int32_t l, int32_t t, int32_t r, int32_t b) {
    if (right_ <= left_) {
      left_ = l, top_ = t, right_ = r, bottom_ = b;
      return;
    }
    left_ = std::min(left_, l), top_ = std::min(top_, t);
    right_ = std::max(right_, r), bottom_ = std::max(bottom_, b);
  }

  platform::SoftSurface* surface_;
  uint8_t* base_ = nullptr;
  int32_t pitch_ = 0;
  uint32_t pixel_ = 0;
  int32_t left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
};

// Ceiling of the square root of a non-negative value.
int32_t CeilRoot(double v) { return v <= 0 ? 0 : static_cast<int32_t>(std::ceil(std::sqrt(v))); }

}  // namespace

int32_t DrawStrokeLine(int32_t slot, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width, uint32_t colour) {
  StrokeCanvas canvas(slot, colour);
  if (!canvas.Locked()) return 0;
  width = std::max(width, 1);
  const int32_t before = width / 2, after = width - 1 - width / 2;
  // Far-off ends are brought near the surface first, so that the walk below
  // stays short whatever the operands.
  constexpr int32_t kReach = 1 << 15;
  x0 = std::clamp(x0, -kReach, kReach), x1 = std::clamp(x1, -kReach, kReach);
  y0 = std::clamp(y0, -kReach, kReach), y1 = std::clamp(y1, -kReach, kReach);
  const int32_t dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int32_t err = dx + dy;
  for (;;) {
    for (int32_t y = y0 - before; y <= y0 + after; ++y) canvas.Span(x0 - before, x0 + after, y);
    if (x0 == x1 && y0 == y1) break;
    const int32_t e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
  return 1;
}

int32_t DrawStrokeCircle(int32_t slot, int32_t cx, int32_t cy, double radius, int32_t width, uint32_t colour) {
  StrokeCanvas canvas(slot, colour);
  if (!canvas.Locked()) return 0;
  if (!(radius >= 0) || radius > (1 << 15)) return 1;
  const double inner = std::max(radius - std::max(width, 1) / 2.0, 0.0);
  const double outer = radius + std::max(width, 1) / 2.0;
  const int32_t reach = static_cast<int32_t>(std::ceil(outer));
  // A pixel is on the outline when inner <= its distance < outer: on each
  // row the offsets from the centre run between two roots, on both sides.
  for (int32_t dy = -reach; dy <= reach; ++dy) {
    const double dy2 = static_cast<double>(dy) * dy;
    const int32_t last = CeilRoot(outer * outer - dy2) - 1;
    if (last < 0 || dy2 >= outer * outer) continue;
    const int32_t first = CeilRoot(inner * inner - dy2);
    if (first > last) continue;
    if (first == 0) {
      canvas.Span(cx - last, cx + last, cy + dy);
    } else {
      canvas.Span(cx - last, cx - first, cy + dy);
      canvas.Span(cx + first, cx + last, cy + dy);
    }
  }
  return 1;
}
