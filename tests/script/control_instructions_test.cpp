/*
 * Runs the script engine's control instructions: tests, variable arithmetic, fills, jumps, timers,
 * waits, pauses, the input lock and the ways a script ends. Each test starts a short script, runs
 * it with Step and reads the result from the variables, the script offset and the shared state. A
 * step goes from instruction to instruction until one ends it, a wait holds it or its instruction
 * budget is used up. It returns 0 when no script is loaded or the script fails or runs out. Timed
 * tests pass their own clock values to Step and UpdateTickTimers instead of waiting.
 */
#include <string>

#include "input/cursor_glide.h"
#include "screens/confirm_dialog.h"
#include "script_fixture.h"
#include "tests/screens/dialog_fixture.h"

namespace {

using testing_support::MessageCapture;

// Every test starts with the window shown and the face picture composed, so that hiding the one or
// marking the other for a redraw shows up as a change.
class ControlTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    ShowWindow();
    gFacePictureState.composed = 1;
  }
  static bool FaceMarked() { return gFacePictureState.composed == 0; }
  // Put into the style before a load; any other value afterwards proves that the load ran.
  static constexpr int32_t kStyleSentinel = 99;
};

TEST_F(ControlTest, NoScriptLoadedStepsToZero) {
  MessageCapture capture;
  EXPECT_EQ(0, Step());
  EXPECT_TRUE(capture.messages().empty());
}

struct IfCase {
  // By the cases below the low digit picks the comparison: 1 is >=, 2 is <=, 3 is ==, 4 is !=, 5
  // is > and 6 is <. Kinds 0 and 7 do not hold even for equal values.
  int kind;
  int left;
  int right;
  bool holds;
};

// Both sides are compared as signed 16-bit values: 0x8000 is -32768, which makes 0 > 0x8000 hold.
// The skip of 8 is the length of the guarded VAR and counts from the end of the IF.
TEST_F(ControlTest, IfComparesSignedSixteenBitValues) {
  const IfCase cases[] = {
      {1, 5, 5, true},  {1, 4, 5, false}, {2, 5, 5, true},    {2, 6, 5, false}, {3, -1, -1, true},
      {3, 1, 2, false}, {4, 1, 2, true},  {4, 2, 2, false},   {5, 0, -1, true}, {6, -1, 0, true},
      {6, 0, 0, false}, {5, 0, 0x8000, true}, {6, -32768, -32767, true}, {0, 1, 1, false},
      {7, 1, 1, false}, {0x23, 1, 1, true},
  };
  for (const IfCase& c : cases) {
    ResetAll();
    SetVariable(10, static_cast<int16_t>(c.left));
    // The IF guards one VAR; when the test fails it skips it.
    Start("s", {"IF " + std::to_string(c.kind) + ", 10, " + std::to_string(c.right) + ", 8", "VAR 1, 20, 0, 1",
                "YIELD"});
    EXPECT_EQ(1, Step());
    EXPECT_EQ(c.holds ? 1 : 0, GetVariable(20)) << c.kind << " " << c.left << " " << c.right;
  }
}

// In 0x13 the 3 asks for equality and the 1 makes the right operand a variable index, so variable
// 10 is compared with variable 11 and not with the number 11.
TEST_F(ControlTest, IfWithVariableOperand) {
  SetVariable(10, 3);
  SetVariable(11, 3);
  Start("s", {"IF 0x13, 10, 11, 8", "VAR 1, 20, 0, 1", "YIELD"});
  Step();
  EXPECT_EQ(1, GetVariable(20));
}

TEST_F(ControlTest, ChainedIfsShareTheSkipAndAFailedFirstSkipsTheSecond) {
  // The first IF fails and jumps over the second IF and the VAR (11 + 8);
  // were the second IF evaluated, its skip would land inside the VAR.
  SetVariable(10, 0);
  Start("s", {"IF 3, 10, 1, 19", "IF 3, 10, 0, 3", "VAR 1, 20, 0, 1", "YIELD"});
  EXPECT_EQ(1, Step());
  EXPECT_EQ(0, GetVariable(20));
  EXPECT_EQ(static_cast<int32_t>(11 + 11 + 8 + 2), ScriptOffset());
}

