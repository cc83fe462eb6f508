#include "render/mask_points.h"

#include <cstring>

bool FindMaskPoints(const uint8_t* mask, int32_t width, int32_t height, int64_t maxPoints, MaskPoints* out) {
  out->rowStart.clear();
  out->columns.clear();
  out->values.clear();
  out->width = out->height = 0;
  if (!mask || width <= 0 || width > 65536 || height <= 0) return false;
  out->rowStart.reserve(static_cast<size_t>(height) + 1);
  for (int32_t y = 0; y < height; ++y) {
    out->rowStart.push_back(static_cast<uint32_t>(out->columns.size()));
    const uint8_t* row = mask + static_cast<size_t>(y) * width;
    for (int32_t x = 0; x < width; ++x) {
      // Zeros eight at a time.
      if (x + 8 <= width) {
        uint64_t word;
        std::memcpy(&word, row + x, 8);
        if (word == 0) {
          x += 7;
          continue;
        }
      }
      if (row[x] == 0) continue;
      if (static_cast<int64_t>(out->columns.size()) >= maxPoints) {
        out->rowStart.clear();
        out->columns.clear();
        out->values.clear();
        return false;
      }
      out->columns.push_back(static_cast<uint16_t>(x));
      out->values.push_back(row[x]);
    }
  }
  out->rowStart.push_back(static_cast<uint32_t>(out->columns.size()));
  out->width = width;
  out->height = height;
  return true;
}
