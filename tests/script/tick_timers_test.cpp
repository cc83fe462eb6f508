/*
 * Drives UpdateTickTimers by hand, with the elapsed milliseconds as its first argument and the
 * current tick as its second, so no real time has to pass. The tests put values straight into the
 * global state blocks, tick on both sides of a limit and read the same blocks back. Most of the
 * limits belong to auto-advance, whose wait is worked out by AutoAdvanceWaitMs and counted from
 * autoStart. State that must not leak from one pass of a loop into the next is reset inside that
 * loop before the flags are set.
 */
#include "app/clock_pause.h"
#include "input/key_latches.h"
#include "screens/confirm_dialog.h"
#include "screens/system_requests.h"
#include "script_fixture.h"
#include "tests/sound/sound_stand_in.h"

namespace {

class TickTimersTest : public ScriptTest {
 protected:
  // A complete message waiting for its click under auto-advance.
  void ArmAutoMessage(int32_t autoMsg, int32_t length, uint32_t start) {
    // autoMsg is the speed step and length the number of characters. With 5, 20 and a start of
    // 10000 the wait is 1200 ms, so the message is due at tick 11200.
    gSettingsBlock.autoMsg = autoMsg;
    gTickTimerState.AutoMode = 1;
    gTickTimerState.autoArmed = 1;
    gTickTimerState.autoTextLength = length;
    gTickTimerState.autoStart = start;
    gMessageState.waitForClick = 1;
    gMessageState.clickWait = 1;
    gMessageState.messageActive = 1;
    gMessageState.finishTyping = 1;
  }
};

TEST_F(TickTimersTest, PlayTimesGrowByTheElapsedTime) {
  gTickTimerState.PlayTimeTotal = 1000;
  // Only the first argument counts here: 15 + 300 = 315 is added to both totals, although the
  // ticks 100 and 400 lie 300 apart.
  UpdateTickTimers(15, 100);
  UpdateTickTimers(300, 400);
  EXPECT_EQ(1315u, gTickTimerState.PlayTimeTotal);
  EXPECT_EQ(315u, gTickTimerState.PlayTimeGame);
}

TEST_F(TickTimersTest, SystemRequestsActFirst) {
  // An answered save request: the save sees the play time of this tick.
  static uint32_t totalSeen = 0;
  // The lambda below captures nothing and reaches the variable because it is static. A static
  // outlives one run of the test, so it is set back by hand.
  totalSeen = 0;
  gSaveEntryPoints.saveLoadScreenSlotInPage = [] { return 1; };
  gSaveEntryPoints.saveGame = [](int32_t) {
    totalSeen = gTickTimerState.PlayTimeTotal;
    return 1;
  };
  gConfirmDialogState.answer = kConfirmYes;
  gConfirmDialogState.answered = 1;
  gSystemRequestFlags.saveRequest = 1;
  UpdateTickTimers(20, 100);
  // 20 and not 0: the elapsed time is added before the request is served, and the request is used
  // up in the same tick.
  EXPECT_EQ(20u, totalSeen);
  EXPECT_EQ(0, gSystemRequestFlags.saveRequest);
}

TEST_F(TickTimersTest, TimedWaitExpiresAtItsDeadline) {
  gTickTimerState.timedWaitRunning = 1;
  gTickTimerState.timedWaitDeadline = 2000;
  gTickTimerState.ClickOrTimeWait = 1;
  UpdateTickTimers(15, 1999);
  EXPECT_EQ(1, gTickTimerState.timedWaitRunning);
  EXPECT_EQ(1, gTickTimerState.ClickOrTimeWait);
  // The deadline itself counts as expired, one tick after 1999 did not. The wait for a click or
  // the time is released together with it.
  UpdateTickTimers(15, 2000);
  EXPECT_EQ(0, gTickTimerState.timedWaitRunning);
  EXPECT_EQ(1, gTickTimerState.timedWaitExpired);
  EXPECT_EQ(0, gTickTimerState.ClickOrTimeWait);
}

TEST_F(TickTimersTest, BlinkAdvancesAfterMoreThan300MsAndWraps) {
  gTickTimerState.blinkTime = 1000;
  gTickTimerState.blinkCounter = 9;
  // 1300 - 1000 is exactly 300, which is not enough; the tick at 1301 makes it 301.
  UpdateTickTimers(15, 1300);
  EXPECT_EQ(9, gTickTimerState.blinkCounter);
  UpdateTickTimers(15, 1301);
  // The counter runs from 0 to 9, so the step after 9 gives 0. The next interval counts from the
  // tick that was seen, 1301, and not from 1300.
  EXPECT_EQ(0, gTickTimerState.blinkCounter);
  EXPECT_EQ(1301u, gTickTimerState.blinkTime);
}

TEST_F(TickTimersTest, BlinkStopsWhileTheDialogOrSystemMenuIsOpen) {
  for (int which = 0; which < 2; ++which) {
    // The reset takes back the flag of the pass before, so each of the two flags is shown to hold
    // the blink by itself.
    ResetAll();
    (which ? gScreenModeFlags.SystemMenuOpen : gScreenModeFlags.ConfirmDialogOpen) = 1;
    UpdateTickTimers(15, 5000);
    EXPECT_EQ(0, gTickTimerState.blinkCounter);
  }
}

TEST_F(TickTimersTest, AutoAdvanceWaitTable) {
  EXPECT_EQ(1200u, AutoAdvanceWaitMs(5, 20));
  // The wait is the characters times a time per character, plus a fixed part; both depend on the
  // step. Without characters only the fixed part is left, 75 ms for step 0.
  EXPECT_EQ(75u, AutoAdvanceWaitMs(0, 0));
  // Three characters at step 0 already give 50331720 ms, about 14 hours.
  EXPECT_EQ(16777215u * 3 + 75, AutoAdvanceWaitMs(0, 3));
  EXPECT_EQ(70u * 10 + 700, AutoAdvanceWaitMs(10, 10));
  EXPECT_EQ(7u, AutoAdvancePerCharMs(1));
  // Steps outside the table use its ends.
  EXPECT_EQ(AutoAdvanceWaitMs(10, 4), AutoAdvanceWaitMs(99, 4));
  // A step below 0 counts as 0, just as 99 counts as 10 above.
  EXPECT_EQ(AutoAdvanceWaitMs(0, 4), AutoAdvanceWaitMs(-1, 4));
}

TEST_F(TickTimersTest, AutoAdvanceDismissesTheMessageAfterItsWait) {
  ArmAutoMessage(5, 20, 10000);
  // Due at 10000 + 1200 = 11200; one millisecond earlier nothing may change.
  UpdateTickTimers(15, 11199);
  EXPECT_EQ(1, gMessageState.clickWait);
  UpdateTickTimers(15, 11200);
  EXPECT_EQ(0, gMessageState.clickWait);
  EXPECT_EQ(0, gMessageState.messageActive);
  EXPECT_EQ(0, gMessageState.finishTyping);
}

TEST_F(TickTimersTest, AutoAdvanceCountsTheMessageOnTheNovelPageOnce) {
  // A fade asked for does not keep the message off the page.
  for (int32_t fadeRequested : {0, 1}) {
    SCOPED_TRACE(fadeRequested);
    // ArmAutoMessage does not touch the page state, so it is renewed here. Otherwise the second
    // pass would start with rowsAdded still set.
    gNovelPageState = NovelPageState{};
    gNovelPageState.novelMode = 1;
    gNovelPageState.pageRows = 4;
    ArmAutoMessage(5, 20, 10000);
    gMessageState.lastLineIndex = 2;
    gMessageState.fadeRequested = fadeRequested;
    UpdateTickTimers(15, 11200);
    // lastLineIndex counts from 0, so 2 means three rows: 4 + 3 = 7.
    EXPECT_EQ(7, gNovelPageState.pageRows);
    EXPECT_EQ(1, gNovelPageState.rowsAdded);
    // Arming again leaves rowsAdded at 1, and that flag keeps the second dismissal at 20000 + 1200
    // from adding the rows again.
    ArmAutoMessage(5, 20, 20000);
    UpdateTickTimers(15, 21200);
    EXPECT_EQ(7, gNovelPageState.pageRows) << "counted once";
  }
}

TEST_F(TickTimersTest, AutoAdvanceWaitsForTheVoice) {
  sound_testing::SoundStandIn sound;
  sound.PlayCurrentVoice();
  ArmAutoMessage(5, 20, 10000);
  // The wait was over at 11200, so only the voice still holds the message. Once it stops, the next
  // tick dismisses the message without a new wait.
  UpdateTickTimers(15, 20000);
  EXPECT_EQ(1, gMessageState.clickWait);
  sound.StopAllVoices();
  UpdateTickTimers(15, 20015);
  EXPECT_EQ(0, gMessageState.clickWait);
}

TEST_F(TickTimersTest, AutoAdvanceNeedsTheClickMarkupAndNoBlockingScreen) {
  ArmAutoMessage(1, 0, 0);
  // The wait has run out by 50000, as the fade-out test below shows with the same arming. Only the
  // missing waitForClick keeps the message.
  gMessageState.waitForClick = 0;
  UpdateTickTimers(15, 50000);
  EXPECT_EQ(1, gMessageState.clickWait);

  // Pointers to the flags themselves, so a single loop can set one blocker at a time.
  int32_t* blockers[] = {&gScreenModeFlags.SaveLoadScreenOpen, &gScreenModeFlags.SettingsScreenOpen,
                         &gScreenModeFlags.TransitionActive,   &gInputLink.quitRequest,
                         &gMessageState.windowHidden,           &gScreenModeFlags.BacklogOpen,
                         &gScreenModeFlags.SystemMenuOpen,     &gScreenModeFlags.ConfirmDialogOpen,
                         &gScreenModeFlags.returnToSceneTransition};
  for (int32_t* blocker : blockers) {
    // The reset has to come before the arming and the flag, since it would wipe both.
    ResetAll();
    ArmAutoMessage(1, 0, 0);
    *blocker = 1;
    UpdateTickTimers(15, 50000);
    EXPECT_EQ(1, gMessageState.clickWait);
  }
}

TEST_F(TickTimersTest, AutoAdvanceDuringTextFadeOutOnlyClearsTheClickWait) {
  ArmAutoMessage(1, 0, 0);
  gMessageState.textFadeOut = 1;
  UpdateTickTimers(15, 50000);
  EXPECT_EQ(0, gMessageState.clickWait);
  // An ordinary dismissal clears messageActive too; during the fade-out it stays set.
  EXPECT_EQ(1, gMessageState.messageActive);
}

TEST_F(TickTimersTest, AutoMsgZeroEffectivelyNeverAdvances) {
  ArmAutoMessage(0, 10, 0);
  // Ten characters at step 0 wait 16777215 * 10 + 75 = 167772225 ms, more than the 100000000 that
  // have passed here.
  UpdateTickTimers(15, 100000000);
  EXPECT_EQ(1, gMessageState.clickWait);
}

TEST_F(TickTimersTest, ZeroPauseEndsOnlyUnderAutoAdvance) {
  Start("s", {"PAUSE 0", "VAR 1, 20, 0, 1", "YIELD"});
  gSettingsBlock.autoMsg = 3;
  // The pause starts at tick 1000. With step 3 and auto mode on it lasts 100 ms, so it ends at
  // 1100 and not at 1099.
  Step(1000);
  UpdateTickTimers(15, 100000);
  EXPECT_EQ(1, gTickTimerState.ScriptPauseActive);  // without auto: until a click
  gTickTimerState.AutoMode = 1;
  UpdateTickTimers(15, 1099);
  EXPECT_EQ(1, gTickTimerState.ScriptPauseActive);
  UpdateTickTimers(15, 1100);
  EXPECT_EQ(0, gTickTimerState.ScriptPauseActive);
  // The tick only clears the pause flag. The instruction behind the pause runs with the next
  // script step.
  Step(1100);
  EXPECT_EQ(1, GetVariable(20));
}

TEST_F(TickTimersTest, VoiceSyncEndsOnceTheMessageWaits) {
  gMessageState.voiceSync = 1;
  gMessageState.typingDone = 1;
  // Finished typing is not enough to end the sync; the message must also be waiting for its click.
  UpdateTickTimers(15, 100);
  EXPECT_EQ(1, gMessageState.voiceSync);
  gMessageState.clickWait = 1;
  UpdateTickTimers(15, 115);
  EXPECT_EQ(0, gMessageState.voiceSync);
}

TEST_F(TickTimersTest, KeyLatchesReleaseAfterMoreThan500Ms) {
  // The latches are a global table, so it is cleared before and after to keep other tests apart
  // from this one.
  ClearKeyLatches();
  KeyLatch* latches = KeyLatchTable;
  latches[0] = {1, 1000};
  latches[2] = {1, 1400};
  UpdateTickTimers(15, 1500);
  EXPECT_EQ(1, latches[0].down);
  UpdateTickTimers(15, 1501);
  EXPECT_EQ(0, latches[0].down);
  // A release stamps the latch with the current tick. Latch 1 was never down and so keeps its time
  // of 0, and latch 2 has been held for only 101 ms.
  EXPECT_EQ(1501u, latches[0].time);
  EXPECT_EQ(0, latches[1].down);
  EXPECT_EQ(0u, latches[1].time);
  EXPECT_EQ(1, latches[2].down);
  ClearKeyLatches();
}

TEST_F(TickTimersTest, PausedClocksMoveTheTimedWaitAndTheAutoTimer) {
  gTickTimerState.timedWaitRunning = 1;
  gTickTimerState.timedWaitStart = 100;
  gTickTimerState.timedWaitDeadline = 600;
  gTickTimerState.AutoMode = 1;
  gTickTimerState.autoArmed = 1;
  gTickTimerState.autoStart = 200;
  gTickTimerState.ScriptPauseActive = 1;
  gTickTimerState.ScriptPauseStart = 300;
  // Both arguments are added, 1005 in all. Start and deadline of the timed wait move together, so
  // its length stays 500, while the start of the script pause is not moved.
  ShiftRunningClocks(1000, 5);
  EXPECT_EQ(1105u, gTickTimerState.timedWaitStart);
  EXPECT_EQ(1605u, gTickTimerState.timedWaitDeadline);
  EXPECT_EQ(1205u, gTickTimerState.autoStart);
  EXPECT_EQ(300u, gTickTimerState.ScriptPauseStart);
  // Expired or idle timers stay where they are.
  gTickTimerState.timedWaitExpired = 1;
  // timedWaitRunning and autoArmed are still 1 here; the expired flag and the missing auto mode
  // are what stop the shift.
  gTickTimerState.AutoMode = 0;
  ShiftRunningClocks(1000, 0);
  EXPECT_EQ(1605u, gTickTimerState.timedWaitDeadline);
  EXPECT_EQ(1205u, gTickTimerState.autoStart);
}

TEST_F(TickTimersTest, SkipOrAutoRunning) {
  EXPECT_EQ(0, IsSkipOrAutoRunning());
  // Any one of the three modes is enough by itself.
  int32_t* modes[] = {&gMessageState.skipMode, &gMessageState.readSkipMode, &gTickTimerState.AutoMode};
  for (int32_t* mode : modes) {
    ResetAll();
    *mode = 1;
    EXPECT_EQ(1, IsSkipOrAutoRunning());
  }
}

}  // namespace
