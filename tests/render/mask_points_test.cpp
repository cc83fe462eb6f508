// The points of a mask: every non-zero value once, row by row, left to right;
// a mask too full for points is refused and leaves nothing behind.
#include "render/mask_points.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

TEST(MaskPoints, HoldEveryNonZeroValueAndFindTheirColumns) {
  std::mt19937 rng(3);
  const struct {
    const char* name;
    int32_t width, height, every;  // a value every `every` on average; 0: none
  } rows[] = {{"no values", 37, 5, 0}, {"sparse", 300, 20, 23}, {"one column", 1, 9, 2}, {"ragged", 19, 7, 3}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<uint8_t> mask(size_t(row.width) * row.height, 0);
    for (uint8_t& v : mask)
      if (row.every > 0 && rng() % row.every == 0) v = uint8_t(1 + rng() % 255);
    MaskPoints points;
    ASSERT_TRUE(FindMaskPoints(mask.data(), row.width, row.height, int64_t(mask.size()), &points));
    ASSERT_EQ(points.rowStart.size(), size_t(row.height) + 1);
    size_t at = 0;
    for (int32_t y = 0; y < row.height; ++y) {
      ASSERT_EQ(points.rowStart[y], at);
      for (int32_t x = 0; x < row.width; ++x) {
        // The first point at or right of x, as a plain scan finds it.
        size_t first = at;
        while (first < points.rowStart[y + 1] && points.columns[first] < x) ++first;
        ASSERT_EQ(FirstPointFrom(points, y, x), first) << x << "," << y;
        if (mask[size_t(y) * row.width + x] == 0) continue;
        ASSERT_LT(at, points.columns.size());
        EXPECT_EQ(points.columns[at], x);
        EXPECT_EQ(points.values[at], mask[size_t(y) * row.width + x]);
        ++at;
      }
      EXPECT_EQ(FirstPointFrom(points, y, row.width), points.rowStart[y + 1]);
    }
    EXPECT_EQ(at, points.columns.size());
  }
}

TEST(MaskPoints, AFullMaskOrABrokenOneIsRefused) {
  std::vector<uint8_t> mask(64 * 4, 9);
  MaskPoints points;
  ASSERT_TRUE(FindMaskPoints(mask.data(), 64, 4, 256, &points));
  EXPECT_FALSE(FindMaskPoints(mask.data(), 64, 4, 255, &points));  // one point too many
  EXPECT_TRUE(points.columns.empty() && points.values.empty() && points.rowStart.empty());
  EXPECT_FALSE(FindMaskPoints(nullptr, 64, 4, 256, &points));
  EXPECT_FALSE(FindMaskPoints(mask.data(), 0, 4, 256, &points));
  std::vector<uint8_t> wide(65537, 0);
  EXPECT_FALSE(FindMaskPoints(wide.data(), 65537, 1, 10, &points));  // columns would not fit
}

}  // namespace
