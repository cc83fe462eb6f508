/*
 * Runs single interpreter steps with the global game state set by hand, and checks whether the
 * script moves. The tests follow one pattern: reset, start a short script, set the flags that
 * matter, call Step, then look at a variable and the script offset. They cover the states that
 * hold the script, the whitelist modes that let some opcodes through a hold, skip mode ending a
 * finished message, and work done before the hold checks. The last tests swap instruction
 * handlers, which are shared by the process and so have to be put back.
 */
#include <string>
#include <vector>

#include "screens/confirm_dialog.h"
#include "script/control_instructions.h"
#include "script/instruction_groups.h"
#include "script/instruction_pass_over.h"
#include "script/instruction_table.h"
#include "scene/layer_records.h"
#include "script_fixture.h"
#include "sound/voices.h"
#include "tests/screens/dialog_fixture.h"
#include "text/novel_page_state.h"

namespace {

using testing_support::MessageCapture;

// The window starts out shown, so that a test calling Hidden() can tell that the step hid it.
class StepTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    ShowWindow();
  }
};

TEST_F(StepTest, EachHoldKeepsTheScriptWhereItIs) {
  // set is a plain function pointer, so the lambdas below cannot capture and work on globals only.
  struct Hold {
    const char* name;
    void (*set)();
  };
  // Entries that set two flags need both. ScreenEffectKind, BacklogOpen and windowChange on their
  // own let the script run, as the next test shows.
  const Hold holds[] = {
      {"sound effect", [] { gSoundEntryPoints.pollSoundEffectChannels = [] { return 1; }; }},
      {"animation", [] { gSceneEntryPoints.isAnyLayerAnimationActive = [] { return 1; }; }},
      {"screen effect", [] { gScreenModeFlags.ScreenEffectKind = 2, gScreenModeFlags.ScreenEffectCount = 1; }},
      {"movie 1", [] { MovieMode = 1; }},
      {"movie 2", [] { MovieMode = 2; }},
      {"inset move", [] { gScreenModeFlags.insetPanelMoving = 1; }},
      {"inset pan", [] { gScreenModeFlags.insetPanelPanning = 1; }},
      {"settings", [] { gScreenModeFlags.SettingsScreenOpen = 1; }},
      {"save/load", [] { gScreenModeFlags.SaveLoadScreenOpen = 1; }},
      {"dialog", [] { gScreenModeFlags.ConfirmDialogOpen = 1; }},
      {"pause", [] { gTickTimerState.ScriptPauseActive = 1; }},
      {"click or time", [] { gTickTimerState.ClickOrTimeWait = 1; }},
      {"choice", [] { gScreenModeFlags.ChoiceActive = 1; }},
      {"transition", [] { gScreenModeFlags.TransitionActive = 1; }},
      {"fade out", [] { gMessageState.textFadeOut = 1; }},
      {"fade queued", [] { gMessageState.textFadeQueued = 1; }},
      {"click wait", [] { gMessageState.clickWait = 1; }},
      {"shortcut", [] { gScreenModeFlags.ShortcutMenuOpen = 1; }},
      {"return to scene", [] { gScreenModeFlags.returnToSceneTransition = 1; }},
      {"script backlog", [] { gScreenModeFlags.BacklogOpen = 1, gScreenModeFlags.backlogOpenedByScript = 1; }},
      {"glossary page", [] { gScreenModeFlags.GlossaryPageOpen = 1; }},
      {"glossary list", [] { gScreenModeFlags.GlossaryListOpen = 1; }},
      {"layer motion", [] { gScreenModeFlags.LayerMotionWait = 1; }},
      {"camera", [] { gScreenModeFlags.CameraWait = 1; }},
      {"window change", [] { gScreenModeFlags.windowChange = 1, gScreenModeFlags.windowAnimation = 1; }},
  };
  for (const Hold& hold : holds) {
    // The flags and entry points are global, so without a reset the hold of one row would still be
    // in force for the next and hide a failure.
    ResetAll();
    Start("s", {"VAR 1, 20, 0, 1", "YIELD"});
    hold.set();
    // A held step still returns 1, so the return value alone does not prove a hold. Variable 20
    // staying 0 and the offset staying 0 show that the VAR did not run.
    EXPECT_EQ(1, Step()) << hold.name;
    EXPECT_EQ(0, GetVariable(20)) << hold.name;
    EXPECT_EQ(0, ScriptOffset()) << hold.name;
  }
}

