// Movies of known colours made at test time with the project's movie
// writer, and the colour checks of their frames.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/soft_surface.h"
#include "tools/lib/movie_writer.h"

namespace movie_test {

// Frame k of the test movies is kColours[k % kColourCount].
constexpr uint32_t kColours[] = {0xE02020, 0x20E020, 0x2020E0, 0xE0E020, 0x20E0E0, 0xE020E0};
constexpr int32_t kColourCount = 6;
constexpr uint32_t kFrameMs = 40;  // 25 frames a second

inline void WriteMovie(const std::string& path, int32_t frames, int32_t toneHz = 0, int32_t width = 64,
                       int32_t height = 48) {
  MovieWriterSpec spec = FlatColourMovie(kColours, kColourCount, frames);
  spec.toneHz = toneHz;
  if (width != 64 || height != 48) {
    spec.width = width;
    spec.height = height;
    spec.drawFrame = [width, height](int32_t index, uint32_t* pixels) {
      for (int32_t i = 0; i < width * height; ++i) pixels[i] = kColours[index % kColourCount];
    };
  }
  std::string error;
  ASSERT_TRUE(WriteMpegMovie(path, spec, &error)) << error;
}

// The 32-bit pixel at (x, y) as 0x00RRGGBB.
inline uint32_t PixelAt(const platform::SoftSurface* s, int32_t x, int32_t y) {
  const uint8_t* p = s->pixels + static_cast<size_t>(y) * s->pitch + static_cast<size_t>(x) * 4;
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16;
}

// Within a few levels per channel, as MPEG's colour round trip leaves it.
inline bool NearColour(uint32_t a, uint32_t b, int32_t tolerance = 12) {
  for (int shift = 0; shift < 24; shift += 8) {
    int32_t d = static_cast<int32_t>((a >> shift) & 0xFF) - static_cast<int32_t>((b >> shift) & 0xFF);
    if (std::abs(d) > tolerance) return false;
  }
  return true;
}

// Which test colour the pixel shows; -1 for none.
inline int32_t ColourIndex(uint32_t pixel) {
  for (int32_t i = 0; i < kColourCount; ++i) {
    if (NearColour(pixel, kColours[i])) return i;
  }
  return -1;
}

}  // namespace movie_test
