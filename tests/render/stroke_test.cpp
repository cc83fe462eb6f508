// Lines and circle outlines: the pen's pixels take the colour, the rest
// keeps its own, at every depth and cut at the surface's edges.
#include "render/stroke.h"

#include <gtest/gtest.h>

#include <cmath>

#include "render/pixel_format.h"
#include "render_fixture.h"

namespace {

using render_test::GetPixel;

constexpr int32_t kSlot = 3;
constexpr int32_t kW = 40, kH = 30;
constexpr uint32_t kGreen = 0x0000E100;  // 0x00BBGGRR

// The value of a stored pixel depends on the depth, so the expected one is converted with the
// current device's format. Call it only after SetUp has made the device.
uint32_t GreenPixel() { return ColourWordToPixel(gRendererState.Pixel, kGreen); }

int32_t CountColoured(uint32_t pixel) {
  int32_t n = 0;
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) n += GetPixel(kSlot, x, y) == pixel;
  return n;
}

class StrokeTest : public testing::TestWithParam<int32_t> {
 protected:
  // The device comes first because the slot is made at its depth. If the slot cannot be made, the
  // failed assertion keeps the test body from running.
  void SetUp() override {
    render_test::SetUpDevice(GetParam());
    ASSERT_EQ(CreateSurfaceSlot(kSlot, kW, kH), 1);
  }
  void TearDown() override { render_test::TearDownDevice(); }
};

// A pen of width 2 covers the row or column given and the one before it: y = 10 colours rows 9 and
// 10, x = 25 columns 24 and 25.
TEST_P(StrokeTest, LinesCoverTwoRowsOrColumnsAndAreCutAtTheEdges) {
  // A line past both edges, as the markers' crosshair is drawn.
  ASSERT_EQ(DrawStrokeLine(kSlot, -50, 10, 1280, 10, 2, kGreen), 1);
  ASSERT_EQ(DrawStrokeLine(kSlot, 25, 0, 25, 720, 2, kGreen), 1);
  for (int32_t x = 0; x < kW; ++x) {
    SCOPED_TRACE(x);
    EXPECT_EQ(GetPixel(kSlot, x, 9), GreenPixel());
    EXPECT_EQ(GetPixel(kSlot, x, 10), GreenPixel());
    if (x != 24 && x != 25) {
      EXPECT_EQ(GetPixel(kSlot, x, 8), 0u);
      EXPECT_EQ(GetPixel(kSlot, x, 11), 0u);
    }
  }
  for (int32_t y = 0; y < kH; ++y) {
    SCOPED_TRACE(y);
    EXPECT_EQ(GetPixel(kSlot, 24, y), GreenPixel());
    EXPECT_EQ(GetPixel(kSlot, 25, y), GreenPixel());
  }
  // The two lines share a 2 x 2 square, which must count once: 80 + 60 - 4 = 136.
  EXPECT_EQ(CountColoured(GreenPixel()), 2 * kW + 2 * kH - 4);
}

TEST_P(StrokeTest, DiagonalLineRunsThroughBothEnds) {
  ASSERT_EQ(DrawStrokeLine(kSlot, 5, 5, 15, 15, 2, kGreen), 1);
  for (int32_t i = 5; i <= 15; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(GetPixel(kSlot, i, i), GreenPixel());
  }
  EXPECT_EQ(GetPixel(kSlot, 15, 5), 0u);
  EXPECT_EQ(GetPixel(kSlot, 17, 17), 0u);
}

// A pen of width 2 on radius 10 reaches from 9 to 11, and no pixel outside that may be coloured.
// Only those from 9.4 to 10.6 must be; nearer the rims, rounding may go either way.
TEST_P(StrokeTest, CircleOutlineLiesAtItsRadiusAndIsCut) {
  // Centred near the right edge: half of it falls off the surface.
  ASSERT_EQ(DrawStrokeCircle(kSlot, 35, 15, 10.0, 2, kGreen), 1);
  int32_t coloured = 0;
  for (int32_t y = 0; y < kH; ++y) {
    for (int32_t x = 0; x < kW; ++x) {
      const double d = std::hypot(x - 35, y - 15);
      const bool on = GetPixel(kSlot, x, y) == GreenPixel();
      coloured += on;
      if (on) {
        EXPECT_TRUE(d >= 9.0 && d < 11.0) << x << "," << y;
      }
      if (d >= 9.4 && d <= 10.6) {
        EXPECT_TRUE(on) << x << "," << y;
      }
    }
  }
  EXPECT_GT(coloured, 20);
}

// SetUp makes only kSlot, so the slot after it has no surface and both calls return 0.
TEST_P(StrokeTest, NothingWithoutASurface) {
  EXPECT_EQ(DrawStrokeLine(kSlot + 1, 0, 0, 5, 5, 2, kGreen), 0);
  EXPECT_EQ(DrawStrokeCircle(kSlot + 1, 0, 0, 5, 2, kGreen), 0);
}

INSTANTIATE_TEST_SUITE_P(Depths, StrokeTest, testing::Values(16, 24, 32));

}  // namespace
