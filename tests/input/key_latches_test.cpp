/*
 * Checks the latch table that LatchInputEdges fills from press edges and that UpdateTickTimers
 * clears again after a delay. A press marks its slot as down and stamps the time; expiry clears
 * the slot and stamps the time anew. Records and times are passed in by hand, so no clock runs,
 * and the last test plays the cycle through as a held key would.
 */
#include "input/key_latches.h"

#include "script/script_links.h"
#include "script/tick_timers.h"

#include "input_test_support.h"

namespace {

class KeyLatchesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    input_test::UseInputTestDefaults();
  }
  KeyboardStateRecord keyboard_;
  JoystickStateRecord joystick_;
};

TEST_F(KeyLatchesTest, SlotsOfTheKeysAndButtons) {
  struct Case {
    bool controller;
    int bit;
    int slot;  // -1: latches nothing
  };
  const Case cases[] = {{false, 0, 0}, {false, 1, 1}, {false, 2, 2}, {false, 3, 3}, {false, 4, -1},
                        {false, 8, -1}, {true, 0, 8}, {true, 1, 9},  {true, 2, 10}, {true, 3, 11},
                        {true, 8, 12},  {true, 9, 13}, {true, 12, 14}, {true, 13, 15}, {true, 4, -1}};
  for (const Case& c : cases) {
    // Without this, slots latched by earlier cases would still be down and fail the check of the
    // whole table.
    ClearKeyLatches();
    keyboard_ = {};
    joystick_ = {};
    (c.controller ? joystick_.pressed : keyboard_.pressed) = 1u << c.bit;
    LatchInputEdges(&keyboard_, &joystick_, 777);
    for (int s = 0; s < kKeyLatchCount; ++s) {
      EXPECT_EQ(KeyLatchTable[s].down, s == c.slot ? 1 : 0) << c.controller << " bit " << c.bit << " slot " << s;
    }
    if (c.slot >= 0) {
      EXPECT_EQ(KeyLatchTable[c.slot].time, 777u);
    }
  }
}

TEST_F(KeyLatchesTest, ReleaseClearsAfterPressInTheSamePass) {
  // With both edges in one pass the press must be applied first; the other way round the slot
  // would end up down with no release to come.
  keyboard_.pressed = keyboard_.released = 1u << 1;
  LatchInputEdges(&keyboard_, &joystick_, 10);
  EXPECT_EQ(KeyLatchTable[1].down, 0);
  EXPECT_EQ(KeyLatchTable[1].time, 10u);
}

TEST_F(KeyLatchesTest, TimersReleaseStrictlyAfter500Ms) {
  keyboard_.pressed = 1u << 0;
  LatchInputEdges(&keyboard_, &joystick_, 1000);
  // At 1500 the latch is exactly 500 ms old and stays. At 1501 it is 501 ms old and clears, and
  // its time becomes that of the release.
  UpdateTickTimers(0, 1500);
  EXPECT_EQ(KeyLatchTable[0].down, 1);
  UpdateTickTimers(0, 1501);
  EXPECT_EQ(KeyLatchTable[0].down, 0);
  EXPECT_EQ(KeyLatchTable[0].time, 1501u);
}

TEST_F(KeyLatchesTest, HeldDirectionActsOnceThenRepeatsAfterTheDelay) {
  // One pass every 15 ms with Down held from t = 0: the reaction acts while
  // the slot is clear, then the edges are latched and the timers release.
  std::vector<uint32_t> acted;
  for (uint32_t t = 0; t <= 600; t += 15) {
    keyboard_.down = 1u << 1;
    // Only the first pass carries a press edge. Once the slot has expired nothing latches it
    // again, so from 525 on the reaction acts on each pass.
    keyboard_.pressed = t == 0 ? 1u << 1 : 0;
    // The check has to come before latching, or the press at t = 0 would block its own first
    // action. For the same reason the expiry at 510 is first noticed at 525.
    if ((keyboard_.down & 2) && !KeyLatchTable[1].down) acted.push_back(t);
    LatchInputEdges(&keyboard_, &joystick_, t);
    UpdateTickTimers(15, t);
  }
  ASSERT_GE(acted.size(), 3u);
  EXPECT_EQ(acted[0], 0u);
  EXPECT_EQ(acted[1], 525u);  // released at 510, the first pass past 500 ms
  EXPECT_EQ(acted[2], 540u);
  EXPECT_EQ(acted.back(), 600u);
}

}  // namespace
