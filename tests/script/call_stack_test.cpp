/*
 * Checks how scripts call, replace and return to each other. Small scripts are written to the test
 * folder, started and run a step at a time; the outcome is read from the loaded script, the
 * variables and the shared call stack. A call pushes a frame with the caller's name, return offset
 * and scene number, and a return pops it, loads the caller again by name and goes on at that
 * offset. An instruction that fails shows one message and confirms the window close, while
 * CallScript and ReturnFromScript called directly report failure by returning 0.
 */
#include <string>

#include "script_fixture.h"
#include "tests/sound/sound_stand_in.h"
#include "tools/lib/archive_writer.h"

namespace {

using testing_support::MessageCapture;

class CallStackTest : public ScriptTest {};

TEST_F(CallStackTest, CallAndReturnAcrossScripts) {
  WriteScript("sub", {"VAR 1, 20, 0, 1", "RETURN"});
  Start("main", {"CALL-SCRIPT \"sub\"", "VAR 1, 21, 0, 1", "YIELD"});  // the call takes offsets 0..5
  gMessageState.sceneNumber = 12;
  EXPECT_EQ(1, Step());
  EXPECT_EQ(1, GetVariable(20));
  EXPECT_EQ(1, GetVariable(21));
  EXPECT_STREQ("main", gScriptState.name);
  EXPECT_EQ(0, gScriptCallStack.depth);
  // Depth is back at 0, yet the popped frame keeps its contents, so what the call stored can still
  // be read here.
  EXPECT_EQ(12, gScriptCallStack.frames[0].sceneNumber);
  EXPECT_EQ(5, gScriptCallStack.frames[0].returnOffset);
  EXPECT_STREQ("main", gScriptCallStack.frames[0].name);
}

TEST_F(CallStackTest, ReturnRestoresTheSceneNumberOfTheCall) {
  gMessageState.sceneNumber = 3;
  WriteScript("sub", "RETURN");
  Start("main", {"CALL-SCRIPT \"sub\"", "YIELD"});
  ASSERT_EQ(1, LoadScript("main"));
  // Stands just behind the call: one opcode byte, three letters and a terminator make 5.
  SetScriptOffset(5);
  ASSERT_EQ(1, CallScript("sub"));
  gMessageState.sceneNumber = 40;  // the callee changes the scene
  ASSERT_EQ(1, ReturnFromScript());
  EXPECT_EQ(3, gMessageState.sceneNumber);
  EXPECT_EQ(5, ScriptOffset());
}

// GOTO-SCRIPT swaps the running script without pushing a frame, so the RETURN in "other" goes back
// to "main" and not to "sub".
TEST_F(CallStackTest, GotoScriptKeepsTheStack) {
  WriteScript("other", {"VAR 1, 20, 0, 7", "RETURN"});
  WriteScript("sub", "GOTO-SCRIPT \"other\"");
  Start("main", {"CALL-SCRIPT \"sub\"", "VAR 1, 21, 0, 1", "YIELD"});
  Step();
  EXPECT_EQ(7, GetVariable(20));
  EXPECT_EQ(1, GetVariable(21));
  EXPECT_STREQ("main", gScriptState.name);
}

TEST_F(CallStackTest, ScrambledScriptFromTheArchiveRuns) {
  std::string archive, error;
  ASSERT_TRUE(BuildArchive({{"arcsub.vsc", ScriptFileBytes({"VAR 1, 20, 0, 9", "RETURN"})}}, &archive, &error));
  testing_support::WriteFile(dir_.File("QOR.ARC"), archive);
  Start("main", {"CALL-SCRIPT \"arcsub\"", "YIELD"});
  Step();
  EXPECT_EQ(9, GetVariable(20));
  EXPECT_EQ(0, gScriptState.fromPatchArchive);
}

// The stack holds eight frames. The failed ninth call must leave every byte of it alone, as well
// as the loaded script and its offset; the offset of 1 would read 0 after a reload.
TEST_F(CallStackTest, NinthNestedCallFailsWithoutChangingTheStack) {
  WriteScript("deep", "YIELD");
  Start("main", "YIELD");
  for (int i = 0; i < kCallStackDepth; ++i) ASSERT_EQ(1, CallScript("deep")) << i;
  EXPECT_EQ(8, gScriptCallStack.depth);
  ScriptCallStack before = gScriptCallStack;
  SetScriptOffset(1);
  EXPECT_EQ(0, CallScript("deep"));
  EXPECT_EQ(0, std::memcmp(&before, &gScriptCallStack, sizeof before));
  EXPECT_EQ(1, ScriptOffset());  // nothing changes, the script stays loaded
}

// The first call comes from "main" and the next seven from "deep", so the ninth, which fails, is
// made by "deep" and names "deep".
TEST_F(CallStackTest, NinthNestedCallScriptInstructionIsFatal) {
  MessageCapture capture;
  WriteScript("deep", "CALL-SCRIPT \"deep\"");
  Start("main", "CALL-SCRIPT \"deep\"");
  EXPECT_EQ(0, Step());
  EXPECT_EQ(8, gScriptCallStack.depth);
  EXPECT_EQ(1, WindowCloseState.CloseConfirmed);
  ASSERT_EQ(1u, capture.messages().size());
  EXPECT_EQ("ファイル[deep]がオープンできません\n", capture.messages()[0].text);
  EXPECT_EQ("スクリプト実行エラー", capture.messages()[0].caption);
  EXPECT_EQ(static_cast<unsigned>(platform::kMbIconError), capture.messages()[0].type);
}

TEST_F(CallStackTest, MissingScriptsAreFatal) {
  for (bool call : {false, true}) {
    // Also clears the CloseConfirmed left by the first round; with it still set the second message
    // would not be shown.
    ResetAll();
    MessageCapture capture;
    Start("main", call ? Source{"CALL-SCRIPT \"nothere\"", "YIELD"} : Source{"GOTO-SCRIPT \"nothere\""});
    EXPECT_EQ(0, Step());
    EXPECT_EQ(1, WindowCloseState.CloseConfirmed);
    ASSERT_EQ(1u, capture.messages().size());
    EXPECT_EQ("ファイル[nothere]がオープンできません\n", capture.messages()[0].text);
    EXPECT_EQ(nullptr, gScriptState.buffer);
    EXPECT_EQ(0, Step());  // nothing is loaded any more
  }
}

TEST_F(CallStackTest, OverlongOrPathNamesAreFatalLikeMissingOnes) {
  WriteScript("good", "YIELD");
  for (const char* name : {"twenty_bytes_long_xx", "../good"}) {
    ResetAll();
    MessageCapture capture;
    Start("main", std::string("GOTO-SCRIPT \"") + name + "\"");
    EXPECT_EQ(0, Step());
    ASSERT_EQ(1u, capture.messages().size());
    EXPECT_EQ(std::string("ファイル[") + name + "]がオープンできません\n", capture.messages()[0].text);
  }
}

TEST_F(CallStackTest, ReturnWithoutACallIsFatal) {
  MessageCapture capture;
  Start("main", "RETURN");
  EXPECT_EQ(0, Step());
  ASSERT_EQ(1u, capture.messages().size());
  EXPECT_EQ("不明なエラーが発生しました\n", capture.messages()[0].text);
  EXPECT_EQ(static_cast<unsigned>(platform::kMbIconError), capture.messages()[0].type);
  EXPECT_EQ(1, WindowCloseState.CloseConfirmed);
}

TEST_F(CallStackTest, ReturnToAScriptThatNoLongerLoadsPopsTheFrame) {
  MessageCapture capture;
  WriteScript("sub", "RETURN");
  Start("main", "CALL-SCRIPT \"sub\"");
  // "main" is already loaded and can still make its call; the missing file is noticed when the
  // return loads it again. The frame is gone even so.
  std::remove(dir_.File("main.vsc").c_str());
  EXPECT_EQ(0, Step());
  EXPECT_EQ(0, gScriptCallStack.depth);
  ASSERT_EQ(1u, capture.messages().size());
  EXPECT_EQ("不明なエラーが発生しました\n", capture.messages()[0].text);
}

TEST_F(CallStackTest, FatalBoxesAreNotShownOnceTheCloseIsConfirmed) {
  MessageCapture capture;
  WindowCloseState.CloseConfirmed = 1;
  Start("main", "GOTO-SCRIPT \"nothere\"");
  EXPECT_EQ(0, Step());
  EXPECT_TRUE(capture.messages().empty());
}

// "main" is a single YIELD of 2 bytes, so an offset of 1000 is cut to 2.
TEST_F(CallStackTest, ReturnOffsetOutsideTheCallerIsItsEnd) {
  WriteScript("sub", "RETURN");
  Start("main", "YIELD");
  ASSERT_EQ(1, CallScript("sub"));
  gScriptCallStack.frames[0].returnOffset = 1000;
  ASSERT_EQ(1, ReturnFromScript());
  EXPECT_EQ(2, ScriptOffset());
}

TEST_F(CallStackTest, CorruptDepthOrNamesFromASaveFailCleanly) {
  WriteScript("main", "YIELD");
  ASSERT_EQ(1, LoadScript("main"));
  // Valid depths run from 0 to 8, and 9 is the first beyond the frames. Both functions must refuse
  // before using the depth as an index.
  for (int32_t depth : {-3, 9, 1000}) {
    gScriptCallStack.depth = depth;
    EXPECT_EQ(0, CallScript("main"));
    EXPECT_EQ(0, ReturnFromScript());
  }
  gScriptCallStack.depth = 1;
  std::memset(gScriptCallStack.frames[0].name, 'a', sizeof gScriptCallStack.frames[0].name);
  EXPECT_EQ(0, ReturnFromScript());  // an unterminated name is cut, and not found
  EXPECT_EQ(0, gScriptCallStack.depth);
}

TEST_F(CallStackTest, AbortSkippableScriptClearsTheWaitsAndReturns) {
  // Static because lambdas without captures can reach no ordinary locals; set back by hand below,
  // as a static is initialised once for the whole run.
  static int steps = 0, stops = 0, clears = 0;
  steps = stops = clears = 0;
  sound_testing::SoundStandIn sound;
  sound.PlayBothBanks();
  gRenderEntryPoints.finishTransitionFrame = [] { ++steps; };
  gSoundEntryPoints.stopSoundEffectChannels = [] { ++stops; };
  gSceneEntryPoints.clearAnimationAwaitFlags = [] { ++clears; };
  WriteScript("brand", "YIELD");
  Start("main", {"CALL-SCRIPT \"brand\"", "VAR 1, 20, 0, 1", "YIELD"});
  gMessageState.sceneNumber = 5;
  Step();
  ASSERT_EQ(1, ScriptSkippable);
  InputLock = 1;
  gTickTimerState.ClickOrTimeWait = 1;
  gScreenModeFlags.LayerMotionWait = 1;
  gScreenModeFlags.CameraWait = 1;
  gScreenModeFlags.TransitionActive = 1;
  gMessageState.sceneNumber = 9;
  // Returns the scene number stored by the call, 5, and not the 9 set since. It is not the offset
  // either, which is 7 for this longer name.
  EXPECT_EQ(5, AbortSkippableScript());
  EXPECT_EQ(0, InputLock);
  EXPECT_EQ(0, gTickTimerState.ClickOrTimeWait);
  EXPECT_EQ(0, gScreenModeFlags.LayerMotionWait);
  EXPECT_EQ(0, gScreenModeFlags.CameraWait);
  EXPECT_EQ(0, gScreenModeFlags.TransitionActive);
  EXPECT_EQ(1, steps);
  EXPECT_EQ(1, stops);
  EXPECT_EQ(1, clears);
  EXPECT_EQ(1, sound.FadedBanks());
  EXPECT_STREQ("main", gScriptState.name);
  EXPECT_EQ(0, ScriptSkippable);
  Step();
  EXPECT_EQ(1, GetVariable(20));
}

// Without a caller there is nowhere to return to: the waits are cleared, the result is 0 and the
// script stays where it stood.
TEST_F(CallStackTest, AbortWithAnEmptyStackOnlyClearsTheWaits) {
  Start("brand", {"NOP", "YIELD"});
  SetScriptOffset(3);
  InputLock = 1;
  gTickTimerState.ClickOrTimeWait = 1;
  gScreenModeFlags.TransitionActive = 1;
  EXPECT_EQ(0, AbortSkippableScript());
  EXPECT_EQ(3, ScriptOffset());
  EXPECT_STREQ("brand", gScriptState.name);
  EXPECT_EQ(0, InputLock);
  EXPECT_EQ(0, gTickTimerState.ClickOrTimeWait);
  EXPECT_EQ(0, gScreenModeFlags.TransitionActive);
}

}  // namespace
