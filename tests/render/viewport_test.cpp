/*
 * Checks how the 1280x720 picture is fitted to a screen and how pointer positions are mapped
 * between the two. A viewport keeps the corners it draws to and the part of the picture it crops,
 * and both follow from the mode and the screen size. The cycling, resizing and mapping calls take
 * no viewport argument and work on the one created last, so a test has to create it before them.
 * Expected values come from the fitting arithmetic, including the half-pixel shift of the corners.
 */
#include <gtest/gtest.h>

#include "render/viewport.h"

namespace {

struct Corners {
  float l, t, r, b;
};

class ViewportTest : public ::testing::Test {
 protected:
  // The current viewport outlives a test unless it is destroyed, and the shell test starts by
  // mapping a point with none present.
  void TearDown() override { DestroyViewport(); }
  Viewport& Make(int32_t mode, int32_t w, int32_t h) { return *CreateViewport(mode, w, h, 2048, 2048); }
  static Corners Of(const Viewport& v) { return {v.Corners[0].x, v.Corners[0].y, v.Corners[2].x, v.Corners[2].y}; }
};

TEST_F(ViewportTest, NativeScreenIsTheSameInEveryMode) {
  for (int32_t mode = 0; mode < 4; ++mode) {
    Viewport& v = Make(mode, 1280, 720);
    // The shift is half a picture pixel divided by the scale, 640 / 1280 = 0.5 here. Corners run
    // clockwise from the top left.
    EXPECT_FLOAT_EQ(v.Corners[0].x, -0.5f);
    EXPECT_FLOAT_EQ(v.Corners[0].y, -0.5f);
    EXPECT_FLOAT_EQ(v.Corners[1].x, 1279.5f);
    EXPECT_FLOAT_EQ(v.Corners[1].y, -0.5f);
    EXPECT_FLOAT_EQ(v.Corners[2].x, 1279.5f);
    EXPECT_FLOAT_EQ(v.Corners[2].y, 719.5f);
    EXPECT_FLOAT_EQ(v.Corners[3].x, -0.5f);
    EXPECT_FLOAT_EQ(v.Corners[3].y, 719.5f);
    EXPECT_EQ(v.Crop.left, 0);
    EXPECT_EQ(v.Crop.right, 1280);
    EXPECT_EQ(v.Crop.bottom, 720);
    // At the native size the modes all give the same rectangle, and cycling leaves the mode as it
    // is.
    CycleAspectMode();
    EXPECT_EQ(v.Mode, mode);
    Rect32 r = GetViewportScreenRect(v);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 1280);
    EXPECT_EQ(r.bottom, 720);
  }
}

struct FitCase {
  int32_t mode, w, h;
  Rect32 screen;  // the fitted rectangle without the half-pixel shift
  Rect32 crop;
};

TEST_F(ViewportTest, FitsEveryMode) {
  // Mode 1 keeps the proportions with bars: 1920x1200 scales by 1.5 to 1080 rows and leaves 60
  // above and below. Mode 2 fills the screen and crops: the scale 1200 / 720 leaves room for 1152
  // columns, so 64 go at each side. Mode 3 doesn't scale, so 1024 columns put the left edge at
  // (1024 - 1280) / 2 = -128, outside the screen, while the crop stays whole. Mode 0 stretches.
  const FitCase cases[] = {
      {1, 1920, 1200, {0, 60, 1920, 1140}, {0, 0, 1280, 720}},
      {1, 2560, 1080, {320, 0, 2240, 1080}, {0, 0, 1280, 720}},
      {0, 1920, 1200, {0, 0, 1920, 1200}, {0, 0, 1280, 720}},
      {2, 1920, 1200, {0, 0, 1920, 1200}, {64, 0, 1216, 720}},
      {2, 2560, 1080, {0, 0, 2560, 1080}, {0, 90, 1280, 630}},
      {3, 1024, 768, {-128, 24, 1152, 744}, {0, 0, 1280, 720}},
      {3, 1920, 1080, {320, 180, 1600, 900}, {0, 0, 1280, 720}},
  };
  for (const auto& c : cases) {
    Viewport& v = Make(c.mode, c.w, c.h);
    // The shift shrinks as the screen grows: 1920x1200 gives about 0.333 across and 0.3 down.
    const float dx = 640.0f / c.w, dy = 360.0f / c.h;
    EXPECT_FLOAT_EQ(v.Corners[0].x, c.screen.left - dx) << c.mode << " " << c.w;
    EXPECT_FLOAT_EQ(v.Corners[0].y, c.screen.top - dy) << c.mode << " " << c.w;
    EXPECT_FLOAT_EQ(v.Corners[2].x, c.screen.right - dx) << c.mode << " " << c.w;
    EXPECT_FLOAT_EQ(v.Corners[2].y, c.screen.bottom - dy) << c.mode << " " << c.w;
    EXPECT_FLOAT_EQ(v.Corners[1].x, v.Corners[2].x);
    EXPECT_FLOAT_EQ(v.Corners[3].y, v.Corners[2].y);
    EXPECT_EQ(v.Corners[0].z, 0.0f);
    EXPECT_EQ(v.Corners[0].w, 0.0f);
    // The rectangle comes back in whole pixels, with the half-pixel shift taken out again.
    Rect32 r = GetViewportScreenRect(v);
    EXPECT_EQ(r.left, c.screen.left);
    EXPECT_EQ(r.top, c.screen.top);
    EXPECT_EQ(r.right, c.screen.right);
    EXPECT_EQ(r.bottom, c.screen.bottom);
    EXPECT_EQ(v.Crop.left, c.crop.left) << c.mode << " " << c.w;
    EXPECT_EQ(v.Crop.top, c.crop.top);
    EXPECT_EQ(v.Crop.right, c.crop.right);
    EXPECT_EQ(v.Crop.bottom, c.crop.bottom);
  }
}

