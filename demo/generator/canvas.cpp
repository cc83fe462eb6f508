/*
 * Draws simple shapes into a pixel grid and copies the result out as a colour frame and a mask
 * frame of the same size. The shapes all go through Set, which clips to the grid and writes both
 * colour and coverage. Coverage starts at 0 and only grows, so later drawing replaces colour but
 * never lowers coverage.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

Canvas::Canvas(uint32_t width, uint32_t height, Rgb fill)
    : width_(width), height_(height), pixels_(size_t{width} * height, fill), coverage_(size_t{width} * height, 0) {}

void Canvas::Set(int32_t x, int32_t y, Rgb c, uint8_t coverage) {
  if (x < 0 || y < 0 || x >= static_cast<int32_t>(width_) || y >= static_cast<int32_t>(height_)) return;
  size_t i = size_t(y) * width_ + size_t(x);
  pixels_[i] = c;
  // Drawing at 110 over a pixel at 255 leaves 255, under the new colour.
  coverage_[i] = std::max(coverage_[i], coverage);
}

// Unlike Set, reads are unchecked: x and y must lie inside the canvas.
Rgb Canvas::Get(int32_t x, int32_t y) const { return pixels_[size_t(y) * width_ + size_t(x)]; }
uint8_t Canvas::Coverage(int32_t x, int32_t y) const { return coverage_[size_t(y) * width_ + size_t(x)]; }

void Canvas::VerticalGradient(Rgb top, Rgb bottom) {
  for (uint32_t y = 0; y < height_; ++y) {
    // A single row takes the top colour, which avoids dividing by zero.
    float t = height_ > 1 ? float(y) / float(height_ - 1) : 0.f;
    Rgb c{uint8_t(top.r + (bottom.r - top.r) * t), uint8_t(top.g + (bottom.g - top.g) * t),
          uint8_t(top.b + (bottom.b - top.b) * t)};
    for (uint32_t x = 0; x < width_; ++x) Set(int32_t(x), int32_t(y), c);
  }
}

void Canvas::FillRect(int32_t x, int32_t y, int32_t w, int32_t h, Rgb c, uint8_t coverage) {
  for (int32_t j = y; j < y + h; ++j)
    for (int32_t i = x; i < x + w; ++i) Set(i, j, c, coverage);
}

void Canvas::Disc(float cx, float cy, float radius, float soft, Rgb c) {
  int32_t x0 = int32_t(std::floor(cx - radius - soft)), x1 = int32_t(std::ceil(cx + radius + soft));
  int32_t y0 = int32_t(std::floor(cy - radius - soft)), y1 = int32_t(std::ceil(cy + radius + soft));
  for (int32_t y = y0; y <= y1; ++y) {
    for (int32_t x = x0; x <= x1; ++x) {
      float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
      // Linear fall across the soft rim: with radius 10 and soft 4, distance 11 gives 0.75, stored
      // as 191.
      float a = d <= radius ? 1.f : soft > 0 ? std::max(0.f, 1.f - (d - radius) / soft) : 0.f;
      if (a > 0) Set(x, y, c, uint8_t(a * 255.f));
    }
  }
}

void Canvas::Panel(int32_t x, int32_t y, int32_t w, int32_t h, int32_t t, Rgb border, Rgb inner, uint8_t inside) {
  // Filled first, so that the border strips replace its colour at the edges.
  FillRect(x, y, w, h, inner, inside);
  FillRect(x, y, w, t, border);
  FillRect(x, y + h - t, w, t, border);
  FillRect(x, y, t, h, border);
  FillRect(x + w - t, y, t, h, border);
}

ImageWriterFrame Canvas::ColourFrame(int32_t offsetX, int32_t offsetY) const {
  ImageWriterFrame f;
  f.width = width_;
  f.height = height_;
  f.offsetX = offsetX;
  f.offsetY = offsetY;
  size_t n = pixels_.size();
  // Three whole planes, blue, green, red: pixel i lies at i, n + i and 2n + i.
  f.planes.resize(n * 3);
  for (size_t i = 0; i < n; ++i) {
    f.planes[i] = pixels_[i].b;
    f.planes[n + i] = pixels_[i].g;
    f.planes[2 * n + i] = pixels_[i].r;
  }
  return f;
}

ImageWriterFrame Canvas::MaskFrame() const {
  ImageWriterFrame f;
  f.width = width_;
  f.height = height_;
  f.planes = coverage_;
  return f;
}