TEST_F(ControlTest, IfSkipOutsideTheBodyIsTheEndOfTheScript) {
  MessageCapture capture;
  Start("s", {"IF 3, 10, 1, 1000", "YIELD"});
  EXPECT_EQ(0, Step());
  ASSERT_EQ(1u, capture.messages().size());
  EXPECT_EQ("[s]スクリプト終端を検出しました\n", capture.messages()[0].text);
}

struct VarCase {
  // Seen in the cases: 1 sets, 2 adds, 3 subtracts, 4 copies the variable whose index is given, 5
  // takes the remainder and 6 draws a random number below the value. The unknown 7 and -1 change
  // nothing.
  int op;
  int target;
  int isVar;
  int value;
  int expected;
};

// Results wrap at 16 bits, so 32767 + 1 gives -32768. The remainder keeps the sign of the left
// side (-7 by 4 is -3), and a modulus of 0 leaves the target alone for both 5 and 6. With isVar
// set, the value is read from a variable first: copying through variable 6, which holds 5, fetches
// variable 5 and so 55.
TEST_F(ControlTest, VarOperations) {
  const VarCase cases[] = {
      {1, 0, 0, -5, -5},       {2, 0, 0, 7, 107},    {3, 0, 0, 7, 93},       {2, 1, 0, 1, -32768},
      {3, 2, 0, 1, 32767},     {4, 0, 0, 5, 55},     {4, 0, 1, 6, 55},       {5, 0, 0, 30, 10},
      {5, 3, 0, 4, -3},        {5, 0, 0, 0, 100},    {6, 0, 0, 0, 100},      {6, 0, 0, 1, 0},
      {2, 0, 1, 6, 105},       {7, 0, 0, 5, 100},    {-1, 0, 0, 5, 100},     {1, 3000, 0, 5, 0},
      {2, -1, 0, 5, 0},
  };
  for (const VarCase& c : cases) {
    ResetAll();
    SetVariable(0, 100);
    SetVariable(1, 32767);
    SetVariable(2, -32768);
    SetVariable(3, -7);
    SetVariable(5, 55);
    SetVariable(6, 5);
    Start("s", {"VAR " + std::to_string(c.op) + ", " + std::to_string(c.target) + ", " + std::to_string(c.isVar) +
                    ", " + std::to_string(c.value),
                "YIELD"});
    Step();
    EXPECT_EQ(c.expected, GetVariable(c.target)) << "op " << c.op << " target " << c.target;
    EXPECT_EQ(10, ScriptOffset()) << "op " << c.op;
  }
}

TEST_F(ControlTest, VarRandomStaysBelowTheModulus) {
  platform::SeedRandom(1234);
  for (int i = 0; i < 50; ++i) {
    ResetAll();
    Start("s", {"VAR 6, 0, 0, 7", "YIELD"});
    Step();
    EXPECT_GE(GetVariable(0), 0);
    EXPECT_LT(GetVariable(0), 7);
  }
}

// Operation 0 clears variable 5 but not 1500, and the time of this game but not the total. Style
// 10 is set beforehand so that falling back to 0 counts as a change and asks for a redraw.
TEST_F(ControlTest, VarClearAllResetsTheGameAndReloadsTheWindowStyle) {
  SetVariable(5, 1);
  SetVariable(kVarWindowStyle, 10);
  SetVariable(1500, 2);
  gMessageState.skipMode = 1;
  gMessageState.readSkipMode = 1;
  gTickTimerState.PlayTimeGame = 5000;
  gTickTimerState.PlayTimeTotal = 9000;
  gSettingsBlock.simpleWindow = 3;
  gMessageWindowStyle.style = kStyleSentinel;
  Start("s", {"VAR 0, 0, 0, 0", "YIELD"});
  Step();
  EXPECT_EQ(0, GetVariable(5));
  EXPECT_EQ(2, GetVariable(1500));
  EXPECT_EQ(0, gMessageState.skipMode);
  EXPECT_EQ(0, gMessageState.readSkipMode);
  EXPECT_EQ(0u, gTickTimerState.PlayTimeGame);
  EXPECT_EQ(9000u, gTickTimerState.PlayTimeTotal);
  // A style was loaded (there are no window pictures here, so the load
  // leaves no style behind).
  EXPECT_NE(kStyleSentinel, gMessageWindowStyle.style);
  EXPECT_EQ(0, gMessageState.windowStyle);
  EXPECT_TRUE(FaceMarked());
  EXPECT_EQ(1, gMessageState.windowDirty);
}

