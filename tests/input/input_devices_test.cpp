/*
 * Feeds hand-made SDL events to the platform input source, samples them with SampleInput and
 * checks the keyboard and mouse records that result. Events wait until the next sample, which
 * reports what is held plus the press and release edges since the sample before. The fixture
 * creates the devices ahead of a test and releases them afterwards. The lifecycle tests do without
 * the fixture, because they check sampling when no devices exist.
 */
#include "input/input_devices.h"

#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "input_test_support.h"

namespace {

using input_test::KeyEvent;
using input_test::MouseButtonEvent;

class InputDevicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input_test::UseInputTestDefaults();
    // A fatal failure in SetUp makes gtest skip the test body, while TearDown still runs.
    ASSERT_EQ(CreateInputDevices(nullptr, 0), 1);
    StartInputTimer();
  }
  void TearDown() override { ReleaseInputDevices(); }
  // A failed ASSERT here returns only from Sample(), so the calling test goes on with the records
  // as they are.
  void Sample() { ASSERT_EQ(SampleInput(&KeyboardState, &JoystickState), 1); }
};

// The comparisons are for equality, so a stray extra bit fails as well as a missing one. Return
// and keypad Enter share bit 4 and both give the value 16.
TEST_F(InputDevicesTest, EachEngineKeySetsItsBit) {
  struct Case {
    SDL_Scancode scancode;
    int bit;
  };
  const Case cases[] = {
      {SDL_SCANCODE_UP, 0},     {SDL_SCANCODE_DOWN, 1},     {SDL_SCANCODE_LEFT, 2},   {SDL_SCANCODE_RIGHT, 3},
      {SDL_SCANCODE_RETURN, 4}, {SDL_SCANCODE_KP_ENTER, 4}, {SDL_SCANCODE_SPACE, 5},  {SDL_SCANCODE_LCTRL, 6},
      {SDL_SCANCODE_RCTRL, 7},  {SDL_SCANCODE_TAB, 8},      {SDL_SCANCODE_ESCAPE, 9}, {SDL_SCANCODE_F1, 10},
      {SDL_SCANCODE_F2, 11},    {SDL_SCANCODE_F3, 12},      {SDL_SCANCODE_F4, 13},    {SDL_SCANCODE_LALT, 14},
      {SDL_SCANCODE_F6, 15},    {SDL_SCANCODE_F7, 16},      {SDL_SCANCODE_F8, 17},    {SDL_SCANCODE_F9, 18},
      {SDL_SCANCODE_F10, 19},   {SDL_SCANCODE_F11, 20},     {SDL_SCANCODE_F12, 21},   {SDL_SCANCODE_KP_0, 22},
      {SDL_SCANCODE_KP_1, 23},  {SDL_SCANCODE_HOME, 24},    {SDL_SCANCODE_END, 25},   {SDL_SCANCODE_PAGEUP, 26},
      {SDL_SCANCODE_PAGEDOWN, 27},
  };
  for (const Case& c : cases) {
    platform::FeedInputSource(KeyEvent(SDL_KEYDOWN, c.scancode));
    Sample();
    EXPECT_EQ(KeyboardState.down, 1u << c.bit) << c.scancode;
    EXPECT_EQ(KeyboardState.pressed, 1u << c.bit) << c.scancode;
    // The release needs a sample of its own before the next case, or the old bit would still be in
    // down and spoil the exact comparison.
    platform::FeedInputSource(KeyEvent(SDL_KEYUP, c.scancode));
    Sample();
    EXPECT_EQ(KeyboardState.down, 0u);
    EXPECT_EQ(KeyboardState.released, 1u << c.bit) << c.scancode;
  }
  // Keys outside the table, F5 included, set nothing.
  for (SDL_Scancode other : {SDL_SCANCODE_A, SDL_SCANCODE_F5, SDL_SCANCODE_RALT}) {
    platform::FeedInputSource(KeyEvent(SDL_KEYDOWN, other));
    Sample();
    EXPECT_EQ(KeyboardState.down, 0u) << other;
  }
}

