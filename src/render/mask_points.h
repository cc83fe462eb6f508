// Where an 8-bit mask is not zero, as a list of points row by row: a sheet
// of thin streaks is mostly zeros, and drawing through it point by point
// does a fraction of the work of reading every value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Row y's points are [rowStart[y], rowStart[y + 1]): their columns, left to
// right, in `columns` and their values (never 0) in `values`; every value
// of the mask elsewhere is zero.
struct MaskPoints {
  std::vector<uint32_t> rowStart;
  std::vector<uint16_t> columns;
  std::vector<uint8_t> values;
  int32_t width = 0, height = 0;
};

// Finds the points of `mask` (width x height, rows `width` apart, width at
// most 65536). A mask too full for points to pay stops the search: false,
// and `out` empty, when it holds more than `maxPoints` of them.
bool FindMaskPoints(const uint8_t* mask, int32_t width, int32_t height, int64_t maxPoints, MaskPoints* out);

// The first of row y's points at or right of column x: a search without
// branches, since the columns give the processor nothing to predict.
inline uint32_t FirstPointFrom(const MaskPoints& p, int32_t y, int32_t x) {
  const uint32_t lo = p.rowStart[static_cast<size_t>(y)];
  uint32_t n = p.rowStart[static_cast<size_t>(y) + 1] - lo;
  if (n == 0) return lo;
  const uint16_t* base = p.columns.data() + lo;
  while (n > 1) {
    const uint32_t half = n / 2;
    base = base[half - 1] < x ? base + half : base;
    n -= half;
  }
  return static_cast<uint32_t>(base - p.columns.data()) + (*base < x ? 1 : 0);
}