// Writing variable 978 loads the style and hides the window even when the value is unchanged; the
// redraw marks are set only when it differs from the one before. The writes of 10, 10 and 4 cover
// new, same and new again.
TEST_F(ControlTest, SettingWindowStyleReloadsAndHidesButRedrawsOnlyOnChange) {
  gSettingsBlock.simpleWindow = 2;
  gMessageWindowStyle.style = kStyleSentinel;
  Start("s", {"VAR 1, 978, 0, 10", "YIELD", "VAR 1, 978, 0, 10", "YIELD", "VAR 1, 978, 0, 4", "YIELD"});
  Step();
  EXPECT_NE(kStyleSentinel, gMessageWindowStyle.style);
  EXPECT_EQ(10, gMessageState.windowStyle);
  EXPECT_TRUE(Hidden());
  EXPECT_TRUE(FaceMarked());
  // The same value again: loaded and hidden again, but no redraw request.
  ShowWindow();
  gFacePictureState.composed = 1;
  gMessageState.windowDirty = 0;
  gMessageWindowStyle.style = kStyleSentinel;
  Step();
  EXPECT_NE(kStyleSentinel, gMessageWindowStyle.style);
  EXPECT_TRUE(Hidden());
  EXPECT_FALSE(FaceMarked());
  EXPECT_EQ(0, gMessageState.windowDirty);
  Step();
  EXPECT_EQ(4, gMessageState.windowStyle);
  EXPECT_TRUE(FaceMarked());
}

TEST_F(ControlTest, FaceStyleAndScreenFrameChanges) {
  Start("s", {"VAR 1, 930, 0, 1", "YIELD", "VAR 1, 930, 0, 1", "VAR 1, 991, 0, 3", "VAR 1, 991, 0, 3", "YIELD"});
  Step();
  EXPECT_TRUE(FaceMarked());
  gFacePictureState.composed = 1;
  Step();
  EXPECT_FALSE(FaceMarked());
  // The frame itself is looked at on the scene's fixture, which can draw it
  // (tests/scene/effect_instructions_test.cpp).
}

// FILL takes start, count and value: 998 with a count of 5 reaches 1002, and 0xFFFF reads back as
// -1. Counts of 0 and -2 write nothing and raise no message.
TEST_F(ControlTest, FillBounds) {
  MessageCapture capture;
  Start("s", {"FILL 998, 5, 0xFFFF", "FILL 10, 3, 7", "FILL 20, 0, 1", "FILL 21, -2, 1", "YIELD"});
  Step();
  // The whole table is reachable: the fill runs on into the global
  // variables.
  EXPECT_EQ(-1, GetVariable(998));
  EXPECT_EQ(-1, GetVariable(999));
  EXPECT_EQ(-1, GetVariable(1002));
  EXPECT_EQ(0, GetVariable(1003));
  EXPECT_EQ(7, GetVariable(10));
  EXPECT_EQ(7, GetVariable(12));
  EXPECT_EQ(0, GetVariable(13));
  EXPECT_EQ(0, GetVariable(20));
  EXPECT_EQ(0, GetVariable(21));
  EXPECT_TRUE(capture.messages().empty());
}

TEST_F(ControlTest, FillAcrossGlobalEndStopsAtTheTable) {
  Start("s", {"FILL 2998, 100, 4", "YIELD"});
  Step();
  EXPECT_EQ(4, GetVariable(2998));
  EXPECT_EQ(4, GetVariable(2999));
}

