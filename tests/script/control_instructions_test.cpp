#include <vector>

#include "script_fixture.h"

namespace {

using testing_support::MessageCapture;

class ControlTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    gScriptLinks.setScreenFrame = [](int32_t index) { frames.push_back(index); };
    frames.clear();
    ShowWindow();
    gFacePictureState.composed = 1;
  }
  static bool FaceMarked() { return gFacePictureState.composed == 0; }
  static constexpr int32_t kStyleSentinel = 99;
  static inline std::vector<int32_t> frames;
};

TEST_F(ControlTest, NoScriptLoadedStepsToZero) {
  MessageCapture capture;
  EXPECT_EQ(0, Step());
  EXPECT_TRUE(capture.messages().empty());
}

struct IfCase {
  int kind;
  int left;
  int right;
  bool holds;
};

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
    Start("s", Body().If(c.kind, 10, c.right, 8).Set(20, 1).Yield());
    EXPECT_EQ(1, Step());
    EXPECT_EQ(c.holds ? 1 : 0, GetVariable(20)) << c.kind << " " << c.left << " " << c.right;
  }
}

TEST_F(ControlTest, IfWithVariableOperand) {
  SetVariable(10, 3);
  SetVariable(11, 3);
  Start("s", Body().If(0x13, 10, 11, 8).Set(20, 1).Yield());
  Step();
  EXPECT_EQ(1, GetVariable(20));
}

TEST_F(ControlTest, ChainedIfsShareTheSkipAndAFailedFirstSkipsTheSecond) {
  // The first IF fails and jumps over the second IF and the VAR (11 + 8);
  // were the second IF evaluated, its skip would land inside the VAR.
  SetVariable(10, 0);
  Start("s", Body().If(3, 10, 1, 19).If(3, 10, 0, 3).Set(20, 1).Yield());
  EXPECT_EQ(1, Step());
  EXPECT_EQ(0, GetVariable(20));
  EXPECT_EQ(static_cast<int32_t>(11 + 11 + 8 + 2), ScriptOffset());
}

TEST_F(ControlTest, IfSkipOutsideTheBodyIsTheEndOfTheScript) {
  MessageCapture capture;
  Start("s", Body().If(3, 10, 1, 1000).Yield());
  EXPECT_EQ(0, Step());
  ASSERT_EQ(1u, capture.messages().size());
  EXPECT_EQ("[s]スクリプト終端を検出しました\n", capture.messages()[0].text);
}

struct VarCase {
  int op;
  int target;
  int isVar;
  int value;
  int expected;
};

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
    Start("s", Body().Var(c.op, c.target, c.isVar, c.value).Yield());
    Step();
    EXPECT_EQ(c.expected, GetVariable(c.target)) << "op " << c.op << " target " << c.target;
    EXPECT_EQ(10, ScriptOffset()) << "op " << c.op;
  }
}

TEST_F(ControlTest, VarRandomStaysBelowTheModulus) {
  platform::SeedRandom(1234);
  for (int i = 0; i < 50; ++i) {
    ResetAll();
    Start("s", Body().Var(6, 0, 0, 7).Yield());
    Step();
    EXPECT_GE(GetVariable(0), 0);
    EXPECT_LT(GetVariable(0), 7);
  }
}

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
  Start("s", Body().Var(0, 0, 0, 0).Yield());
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

TEST_F(ControlTest, SettingWindowStyleReloadsAndHidesButRedrawsOnlyOnChange) {
  gSettingsBlock.simpleWindow = 2;
  gMessageWindowStyle.style = kStyleSentinel;
  Start("s", Body().Set(978, 10).Yield().Set(978, 10).Yield().Set(978, 4).Yield());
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
  Start("s", Body().Set(930, 1).Yield().Set(930, 1).Set(991, 3).Set(991, 3).Yield());
  Step();
  EXPECT_TRUE(FaceMarked());
  gFacePictureState.composed = 1;
  Step();
  EXPECT_FALSE(FaceMarked());
  EXPECT_EQ(std::vector<int32_t>{3}, frames);
}

