/*
 * Sets global records to other values, resets them and checks that they are back at their starting
 * state. ResetGameRecords is checked on message and timer state, ResetEngineRecords on settings,
 * window and input state and on a pending quit.
 */
#include "core/engine_records.h"

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "input/input_devices.h"
#include "platform/window.h"
#include "script/tick_timers.h"
#include "text/message_state.h"

namespace {

TEST(EngineRecords, GameRecordsStartAsAtEngineStart) {
  gMessageState.skipMode = 1;
  gTickTimerState.AutoMode = 1;
  ResetGameRecords();
  EXPECT_EQ(gMessageState.skipMode, 0);
  EXPECT_EQ(gMessageState.sizePercent, 100) << "24-pixel glyphs";
  EXPECT_EQ(gTickTimerState.AutoMode, 0);
}

TEST(EngineRecords, EveryRecordStartsOver) {
  gSettingsBlock.msgSpeed = 3;
  WindowActive = 0;
  KeyboardState.down = 1;
  OwnDisplaySwitch = 1;
  ResetEngineRecords();
  EXPECT_EQ(gSettingsBlock.msgSpeed, 0);
  // The starting state is not all zeros: the window counts as active.
  EXPECT_EQ(WindowActive, 1);
  EXPECT_EQ(KeyboardState.down, 0u);
  EXPECT_EQ(OwnDisplaySwitch, 0);
}

TEST(EngineRecords, APostedQuitDoesNotOutliveTheReset) {
  for (bool video : {false, true}) {
    SCOPED_TRACE(video ? "with video" : "without video");
    if (video) {
      ASSERT_TRUE(platform::InitVideo());
    }
    platform::PostQuitMessage(3);
    ResetEngineRecords();
    EXPECT_EQ(platform::QuitExitCode(), 0);
    // True means that no quit is pending; the exit code alone would not show that.
    EXPECT_TRUE(platform::PumpMessages());
    if (video) platform::QuitVideo();
  }
}

}  // namespace