// A negative start refuses the whole fill, even the part from variable 0 on that lies inside the
// table. This message does not end the script: the VAR after it still runs.
TEST_F(ControlTest, FillBelowZeroShowsTheBoxOnceAndGoesOn) {
  MessageCapture capture;
  Start("s", {"FILL -1, 5, 9", "VAR 1, 30, 0, 1", "YIELD"});
  EXPECT_EQ(1, Step());
  EXPECT_EQ(0, GetVariable(0));
  EXPECT_EQ(1, GetVariable(30));
  ASSERT_EQ(1u, capture.messages().size());
  EXPECT_EQ("変更不可能な変数を初期化しようとしています\n", capture.messages()[0].text);
  EXPECT_EQ("スクリプト実行エラー", capture.messages()[0].caption);
  EXPECT_EQ(static_cast<unsigned>(platform::kMbOk), capture.messages()[0].type);
}

TEST_F(ControlTest, JumpCountsFromTheStartOfTheBody) {
  Start("s", {"JUMP 16", "VAR 1, 20, 0, 1", "YIELD", "VAR 1, 21, 0, 1", "YIELD"});  // 6 + 8 + 2 = 16
  Step();
  EXPECT_EQ(0, GetVariable(20));
  EXPECT_EQ(1, GetVariable(21));
}

// 0x7FFFFFFF is the largest 32-bit target, where adding anything more would overflow. A bad target
// puts the offset at the end of the body, here 6 + 2 = 8.
TEST_F(ControlTest, JumpOutsideTheBodyIsTheEndOfTheScript) {
  for (int32_t target : {-1, 1000, 0x7FFFFFFF}) {
    ResetAll();
    MessageCapture capture;
    Start("s", {"JUMP " + std::to_string(target), "YIELD"});
    EXPECT_EQ(0, Step());
    ASSERT_EQ(1u, capture.messages().size()) << target;
    EXPECT_EQ(8, ScriptOffset());
  }
}

TEST_F(ControlTest, YieldEndsTheStepAndTheNextGoesOn) {
  Start("s", {"VAR 1, 20, 0, 1", "YIELD", "VAR 1, 21, 0, 1", "YIELD"});
  EXPECT_EQ(1, Step());
  EXPECT_EQ(1, GetVariable(20));
  EXPECT_EQ(0, GetVariable(21));
  EXPECT_EQ(1, Step());
  EXPECT_EQ(1, GetVariable(21));
}

// TIMER counts in tenths of a second: 15 adds 1500 to the 5000 of this step. TIMER-EXPIRED copies
// the expired flag into its variable, 0 at first and 1 once a tick has reached the deadline of
// 6500 exactly.
TEST_F(ControlTest, TimerAndTimerExpired) {
  Start("s", {"TIMER 15", "TIMER-EXPIRED 40", "YIELD", "TIMER-EXPIRED 41", "YIELD"});
  Step(5000);
  EXPECT_EQ(1, gTickTimerState.timedWaitRunning);
  EXPECT_EQ(0, gTickTimerState.timedWaitExpired);
  EXPECT_EQ(5000u, gTickTimerState.timedWaitStart);
  EXPECT_EQ(6500u, gTickTimerState.timedWaitDeadline);
  EXPECT_EQ(0, GetVariable(40));
  UpdateTickTimers(15, 6500);
  Step(6500);
  EXPECT_EQ(1, GetVariable(41));
}

// With no timer started there is nothing to wait for, so the wait is not armed and the window is
// not hidden. The step still ends behind the WAIT, at 3.
TEST_F(ControlTest, WaitWithoutTimerOnlyEndsTheStep) {
  Start("s", {"WAIT 0", "VAR 1, 20, 0, 1", "YIELD"});
  EXPECT_EQ(1, Step());
  EXPECT_EQ(0, gTickTimerState.ClickOrTimeWait);
  EXPECT_FALSE(Hidden());
  EXPECT_EQ(3, ScriptOffset());
}

