// The point markers: the crosshair and its ring while gliding and still,
// their instructions and the frame's step.
#include "scene/point_markers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/surface_roles.h"
#include "render/pixel_format.h"
#include "scene_script_fixture.h"

namespace {

using PointMarkers = SceneScriptTest;
using render_test::GetPixel;

// The word has its green byte in the middle, 0xE1 = 225. It is converted to the renderer's own
// pixel format, since the surface is compared pixel for pixel.
uint32_t Green() { return ColourWordToPixel(gRendererState.Pixel, 0x0000E100); }
bool IsGreen(int32_t x, int32_t y) { return GetPixel(FrameSlot, x, y) == Green(); }

// Adds the frame surface for the tests that draw; the test of the table alone does without it.
class PointMarkersDrawn : public PointMarkers {
 protected:
  void SetUp() override {
    PointMarkers::SetUp();
    ASSERT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
  }
};

TEST_F(PointMarkersDrawn, AMarkerGlidingFromItsHomeIsHalfWayAfter100MsWithItsRingOnTheTarget) {
  Start("s", {"MARKER 0, 400, 300", "MARKER-RING 0, 800, 300", "YIELD"});
  Step();
  PointMarker& m = gPointMarkers[0];
  ASSERT_EQ(m.shown, 1);
  EXPECT_EQ(m.ring, 1);
  // The tween is advanced by hand, so the time is exact. The move lasts 200 ms, so 100 ms give a
  // share of 0.5 and x = 400 + 400 x 0.5 = 600.
  AdvanceTween(&m.move, 100);
  ASSERT_EQ(DrawPointMarker(0), 1);
  // The crosshair through (600, 300): rows 299 and 300, columns 599 and 600.
  for (const int32_t x : {0, 300, 1279}) EXPECT_TRUE(IsGreen(x, 299) && IsGreen(x, 300)) << x;
  for (const int32_t y : {0, 150, 719}) EXPECT_TRUE(IsGreen(599, y) && IsGreen(600, y)) << y;
  // On the target's column but off the ring: the crosshair has not arrived there yet, though the
  // ring already surrounds it.
  EXPECT_FALSE(IsGreen(800, 100));
  // The ring: radius trunc(220 - 110 x 0.5) = 165 around the target.
  for (const int32_t degrees : {30, 100, 200, 290}) {
    const double a = degrees * 3.14159265358979 / 180;
    const int32_t x = 800 + static_cast<int32_t>(std::lround(165 * std::cos(a)));
    const int32_t y = 300 + static_cast<int32_t>(std::lround(165 * std::sin(a)));
    EXPECT_TRUE(IsGreen(x, y)) << degrees;
  }
  // About 150 from the centre, within the radius of 165 and off the crosshair's rows: the ring is
  // an outline, not a disc.
  EXPECT_FALSE(IsGreen(800 + 150, 300 + 10));
}

TEST_F(PointMarkersDrawn, AStillRingHasItsSecondCircleAndFourSpokes) {
  Start("s", {"MARKER 1, 640, 360", "MARKER-RING 1, 640, 360", "YIELD"});
  Step();
  // At the full 200 ms the move ends and the radius is 220 - 110 = 110.
  AdvanceTween(&gPointMarkers[1].move, 200);
  EXPECT_EQ(gPointMarkers[1].move.active, 0);
  ASSERT_EQ(DrawPointMarker(1), 1);
  // Both circles at 30 degrees: radius 110 and 1.07 x 110.
  EXPECT_TRUE(IsGreen(640 + 95, 360 + 55));
  EXPECT_TRUE(IsGreen(640 + 102, 360 + 59));
  // About 114 from the centre, between the circles of 110 and 117.7, so the gap between them stays
  // open.
  EXPECT_FALSE(IsGreen(640 + 99, 360 + 57));
  // The spoke at 45 degrees runs from 0.85 r to 1.15 r along the diagonal.
  for (const double share : {0.9, 1.0, 1.1}) {
    // The share is measured along the diagonal, so each axis gets it times the root of 0.5: 0.9 x
    // 110 gives 70, 1.0 gives 77, 1.1 gives 85.
    const int32_t d = static_cast<int32_t>(share * 110 * std::sqrt(0.5));
    EXPECT_TRUE(IsGreen(640 + d, 360 + d)) << share;
  }
  // About 71 from the centre, short of the spoke's inner end at 93.5.
  EXPECT_FALSE(IsGreen(640 + 50, 360 + 50));
}

TEST_F(PointMarkersDrawn, TheFrameStepDrawsThenAdvancesAndHideClearsTheMarker) {
  Start("s", {"MARKER 2, 100, 100", "MARKER-MOVE 2, 300, 100", "YIELD", "MARKER-HIDE 2", "YIELD"});
  Step();
  EXPECT_EQ(DrawPointMarkers(150), 1);
  EXPECT_TRUE(IsGreen(100, 50));  // drawn before the move advanced
  EXPECT_EQ(gPointMarkers[2].move.value, 150u);
  EXPECT_EQ(gPointMarkers[2].ring, 0);
  // Hiding also empties the tween, including its total, so no half-done move is left; the next
  // step then has nothing to draw and returns 0.
  Step();
  const PointMarker& m = gPointMarkers[2];
  EXPECT_EQ(m.shown, 0);
  EXPECT_EQ(m.move.active, 0);
  EXPECT_EQ(m.move.total, 0u);
  EXPECT_EQ(DrawPointMarkers(15), 0);
}

TEST_F(PointMarkers, MarkersStartHiddenAtTheirHomeAndIndexesOutsideTheTableArePassedOver) {
  for (const PointMarker& m : gPointMarkers) {
    EXPECT_EQ(m.shown, 0);
    EXPECT_EQ(m.x, 400);
    EXPECT_EQ(m.y, 300);
  }
  // Indexes on both sides of the table, spread over the four instructions; none may stop the
  // script or show a marker.
  Start("s", {"MARKER 6, 1, 1", "MARKER-MOVE -1, 1, 1", "MARKER-RING 9, 1, 1", "MARKER-HIDE 6", "VAR 1, 20, 0, 1",
              "YIELD"});
  Step();
  EXPECT_TRUE(WentOn());
  for (const PointMarker& m : gPointMarkers) EXPECT_EQ(m.shown, 0);
}

}  // namespace
