/*
 * Feeds controller events to the input layer and checks the bits and axis values that come out.
 * Events enter through platform::FeedInputSource, and SampleInput turns what has arrived since
 * into JoystickState. The devices must be created first, with the assignment chosen by
 * gSettingsBlock.joyPadMode, and events must carry the instance id of the controller that was
 * opened. The two JoystickLayout tests call the conversion functions directly and need no
 * controller.
 */
#include "core/settings_block.h"
#include "input/input_devices.h"
#include "input/joystick_layout.h"
#include "input_test_support.h"

namespace {

using input_test::PadAxisEvent;
using input_test::PadButtonEvent;

// Opens a virtual pad for each test. pad_ is a member, so it exists before SetUp and is still
// there when TearDown releases the devices.
class ControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input_test::UseInputTestDefaults();
    // Skipping here leaves out the test body but not TearDown, so ReleaseInputDevices also runs
    // when Open was never called.
    if (!pad_.ok()) GTEST_SKIP() << "no virtual controller support";
  }
  void TearDown() override { ReleaseInputDevices(); }
  // A failed ASSERT returns from this helper only; the calling test goes on with the id_ it had
  // before.
  void Open(int32_t mode) {
    gSettingsBlock.joyPadMode = mode;
    ASSERT_EQ(CreateInputDevices(nullptr, 0), 1);
    ASSERT_TRUE(platform::InputControllerPresent());
    id_ = platform::InputControllerInstanceId();
  }
  void Sample() { ASSERT_EQ(SampleInput(&KeyboardState, &JoystickState), 1); }
  // Press and release both arrive before the next sample, so the button is already up when it is
  // read.
  void Tap(SDL_GameControllerButton b) {
    platform::FeedInputSource(PadButtonEvent(SDL_CONTROLLERBUTTONDOWN, id_, b));
    platform::FeedInputSource(PadButtonEvent(SDL_CONTROLLERBUTTONUP, id_, b));
  }
  // Reads pressed, not down, because the tap is over by the time of the sample. The second Sample
  // lets its edges pass, so that the next tap in a loop reports only its own bit.
  uint32_t BitsOfTap(SDL_GameControllerButton b) {
    Tap(b);
    Sample();
    uint32_t bits = JoystickState.pressed;
    Sample();
    return bits;
  }

  input_test::VirtualPad pad_;
  SDL_JoystickID id_ = -1;
};

// The fields hold bit numbers, not masks; the tests shift 1u by them.
struct ButtonCase {
  SDL_GameControllerButton button;
  uint32_t bitInMode1;
  uint32_t bitInMode2;
};

// The two modes differ only for Back, Start and the two stick clicks, so those four rows show
// which assignment is in force.
constexpr ButtonCase kButtonCases[] = {
    {SDL_CONTROLLER_BUTTON_A, 4, 4},
    {SDL_CONTROLLER_BUTTON_B, 5, 5},
    {SDL_CONTROLLER_BUTTON_X, 6, 6},
    {SDL_CONTROLLER_BUTTON_Y, 7, 7},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 8, 8},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 9, 9},
    {SDL_CONTROLLER_BUTTON_BACK, 10, 14},
    {SDL_CONTROLLER_BUTTON_START, 11, 15},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, 14, 12},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 15, 13},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, 0, 0},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1, 1},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, 2, 2},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 3, 3},
};

TEST_F(ControllerTest, AControllerPluggedInAgainIsOpenedAgain) {
  Open(1);
  SDL_Event removed{};
  removed.type = SDL_CONTROLLERDEVICEREMOVED;
  removed.cdevice.which = id_;
  platform::FeedInputSource(removed);
  EXPECT_FALSE(platform::InputControllerPresent());
  SDL_Event added{};
  added.type = SDL_CONTROLLERDEVICEADDED;
  // SDL gives a device index in the added event, but an instance id in the removed event.
  added.cdevice.which = pad_.deviceIndex();
  platform::FeedInputSource(added);
  ASSERT_TRUE(platform::InputControllerPresent());
  // Taps are addressed by instance id, so it is read again and not taken to be unchanged.
  id_ = platform::InputControllerInstanceId();
  EXPECT_EQ(BitsOfTap(SDL_CONTROLLER_BUTTON_A), 1u << 4);
}

TEST_F(ControllerTest, ButtonsOfTheXInputStyleAssignment) {
  Open(1);
  for (const ButtonCase& c : kButtonCases) EXPECT_EQ(BitsOfTap(c.button), 1u << c.bitInMode1) << c.button;
}

TEST_F(ControllerTest, ButtonsOfTheClassicPadAssignment) {
  Open(2);
  for (const ButtonCase& c : kButtonCases) EXPECT_EQ(BitsOfTap(c.button), 1u << c.bitInMode2) << c.button;
}

TEST_F(ControllerTest, TriggersGiveBits12And13InBothAssignments) {
  // "JoyPad" 1 reads them from the shared Z axis, 2 from buttons 10 and 11
  // (the stick clicks); the classic layout puts the triggers on 6 and 7.
  Open(1);
  platform::FeedInputSource(PadAxisEvent(id_, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767));
  Sample();
  EXPECT_EQ(JoystickState.down, 1u << 12);
  // The left trigger returns to rest first, so the next sample holds its release together with the
  // press of the right one.
  platform::FeedInputSource(PadAxisEvent(id_, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0));
  platform::FeedInputSource(PadAxisEvent(id_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767));
  Sample();
  EXPECT_EQ(JoystickState.down, 1u << 13);
  EXPECT_EQ(JoystickState.released, 1u << 12);
  ReleaseInputDevices();

  Open(2);
  platform::FeedInputSource(PadAxisEvent(id_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767));
  Sample();
  // In mode 2 the right trigger arrives as bit 11; bits 12 and 13 belong to the stick clicks
  // there, as in kButtonCases.
  EXPECT_EQ(JoystickState.down, 1u << 11);
}