// The deadline, 1100, is long past when WAIT runs, but the wait is armed all the same and holds
// the script until the next tick clears it.
TEST_F(ControlTest, WaitAfterAnExpiredTimerIsClearedByTheNextTick) {
  Start("s", {"TIMER 1", "YIELD", "WAIT 0", "VAR 1, 20, 0, 1", "YIELD"});
  Step(1000);
  UpdateTickTimers(15, 90000);
  EXPECT_EQ(1, Step(90000));
  EXPECT_EQ(1, gTickTimerState.ClickOrTimeWait);
  EXPECT_TRUE(Hidden());
  EXPECT_EQ(1, Step(90000));  // held
  EXPECT_EQ(0, GetVariable(20));
  UpdateTickTimers(15, 90015);
  EXPECT_EQ(0, gTickTimerState.ClickOrTimeWait);
  Step(90015);
  EXPECT_EQ(1, GetVariable(20));
}

TEST_F(ControlTest, WaitUnderSkipGoesOnAndStopsTheTimer) {
  gMessageState.readSkipMode = 1;
  Start("s", {"TIMER 50", "WAIT 1", "VAR 1, 20, 0, 1", "WAIT 0", "YIELD"});
  EXPECT_EQ(1, Step());
  EXPECT_EQ(1, GetVariable(20));
  EXPECT_EQ(0, gTickTimerState.timedWaitRunning);
  EXPECT_TRUE(Hidden());
  // Mode 0 waits even while skipping; the stopped timer arms no wait.
  EXPECT_EQ(0, gTickTimerState.ClickOrTimeWait);
}

TEST_F(ControlTest, WaitKeepsTheWindowWithVariable996) {
  SetVariable(kVarKeepWindowShown, 1);
  // The timer is needed here: without one WAIT leaves the window alone anyway and the variable
  // would prove nothing.
  Start("s", {"TIMER 10", "WAIT 0", "YIELD"});
  Step();
  EXPECT_EQ(1, gTickTimerState.ClickOrTimeWait);
  EXPECT_FALSE(Hidden());
}

TEST_F(ControlTest, InputLockSetsAndClearsAndStopsSkipAndAuto) {
  gMessageState.skipMode = 1;
  gMessageState.readSkipMode = 1;
  gTickTimerState.AutoMode = 1;
  Start("s", {"INPUT-LOCK 5", "YIELD", "INPUT-LOCK 0", "YIELD"});
  Step();
  EXPECT_EQ(1, InputLock);
  EXPECT_EQ(0, gMessageState.skipMode);
  EXPECT_EQ(0, gMessageState.readSkipMode);
  EXPECT_EQ(0, gTickTimerState.AutoMode);
  // The lock survives a change of script.
  WriteScript("t", {"INPUT-LOCK 0", "YIELD"});
  ASSERT_EQ(1, LoadScript("t"));
  EXPECT_EQ(1, InputLock);
  Step();
  EXPECT_EQ(0, InputLock);
}

// The pause lasts from 4000 to 4250: at 4249 it still holds, at 4250 the tick clears it. The same
// start time is given to the auto timer.
TEST_F(ControlTest, PauseArmsThePauseAndTheAutoTimer) {
  Start("s", {"PAUSE 250", "VAR 1, 20, 0, 1", "PAUSE 0", "YIELD"});
  EXPECT_EQ(1, Step(4000));
  EXPECT_EQ(1, gTickTimerState.ScriptPauseActive);
  EXPECT_EQ(250, gTickTimerState.ScriptPauseDuration);
  EXPECT_EQ(4000u, gTickTimerState.ScriptPauseStart);
  EXPECT_EQ(4000u, gTickTimerState.autoStart);
  EXPECT_EQ(1, gTickTimerState.autoArmed);
  EXPECT_TRUE(Hidden());
  EXPECT_EQ(4, ScriptOffset());
  UpdateTickTimers(15, 4249);
  EXPECT_EQ(1, gTickTimerState.ScriptPauseActive);
  UpdateTickTimers(15, 4250);
  EXPECT_EQ(0, gTickTimerState.ScriptPauseActive);
  EXPECT_EQ(1, Step(5000));
  EXPECT_EQ(1, GetVariable(20));
  // A pause of 0 leaves the start time as it was.
  EXPECT_EQ(4000u, gTickTimerState.ScriptPauseStart);
  EXPECT_EQ(0, gTickTimerState.ScriptPauseDuration);
}