TEST_F(StepTest, NonHoldsLetTheScriptRun) {
  // These are near misses of the holds above: half of a two-flag condition, or MovieMode 3 where 1
  // and 2 hold.
  const std::vector<void (*)()> states = {
      [] { gScreenModeFlags.BacklogOpen = 1; },  // opened by the reader
      [] { gScreenModeFlags.SystemMenuOpen = 1; },
      [] { gScreenModeFlags.ScreenEffectKind = 2; },
      [] { gScreenModeFlags.windowChange = 1; },
      [] { MovieMode = 3; },
  };
  for (auto set : states) {
    ResetAll();
    Start("s", {"VAR 1, 20, 0, 1", "YIELD"});
    set();
    Step();
    EXPECT_EQ(1, GetVariable(20));
  }
}

TEST_F(StepTest, BothFirstGroupFunctionsAreAlwaysCalledSoundFirst) {
  // The string is static because lambdas turned into function pointers cannot capture it, and it
  // is cleared because a static keeps its text if the test is repeated.
  static std::string order;
  order.clear();
  gSoundEntryPoints.pollSoundEffectChannels = [] {
    order += "sound ";
    return 1;
  };
  gSceneEntryPoints.isAnyLayerAnimationActive = [] {
    order += "animation";
    return 1;
  };
  // Both functions report activity, so the first answer already holds the script; the second must
  // be called all the same, and a short-circuiting || would skip it.
  Start("s", "YIELD");
  Step();
  EXPECT_EQ("sound animation", order);
}

TEST_F(StepTest, WhitelistModeRunsListedInstructionsOnly) {
  gScreenModeFlags.CameraWait = 1;
  gScreenModeFlags.cameraWhitelist = 1;
  // VAR is on the whitelist and INPUT-LOCK is not, so the step stops in front of the latter, at
  // offset 8, the length of the VAR.
  Start("s", {"VAR 1, 20, 0, 1", "INPUT-LOCK 1", "YIELD"});
  EXPECT_EQ(1, Step());
  EXPECT_EQ(1, GetVariable(20));
  EXPECT_EQ(0, InputLock);
  EXPECT_EQ(8, ScriptOffset());
  EXPECT_TRUE(Hidden());
  ShowWindow();
  // The script is still stuck at offset 8, so this second step differs only in the variable, which
  // keeps the window from being hidden.
  SetVariable(kVarKeepWindowShown, 1);
  EXPECT_EQ(1, Step());
  EXPECT_FALSE(Hidden());
  EXPECT_EQ(8, ScriptOffset());
}

TEST_F(StepTest, InstructionAfterAnIfRunsEvenWhenNotWhitelisted) {
  gScreenModeFlags.LayerMotionWait = 1;
  gScreenModeFlags.layerMotionWhitelist = 1;
  // The IF takes 11 bytes and the first INPUT-LOCK 3, so offset 14 means the exemption covers one
  // instruction: the second INPUT-LOCK is refused and InputLock stays 1.
  Start("s", {"IF 3, 10, 0, 0", "INPUT-LOCK 1", "INPUT-LOCK 0"});
  EXPECT_EQ(1, Step());
  EXPECT_EQ(1, InputLock);
  EXPECT_EQ(14, ScriptOffset());
  EXPECT_TRUE(Hidden());
}

