#include <gtest/gtest.h>

#include <vector>

#include "render/mask_ops.h"

namespace {

TEST(MaskOps, DilationSpreadsOverTheNeighboursWithoutWrapping) {
  // A 4x3 buffer; the glyph pixel sits at the left edge of row 1.
  std::vector<uint8_t> target(12, 0);
  const uint8_t glyph[4] = {64, 0, 0, 0};
  ASSERT_EQ(DilateMask(target.data(), 4, 3, 4, glyph, 1, 1), 1);
  const std::vector<uint8_t> expected = {255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0};
  EXPECT_EQ(target, expected);
  // Level 10 gives 40 and keeps larger values; rows past the buffer and
  // columns past a row's end are skipped.
  std::vector<uint8_t> t2(12, 0);
  t2[3] = 100;
  const uint8_t glyph2[8] = {0, 0, 0, 0, 10, 0, 0, 0};  // 1 wide, 2 high, rows of 4 bytes
  ASSERT_EQ(DilateMask(t2.data(), 4, 3, 3 + 4, glyph2, 1, 2), 1);
  // glyph row 0 (level 0) on row 1 draws nothing; row 1 on row 2 at column 3
  const std::vector<uint8_t> expected2 = {0, 0, 0, 100, 0, 0, 40, 40, 0, 0, 40, 40};
  EXPECT_EQ(t2, expected2);
}

TEST(MaskOps, DimmingSavesAndRestoreForgets) {
  std::vector<uint8_t> buffer(8 * 4, 200);
  const std::vector<uint8_t> original = buffer;
  struct Row {
    const char* name;
    int32_t factor;
    uint8_t expected;
  };
  const Row rows[] = {{"half", 128, 100}, {"above 256 is 256", 1000, 200}, {"negative is 0", -5, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    DimmedRect d{};
    ASSERT_EQ(SaveAndDimRect({6, 2, 12, 9}, &d, row.factor, buffer.data(), 8, 4), &d);
    EXPECT_EQ(d.Right, 8);  // clipped to the buffer
    EXPECT_EQ(d.Bottom, 4);
    EXPECT_EQ(buffer[3 * 8 + 7], row.expected);
    EXPECT_EQ(buffer[3 * 8 + 5], 200);
    EXPECT_EQ(RestoreDimmedRect(&d), 1);
    EXPECT_EQ(buffer, original);
    buffer[3 * 8 + 7] = 1;
    EXPECT_EQ(RestoreDimmedRect(&d), 0);  // forgotten: a second restore does nothing
    EXPECT_EQ(buffer[3 * 8 + 7], 1);
    buffer = original;
  }
  DimmedRect none{};
  EXPECT_EQ(SaveAndDimRect({0, 0, 4, 4}, &none, 128, nullptr, 8, 4), &none);
  EXPECT_EQ(RestoreDimmedRect(&none), 0);
  DimmedRect outside{};
  SaveAndDimRect({9, 0, 12, 4}, &outside, 128, buffer.data(), 8, 4);
  EXPECT_EQ(RestoreDimmedRect(&outside), 0);
  EXPECT_EQ(buffer, original);
}

TEST(MaskOps, GradientDimmingRunsAcrossTheColumns) {
  std::vector<uint8_t> buffer(400 * 2, 255);
  DimmedRect d{};
  SaveAndDimRectGradient({0, 0, 400, 2}, &d, 255, buffer.data(), 400, 2, 0, 64);
  EXPECT_EQ(buffer[0], (64 * 255) >> 8);
  EXPECT_EQ(buffer[399], (254 * 255) >> 8);
  EXPECT_EQ(buffer[400 + 399], (254 * 255) >> 8);
  RestoreDimmedRect(&d);
  SaveAndDimRectGradient({0, 0, 400, 1}, &d, 64, buffer.data(), 400, 2, 1, 256);  // right to left
  EXPECT_EQ(buffer[0], (255 * 255) >> 8);
  EXPECT_EQ(buffer[399], (64 * 255) >> 8);
  RestoreDimmedRect(&d);
  SaveAndDimRectGradient({0, 0, 400, 1}, &d, 300, buffer.data(), 400, 2, 0, 256);  // 300 counts as 256
  EXPECT_EQ(buffer[0], (255 * 255) >> 8);                                          // 256 used as 255
  RestoreDimmedRect(&d);
  SaveAndDimRectGradient({0, 0, 400, 1}, &d, 200, buffer.data(), 400, 2, 5, 100);
  EXPECT_EQ(buffer[0], (100 * 255) >> 8);
  EXPECT_EQ(buffer[399], (100 * 255) >> 8);
  EXPECT_EQ(RestoreDimmedRect(&d), 1);
}

}  // namespace