TEST_F(ControlTest, PauseUnderSkipGoesOn) {
  gMessageState.skipMode = 1;
  Start("s", {"PAUSE 250", "VAR 1, 20, 0, 1", "YIELD"});
  Step();
  EXPECT_EQ(0, gTickTimerState.ScriptPauseActive);
  EXPECT_EQ(1, GetVariable(20));
  EXPECT_TRUE(Hidden());
}

TEST_F(ControlTest, NopAndReservedEnd) {
  Start("s", {"NOP", "VAR 1, 20, 0, 1", "END-STEP", "VAR 1, 21, 0, 1", "YIELD"});
  EXPECT_EQ(1, Step());
  EXPECT_EQ(1, GetVariable(20));
  EXPECT_EQ(0, GetVariable(21));
  Step();
  EXPECT_EQ(1, GetVariable(21));
}

TEST_F(ControlTest, QuitWithoutQuestionClosesOrWaitsForTheTransition) {
  Start("s", "QUIT");
  gScreenModeFlags.TransitionActive = 1;
  // The guard holds the script while the transition runs; a QUIT reached in
  // the same step as a transition start waits as well.
  EXPECT_EQ(1, Step());
  gScreenModeFlags.TransitionActive = 0;
  Start("s", {"VAR 1, 20, 0, 1", "QUIT"});
  EXPECT_EQ(1, Step());
  EXPECT_EQ(1, WindowCloseState.CloseConfirmed);
  // Still at the QUIT, behind the 8 bytes of VAR: a QUIT that closes does not move on.
  EXPECT_EQ(8, ScriptOffset());
}

TEST_F(ControlTest, QuitDuringATransitionStartedThisStepDoesNotAdvance) {
  // Opcode 0x22 is BGM-STOP; for this test its handler starts a transition, so the QUIT is reached
  // with one running that was not there when the step began. It stays in place to run again later.
  ScopedHandler transition(0x22, StartTransitionStandIn);
  const int32_t quitAt = 5;  // after the BGM-STOP
  Start("s", {"BGM-STOP 0, 0", "QUIT"});
  EXPECT_EQ(1, Step());
  EXPECT_EQ(0, WindowCloseState.CloseConfirmed);
  EXPECT_EQ(quitAt, ScriptOffset());
}

TEST_F(ControlTest, QuitAsksWhenVariable992IsSet) {
  dialog_test::ScopedDialogPictures pictures(dir_);
  SetVariable(kVarQuitAsks, 1);
  Start("s", {"QUIT", "YIELD"});
  EXPECT_EQ(1, Step());
  EXPECT_EQ(1, gInputLink.quitRequest);
  EXPECT_EQ(1, gScreenModeFlags.ConfirmDialogOpen);
  EXPECT_EQ(kConfirmQuit, gConfirmDialogState.type);
  // QUIT opens the question with no already chosen. QUIT-ASK below opens it without a choice, and
  // there, with the mouse mode on, the cursor glides to a target.
  EXPECT_EQ(kConfirmNo, gConfirmDialogState.answer);
  EXPECT_EQ(0, CursorGlide.active);
  EXPECT_EQ(1, ScriptOffset());
  EXPECT_EQ(0, WindowCloseState.CloseConfirmed);

  // The first question is gone before the script runs again.
  gScreenModeFlags.ConfirmDialogOpen = 0;
  gInputLink.MouseMode = 1;
  SetVariable(kVarQuitAsks, 0);
  Start("s", {"QUIT-ASK", "YIELD"});
  EXPECT_EQ(1, Step());
  EXPECT_EQ(kConfirmNoAnswer, gConfirmDialogState.answer);
  EXPECT_EQ(1, CursorGlide.active);
  EXPECT_EQ(728, CursorGlide.targetX);
  EXPECT_EQ(356, CursorGlide.targetY);
  EXPECT_EQ(250u, CursorGlide.duration);
  EXPECT_EQ(2, ScriptOffset());
}

