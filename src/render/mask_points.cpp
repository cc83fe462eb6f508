#include "render/mask_points.h"

#include <cstring>

bool FindMaskPoints(const uint8_t* mask, int32_t width, int32_t height, int64_t maxPoints, MaskPoints* out) {
  out->rowStart.clear();
  out->columns.clear();
  out->values.clear();
  out->width = out->height = 0;
  if (!mask || width <= 0 || width > 65536 || height <= 0) return false;
  // Counted first, row by row, so that a full mask is refused after reading
  // a part of it and none of its points are kept.
  int64_t count = 0;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = mask + static_cast<size_t>(y) * width;
    int32_t inRow = 0;
    for (int32_t x = 0; x < width; ++x) inRow += row[x] != 0 ? 1 : 0;
    count += inRow;
    if (count > maxPoints) return false;
  }
  out->rowStart.reserve(static_cast<size_t>(height) + 1);
  out->columns.reserve(static_cast<size_t>(count));
  out->values.reserve(static_cast<size_t>(count));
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
      out->columns.push_back(static_cast<uint16_t>(x));
      out->values.push_back(row[x]);
    }
  }
  out->rowStart.push_back(static_cast<uint32_t>(out->columns.size()));
  out->width = width;
  out->height = height;
  return true;
}
