/*
 * Checks how one call of DispatchInput turns the keyboard, controller and mouse records into mouse
 * mode, cursor positions, the skip-key state and a result saying whether input happened. The tests
 * write the records directly, take the pointer from a stub and the time from a manual clock, so no
 * device is involved. Mouse mode, the mouse record and the cursor positions are globals that
 * outlive a dispatch, so cases have to set up what they depend on.
 */
#include "input/input_dispatcher.h"

#include "core/settings_block.h"
#include "input/cursor_glide.h"
#include "input/pointer_position.h"
#include "input_test_support.h"
#include "platform/cursor.h"
#include "render/viewport.h"
#include "script/script_links.h"
#include "test_support.h"

namespace {

class DispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input_test::UseInputTestDefaults();
    DestroyViewport();
    platform::SetPointerStub(&pointer_);
  }
  void TearDown() override {
    // The stub is a member of the fixture, so it is unhooked before it is destroyed; otherwise the
    // platform code would keep a dangling pointer.
    platform::SetPointerStub(nullptr);
    DestroyViewport();
  }
  int32_t Dispatch() {
    // No case expects -1, so a dispatch that fails to write the skip state shows up.
    int32_t skip = -1;
    int32_t happened = DispatchInput(&keyboard_, &joystick_, clock_.Now(), &skip);
    skipHeld_ = skip;
    return happened;
  }
  // A fresh press is in both pressed and down, as a real sample reports it.
  void PressKey() { keyboard_.pressed = keyboard_.down = 1u << 4; }
  void ClearRecords() {
    keyboard_ = {};
    joystick_ = {};
    // The mouse record is a global, unlike the other two. MouseMode is left alone, so a test sets
    // it separately.
    MouseState = {};
  }

  testing_support::ManualClock clock_;
  platform::PointerStub pointer_;
  KeyboardStateRecord keyboard_;
  JoystickStateRecord joystick_;
  int32_t skipHeld_ = -1;
};

// A movement of 2 on an axis is still ignored and 3 in either direction switches. The case {1, 2,
// 2} shows that small amounts are not added together: their sum of 5 would pass the limit.
TEST_F(DispatcherTest, SmallMovementsDoNotSwitchToMouseMode) {
  struct Case {
    int32_t dx, dy, wheel;
    uint16_t pressed;
    int32_t mouseMode;
  };
  const Case cases[] = {{2, 0, 0, 0, 0},  {0, -2, 0, 0, 0}, {1, 2, 2, 0, 0}, {3, 0, 0, 0, 1},
                        {0, -3, 0, 0, 1}, {0, 0, 120, 0, 1}, {0, 0, 0, 1, 1}, {0, 0, 0, 8, 1}};
  for (const Case& c : cases) {
    MouseMode = 0;
    ClearRecords();
    MouseState.dx = c.dx;
    MouseState.dy = c.dy;
    MouseState.wheel = c.wheel;
    MouseState.pressed = c.pressed;
    Dispatch();
    EXPECT_EQ(MouseMode, c.mouseMode) << c.dx << " " << c.dy << " " << c.wheel << " " << c.pressed;
    EXPECT_EQ(gInputLink.MouseMode, c.mouseMode);
  }
}

TEST_F(DispatcherTest, KeyOrButtonPressLeavesMouseMode) {
  MouseMode = 1;
  PressKey();
  Dispatch();
  EXPECT_EQ(MouseMode, 0);
  MouseMode = 1;
  ClearRecords();
  joystick_.pressed = 1u << 5;
  Dispatch();
  EXPECT_EQ(MouseMode, 0);
  // A held key without a new press keeps mouse mode.
  MouseMode = 1;
  ClearRecords();
  keyboard_.down = 1u << 0;
  Dispatch();
  EXPECT_EQ(MouseMode, 1);
}

TEST_F(DispatcherTest, ClickInTheSamePassAsAKeyWins) {
  // The key alone would leave mouse mode and the click alone would enter it, so the mouse must
  // have the last word.
  PressKey();
  MouseState.pressed = MouseState.down = 1;
  pointer_.x = 100;
  pointer_.y = 100;
  EXPECT_EQ(Dispatch(), 1);
  EXPECT_EQ(MouseMode, 1);
}

