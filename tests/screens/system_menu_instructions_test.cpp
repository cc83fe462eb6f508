// MENU-SET chooses the menu's mode and set, SKIP-STATE and MOTION-STATE copy
// the reader's state into variables, CLEAR-UI ends skipping and auto mode
// and empties the backlog.
#include "screens/system_menu_instructions.h"

#include <gtest/gtest.h>

#include "core/screen_mode_flags.h"
#include "core/variable_table.h"
#include "screens/backlog_ring.h"
#include "screens/system_menu.h"
#include "script/tick_timers.h"
#include "tests/script/script_fixture.h"
#include "text/message_state.h"

namespace {

using MenuScriptTest = ScriptTest;

TEST_F(MenuScriptTest, MenuSetChoosesTheModeAndTheSet) {
  // No pictures in the folder: the set is chosen even though it cannot be
  // shown.
  Start("s", {"MENU-SET 3", "YIELD", "MENU-SET 0", "YIELD"});
  Step();
  EXPECT_EQ(SystemMenuRestricted, 3);
  EXPECT_EQ(gSystemMenuSet.loadedSet, 2);
  Step();
  EXPECT_EQ(SystemMenuRestricted, 0);
  EXPECT_EQ(gSystemMenuSet.loadedSet, 1);
}

TEST_F(MenuScriptTest, SkipStateAndMotionStateCopyTheFlags) {
  struct Case {
    int32_t skip, readSkip, moves, zooms;
  } cases[] = {{0, 0, 0, 0}, {1, 0, 1, 0}, {0, 1, 0, 1}, {1, 1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.skip << c.readSkip << c.moves << c.zooms);
    ResetAll();
    Start("s", {"SKIP-STATE 20", "YIELD", "MOTION-STATE", "YIELD"});
    gMessageState.skipMode = c.skip;
    gMessageState.readSkipMode = c.readSkip;
    SetVariable(20, 9);
    Step();
    EXPECT_EQ(GetVariable(20), c.skip || c.readSkip ? 1 : 0);
    // MOTION-STATE is one of the instructions that run while the motion
    // holds the script.
    gScreenModeFlags.LayerMotionWait = c.moves ? 5 : 0;
    gScreenModeFlags.CameraWait = c.zooms ? 7 : 0;
    gScreenModeFlags.layerMotionWhitelist = gScreenModeFlags.cameraWhitelist = 1;
    Step();
    EXPECT_EQ(GetVariable(kVarLayerMotionWait), c.moves);
    EXPECT_EQ(GetVariable(kVarCameraWait), c.zooms);
  }
}

TEST_F(MenuScriptTest, ClearUiEndsSkipAndAutoAndEmptiesTheBacklog) {
  Start("s", {"CLEAR-UI", "YIELD"});
  gMessageState.skipMode = 1;
  gMessageState.readSkipMode = 1;
  gBacklogRing.count = 5;
  gBacklogRing.next = 5;
  gBacklogRing.entries[2].lineCount = 3;
  TickTimerState& t = gTickTimerState;
  t.AutoMode = t.autoArmed = 1;
  t.autoTextLength = 40;
  t.autoStart = 1234;
  Step();
  EXPECT_EQ(gMessageState.skipMode, 0);
  EXPECT_EQ(gMessageState.readSkipMode, 0);
  EXPECT_EQ(gBacklogRing.count, 0);
  EXPECT_EQ(gBacklogRing.next, 0);
  EXPECT_EQ(gBacklogRing.entries[2].lineCount, 0);
  EXPECT_EQ(t.AutoMode, 0);
  EXPECT_EQ(t.autoArmed, 0);
  EXPECT_EQ(t.autoTextLength, 0);
  EXPECT_EQ(t.autoStart, 0u);
}

}  // namespace