TEST_F(ControlTest, FillBounds) {
  MessageCapture capture;
  Start("s", Body().Fill(998, 5, 0xFFFF).Fill(10, 3, 7).Fill(20, 0, 1).Fill(21, -2, 1).Yield());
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
  Start("s", Body().Fill(2998, 100, 4).Yield());
  Step();
  EXPECT_EQ(4, GetVariable(2998));
  EXPECT_EQ(4, GetVariable(2999));
}

TEST_F(ControlTest, FillBelowZeroShowsTheBoxOnceAndGoesOn) {
  MessageCapture capture;
  Start("s", Body().Fill(-1, 5, 9).Set(30, 1).Yield());
  EXPECT_EQ(1, Step());
  EXPECT_EQ(0, GetVariable(0));
  EXPECT_EQ(1, GetVariable(30));
  ASSERT_EQ(1u, capture.messages().size());
  EXPECT_EQ("変更不可能な変数を初期化しようとしています\n", capture.messages()[0].text);
  EXPECT_EQ("スクリプト実行エラー", capture.messages()[0].caption);
  EXPECT_EQ(static_cast<unsigned>(platform::kMbOk), capture.messages()[0].type);
}

TEST_F(ControlTest, JumpCountsFromTheStartOfTheBody) {
  Body body;
  body.Jump(16).Set(20, 1).Yield().Set(21, 1).Yield();  // 6 + 8 + 2 = 16
  Start("s", body);
  Step();
  EXPECT_EQ(0, GetVariable(20));
  EXPECT_EQ(1, GetVariable(21));
}

TEST_F(ControlTest, JumpOutsideTheBodyIsTheEndOfTheScript) {
  for (int32_t target : {-1, 1000, 0x7FFFFFFF}) {
    ResetAll();
    MessageCapture capture;
    Start("s", Body().Jump(target).Yield());
    EXPECT_EQ(0, Step());
    ASSERT_EQ(1u, capture.messages().size()) << target;
    EXPECT_EQ(8, ScriptOffset());
  }
}

TEST_F(ControlTest, YieldEndsTheStepAndTheNextGoesOn) {
  Start("s", Body().Set(20, 1).Yield().Set(21, 1).Yield());
  EXPECT_EQ(1, Step());
  EXPECT_EQ(1, GetVariable(20));
  EXPECT_EQ(0, GetVariable(21));
  EXPECT_EQ(1, Step());
  EXPECT_EQ(1, GetVariable(21));
}