TEST_F(DispatcherTest, SkipKeyHeld) {
  struct Case {
    uint32_t keys, pad;
    int32_t held;
  };
  // The state comes from held keys, not press edges. Bits 6 and 7 are the two Ctrl keys; the
  // fourth case sets other bits on both devices and must not count.
  const Case cases[] = {{1u << 6, 0, 1}, {1u << 7, 0, 1}, {0, 1u << 13, 1}, {1u << 4, 1u << 12, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    ClearRecords();
    keyboard_.down = c.keys;
    joystick_.down = c.pad;
    Dispatch();
    EXPECT_EQ(skipHeld_, c.held) << c.keys << " " << c.pad;
  }
}

TEST_F(DispatcherTest, InputHappenedByButtons) {
  struct Case {
    uint16_t down, pressed;
    int32_t happened;
  };
  // The left button counts while merely held, as {1, 0} shows. The others are tested by their
  // press, where values 2, 4 and 8 count and 16 does not.
  const Case cases[] = {{1, 0, 1}, {1, 1, 1}, {0, 2, 1}, {0, 4, 1}, {0, 8, 1}, {0, 16, 0}, {0, 0, 0}};
  pointer_.x = 640;
  pointer_.y = 360;
  for (const Case& c : cases) {
    ClearRecords();
    MouseMode = 1;
    MouseState.down = c.down;
    MouseState.pressed = c.pressed;
    EXPECT_EQ(Dispatch(), c.happened) << c.down << " " << c.pressed;
    EXPECT_EQ(ClientCursorPos.x, 640);
    EXPECT_EQ(PictureCursorPos.y, 360);
  }
}

TEST_F(DispatcherTest, PointerOutsideThePictureIsNotHandled) {
  MouseMode = 1;
  MouseState.down = MouseState.pressed = 1;
  // The picture covers 0 to 1279 by 0 to 719, so 1280 and 720 are the first coordinates outside.
  // The client position is still updated for such points.
  for (Point32 p : {Point32{-1, 10}, Point32{1280, 10}, Point32{10, 720}, Point32{10, -5}}) {
    pointer_.x = p.x;
    pointer_.y = p.y;
    EXPECT_EQ(Dispatch(), 0) << p.x << "," << p.y;
    EXPECT_EQ(ClientCursorPos.x, p.x);
  }
  // Without mouse mode the pointer is not even read.
  MouseMode = 0;
  ClearRecords();
  pointer_.x = 5;
  Dispatch();
  // The 10 is left over from the last point of the loop, (10, -5).
  EXPECT_EQ(ClientCursorPos.x, 10);
}

TEST_F(DispatcherTest, BarsOfAFittedPictureAreOutside) {
  // 16:9 kept on a 1920x1200 screen: bars of 60 rows above and below.
  ASSERT_NE(CreateViewport(kAspectKeep, 1920, 1200, 1280, 720), nullptr);
  MouseMode = 1;
  MouseState.down = 1;
  pointer_.x = 960;
  // The picture is 1920 * 9 / 16 = 1080 rows high, which leaves (1200 - 1080) / 2 = 60 above it.
  // Row 30 is in that bar and row 600 is in the picture.
  pointer_.y = 30;
  EXPECT_EQ(Dispatch(), 0);
  pointer_.y = 600;
  EXPECT_EQ(Dispatch(), 1);
  // Plain scaling, 960 * 1280 / 1920, would give 640, so this also pins down how the mapping
  // rounds.
  EXPECT_EQ(PictureCursorPos.x, 639);
}

TEST_F(DispatcherTest, GlideStepsInsteadOfClicksAndStopsOnAKey) {
  // The glide starts from this position. After 125 of 250 ms it is halfway: (100 + 728) / 2 = 414
  // and (100 + 356) / 2 = 228.
  ClientCursorPos = Point32{100, 100};
  ASSERT_EQ(StartCursorGlide(728, 356, 250), 1);
  MouseMode = 1;
  MouseState.down = MouseState.pressed = 1;
  clock_.Advance(125);
  EXPECT_EQ(Dispatch(), 0);
  EXPECT_EQ(pointer_.x, 414);
  EXPECT_EQ(pointer_.y, 228);
  EXPECT_EQ(ClientCursorPos.x, 414);
  EXPECT_EQ(CursorGlide.active, 1);
  // A key press stops the pointer where it is.
  ClearRecords();
  PressKey();
  clock_.Advance(50);
  Dispatch();
  EXPECT_EQ(CursorGlide.active, 0);
  EXPECT_EQ(pointer_.x, 414);
  // Still the single warp of the first dispatch: the key stops the glide before it can take
  // another step.
  EXPECT_EQ(pointer_.warps, 1);
}

}  // namespace