TEST_F(StepTest, WhitelistContents) {
  const uint8_t listed[] = {0x03, 0x05, 0x0B, 0x0C, 0x21, 0x22, 0x33, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x30,
                            0x08, 0x41, 0xB6, 0x42, 0xFE, 0xB4, 0xB5, 0x31, 0x32, 0xE5, 0x06, 0x01, 0x88, 0x4B, 0x81};
  int count = 0;
  for (int op = 0; op < 256; ++op) count += IsWhitelistedOpcode(static_cast<uint8_t>(op));
  // The 30 listed opcodes are distinct, so this count together with the loop below proves that
  // nothing else is whitelisted. 0xFE is on the list although the instruction table has no such
  // opcode.
  EXPECT_EQ(30, count);
  for (uint8_t op : listed) EXPECT_TRUE(IsWhitelistedOpcode(op)) << static_cast<int>(op);
  EXPECT_FALSE(IsWhitelistedOpcode(0x07));
  EXPECT_FALSE(IsWhitelistedOpcode(0xFF));
}

TEST_F(StepTest, SkipAdvancesACompleteMessage) {
  // A message whose fade was asked for is passed without counting its rows.
  for (int32_t fadeRequested : {0, 1}) {
    SCOPED_TRACE(fadeRequested);
    ResetAll();
    Start("s", {"VAR 1, 20, 0, 1", "YIELD"});
    gMessageState.skipMode = 1;
    gMessageState.clickWait = 1;
    gMessageState.typingDone = 1;
    gMessageState.messageActive = 1;
    // clickWait and textFadeQueued each hold the script by themselves, so the VAR can run in this
    // same step only if skipping clears both first.
    gMessageState.textFadeQueued = 1;
    gMessageState.lastLineIndex = 2;
    gMessageState.fadeRequested = fadeRequested;
    gNovelPageState.novelMode = 1;
    gNovelPageState.pageRows = 4;
    EXPECT_EQ(1, Step());
    EXPECT_EQ(1, GetVariable(20));
    EXPECT_EQ(0, gMessageState.clickWait);
    EXPECT_EQ(0, gMessageState.messageActive);
    EXPECT_EQ(0, gMessageState.textFadeQueued);
    // lastLineIndex 2 means three rows, so the page goes from 4 to 7. With the fade already
    // requested it stays at 4 and rowsAdded stays 0.
    EXPECT_EQ(fadeRequested ? 4 : 7, gNovelPageState.pageRows);
    EXPECT_EQ(fadeRequested ? 0 : 1, gNovelPageState.rowsAdded);
  }
}

TEST_F(StepTest, NovelPageCountsAMessageOnce) {
  gNovelPageState.novelMode = 1;
  gMessageState.lastLineIndex = 0;
  CountMessageOnNovelPage();
  // The first call adds lastLineIndex + 1 = 1 row and sets rowsAdded, which turns this second call
  // into a no-op.
  CountMessageOnNovelPage();
  EXPECT_EQ(1, gNovelPageState.pageRows);
  gNovelPageState.rowsAdded = 0;
  // rowsAdded is cleared first, so that novel mode being off is the only thing left to stop the
  // count.
  gNovelPageState.novelMode = 0;
  CountMessageOnNovelPage();
  EXPECT_EQ(1, gNovelPageState.pageRows);
}

TEST_F(StepTest, SkipDoesNotAdvanceWhileTypingOrFading) {
  // Variant 0 is still typing, variant 1 has finished typing but has a queued fade entry, and
  // variant 2 is complete but has skipping switched off.
  for (int variant = 0; variant < 3; ++variant) {
    ResetAll();
    Start("s", {"VAR 1, 20, 0, 1", "YIELD"});
    gMessageState.readSkipMode = 1;
    gMessageState.clickWait = 1;
    gMessageState.typingDone = variant != 0;
    if (variant == 1) {
      gTextFadeQueue.count = 1;
      gTextFadeQueue.entries[0].level = 3;
    }
    if (variant == 2) gMessageState.readSkipMode = 0;
    Step();
    EXPECT_EQ(1, gMessageState.clickWait) << variant;
    EXPECT_EQ(0, GetVariable(20)) << variant;
  }
}

