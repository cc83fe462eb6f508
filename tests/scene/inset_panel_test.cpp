// The inset panel: its instructions, its pan and eased move with the fade,
// and its drawing into the composed scene.
#include <gtest/gtest.h>

#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/surface_roles.h"
#include "platform/clock.h"
#include "scene/overlays.h"
#include "scene_script_fixture.h"
#include "tests/support/test_support.h"

namespace {

using InsetPanelTest = SceneScriptTest;
using render_test::GetPixel;

// Holds 0x30 in bits 16 to 23 and 0x01 in the low byte, so the fade test can measure the dimming
// on the strong red and see the weak blue vanish.
constexpr uint32_t kPictureColour = 0x302001;

// The top byte is masked off because the comparisons concern the colour alone, whatever that byte
// holds after a draw.
uint32_t Colour(int32_t slot, int32_t x, int32_t y) { return GetPixel(slot, x, y) & 0xFFFFFF; }

TEST_F(InsetPanelTest, MovesEasedAndItsFadeOutHidesItWhenTheFadeEnds) {
  testing_support::ManualClock clock;
  WriteImageArchive("pan.vip", {{"pan.vip", Picture(200, 100)}, {"pan.msk", Mask(200, 100)}});
  ASSERT_EQ(CreateSurfaceSlot(ScreenSlotB, 1280, 720), 1);
  // Ease-out (1) over 1000 ms, faded out over 500 ms.
  Start("s", {"INSET 100, 50, 0, 0, \"pan\"", "INSET-MOVE 300, 50, 1000, 1, 1, -1, 500", "YIELD"});
  // The message window is shown before the step, so that Hidden() afterwards can be put down to
  // the instructions just run.
  ShowWindow();
  Step(clock.Now());
  InsetPanel& p = gInsetPanel;
  ASSERT_EQ(p.shown, 1);
  EXPECT_EQ(gScreenModeFlags.insetPanelMoving, 1);
  EXPECT_TRUE(Hidden());
  // Ease-out covers 1 - (1 - t)² of the 200 pixels and truncates: at 250 ms that is 0.4375 x 200 =
  // 87.5, so left is 187; at 499 ms it is 249. At 500 ms the panel stands at 250, three quarters
  // of the way, yet is hidden because the shorter fade is over.
  const struct {
    uint32_t at;
    int32_t left, shown;
  } rows[] = {
      {250, 100 + static_cast<int32_t>((1 - 0.75 * 0.75) * 200), 1},
      {499, 100 + static_cast<int32_t>((1 - 0.501 * 0.501) * 200), 1},
      {500, 250, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.at);
    // Times are counted from the start the instruction recorded, so the rows do not depend on the
    // clock's own origin.
    clock.Set(p.moveStart + row.at);
    StepInsetPanel();
    EXPECT_EQ(p.dst.left, row.left);
    EXPECT_EQ(p.dst.right, row.left + 200);
    // Shown is read only after both the step and the draw, so a row describes the state at the end
    // of a whole tick.
    DrawInsetPanel(ScreenSlotB);
    EXPECT_EQ(p.shown, row.shown);
  }
  // The end of the fade also ends the wait for the move, although 500 of its 1000 ms are still to
  // run.
  EXPECT_EQ(gScreenModeFlags.insetPanelMoving, 0);
}

TEST_F(InsetPanelTest, FadeInDimsItsMaskByTheShareOfTheFade) {
  testing_support::ManualClock clock;
  WriteImageArchive("pan.vip", {{"pan.vip", Picture(20, 10)}, {"pan.msk", Mask(20, 10)}});
  ASSERT_EQ(CreateSurfaceSlot(ScreenSlotB, 1280, 720), 1);
  Start("s", {"INSET 0, 0, 0, 0, \"pan\"", "INSET-MOVE 0, 0, 1000, 0, 1, 1, 1000", "YIELD"});
  Step(clock.Now());
  // Half of the 1000 ms fade. No StepInsetPanel comes between this and the draw, so the drawing
  // takes its alpha from the clock itself.
  clock.Set(gInsetPanel.moveStart + 500);
  DrawInsetPanel(ScreenSlotB);
  // alpha trunc(0.5 x 255) = 127 dims the mask to 127 x 255 >> 8 = 126.
  const uint32_t blue = GetPixel(ScreenSlotB, 5, 5) & 0xFF, red = (GetPixel(ScreenSlotB, 5, 5) >> 16) & 0xFF;
  // Red comes to 48 x 126 / 255 = 23 after truncation; the tolerance of 1 leaves room for the
  // rounding of the blend.
  EXPECT_NEAR(static_cast<int>(red), 0x30 * 126 / 255, 1);
  EXPECT_LE(blue, 1u);
  EXPECT_EQ(gInsetMask.data[0], 0xFF);  // restored after the drawing
}

// The pan moves the source rectangle linearly and keeps its 50 x 40 size: a quarter of 400 ms
// gives left 100 / 4 = 25, top 60 / 4 = 15 and right 25 + 50 = 75. At the end, bottom is 60 + 40 =
// 100, exactly the picture's height.
TEST_F(InsetPanelTest, PanShowsAnotherPartAndEndsItsHold) {
  testing_support::ManualClock clock;
  WriteImageArchive("pan.vip", {{"pan.vip", Picture(200, 100)}, {"pan.msk", Mask(200, 100)}});
  Start("s", {"INSET 0, 0, 0, 0, \"pan\"", "INSET-FRAME 0, 0, 50, 40", "INSET-PAN 100, 60, 400", "YIELD"});
  Step(clock.Now());
  InsetPanel& p = gInsetPanel;
  EXPECT_EQ(gScreenModeFlags.insetPanelPanning, 1);
  clock.Set(p.panStart + 100);
  StepInsetPanel();
  EXPECT_EQ(p.src.left, 25);
  EXPECT_EQ(p.src.top, 15);
  EXPECT_EQ(p.src.right, 75);
  clock.Set(p.panStart + 400);
  StepInsetPanel();
  EXPECT_EQ(p.src.left, 100);
  EXPECT_EQ(p.src.bottom, 100);
  EXPECT_EQ(gScreenModeFlags.insetPanelPanning, 0);
}

TEST_F(InsetPanelTest, AHiddenPanelHoldsNothing) {
  // Both waits are set by hand without a panel being shown; the step has to drop them, or a script
  // waiting on them would have nothing to end its wait.
  gScreenModeFlags.insetPanelMoving = gScreenModeFlags.insetPanelPanning = 1;
  StepInsetPanel();
  EXPECT_EQ(gScreenModeFlags.insetPanelMoving, 0);
  EXPECT_EQ(gScreenModeFlags.insetPanelPanning, 0);
}

TEST_F(InsetPanelTest, ShortenModeTwoWhileSkippingStillMovesAndArrivesAtTheNextStep) {
  testing_support::ManualClock clock;
  WriteImageArchive("pan.vip", {{"pan.vip", Picture(20, 10)}, {"pan.msk", Mask(20, 10)}});
  const struct {
    int32_t mode;
    uint32_t duration;
  } rows[] = {{0, 333}, {1, 1000}, {2, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.mode);
    ResetScene();
    gSettingsBlock.effectSkip = 1;
    Start("s", {"INSET 0, 0, 0, 0, \"pan\"", "INSET-MOVE 90, 0, 1000, 0, " + std::to_string(row.mode) + ", 0, 0",
                "YIELD"});
    Step(clock.Now());
    EXPECT_EQ(gInsetPanel.moveDuration, row.duration);
    // Even a duration of zero counts as a running move until the next StepInsetPanel.
    EXPECT_EQ(gScreenModeFlags.insetPanelMoving, 1);
  }
  // Steps the panel of the last row, so mode 2 must stay last in the table. The clock has not
  // moved since the start, and a move of zero length still arrives at 90.
  StepInsetPanel();
  EXPECT_EQ(gInsetPanel.dst.left, 90);
  EXPECT_EQ(gScreenModeFlags.insetPanelMoving, 0);
}

TEST_F(InsetPanelTest, FrameBeyondThePictureIsRefusedAndHidesThePanel) {
  WriteImageArchive("pan.vip", {{"pan.vip", Picture(200, 100)}, {"pan.msk", Mask(200, 100)}});
  testing_support::MessageCapture capture;
  // Columns 20 to 120 fit the 200 wide picture, while 150 + 60 = 210 does not. INSET-SHOW brings
  // the panel back so that the negative left edge can be seen to hide it again.
  Start("s", {"INSET 0, 0, 0, 0, \"pan\"", "INSET-FRAME 20, 10, 100, 50", "YIELD", "INSET-FRAME 150, 0, 60, 50",
              "YIELD", "INSET-SHOW 1", "INSET-FRAME -1, 0, 10, 10", "YIELD"});
  Step();
  EXPECT_EQ(gInsetPanel.src.left, 20);
  // The destination takes the size of the frame: 0 + 100, not the picture's 200.
  EXPECT_EQ(gInsetPanel.dst.right, 100);
  EXPECT_EQ(gInsetPanel.shown, 1);
  EXPECT_TRUE(capture.messages().empty());
  Step();
  ASSERT_EQ(capture.messages().size(), 1u);
  EXPECT_NE(capture.messages()[0].text.find("[s]"), std::string::npos);
  EXPECT_EQ(gInsetPanel.shown, 0);
  Step();
  EXPECT_EQ(capture.messages().size(), 2u);
  EXPECT_EQ(gInsetPanel.shown, 0);
}

TEST_F(InsetPanelTest, DrawnInTheSceneAtItsPlaceCopiedWithoutAMask) {
  WriteImageArchive("pan.vip", {{"pan.vip", Picture(30, 20)}, {"pan.msk", Mask(30, 20)}});
  ASSERT_EQ(CreateSurfaceSlot(ScreenSlotB, 1280, 720), 1);
  Start("s", {"INSET 1270, 700, 0, 0, \"pan\"", "YIELD"});
  Step();
  // From x = 1270 just 10 of the 30 columns lie on the 1280 wide screen, and the 20 rows end
  // exactly at the bottom edge.
  DrawInsetPanel(ScreenSlotB);  // cut at the screen's edges
  EXPECT_EQ(Colour(ScreenSlotB, 1279, 719), kPictureColour);
  EXPECT_EQ(Colour(ScreenSlotB, 1269, 719), 0u);
  // Without a mask the drawing falls back to a plain copy. The new rectangle lies inside the
  // screen, so its exclusive right edge can be checked: column 29 is painted, column 30 is not.
  FreeOverlayMaskBlock(&gInsetMask);
  gInsetPanel.dst = Rect32{0, 0, 30, 20};
  DrawInsetPanel(ScreenSlotB);
  EXPECT_EQ(Colour(ScreenSlotB, 29, 19), kPictureColour);
  EXPECT_EQ(Colour(ScreenSlotB, 30, 19), 0u);
}

TEST_F(InsetPanelTest, PictureOrMaskThatCannotBeHadIsFatal) {
  WriteImageArchive("pan.vip", {{"pan.vip", Picture(30, 20)}, {"bad.vip", Picture(30, 20)}, {"bad.msk", Mask(3, 2)}});
  // One picture is absent, one has a mask of 3 x 2 for a picture of 30 x 20, and one has a name of
  // 16 characters, which the box must still give in full.
  const struct {
    const char* name;
    const char* file;
  } rows[] = {{"gone", "gone.vip"}, {"bad", "bad.msk"}, {"a_name_sixteen__", "a_name_sixteen__.vip"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ResetScene();
    testing_support::MessageCapture boxes;
    Start("s", {std::string("INSET 0, 0, 0, 0, \"") + row.name + "\"", "VAR 1, 20, 0, 1", "YIELD"});
    Step();
    // The VAR after the INSET did not run, so the script stopped at the failing instruction.
    EXPECT_FALSE(WentOn());
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_NE(boxes.messages()[0].text.find(row.file), std::string::npos);
    EXPECT_EQ(gInsetPanel.shown, 0);
  }
}

}  // namespace