TEST_F(ControlTest, TimerAndTimerExpired) {
  Start("s", Body().Timer(15).TimerExpired(40).Yield().TimerExpired(41).Yield());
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

TEST_F(ControlTest, WaitWithoutTimerOnlyEndsTheStep) {
  Start("s", Body().Wait(0).Set(20, 1).Yield());
  EXPECT_EQ(1, Step());
  EXPECT_EQ(0, gTickTimerState.ClickOrTimeWait);
  EXPECT_FALSE(Hidden());
  EXPECT_EQ(3, ScriptOffset());
}

TEST_F(ControlTest, WaitAfterAnExpiredTimerIsClearedByTheNextTick) {
  Start("s", Body().Timer(1).Yield().Wait(0).Set(20, 1).Yield());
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
  Start("s", Body().Timer(50).Wait(1).Set(20, 1).Wait(0).Yield());
  EXPECT_EQ(1, Step());
  EXPECT_EQ(1, GetVariable(20));
  EXPECT_EQ(0, gTickTimerState.timedWaitRunning);
  EXPECT_TRUE(Hidden());
  // Mode 0 waits even while skipping; the stopped timer arms no wait.
  EXPECT_EQ(0, gTickTimerState.ClickOrTimeWait);
}

TEST_F(ControlTest, WaitKeepsTheWindowWithVariable996) {
  SetVariable(kVarKeepWindowShown, 1);
  Start("s", Body().Timer(10).Wait(0).Yield());
  Step();
  EXPECT_EQ(1, gTickTimerState.ClickOrTimeWait);
  EXPECT_FALSE(Hidden());
}

TEST_F(ControlTest, InputLockSetsAndClearsAndStopsSkipAndAuto) {
  gMessageState.skipMode = 1;
  gMessageState.readSkipMode = 1;
  gTickTimerState.AutoMode = 1;
  Start("s", Body().InputLockOp(5).Yield().InputLockOp(0).Yield());
  Step();
  EXPECT_EQ(1, InputLock);
  EXPECT_EQ(0, gMessageState.skipMode);
  EXPECT_EQ(0, gMessageState.readSkipMode);
  EXPECT_EQ(0, gTickTimerState.AutoMode);
  // The lock survives a change of script.
  WriteScript("t", Body().InputLockOp(0).Yield());
  ASSERT_EQ(1, LoadScript("t"));
  EXPECT_EQ(1, InputLock);
  Step();
  EXPECT_EQ(0, InputLock);
}

TEST_F(ControlTest, PauseArmsThePauseAndTheAutoTimer) {
  Start("s", Body().Pause(250).Set(20, 1).Pause(0).Yield());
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
  Start("s", Body().Pause(250).Set(20, 1).Yield());
  Step();
  EXPECT_EQ(0, gTickTimerState.ScriptPauseActive);
  EXPECT_EQ(1, GetVariable(20));
  EXPECT_TRUE(Hidden());
}

TEST_F(ControlTest, NopAndReservedEnd) {
  Start("s", Body().Nop().Set(20, 1).U8(0xE6).U8(0).U8(0).Set(21, 1).Yield());
  EXPECT_EQ(1, Step());
  EXPECT_EQ(1, GetVariable(20));
  EXPECT_EQ(0, GetVariable(21));
  Step();
  EXPECT_EQ(1, GetVariable(21));
}

TEST_F(ControlTest, QuitWithoutQuestionClosesOrWaitsForTheTransition) {
  Start("s", Body().Quit());
  gScreenModeFlags.TransitionActive = 1;
  // The guard holds the script while the transition runs; a QUIT reached in
  // the same step as a transition start waits as well.
  EXPECT_EQ(1, Step());
  gScreenModeFlags.TransitionActive = 0;
  Start("s", Body().Set(20, 1).Quit());
  EXPECT_EQ(1, Step());
  EXPECT_EQ(1, WindowCloseState.CloseConfirmed);
  EXPECT_EQ(8, ScriptOffset());
}

TEST_F(ControlTest, QuitDuringATransitionStartedThisStepDoesNotAdvance) {
  ScopedHandler transition(0x22, StartTransitionStandIn);
  Body body;
  body.Blank(0x22);
  const int32_t quitAt = static_cast<int32_t>(body.Size());
  Start("s", body.Quit());
  EXPECT_EQ(1, Step());
  EXPECT_EQ(0, WindowCloseState.CloseConfirmed);
  EXPECT_EQ(quitAt, ScriptOffset());
}

TEST_F(ControlTest, QuitAsksWhenVariable992IsSet) {
  static int dialogType = 0, dialogAnswer = 0, glides = 0;
  dialogType = dialogAnswer = glides = 0;
  gScriptLinks.openConfirmDialog = [](int32_t type, int32_t answer) {
    dialogType = type;
    dialogAnswer = answer;
    return 1;
  };
  gScriptLinks.startCursorGlide = [](int32_t x, int32_t y, int32_t ms) {
    EXPECT_EQ(728, x);
    EXPECT_EQ(356, y);
    EXPECT_EQ(250, ms);
    ++glides;
  };
  SetVariable(kVarQuitAsks, 1);
  Start("s", Body().Quit().Yield());
  EXPECT_EQ(1, Step());
  EXPECT_EQ(1, gInputLink.quitRequest);
  EXPECT_EQ(3, dialogType);
  EXPECT_EQ(1, dialogAnswer);
  EXPECT_EQ(0, glides);
  EXPECT_EQ(1, ScriptOffset());
  EXPECT_EQ(0, WindowCloseState.CloseConfirmed);

  gInputLink.MouseMode = 1;
  SetVariable(kVarQuitAsks, 0);
  Start("s", Body().QuitAsk().Yield());
  EXPECT_EQ(1, Step());
  EXPECT_EQ(-1, dialogAnswer);
  EXPECT_EQ(1, glides);
  EXPECT_EQ(2, ScriptOffset());
}

TEST_F(ControlTest, EndShowsItsBoxWithoutAdvancingAndCloses) {
  MessageCapture capture;
  Start("scene", Body().Set(20, 1).End());
  EXPECT_EQ(0, Step());
  EXPECT_EQ(8, ScriptOffset());
  EXPECT_EQ(1, WindowCloseState.CloseConfirmed);
  ASSERT_EQ(1u, capture.messages().size());
  EXPECT_EQ("[scene]スクリプト終端を検出しました\n", capture.messages()[0].text);
  EXPECT_EQ(static_cast<unsigned>(platform::kMbOk), capture.messages()[0].type);
  EXPECT_EQ(0xFF, LastOpcode);
}

TEST_F(ControlTest, EndDuringATransitionShowsTheBoxTwiceThenCloses) {
  MessageCapture capture;
  ScopedHandler transition(0x22, StartTransitionStandIn);
  Start("s", Body().Blank(0x22).End());
  EXPECT_EQ(1, Step());
  EXPECT_EQ(0, WindowCloseState.CloseConfirmed);
  gScreenModeFlags.TransitionActive = 0;
  EXPECT_EQ(0, Step());
  EXPECT_EQ(1, WindowCloseState.CloseConfirmed);
  EXPECT_EQ(2u, capture.messages().size());
}

TEST_F(ControlTest, RunningOffTheEndIsTheEndOfTheScript) {
  MessageCapture capture;
  Start("s", Body().Set(20, 1));
  EXPECT_EQ(0, Step());
  EXPECT_EQ(1, GetVariable(20));
  ASSERT_EQ(1u, capture.messages().size());
  EXPECT_EQ("[s]スクリプト終端を検出しました\n", capture.messages()[0].text);
}

TEST_F(ControlTest, TruncatedInstructionsAreTheEndOfTheScript) {
  const std::string truncated[] = {
      std::string("\x03\x01\x00", 3), std::string("\x01\x03\x00\x00\x00", 5), std::string("\x06\x00", 2),
      std::string("\x07" "abc", 4),   std::string("\x0D\x00", 2),            std::string("\x82\x10", 2),
  };
  for (const std::string& bytes : truncated) {
    ResetAll();
    MessageCapture capture;
    Body body;
    for (char c : bytes) body.U8(static_cast<uint8_t>(c));
    Start("s", body);
    EXPECT_EQ(0, Step());
    ASSERT_EQ(1u, capture.messages().size()) << static_cast<int>(bytes[0]);
    EXPECT_EQ("[s]スクリプト終端を検出しました\n", capture.messages()[0].text);
    EXPECT_EQ(0, ScriptOffset());
  }
}

TEST_F(ControlTest, UndefinedOpcodesShowTheirBox) {
  for (int opcode : {0x00, 0x0F, 0x20, 0x80, 0xFE}) {
    ResetAll();
    MessageCapture capture;
    Start("s", Body().U8(opcode).U8(0).U8(0));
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
  Start("s", Body().Nop().Blank(0x23).Blank(0x27).InputLockOp(1));
  EXPECT_EQ(1, Step());
  EXPECT_EQ(0x23, LastOpcode);
  EXPECT_EQ(0, InputLock);
}

TEST_F(ControlTest, AScriptThatLoopsOnItselfYields) {
  Start("s", Body().Jump(0));
  EXPECT_EQ(1, Step());
  EXPECT_EQ(0, ScriptOffset());
}

}  // namespace

namespace {

TEST_F(ControlTest, AScriptThatReloadsItselfYields) {
  Start("s", Body().Goto("s"));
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
  Start("s", Body().If(3, 3000, 0, 8).Set(20, 1).TimerExpired(-1).TimerExpired(3000).Var(4, 0, 0, 4000).Yield());
  gTickTimerState.timedWaitExpired = 1;
  Step();
  EXPECT_EQ(1, GetVariable(20));
  EXPECT_EQ(0, GetVariable(0));
  EXPECT_EQ(0, GetVariable(3000));
  EXPECT_EQ(0, GetVariable(-1));
}

TEST_F(ControlTest, IfVariableOperandOutsideTheTableIsZero) {
  SetVariable(10, 0);
  Start("s", Body().If(0x13, 10, -5, 8).Set(20, 1).Yield());
  Step();
  EXPECT_EQ(1, GetVariable(20));
}

}  // namespace