TEST_F(ControlTest, EndShowsItsBoxWithoutAdvancingAndCloses) {
  MessageCapture capture;
  Start("scene", {"VAR 1, 20, 0, 1", "END"});
  EXPECT_EQ(0, Step());
  EXPECT_EQ(8, ScriptOffset());
  EXPECT_EQ(1, WindowCloseState.CloseConfirmed);
  ASSERT_EQ(1u, capture.messages().size());
  EXPECT_EQ("[scene]スクリプト終端を検出しました\n", capture.messages()[0].text);
  EXPECT_EQ(static_cast<unsigned>(platform::kMbOk), capture.messages()[0].type);
  EXPECT_EQ(0xFF, LastOpcode);
}

// The message comes before the check for a transition: END shows it, then waits in place, and
// shows it again when the next step runs it once more.
TEST_F(ControlTest, EndDuringATransitionShowsTheBoxTwiceThenCloses) {
  MessageCapture capture;
  ScopedHandler transition(0x22, StartTransitionStandIn);
  Start("s", {"BGM-STOP 0, 0", "END"});
  EXPECT_EQ(1, Step());
  EXPECT_EQ(0, WindowCloseState.CloseConfirmed);
  gScreenModeFlags.TransitionActive = 0;
  EXPECT_EQ(0, Step());
  EXPECT_EQ(1, WindowCloseState.CloseConfirmed);
  EXPECT_EQ(2u, capture.messages().size());
}

TEST_F(ControlTest, RunningOffTheEndIsTheEndOfTheScript) {
  MessageCapture capture;
  Start("s", "VAR 1, 20, 0, 1");
  EXPECT_EQ(0, Step());
  EXPECT_EQ(1, GetVariable(20));
  ASSERT_EQ(1u, capture.messages().size());
  EXPECT_EQ("[s]スクリプト終端を検出しました\n", capture.messages()[0].text);
}

TEST_F(ControlTest, TruncatedInstructionsAreTheEndOfTheScript) {
  // VAR, IF, JUMP, GOTO-SCRIPT with its name unterminated, FILL, PAUSE.
  const char* truncated[] = {
      ".byte 0x03, 0x01, 0x00", ".byte 0x01, 0x03, 0x00, 0x00, 0x00", ".byte 0x06, 0x00",
      ".byte 0x07, 0x61, 0x62, 0x63", ".byte 0x0D, 0x00", ".byte 0x82, 0x10",
  };
  for (const char* bytes : truncated) {
    SCOPED_TRACE(bytes);
    ResetAll();
    MessageCapture capture;
    Start("s", bytes);
    EXPECT_EQ(0, Step());
    ASSERT_EQ(1u, capture.messages().size());
    EXPECT_EQ("[s]スクリプト終端を検出しました\n", capture.messages()[0].text);
    EXPECT_EQ(0, ScriptOffset());
  }
}

TEST_F(ControlTest, UndefinedOpcodesShowTheirBox) {
  for (int opcode : {0x00, 0x0F, 0x20, 0x80, 0xFE}) {
    ResetAll();
    MessageCapture capture;
    Start("s", ".byte " + std::to_string(opcode) + ", 0, 0");
    EXPECT_EQ(0, Step());
    ASSERT_EQ(1u, capture.messages().size()) << opcode;
    EXPECT_EQ("[s]未知のコマンドを検出しました\n", capture.messages()[0].text);
    EXPECT_EQ(0, ScriptOffset());
    EXPECT_EQ(opcode, LastOpcode);
  }
}

