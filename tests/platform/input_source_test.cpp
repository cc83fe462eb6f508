/*
 * Feeds hand-built SDL events to the input source and checks the snapshots taken from it.
 * FeedInputSource gathers presses, movement and wheel turns; taking a snapshot hands them over and
 * clears them, while a key still held shows again in the next one. The source is shared by the
 * whole process, so the fixture opens it before a test and closes it afterwards.
 */
#include "platform/input_source.h"

#include <gtest/gtest.h>

#include "platform/input_source_internal.h"

namespace {

SDL_Event Key(Uint32 type, SDL_Scancode scancode, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = scancode;
  e.key.repeat = repeat;
  return e;
}

// Position and relative movement are set apart, because a cursor warp is recognised by its
// position while the snapshot adds up the relative values.
SDL_Event Motion(int32_t x, int32_t y, int32_t xrel, int32_t yrel) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = xrel;
  e.motion.yrel = yrel;
  return e;
}

SDL_Event Wheel(int32_t y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = y;
  e.wheel.direction = direction;
  return e;
}

SDL_Event Button(Uint32 type, Uint8 button) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  return e;
}

class InputSourceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(platform::OpenInputSource(false), 1); }
  void TearDown() override { platform::CloseInputSource(); }
  // Taking changes the source: two calls in a row are two take-overs, and the second no longer
  // sees presses or movement from before the first.
  platform::InputSnapshot Take() {
    platform::InputSnapshot s;
    platform::TakeInputSnapshot(&s);
    return s;
  }
};

TEST_F(InputSourceTest, KeyPressedAndReleasedBetweenTakeOversIsSeenOnce) {
  platform::FeedInputSource(Key(SDL_KEYDOWN, SDL_SCANCODE_RETURN));
  platform::FeedInputSource(Key(SDL_KEYUP, SDL_SCANCODE_RETURN));
  // The press is remembered although the key is already up again; without that, a tap shorter than
  // the time between two snapshots would be lost.
  EXPECT_EQ(Take().keys[0x1C], 0x80);
  EXPECT_EQ(Take().keys[0x1C], 0);
}

TEST_F(InputSourceTest, HeldKeyStaysDownUntilReleased) {
  platform::FeedInputSource(Key(SDL_KEYDOWN, SDL_SCANCODE_UP));
  EXPECT_EQ(Take().keys[0xC8], 0x80);
  // A repeat event for a key that is already down leaves it down.
  platform::FeedInputSource(Key(SDL_KEYDOWN, SDL_SCANCODE_UP, 1));
  EXPECT_EQ(Take().keys[0xC8], 0x80);
  platform::FeedInputSource(Key(SDL_KEYUP, SDL_SCANCODE_UP));
  EXPECT_EQ(Take().keys[0xC8], 0);
}

TEST_F(InputSourceTest, MovementAndWheelAreTakenOverOnce) {
  platform::FeedInputSource(Motion(10, 10, 3, -1));
  platform::FeedInputSource(Motion(14, 8, 4, -2));
  platform::FeedInputSource(Wheel(1));
  platform::InputSnapshot s = Take();
  // Both motions are added up: 3 + 4 = 7 across and -1 - 2 = -3 down. One wheel notch counts as
  // 120.
  EXPECT_EQ(s.mouseDx, 7);
  EXPECT_EQ(s.mouseDy, -3);
  EXPECT_EQ(s.mouseDz, 120);
  s = Take();
  EXPECT_EQ(s.mouseDx, 0);
  EXPECT_EQ(s.mouseDy, 0);
  EXPECT_EQ(s.mouseDz, 0);
  // A flipped wheel reports the user's direction: towards the user is negative.
  platform::FeedInputSource(Wheel(2, SDL_MOUSEWHEEL_FLIPPED));
  // Two notches with the sign turned round: 2 * 120 * -1 = -240.
  EXPECT_EQ(Take().mouseDz, -240);
}

TEST_F(InputSourceTest, OwnWarpIsNotTheUsersMovement) {
  platform::NoteCursorWarp(640, 360);
  // This motion lands on the noted target, so its 500 and 300 are dropped; the next one counts
  // with 2 and 1.
  platform::FeedInputSource(Motion(640, 360, 500, 300));
  platform::FeedInputSource(Motion(642, 361, 2, 1));
  platform::InputSnapshot s = Take();
  EXPECT_EQ(s.mouseDx, 2);
  EXPECT_EQ(s.mouseDy, 1);
  // Only the one motion onto the warp target is dropped.
  platform::FeedInputSource(Motion(640, 360, -2, -1));
  EXPECT_EQ(Take().mouseDx, -2);
}

// SDL numbers the middle button 2 and the right one 3, whereas the snapshot puts right at index 1
// and middle at 2, so the index is not simply the SDL number less one.
TEST_F(InputSourceTest, MouseButtonsByUserMeaning) {
  struct Case {
    Uint8 sdl;
    int index;
  };
  const Case cases[] = {{SDL_BUTTON_LEFT, 0}, {SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2},
                        {SDL_BUTTON_X1, 3},   {SDL_BUTTON_X2, 4}};
  for (const Case& c : cases) {
    platform::FeedInputSource(Button(SDL_MOUSEBUTTONDOWN, c.sdl));
    platform::FeedInputSource(Button(SDL_MOUSEBUTTONUP, c.sdl));
    platform::InputSnapshot s = Take();
    // All eight slots are checked, so a press that also shows up under another index fails.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(s.mouseButtons[i], i == c.index ? 0x80 : 0) << int(c.sdl) << " " << i;
    EXPECT_EQ(Take().mouseButtons[c.index], 0);
  }
}

// Space is still down and stays visible after the discard. Tab was pressed and released before it,
// so only its remembered press is left, and that goes together with the movement.
TEST_F(InputSourceTest, DiscardForgetsPressesButKeepsHeldKeys) {
  platform::FeedInputSource(Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
  platform::FeedInputSource(Key(SDL_KEYDOWN, SDL_SCANCODE_TAB));
  platform::FeedInputSource(Key(SDL_KEYUP, SDL_SCANCODE_TAB));
  platform::FeedInputSource(Motion(1, 1, 5, 5));
  platform::DiscardInputSnapshot();
  platform::InputSnapshot s = Take();
  EXPECT_EQ(s.keys[0x39], 0x80);
  EXPECT_EQ(s.keys[0x0F], 0);
  EXPECT_EQ(s.mouseDx, 0);
}

TEST_F(InputSourceTest, ControllerEventsWithoutControllerAreIgnored) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERBUTTONDOWN;
  e.cbutton.which = 0;
  e.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  platform::FeedInputSource(e);
  EXPECT_EQ(Take().controller.buttons, 0u);
}

// Needs no open source, since the mapping depends on the scancode alone. The result is the index
// into the snapshot's keys, as with Return at 0x1C; 0 stands for a key without a code, such as A
// or right Alt. Keypad Enter has a code of its own, 0x9C.
TEST(InputSourceKeys, ScancodesOfTheEngineKeys) {
  struct Case {
    SDL_Scancode scancode;
    uint8_t code;
  };
  const Case cases[] = {
      {SDL_SCANCODE_UP, 0xC8},      {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_KP_ENTER, 0x9C},
      {SDL_SCANCODE_RCTRL, 0x9D},   {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_F11, 0x57},
      {SDL_SCANCODE_KP_1, 0x4F},    {SDL_SCANCODE_PAGEDOWN, 0xD1}, {SDL_SCANCODE_A, 0},
      {SDL_SCANCODE_RALT, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::KeyCodeOfScancode(c.scancode), c.code) << c.scancode;
}

}  // namespace