// Press and release both arrive before one sample. The press is reported first and the release is
// held back for the next sample, so a quick tap is not lost. The third sample shows that the
// release edge is reported once.
TEST_F(InputDevicesTest, KeyTappedBetweenPassesIsPressedThenReleased) {
  platform::FeedInputSource(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE));
  platform::FeedInputSource(KeyEvent(SDL_KEYUP, SDL_SCANCODE_SPACE));
  Sample();
  EXPECT_EQ(KeyboardState.down, 1u << 5);
  EXPECT_EQ(KeyboardState.pressed, 1u << 5);
  EXPECT_EQ(KeyboardState.released, 0u);
  Sample();
  EXPECT_EQ(KeyboardState.down, 0u);
  EXPECT_EQ(KeyboardState.pressed, 0u);
  EXPECT_EQ(KeyboardState.released, 1u << 5);
  Sample();
  EXPECT_EQ(KeyboardState.released, 0u);
}

TEST_F(InputDevicesTest, HeldKeyIsPressedOnlyOnce) {
  platform::FeedInputSource(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_DOWN));
  Sample();
  // No event came in between, so the key stays in down while its press edge has already been used
  // up by the first sample.
  Sample();
  EXPECT_EQ(KeyboardState.down, 1u << 1);
  EXPECT_EQ(KeyboardState.pressed, 0u);
}

TEST_F(InputDevicesTest, MouseRecord) {
  platform::FeedInputSource(input_test::MotionEvent(10, 20, 4, -3));
  platform::FeedInputSource(input_test::WheelEvent(-1));
  platform::FeedInputSource(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT));
  Sample();
  EXPECT_EQ(MouseState.dx, 4);
  EXPECT_EQ(MouseState.dy, -3);
  // One wheel step counts as 120, so a step of -1 reads -120.
  EXPECT_EQ(MouseState.wheel, -120);
  EXPECT_EQ(MouseState.down, 2);
  EXPECT_EQ(MouseState.pressed, 2);
  platform::FeedInputSource(MouseButtonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT));
  Sample();
  // Movement and wheel belong to one sample and start again from 0, whereas a button stays down
  // until its up event.
  EXPECT_EQ(MouseState.dx, 0);
  EXPECT_EQ(MouseState.wheel, 0);
  EXPECT_EQ(MouseState.down, 0);
  EXPECT_EQ(MouseState.released, 2);
}

TEST_F(InputDevicesTest, IgnoredWheelReadsZero) {
  // The devices already exist when the flag is set, so it must take effect without creating them
  // again. Otherwise 3 steps would read 360.
  IgnoreMouseWheel = 1;
  platform::FeedInputSource(input_test::WheelEvent(3));
  Sample();
  EXPECT_EQ(MouseState.wheel, 0);
}

TEST_F(InputDevicesTest, ExchangedButtonsPutThePhysicalRightOnBitZero) {
  MouseButtonsSwapped = 1;
  platform::FeedInputSource(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT));
  platform::FeedInputSource(MouseButtonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE));
  Sample();
  // The right button moves from bit 1 to bit 0, while the middle one keeps bit 2: 1 | 4 = 5.
  EXPECT_EQ(MouseState.down, 1 | 4);
}

TEST_F(InputDevicesTest, DiscardedSamplesAreNotReported) {
  platform::FeedInputSource(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_F1));
  platform::FeedInputSource(KeyEvent(SDL_KEYUP, SDL_SCANCODE_F1));
  platform::FeedInputSource(input_test::MotionEvent(1, 1, 9, 9));
  // Without this call the tap would show F1 as down in the next sample and dx would be 9.
  DiscardInputSamples();
  Sample();
  EXPECT_EQ(KeyboardState.down, 0u);
  EXPECT_EQ(MouseState.dx, 0);
}

TEST(InputDevicesLifecycle, SamplingWithoutDevicesFails) {
  input_test::UseInputTestDefaults();
  // Releases whatever an earlier test may have left, so that the result does not depend on test
  // order.
  ReleaseInputDevices();
  EXPECT_EQ(SampleInput(&KeyboardState, &JoystickState), 0);
}

TEST(InputDevicesLifecycle, ForceFeedbackPadMissingFailsCreation) {
  input_test::UseInputTestDefaults();
  gSettingsBlock.joyPadMode = 3;
  EXPECT_EQ(CreateInputDevices(nullptr, 1), 0);
  EXPECT_EQ(SampleInput(&KeyboardState, &JoystickState), 0);
  // A plain controller does not rumble, so it does not count either.
  input_test::VirtualPad pad;
  // Where SDL cannot attach a virtual controller, this half is passed over instead of failing.
  if (pad.ok()) {
    EXPECT_EQ(CreateInputDevices(nullptr, 1), 0);
  }
  ReleaseInputDevices();
}

}  // namespace