TEST_F(ViewportTest, FillModeCropsTopAndBottomOnWideScreens) {
  // 1280x540: t = 1, (720 - 540) / 2 = 90 rows off at each end.
  Viewport& w = Make(2, 1280, 540);
  EXPECT_EQ(w.Crop.top, 90);
  EXPECT_EQ(w.Crop.bottom, 630);
  EXPECT_EQ(w.Crop.left, 0);
}

TEST_F(ViewportTest, CycleOnSixteenByNineTogglesStretchAndNoScaling) {
  Viewport& v = Make(0, 1920, 1080);
  CycleAspectMode();
  EXPECT_EQ(v.Mode, 3);
  CycleAspectMode();
  EXPECT_EQ(v.Mode, 0);
  // Bars and cropping would look the same as stretching at 16:9, so the cycle passes over modes 1
  // and 2. Mode 1 is set by hand to show that the cycle leaves it for 3.
  v.Mode = 1;
  CycleAspectMode();
  EXPECT_EQ(v.Mode, 3);
}

TEST_F(ViewportTest, CycleOnSixteenByTenStepsThroughAll) {
  Viewport& v = Make(0, 1920, 1200);
  const int32_t expected[] = {1, 2, 3, 0};
  for (int32_t e : expected) {
    CycleAspectMode();
    EXPECT_EQ(v.Mode, e);
  }
  // Back in mode 0 the top edge is 0 - 360 / 1200. Unscaled mode would have left it at 240 less
  // the shift, so the cycle has to refit the corners along with the mode.
  EXPECT_FLOAT_EQ(v.Corners[0].y, -0.3f);
}

TEST_F(ViewportTest, PointerMappingOnTheNativeScreen) {
  Make(0, 1280, 720);
  // The mapping lands one pixel short of the input: 640 + 0.5 - 0.75 = 639.75 truncates to 639. At
  // 0 the result is -0.25, which truncates to 0 and not to -1.
  struct { int32_t x, y, px, py; } cases[] = {{640, 360, 639, 359}, {0, 0, 0, 0}, {1279, 719, 1278, 718}, {1, 1, 0, 0}};
  for (const auto& c : cases) {
    int32_t x = c.x, y = c.y;
    ScreenToInternal(&x, &y);
    EXPECT_EQ(x, c.px) << c.x;
    EXPECT_EQ(y, c.py) << c.y;
  }
  int32_t x = 640, y = 360;
  InternalToScreen(&x, &y);
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 359);
}

TEST_F(ViewportTest, PointerMappingKeepsTheCornerOffset) {
  // Bars of 60 rows: the top of the picture is at screen row 60. The scale
  // is 1.5: (960 + 1/3 - 0.75) / 1.5 truncates to 639.
  Make(1, 1920, 1200);
  int32_t x = 960, y = 60;
  ScreenToInternal(&x, &y);
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 0);
  x = 0, y = 10;  // on the bar
  ScreenToInternal(&x, &y);
  // Positions on the bar come out negative rather than clamped to the picture, so a caller can
  // tell that the pointer is outside.
  EXPECT_LT(y, 0);
  x = 640, y = 360;
  InternalToScreen(&x, &y);
  // The way back is 640 * 1.5 less a third, 959.67, cut to 959; for the row, 540 + 60 - 0.3 is cut
  // to 599.
  EXPECT_EQ(x, 959);
  EXPECT_EQ(y, 599);
  // Fill mode: the crop's left edge is added back.
  Make(2, 1920, 1200);
  x = 0, y = 0;
  ScreenToInternal(&x, &y);
  EXPECT_EQ(x, 64);
  EXPECT_EQ(y, 0);
  x = 64, y = 0;
  InternalToScreen(&x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

TEST_F(ViewportTest, ShellEntryPoints) {
  Point32 p{640, 360};
  MapClientPointToPicture(&p);  // no viewport: unchanged
  EXPECT_EQ(p.x, 640);
  // Without a viewport the size is ignored, and the one created next uses its own.
  SetViewportScreenSize(100, 100);
  Viewport& v = Make(1, 1280, 720);
  SetViewportScreenSize(1920, 1200);
  // The existing viewport is refitted in place and keeps its mode, so v stays usable after the
  // resize.
  EXPECT_EQ(v.ScreenWidth, 1920);
  EXPECT_FLOAT_EQ(v.Corners[0].y, 60.0f - 0.3f);
  p = {962, 60};
  MapClientPointToPicture(&p);
  EXPECT_EQ(p.x, 641);
  EXPECT_EQ(p.y, 0);
  SetViewportScreenSize(0, 0);  // a minimised window must not crash the mapping
  p = {5, 5};
  MapClientPointToPicture(&p);
}

}  // namespace