TEST_F(StepTest, VoiceLinksAreCheckedBeforeTheGuard) {
  // A voice with its mouth animation that no longer sounds (no voice plays).
  gVoicePlayStates[1] = VoicePlayState{};
  gVoicePlayStates[1].started = 1;
  gVoicePlayStates[1].lipActive = 1;
  gVoicePlayStates[1].lipLayer = 2;
  gVoicePlayStates[1].lipTrack = 3;
  // The choice holds the script, yet the mouth animation on layer 2, track 3 must still be asked
  // to stop; otherwise it would go on for as long as the hold lasts.
  gScreenModeFlags.ChoiceActive = 1;
  Start("s", "YIELD");
  Step();
  EXPECT_EQ(1, layerAnimations[2].states[3].stopRequest);
}

TEST_F(StepTest, MouseModeIsReadAtTheStartOfTheStep) {
  dialog_test::ScopedDialogPictures pictures(dir_);
  // A VAR cannot change the mouse mode, but a handler of another group
  // could; the step keeps the mode it started with.
  ScopedHandler change(0x22, [](const ScriptStepContext&, const DecodedInstruction& instruction) {
    gInputLink.MouseMode = 0;
    // The handler has to move the script on itself; kContinue then lets the same step reach
    // QUIT-ASK after the mode has changed.
    AdvancePast(instruction);
    return StepResult::kContinue;
  });
  gInputLink.MouseMode = 1;
  Start("s", {"BGM-STOP 0, 0", "QUIT-ASK"});
  Step();
  EXPECT_EQ(1, gScreenModeFlags.ConfirmDialogOpen);
  EXPECT_EQ(kConfirmNoAnswer, gConfirmDialogState.answer);
}

TEST_F(StepTest, InstructionsOfOtherGroupsArePassedOverByTheirLength) {
  // Every instruction has its group's handler now: the pass-over handler
  // goes back under all but the control group's, so that each of the
  // others is passed over by its length; the groups come back afterwards.
  struct GroupsBack {
    ~GroupsBack() { RegisterInstructionGroups(); }
  } groupsBack;
  // The order matters: control instructions are registered second so that their handlers replace
  // the pass-over ones.
  RegisterPassOverInstructions();
  RegisterControlInstructions();
  MessageCapture capture;
  std::string source;
  int passed = 0;
  for (size_t i = 0; i < kInstructionCount; ++i) {
    const InstructionInfo& info = kInstructionTable[i];
    // Only the instructions that no group handles yet.
    if (info.form != InstructionForm::Fixed || !IsPassOverHandler(GetInstructionHandler(info.opcode))) continue;
    source += BlankInstruction(info.opcode) + "\n";
    ++passed;
  }
  // Without this the test would pass even if the filter above let nothing through.
  ASSERT_GT(passed, 0);
  // The VAR is reached only if each length before it was right; a wrong one would put the step in
  // the middle of an instruction.
  source += "VAR 1, 20, 0, 1\nYIELD\n";
  Start("s", source);
  EXPECT_EQ(1, Step());
  EXPECT_EQ(1, GetVariable(20));
  EXPECT_TRUE(capture.messages().empty());
}

TEST_F(StepTest, PassedOverInstructionRunningPastTheEndIsTheEnd) {
  MessageCapture capture;
  // A BGM needs at least 12 bytes and has 1, so the step reports the end of the script and returns
  // 0 instead of advancing beyond the body.
  Start("s", ".byte 0x21");  // a BGM with no operands left
  EXPECT_EQ(0, Step());
  ASSERT_EQ(1u, capture.messages().size());
  EXPECT_EQ("[s]スクリプト終端を検出しました\n", capture.messages()[0].text);
}

}  // namespace
