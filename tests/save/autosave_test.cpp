/*
 * Drives the autosave through its request flag: a script instruction or the test sets
 * gAutosaveState.requested, and each RunAutosave call is one pass that waits, saves or drops the
 * request. Results are read from the files in a temporary save folder, whose modification times
 * decide the rotation. The last tests run the save-state, quick-save and quick-load instructions
 * from short scripts.
 */
#include "save/autosave.h"

#include <gtest/gtest.h>

#include <utime.h>

#include <filesystem>

#include "app/save_folder.h"
#include "save/save_finding.h"
#include "save/save_instructions.h"
#include "save/slot_save.h"
#include "tests/scene/scene_script_fixture.h"

namespace {

// The environment variable is set while the members are constructed, before SetUp runs, so
// CreateSaveFolder already works inside the temporary folder. SetUp leaves a script of plain
// YIELDs, which gives each Step a new position to save at.
class AutosaveTest : public SceneScriptTest {
 protected:
  void SetUp() override {
    SceneScriptTest::SetUp();
    CreateSaveFolder();
    ASSERT_TRUE(gSaveFolderPath.usable);
    Start("s", {"YIELD", "YIELD", "YIELD", "YIELD", "YIELD", "YIELD", "YIELD", "YIELD"});
  }
  bool Exists(int32_t number) { return std::filesystem::exists(SlotSavePath(number, 1)); }
  // Sets the file's modification time, in seconds since 1970, because saves made within one test
  // may lie too close together to be ordered.
  void Age(int32_t number, time_t seconds) {
    struct utimbuf times{seconds, seconds};
    ASSERT_EQ(utime(SlotSavePath(number, 1).c_str(), &times), 0);
  }
  testing_support::ScopedEnv data{"XDG_DATA_HOME", dir_.path().c_str()};
  testing_support::ManualClock clock{50000};
};

TEST_F(AutosaveTest, TheInstructionAsksUnlessReadTestsAreForcedUnread) {
  Start("a", {"AUTOSAVE", "YIELD", "AUTOSAVE", "YIELD"});
  SetVariable(kVarTreatAsUnread, 1);
  Step();
  EXPECT_EQ(gAutosaveState.requested, 0);
  SetVariable(kVarTreatAsUnread, 0);
  Step();
  EXPECT_EQ(gAutosaveState.requested, 1);
}

TEST_F(AutosaveTest, WaitsForTypingTheChoiceAndOnePassAfterItAndTheTransition) {
  gAutosaveState.requested = 1;
  struct Wait {
    const char* name;
    std::function<void()> hold;
    std::function<void()> release;
    int32_t extraPasses;  // passes that still wait once released
  } waits[] = {
      {"typing", [] { gMessageState.messageActive = 1; gMessageState.typingDone = 0; },
       [] { gMessageState.typingDone = 1; }, 0},
      {"choice", [] { gScreenModeFlags.ChoiceActive = 1; }, [] { gScreenModeFlags.ChoiceActive = 0; }, 1},
      {"transition", [] { gScreenModeFlags.TransitionActive = 1; }, [] { gScreenModeFlags.TransitionActive = 0; }, 0},
  };
  for (const Wait& w : waits) {
    SCOPED_TRACE(w.name);
    // The script stays where it is from row to row. Emptying the folder lets each row save as
    // number 1 again in spite of that.
    std::filesystem::remove_all(gSaveFolderPath.folder);
    CreateSaveFolder();
    gAutosaveState.requested = 1;
    w.hold();
    RunAutosave();
    RunAutosave();
    EXPECT_FALSE(Exists(1));
    w.release();
    // For the choice, the first pass after the release still waits and the second one saves.
    for (int32_t i = 0; i < w.extraPasses; ++i) {
      RunAutosave();
      EXPECT_FALSE(Exists(1));
    }
    RunAutosave();
    EXPECT_TRUE(Exists(1));
    EXPECT_EQ(gAutosaveState.requested, 0);
  }
}

TEST_F(AutosaveTest, OneFileForTwoRequestsAtTheSamePosition) {
  gAutosaveState.requested = 1;
  RunAutosave();
  ASSERT_TRUE(Exists(1));
  gAutosaveState.requested = 1;
  RunAutosave();
  EXPECT_FALSE(Exists(2));
  // The request is used up even though no file was written; it does not linger until the script
  // moves.
  EXPECT_EQ(gAutosaveState.requested, 0);
  Step();  // the script moves on: the next request saves again
  gAutosaveState.requested = 1;
  RunAutosave();
  EXPECT_TRUE(Exists(2));
}

TEST_F(AutosaveTest, RotatesAfterTheNewestOverwritingTheOldest) {
  for (int32_t n = 1; n <= 4; ++n) {
    clock.Advance(10);
    gAutosaveState.requested = 1;
    RunAutosave();
    Step();
  }
  // The times become 1001 to 1004, so number 4 is the newest and the next save must take 5.
  for (int32_t n = 1; n <= 4; ++n) Age(n, 1000 + n);  // 4 the newest
  gAutosaveState.requested = 1;
  RunAutosave();
  ASSERT_TRUE(Exists(5));
  // Number 5 is now the newest and the last of the five, so the next save wraps round to 1, also
  // the oldest. Its real time of writing is far past 2000, which makes it the newest.
  Age(5, 2000);
  clock.Advance(10);
  Step();
  gAutosaveState.requested = 1;
  RunAutosave();
  EXPECT_EQ(FindNewestSave(0, 1), 1);
}

TEST_F(AutosaveTest, SaveStateTellsWhetherSavesAndQuickSavesExist) {
  Start("t", {"SAVE-STATE", "YIELD", "QUICK-SAVE", "SAVE-STATE", "YIELD"});
  Step();
  EXPECT_EQ(GetVariable(kVarAnySaveExists), 0);
  EXPECT_EQ(GetVariable(kVarQuickSaveExists), 0);
  Step();
  EXPECT_EQ(GetVariable(kVarAnySaveExists), 1);
  EXPECT_EQ(GetVariable(kVarQuickSaveExists), 1);
  EXPECT_EQ(FindNewestQuickSave(), 101);
}

TEST_F(AutosaveTest, QuickLoadWithoutAQuickSaveGoesOn) {
  Start("t", {"QUICK-LOAD", "VAR 1, 20, 0, 1", "YIELD"});
  Step();
  EXPECT_TRUE(WentOn());
}

TEST_F(AutosaveTest, QuickSaveThenQuickLoadComesBackToTheSave) {
  // Variable 7 is 3 when saved and 9 just before the load, so reading 3 afterwards shows that the
  // file was applied. The line behind QUICK-LOAD must not run.
  Start("t", {"VAR 1, 7, 0, 3", "QUICK-SAVE", "YIELD", "VAR 1, 7, 0, 9", "QUICK-LOAD", "VAR 1, 20, 0, 1", "YIELD"});
  Step();
  Step();
  EXPECT_EQ(GetVariable(7), 3);  // the game as it was saved, at its YIELD
  EXPECT_FALSE(WentOn());
}

}  // namespace