TEST_F(ControlTest, LastOpcodeIsKeptOverTheSharedTextOpcode) {
  // A layer motion in whitelist mode stops the step before the INPUT-LOCK,
  // right after the two text instructions.
  gScreenModeFlags.LayerMotionWait = 1;
  gScreenModeFlags.layerMotionWhitelist = 1;
  Start("s", {"NOP", BlankInstruction(0x23), BlankInstruction(0x27), "INPUT-LOCK 1"});
  EXPECT_EQ(1, Step());
  // 0x27 ran after 0x23 and left the recorded opcode alone. The step then stopped ahead of the
  // INPUT-LOCK, which the 0 below confirms.
  EXPECT_EQ(0x23, LastOpcode);
  EXPECT_EQ(0, InputLock);
}

// Each step runs a limited number of instructions, kMaxInstructionsPerStep. Without that limit a
// JUMP to itself would never hand control back.
TEST_F(ControlTest, AScriptThatLoopsOnItselfYields) {
  Start("s", "JUMP 0");
  EXPECT_EQ(1, Step());
  EXPECT_EQ(0, ScriptOffset());
}

TEST_F(ControlTest, ALoopOfIfsYields) {
  // Variable 5 is 0: the IF fails and skips back onto itself.
  Start("s", "w: IF 3, 5, 1, w");
  EXPECT_EQ(1, Step());
  EXPECT_EQ(0, ScriptOffset());
  EXPECT_EQ(1, Step());
}

TEST_F(ControlTest, EveryIfOfAChainCountsAgainstTheBudgetOfTheStep) {
  // Twice as many IFs as a step may run, all of them holding: the first
  // step stops at an IF of the chain, and a later one goes on from there.
  constexpr int32_t kIfs = 2 * kMaxInstructionsPerStep;
  std::string source;
  for (int32_t i = 0; i < kIfs; ++i) source += "IF 3, 5, 0, 0\n";
  Start("s", source + "VAR 1, 20, 0, 1\nYIELD\n");
  EXPECT_EQ(1, Step());
  EXPECT_EQ(0, GetVariable(20));
  EXPECT_GT(ScriptOffset(), 0);
  EXPECT_LT(ScriptOffset(), 11 * kIfs);
  // Each IF takes 11 bytes, so a multiple of 11 means the step stopped between two IFs and not
  // inside one.
  EXPECT_EQ(0, ScriptOffset() % 11);
  for (int i = 0; i < 3 && GetVariable(20) == 0; ++i) EXPECT_EQ(1, Step());
  EXPECT_EQ(1, GetVariable(20));
}

}  // namespace

namespace {

// Loading the script again puts the offset back to 0 but must not renew the step's budget, or the
// step would never end.
TEST_F(ControlTest, AScriptThatReloadsItselfYields) {
  Start("s", "GOTO-SCRIPT \"s\"");
  EXPECT_EQ(1, Step());
  EXPECT_STREQ("s", gScriptState.name);
  EXPECT_EQ(0, ScriptOffset());
  EXPECT_EQ(1, Step());
}

}  // namespace

namespace {

TEST_F(ControlTest, VariableIndexesOutsideTheTableReadZeroAndWriteNothing) {
  SetVariable(0, 5);
  // IF on variable 3000 compares 0; TIMER-EXPIRED into -1 and 3000 writes
  // nothing; VAR copy from variable 4000 copies 0.
  Start("s", {"IF 3, 3000, 0, 8", "VAR 1, 20, 0, 1", "TIMER-EXPIRED -1", "TIMER-EXPIRED 3000", "VAR 4, 0, 0, 4000",
              "YIELD"});
  // Set so that a TIMER-EXPIRED that did write would leave a 1 behind.
  gTickTimerState.timedWaitExpired = 1;
  Step();
  EXPECT_EQ(1, GetVariable(20));
  EXPECT_EQ(0, GetVariable(0));
  EXPECT_EQ(0, GetVariable(3000));
  EXPECT_EQ(0, GetVariable(-1));
}

// Variable -5 reads as 0 and variable 10 holds 0, so the equality holds and the VAR runs.
TEST_F(ControlTest, IfVariableOperandOutsideTheTableIsZero) {
  SetVariable(10, 0);
  Start("s", {"IF 0x13, 10, -5, 8", "VAR 1, 20, 0, 1", "YIELD"});
  Step();
  EXPECT_EQ(1, GetVariable(20));
}

}  // namespace
