// A small drawing surface for the demo's pictures: RGB pixels with an 8-bit
// coverage plane, turned into container frames.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/lib/image_writer.h"

struct Rgb {
  uint8_t r, g, b;
};

class Canvas {
 public:
  Canvas(uint32_t width, uint32_t height, Rgb fill = {0, 0, 0});

  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }

  void Set(int32_t x, int32_t y, Rgb c, uint8_t coverage = 255);
  Rgb Get(int32_t x, int32_t y) const;
  uint8_t Coverage(int32_t x, int32_t y) const;

  // Vertical gradient from top to bottom colour.
  void VerticalGradient(Rgb top, Rgb bottom);
  void FillRect(int32_t x, int32_t y, int32_t w, int32_t h, Rgb c, uint8_t coverage = 255);
  // A disc with a soft edge of `soft` pixels; coverage falls off outwards.
  void Disc(float cx, float cy, float radius, float soft, Rgb c);
  // A rounded frame of thickness t with coverage `inside` in its middle.
  void Panel(int32_t x, int32_t y, int32_t w, int32_t h, int32_t t, Rgb border, Rgb inner, uint8_t inside);

  // The picture as a 24-bit frame (planes blue, green, red).
  ImageWriterFrame ColourFrame(int32_t offsetX = 0, int32_t offsetY = 0) const;
  // The coverage plane as an 8-bit mask frame (grey palette).
  ImageWriterFrame MaskFrame() const;

 private:
  uint32_t width_, height_;
  std::vector<Rgb> pixels_;
  std::vector<uint8_t> coverage_;
};
