/*
 * Checks the timed pointer glide, the hiding of an idle pointer, the hit regions and the choice
 * between arrow and hand. The fixture puts a stub in place of the platform pointer and uses a
 * manual clock, so positions and times are exact. The code under test keeps its state in globals:
 * a glide starts at ClientCursorPos and is held in CursorGlide, while CursorIdleTime collects the
 * time without movement. A glide must be started before StepAt, which counts from the start time
 * recorded there.
 */
#include "app/main_window.h"
#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "input/cursor_auto_hide.h"
#include "input/cursor_glide.h"
#include "input/hit_regions.h"
#include "input/pointer_position.h"
#include "input_test_support.h"
#include "platform/cursor.h"
#include "render/viewport.h"
#include "test_support.h"
#include "text/message_state.h"
#include "text/message_window.h"

namespace {

class CursorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input_test::UseInputTestDefaults();
    // Without a viewport, window and picture points are the same, so most glide targets here can
    // be compared with the pointer directly.
    DestroyViewport();
    platform::SetPointerStub(&pointer_);
  }
  void TearDown() override {
    // The stub is a member of the fixture, so it has to be detached before the fixture is
    // destroyed.
    platform::SetPointerStub(nullptr);
    DestroyViewport();
  }
  void StepAt(uint32_t t) { StepCursorGlide(CursorGlide.startTime + t, nullptr); }

  testing_support::ManualClock clock_;
  platform::PointerStub pointer_;
};

TEST_F(CursorTest, GlideMovesByTruncatedFractions) {
  ClientCursorPos = Point32{100, 100};
  ASSERT_EQ(StartCursorGlide(0, 400, 300), 1);
  EXPECT_EQ(CursorGlide.startTime, clock_.Now());
  StepAt(100);  // a third of the way: -33.3 and +100
  // The offset is truncated, not the sum: -33.3 becomes -33 and 100 - 33 is 67, whereas truncating
  // 66.7 would give 66.
  EXPECT_EQ(pointer_.x, 67);
  EXPECT_EQ(pointer_.y, 200);
  EXPECT_EQ(CursorGlide.active, 1);
  StepAt(300);
  EXPECT_EQ(pointer_.x, 0);
  EXPECT_EQ(pointer_.y, 400);
  EXPECT_EQ(CursorGlide.active, 0);
  EXPECT_EQ(PictureCursorPos.y, 400);
}

// No fraction can be formed from a duration of 0, so the first step has to land on the target and
// end the glide even at time 0.
TEST_F(CursorTest, GlideOfNoDurationLandsAtOnce) {
  ClientCursorPos = Point32{5, 5};
  ASSERT_EQ(StartCursorGlide(728, 356, 0), 1);
  StepAt(0);
  EXPECT_EQ(pointer_.x, 728);
  EXPECT_EQ(pointer_.y, 356);
  EXPECT_EQ(CursorGlide.active, 0);
}

TEST_F(CursorTest, GlideSwitchedOffLeavesThePointer) {
  struct Case {
    int32_t dialog, disableCursor;
  };
  // These are the combinations other than dialog 1 with disableCursor 0, the one that allows a
  // glide. A refused start must not show the pointer either.
  for (Case c : {Case{0, 0}, Case{1, 1}, Case{0, 1}}) {
    gSettingsBlock.dialog = c.dialog;
    gSettingsBlock.disableCursor = c.disableCursor;
    CursorVisible = 0;
    EXPECT_EQ(StartCursorGlide(728, 356, 250), 0);
    EXPECT_EQ(CursorGlide.active, 0);
    EXPECT_EQ(CursorVisible, 0);
    StartCursorGlideBack();
    EXPECT_EQ(CursorGlide.active, 0);
  }
}

TEST_F(CursorTest, GlideShowsThePointerAndGlidesBack) {
  CursorVisible = 0;
  ClientCursorPos = Point32{300, 200};
  ASSERT_EQ(StartCursorGlide(728, 356, 250), 1);
  EXPECT_EQ(CursorVisible, 1);
  StepAt(250);
  CursorVisible = 0;
  // Moves the clock on so that the glide back needs a start time of its own to pass.
  clock_.Advance(1000);
  StartCursorGlideBack();
  // Unlike the glide out, the way back leaves a hidden pointer hidden. It runs from the old target
  // to the old start with the same duration.
  EXPECT_EQ(CursorVisible, 0);
  EXPECT_EQ(CursorGlide.targetX, 300);
  EXPECT_EQ(CursorGlide.targetY, 200);
  EXPECT_EQ(CursorGlide.startX, 728);
  EXPECT_EQ(CursorGlide.duration, 250u);
  EXPECT_EQ(CursorGlide.startTime, clock_.Now());
}

TEST_F(CursorTest, GlideTargetGoesThroughTheViewport) {
  // Stretched onto 2560x1440: the picture point doubles (less the half-pixel
  // offset of the corners).
  ASSERT_NE(CreateViewport(kAspectStretch, 2560, 1440, 1280, 720), nullptr);
  ASSERT_EQ(StartCursorGlide(728, 356, 250), 1);
  EXPECT_EQ(CursorGlide.targetX, 1455);
  EXPECT_EQ(CursorGlide.targetY, 711);
  StepAt(250);
  // The round trip is not exact: picture x 728 became window x 1455, which maps back to 727.
  EXPECT_EQ(PictureCursorPos.x, 727);
}