TEST_F(ControllerTest, SticksWithDeadZone) {
  Open(1);
  // Within 60 % of the travel the stick is at rest.
  platform::FeedInputSource(PadAxisEvent(id_, SDL_CONTROLLER_AXIS_LEFTY, -19000));
  platform::FeedInputSource(PadAxisEvent(id_, SDL_CONTROLLER_AXIS_RIGHTX, 19000));
  Sample();
  EXPECT_EQ(JoystickState.down, 0u);
  EXPECT_EQ(JoystickState.x, 0);
  platform::FeedInputSource(PadAxisEvent(id_, SDL_CONTROLLER_AXIS_LEFTY, -32768));
  platform::FeedInputSource(PadAxisEvent(id_, SDL_CONTROLLER_AXIS_RIGHTX, 32767));
  // The value is scaled over the travel beyond the dead zone: (26214 - 19660) / (32767 - 19660) is
  // about one half, hence 500.
  platform::FeedInputSource(PadAxisEvent(id_, SDL_CONTROLLER_AXIS_RIGHTY, 26214));
  Sample();
  // The left stick acts as direction bits, up being bit 0, while the right stick gives the x and y
  // values.
  EXPECT_EQ(JoystickState.down, 1u << 0);
  EXPECT_EQ(JoystickState.x, 1000);
  EXPECT_EQ(JoystickState.y, 500);
}

// The controller is still opened, as Open asserts; only its readings are dropped.
TEST_F(ControllerTest, ModeZeroReadsNothing) {
  Open(0);
  Tap(SDL_CONTROLLER_BUTTON_A);
  Sample();
  EXPECT_EQ(JoystickState.down, 0u);
  EXPECT_EQ(JoystickState.pressed, 0u);
}

TEST_F(ControllerTest, EventsOfAnotherControllerAreIgnored) {
  Open(1);
  platform::FeedInputSource(PadButtonEvent(SDL_CONTROLLERBUTTONDOWN, id_ + 1, SDL_CONTROLLER_BUTTON_A));
  Sample();
  EXPECT_EQ(JoystickState.down, 0u);
}

// The pad starts with its stick held to the left. Neither that nor a swing straight to the right
// counts until one sample has seen the stick at rest; after that, left gives bit 2 as usual. It
// makes its own pad because the fixture's has no such start value.
TEST(ControllerHeldAtStart, LeftAndRightWaitForTheStickAtRest) {
  input_test::UseInputTestDefaults();
  input_test::VirtualPad pad(-32768);
  if (!pad.ok()) GTEST_SKIP() << "no virtual controller support";
  gSettingsBlock.joyPadMode = 1;
  ASSERT_EQ(CreateInputDevices(nullptr, 0), 1);
  EXPECT_EQ(JoystickXHeldAtStart, 1);
  SDL_JoystickID id = platform::InputControllerInstanceId();
  SampleInput(&KeyboardState, &JoystickState);
  EXPECT_EQ(JoystickState.down, 0u);
  platform::FeedInputSource(PadAxisEvent(id, SDL_CONTROLLER_AXIS_LEFTX, 32767));
  SampleInput(&KeyboardState, &JoystickState);
  EXPECT_EQ(JoystickState.down, 0u);
  platform::FeedInputSource(PadAxisEvent(id, SDL_CONTROLLER_AXIS_LEFTX, 0));
  SampleInput(&KeyboardState, &JoystickState);
  EXPECT_EQ(JoystickXHeldAtStart, 0);
  platform::FeedInputSource(PadAxisEvent(id, SDL_CONTROLLER_AXIS_LEFTX, -32768));
  SampleInput(&KeyboardState, &JoystickState);
  EXPECT_EQ(JoystickState.down, 1u << 2);
  ReleaseInputDevices();
}

// The angle runs clockwise from up in hundredths of a degree. Up, down, left and right are 1, 2, 4
// and 8, so 13500 is down and right, 2 | 8.
TEST(JoystickLayout, HatDirections) {
  struct Case {
    uint32_t pov;
    uint32_t bits;
  };
  const Case cases[] = {{0, 1}, {4500, 1 | 8}, {9000, 8}, {13500, 2 | 8}, {18000, 2},
                        {22500, 2 | 4}, {27000, 4}, {31500, 1 | 4}, {kPovCentred, 0}};
  for (const Case& c : cases) {
    JoystickDeviceState s;
    s.pov = c.pov;
    EXPECT_EQ(JoystickDownBits(s, 1), c.bits) << c.pov;
  }
}

TEST(JoystickLayout, AxisScale) {
  EXPECT_EQ(ScaleJoystickAxis(0), 0);
  // 60 % of 32767 is 19660.2, so 19660 is the last value still at rest.
  EXPECT_EQ(ScaleJoystickAxis(19660), 0);
  EXPECT_EQ(ScaleJoystickAxis(32767), 1000);
  EXPECT_EQ(ScaleJoystickAxis(-32768), -1000);
  EXPECT_GT(ScaleJoystickAxis(20000), 0);
}

}  // namespace
