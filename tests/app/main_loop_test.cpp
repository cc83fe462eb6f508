/*
 * Runs the main loop one pass at a time on a fake clock and checks when a pass does game work. The
 * caller keeps the time of the previous pass and hands it in by pointer; a pass that runs writes
 * its own time back. The window, input and timer states are globals that the tests set up and
 * read.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "app/win_main.h"
#include "core/shell_globals.h"
#include "input/input_devices.h"
#include "platform/clock.h"
#include "script/tick_timers.h"

namespace {

// Every reading of the clock moves it 20 ms on, so that a pass never waits
// for the rest of its 15 ms.
uint32_t gNow = 0;
uint32_t SteppingClock() {
  uint32_t t = gNow;
  gNow += 20;
  return t;
}

class MainLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gNow = 100000;
    platform::SetClockSource(SteppingClock);
  }
  void TearDown() override { platform::SetClockSource(nullptr); }
};

TEST_F(MainLoopTest, InactiveWindowRunsNoGamePassAndReleasesHeldKeys) {
  WindowActive = 0;
  KeyboardState.down = 0x5;
  JoystickState.down = 0x30;
  // One clock step before the pass. The first reading is 100000, which must end up in prev.
  uint32_t prev = gNow - 20;
  ASSERT_TRUE(RunMainLoopIteration(&prev));
  EXPECT_EQ(KeyboardState.released, 0x5u);
  EXPECT_EQ(KeyboardState.down, 0u);
  EXPECT_EQ(JoystickState.released, 0x30u);
  EXPECT_EQ(JoystickState.down, 0u);
  EXPECT_EQ(gTickTimerState.PlayTimeTotal, 0u) << "no tick timers ran";
  EXPECT_EQ(prev, 100000u) << "the pass time becomes the previous pass time";
}

TEST_F(MainLoopTest, RedrawRequestRunsOnePassAcrossTheClockWrap) {
  WindowActive = 0;
  RedrawRequested = 1;
  gNow = 0x10;
  // The clock has wrapped between the passes: in unsigned 32-bit arithmetic 0x10 - 0xFFFFFFF0 is
  // 0x20.
  uint32_t prev = 0xFFFFFFF0u;
  ASSERT_TRUE(RunMainLoopIteration(&prev));
  EXPECT_EQ(gTickTimerState.PlayTimeTotal, 0x20u) << "the elapsed time is the true small difference";
  EXPECT_EQ(RedrawRequested, 0);

  ASSERT_TRUE(RunMainLoopIteration(&prev));
  EXPECT_EQ(gTickTimerState.PlayTimeTotal, 0x20u) << "the request was for one pass";
}

// The pass still returns true, but leaves the previous time and the redraw request untouched.
TEST_F(MainLoopTest, DestroyedWindowOnlyPumps) {
  WindowCloseState.WindowDestroyed = 1;
  RedrawRequested = 1;
  uint32_t prev = 5;
  ASSERT_TRUE(RunMainLoopIteration(&prev));
  EXPECT_EQ(prev, 5u);
  EXPECT_EQ(RedrawRequested, 1);
}

}  // namespace