TEST_F(CursorTest, AutoHideAfterTheChosenDelay) {
  struct Case {
    int32_t cursorTime;
    uint32_t delay;
  };
  for (Case c : {Case{0, 5000}, Case{1, 10000}, Case{2, 15000}}) {
    gSettingsBlock.cursorTime = c.cursorTime;
    CursorVisible = 1;
    CursorIdleTime = 0;
    // The idle time must exceed the delay: the two calls add up to exactly 5000 in the first case,
    // and only one more hides the pointer.
    UpdateCursorAutoHide(c.delay - 100, 0);
    UpdateCursorAutoHide(100, 0);
    EXPECT_EQ(CursorVisible, 1) << c.cursorTime;  // exactly the delay: still shown
    UpdateCursorAutoHide(1, 0);
    EXPECT_EQ(CursorVisible, 0) << c.cursorTime;
  }
  // The next movement shows it again.
  ClientCursorPos.x += 1;
  UpdateCursorAutoHide(15, 0);
  EXPECT_EQ(CursorVisible, 1);
  EXPECT_EQ(CursorIdleTime, 0u);
}

TEST_F(CursorTest, AutoHideNeverHides) {
  struct Case {
    int32_t cursorHide, cursorTime;
    Point32 pos;
  };
  // In turn: cursorTime 3, cursorHide 1, a pointer left of the picture, and one on row 720, just
  // below the last row.
  const Case cases[] = {{0, 3, {10, 10}}, {1, 0, {10, 10}}, {0, 0, {-5, 10}}, {0, 0, {10, 720}}};
  for (const Case& c : cases) {
    gSettingsBlock.cursorHide = c.cursorHide;
    gSettingsBlock.cursorTime = c.cursorTime;
    // Both positions are set alike; a difference would count as movement and keep the pointer
    // shown for the wrong reason.
    ClientCursorPos = LastClientCursorPos = c.pos;
    CursorVisible = 1;
    CursorIdleTime = 0;
    for (int i = 0; i < 10; ++i) UpdateCursorAutoHide(10000, 0);
    EXPECT_EQ(CursorVisible, 1) << c.cursorHide << " " << c.cursorTime << " " << c.pos.x;
  }
}

TEST_F(CursorTest, InputKeepsThePointerShown) {
  UpdateCursorAutoHide(4000, 0);
  // The input resets the idle time. Without that the three calls would add up to 12000 instead of
  // starting again at 4000.
  UpdateCursorAutoHide(4000, 1);
  EXPECT_EQ(CursorIdleTime, 0u);
  UpdateCursorAutoHide(4000, 0);
  EXPECT_EQ(CursorVisible, 1);
}

TEST_F(CursorTest, HitRegionsInDrawingOrder) {
  AppendHitRegion(HitRegion{7, 100, 100, 200, 130});
  AppendHitRegion(HitRegion{9, 150, 100, 300, 130});
  struct Case {
    int32_t x, y, id;
  };
  // Right and bottom edges are outside: x 200 belongs to 9 and y 130 to none. Where the regions
  // overlap, as at 160,110, the one appended first wins.
  const Case cases[] = {{100, 100, 7}, {199, 129, 7}, {200, 100, 9}, {160, 110, 7},
                        {299, 110, 9}, {300, 110, -1}, {150, 130, -1}, {99, 110, -1}};
  for (const Case& c : cases) EXPECT_EQ(FindHitRegion(c.x, c.y), c.id) << c.x << "," << c.y;
  ClearHitRegions();
  EXPECT_EQ(FindHitRegion(160, 110), -1);
}

TEST_F(CursorTest, HandOverAGlossaryWord) {
  AppendHitRegion(HitRegion{3, 10, 10, 50, 40});
  PictureCursorPos = Point32{20, 20};
  UpdateCursorForMouse();
  EXPECT_EQ(CursorShape, 1);
  PictureCursorPos = Point32{60, 20};
  UpdateCursorForMouse();
  EXPECT_EQ(CursorShape, 0);
}

TEST_F(CursorTest, ScreensKeepTheArrowOverAGlossaryWord) {
  AppendHitRegion(HitRegion{3, 10, 10, 50, 40});
  PictureCursorPos = Point32{20, 20};
  int32_t* flags[] = {&gMessageState.windowHidden, &gMessageWindowAnimation.animating,
                      &gScreenModeFlags.SaveLoadScreenOpen,
                      &gScreenModeFlags.TransitionActive, &gScreenModeFlags.ConfirmDialogOpen,
                      &gScreenModeFlags.ShortcutMenuOpen, &gScreenModeFlags.SettingsScreenOpen};
  // Each flag is raised alone and lowered again; the return of the hand proves that this flag
  // caused the arrow.
  for (int32_t* flag : flags) {
    *flag = 1;
    UpdateCursorForMouse();
    EXPECT_EQ(CursorShape, 0);
    *flag = 0;
    UpdateCursorForMouse();
    EXPECT_EQ(CursorShape, 1);
  }
}

}  // namespace
