// Carrying out answered requests once a tick, and the window close turned
// into the quit question.
#include "screens/system_requests.h"

#include <cstring>

#include "core/variable_table.h"
#include "script/script_state.h"
#include "script/tick_timers.h"
#include "dialog_fixture.h"
#include "tests/script/script_fixture.h"
#include "text/message_window.h"

namespace {

using namespace dialog_test;

// The return to the title started the title script.
bool TitleStarted() { return std::strcmp(gScriptState.name, "title") == 0; }

// AnswerConfirmDialog takes no argument, so the choice has to be in the shared state before the
// call. The dialog is then marked answered, but the request itself stays pending until
// ProcessSystemRequests runs.
void Answer(int32_t answer) {
  gConfirmDialogState.answer = answer;
  AnswerConfirmDialog();
}

TEST_F(DialogTest, YesToQuitConfirmsTheCloseWithoutSound) {
  gInputLink.quitRequest = 1;
  ASSERT_EQ(OpenConfirmDialog(0, kConfirmQuit), 1);
  Answer(kConfirmYes);
  ProcessSystemRequests(nullptr);
  EXPECT_EQ(WindowCloseState.CloseConfirmed, 1);
  EXPECT_EQ(gInputLink.quitRequest, 0);
  EXPECT_EQ(gConfirmDialogState.answered, 0);
  EXPECT_TRUE(rec_.sounds.empty());
}

// Runs five request types against three answers, fifteen combinations in all. Whatever the answer,
// the request and the answered flag must be gone after one call; the action itself may happen on
// yes alone.
TEST_F(DialogTest, EachAnswerOfEachRequestSoundsAndActsOnlyOnYes) {
  struct Case {
    int32_t type;
    int32_t* flag;
    const char* action;  // the call made on yes ("title" and "reset": their effect)
  } cases[] = {
      {kConfirmQuit, &gInputLink.quitRequest, nullptr},
      {kConfirmReturnToTitle, &gSystemRequestFlags.returnToTitleRequest, "title"},
      {kConfirmOverwrite, &gSystemRequestFlags.saveRequest, "save"},
      {kConfirmLoad, &gSystemRequestFlags.loadRequest, "load"},
      {kConfirmResetSettings, &gSystemRequestFlags.resetSettingsRequest, "reset"},
  };
  // No sounds the same as yes; a cancelled question has its own sound.
  struct AnswerCase {
    int32_t answer;
    const char* sound;
  } answers[] = {{kConfirmYes, "sysse02.ogg@5"}, {kConfirmNo, "sysse02.ogg@5"}, {kConfirmCancelled, "sysse03.ogg@5"}};
  rec_.slotInPage = 3;
  rec_.page = 1;
  // Return to title loads this script. Without the file, yes would take the failure path, which
  // shows a message and closes the window.
  testing_support::WriteFile(dir_.File("title.vsc"), ScriptFileBytes({"YIELD"}));
  for (const Case& c : cases) {
    for (const AnswerCase& a : answers) {
      SCOPED_TRACE(testing::Message() << "type " << c.type << " answer " << a.answer);
      rec_ = Recorder{};
      rec_.slotInPage = 3;
      rec_.page = 1;
      // The very first combination, yes to quit, leaves CloseConfirmed at 1. Left standing it
      // would fail the check for 0 in the next one.
      WindowCloseState = {};
      // Emptied so that a title started by an earlier yes is not taken for one started by the no
      // that follows.
      gScriptState.name[0] = '\0';
      gSettingsBlock.msgSpeed = 5;
      gSettingsBlock.dialog = 1;
      *c.flag = 1;
      ASSERT_EQ(OpenConfirmDialog(a.answer, c.type), 1);
      Answer(a.answer);
      EXPECT_EQ(gConfirmDialogState.answered, 1);
      EXPECT_EQ(gScreenModeFlags.ConfirmDialogOpen, 0);
      ProcessSystemRequests(nullptr);
      EXPECT_EQ(*c.flag, 0);
      EXPECT_EQ(gConfirmDialogState.answered, 0);
      const bool quitYes = c.type == kConfirmQuit && a.answer == kConfirmYes;
      EXPECT_EQ(WindowCloseState.CloseConfirmed, quitYes ? 1 : 0);
      if (quitYes) {
        EXPECT_TRUE(rec_.sounds.empty());
      } else {
        EXPECT_EQ(rec_.sounds, std::vector<std::string>{a.sound});
      }
      const std::string action = c.action ? c.action : "";
      if (action == "title") {
        EXPECT_EQ(TitleStarted(), a.answer == kConfirmYes);
      } else if (action == "reset") {
        EXPECT_EQ(gSettingsBlock.msgSpeed, a.answer == kConfirmYes ? 2 : 5);
      } else if (!action.empty()) {
        EXPECT_EQ(Called(c.action), a.answer == kConfirmYes);
      }
      CloseConfirmDialog();
    }
  }
}

// Page 2 and slot 4 give save number 2 * 10 + 4 = 24.
TEST_F(DialogTest, SaveGoesToPageTimesTenPlusSlotAndRedrawsWithTransition) {
  rec_.page = 2;
  rec_.slotInPage = 4;
  gSystemRequestFlags.saveRequest = 1;
  gSystemRequestFlags.cursorGlideBackPending = 1;
  ASSERT_EQ(OpenConfirmDialog(0, kConfirmOverwrite), 1);
  Answer(kConfirmYes);
  ProcessSystemRequests(nullptr);
  ASSERT_TRUE(Called("save"));
  EXPECT_EQ(rec_.args[0], 24);
  EXPECT_TRUE(Called("transition"));
  EXPECT_EQ(gSystemRequestFlags.cursorGlideBackPending, 0);
}

// Pages are ten apart, so 11 is no place on a page. The request is dropped rather than kept,
// otherwise the same refusal would come back on the next tick.
TEST_F(DialogTest, SaveWithoutAPlaceOnThePageIsNotWritten) {
  rec_.slotInPage = 11;
  gSystemRequestFlags.saveRequest = 1;
  // With the dialog setting off no question is shown and the request counts as answered yes, so
  // Answer is not needed here.
  gSettingsBlock.dialog = 0;
  OpenConfirmDialog(0, kConfirmOverwrite);
  ProcessSystemRequests(nullptr);
  EXPECT_FALSE(Called("save"));
  EXPECT_EQ(gSystemRequestFlags.saveRequest, 0);
}

// Autosave slots are counted from 200: 203 becomes autoload 3 and 200 becomes autoload 0. Slots 7
// and 102 go to the ordinary load with their numbers unchanged.
TEST_F(DialogTest, LoadOfAutosaveOrSlot) {
  struct Case {
    int32_t slot;
    const char* call;
    int32_t arg;
  } cases[] = {{203, "autoload", 3}, {200, "autoload", 0}, {7, "load", 7}, {102, "load", 102}};
  for (const Case& c : cases) {
    rec_ = Recorder{};
    gSystemRequestFlags.loadRequest = 1;
    // Must be set before the dialog opens, because OpenConfirmDialog picks the question from it:
    // slot 102 turns kConfirmLoad into kConfirmLoadQuickSave.
    gSystemRequestFlags.loadSlot = c.slot;
    ASSERT_EQ(OpenConfirmDialog(0, kConfirmLoad), 1);
    EXPECT_EQ(gConfirmDialogState.type, c.slot == 102 ? kConfirmLoadQuickSave : kConfirmLoad);
    Answer(kConfirmYes);
    ProcessSystemRequests(nullptr);
    ASSERT_EQ(rec_.calls, std::vector<std::string>{c.call}) << c.slot;
    EXPECT_EQ(rec_.args[0], c.arg);
  }
}

TEST_F(DialogTest, ReturnToTitleSetsTheMenuVariableAndHidesTheWindow) {
  testing_support::WriteFile(dir_.File("title.vsc"), ScriptFileBytes({"YIELD"}));
  gSystemRequestFlags.returnToTitleRequest = 1;
  ASSERT_EQ(OpenConfirmDialog(0, kConfirmReturnToTitle), 1);
  Answer(kConfirmYes);
  // Set after the answer and before the tick, so the 0 read later must come from
  // ProcessSystemRequests itself.
  SetVariable(kVarTitleFromMenu, 1);
  ProcessSystemRequests(nullptr);
  EXPECT_TRUE(TitleStarted());
  EXPECT_EQ(GetVariable(kVarTitleFromMenu), 0);
  EXPECT_EQ(gMessageWindowAnimation.shown, 0);
  EXPECT_EQ(WindowCloseState.CloseConfirmed, 0);
}

TEST_F(DialogTest, FailedReturnToTitleReportsOnceAndCloses) {
  testing_support::MessageCapture capture;  // no title script in the folder
  gSystemRequestFlags.returnToTitleRequest = 1;
  // A second request waits behind the failing one, to see that the failure ends the pass.
  gSystemRequestFlags.saveRequest = 1;
  gSettingsBlock.dialog = 0;
  OpenConfirmDialog(0, kConfirmReturnToTitle);
  ProcessSystemRequests(nullptr);
  ASSERT_EQ(capture.messages().size(), 1u);
  EXPECT_NE(capture.messages()[0].text.find("title.vsc"), std::string::npos);
  EXPECT_EQ(WindowCloseState.CloseConfirmed, 1);
  EXPECT_EQ(gSystemRequestFlags.returnToTitleRequest, 0);
  // Nothing after the failed return runs.
  EXPECT_FALSE(Called("save"));

  // Already quitting: no second message.
  gSystemRequestFlags.returnToTitleRequest = 1;
  // CloseConfirmed is still 1 from the first failure. The return fails again, but the message
  // count stays at one.
  OpenConfirmDialog(0, kConfirmReturnToTitle);
  ProcessSystemRequests(nullptr);
  EXPECT_EQ(capture.messages().size(), 1u);
}

// No request flag is raised here. The first call plays the sound and clears the answered flag; the
// second call must find nothing to do.
TEST_F(DialogTest, AnswerWithoutRequestIsDoneWithAfterOneSound) {
  ASSERT_EQ(OpenConfirmDialog(0, kConfirmLoad), 1);
  Answer(kConfirmNo);
  ProcessSystemRequests(nullptr);
  ProcessSystemRequests(nullptr);
  EXPECT_EQ(rec_.sounds.size(), 1u);
  EXPECT_EQ(gConfirmDialogState.answered, 0);
}

TEST_F(DialogTest, WindowCloseOpensTheQuitQuestionOverTheDarkenedScene) {
  WindowCloseState.CloseRequested = 1;
  gMessageState.skipMode = 1;
  gMessageState.readSkipMode = 1;
  ProcessSystemRequests(nullptr);
  EXPECT_EQ(WindowCloseState.CloseRequested, 0);
  EXPECT_EQ(gInputLink.quitRequest, 1);
  EXPECT_EQ(gScreenModeFlags.ConfirmDialogOpen, 1);
  EXPECT_EQ(gConfirmDialogState.type, kConfirmQuit);
  EXPECT_EQ(gConfirmDialogState.answer, kConfirmNoAnswer);
  EXPECT_EQ(gMessageState.skipMode, 0);
  EXPECT_EQ(gMessageState.readSkipMode, 0);
  EXPECT_EQ(ClocksPaused, 1);
  EXPECT_TRUE(Called("transition"));
  EXPECT_EQ(rec_.args[0], 25 * 1000 + 200);

  // "No" lets the clocks run again and the scene is composed.
  Answer(kConfirmNo);
  EXPECT_EQ(ClocksPaused, 0);
  EXPECT_TRUE(Called("compose"));
  ProcessSystemRequests(nullptr);
  EXPECT_EQ(gInputLink.quitRequest, 0);
  EXPECT_EQ(WindowCloseState.CloseConfirmed, 0);
  EXPECT_EQ(rec_.sounds, std::vector<std::string>{"sysse02.ogg@5"});
}

TEST_F(DialogTest, AWindowCloseWhoseQuestionCannotBeShownClosesTheWindow) {
  std::vector<ImageWriterFrame> masks = DialogMasks();
  // Cutting the masks down to one leaves the picture set incomplete, so the dialog cannot open and
  // the close has to go through without it.
  masks.resize(1);
  WritePictures(masks);
  WindowCloseState.CloseRequested = 1;
  ProcessSystemRequests(nullptr);
  EXPECT_EQ(WindowCloseState.CloseRequested, 0);
  EXPECT_EQ(WindowCloseState.CloseConfirmed, 1) << "the close goes on without the question";
  EXPECT_EQ(gInputLink.quitRequest, 0) << "no later answer acts on the request";
  EXPECT_EQ(ClocksPaused, 0);
  EXPECT_EQ(gScreenModeFlags.ConfirmDialogOpen, 0);
}

// Two states hold a window close back with the request still at 1: a running transition and
// voiceSync. An open system menu clears it instead, and neither a question nor a quit request
// comes of it.
TEST_F(DialogTest, WindowCloseWaitsForATransitionAndIsDroppedOverTheMenu) {
  WindowCloseState.CloseRequested = 1;
  gScreenModeFlags.TransitionActive = 1;
  ProcessSystemRequests(nullptr);
  EXPECT_EQ(WindowCloseState.CloseRequested, 1);
  EXPECT_EQ(gScreenModeFlags.ConfirmDialogOpen, 0);
  gScreenModeFlags.TransitionActive = 0;
  gMessageState.voiceSync = 1;
  ProcessSystemRequests(nullptr);
  EXPECT_EQ(WindowCloseState.CloseRequested, 1);
  gMessageState.voiceSync = 0;
  gScreenModeFlags.SystemMenuOpen = 1;
  ProcessSystemRequests(nullptr);
  EXPECT_EQ(WindowCloseState.CloseRequested, 0);
  EXPECT_EQ(gScreenModeFlags.ConfirmDialogOpen, 0);
  EXPECT_EQ(gInputLink.quitRequest, 0);
}

// With the backlog open the question comes up without pausing the clocks or starting a transition,
// unlike a close over the plain scene.
TEST_F(DialogTest, WindowCloseOverAScreenAsksWithoutDarkening) {
  gScreenModeFlags.BacklogOpen = 1;
  WindowCloseState.CloseRequested = 1;
  ProcessSystemRequests(nullptr);
  EXPECT_EQ(gScreenModeFlags.ConfirmDialogOpen, 1);
  EXPECT_EQ(ClocksPaused, 0);
  EXPECT_FALSE(Called("transition"));
}

// It takes two calls. The first turns the close into a quit request that counts as answered yes,
// and the second carries that request out; CloseConfirmed is therefore still 0 in between.
TEST_F(DialogTest, DialogOffWindowCloseQuitsOnTheNextTickWithoutSound) {
  gSettingsBlock.dialog = 0;
  WindowCloseState.CloseRequested = 1;
  ProcessSystemRequests(nullptr);
  EXPECT_EQ(WindowCloseState.CloseConfirmed, 0);
  EXPECT_EQ(gScreenModeFlags.ConfirmDialogOpen, 0);
  EXPECT_EQ(ClocksPaused, 0);
  ProcessSystemRequests(nullptr);
  EXPECT_EQ(WindowCloseState.CloseConfirmed, 1);
  EXPECT_TRUE(rec_.sounds.empty());
}

TEST_F(DialogTest, TheTickTimersCarryTheRequestsOut) {
  gSettingsBlock.dialog = 0;
  WindowCloseState.CloseRequested = 1;
  UpdateTickTimers(15, 100);
  // The second tick is needed because the first one only turns the window close into a request.
  UpdateTickTimers(15, 115);
  EXPECT_EQ(WindowCloseState.CloseConfirmed, 1);
  // The script's own quit question reaches the dialog too (answer, type).
  gSettingsBlock.dialog = 1;
  EXPECT_EQ(OpenConfirmDialog(kConfirmNo, kConfirmQuit), 1);
  EXPECT_EQ(gConfirmDialogState.answer, kConfirmNo);
}

}  // namespace

namespace {

// A close during the 3D effect is not held by it: the quit question opens
// at once as the Yes/No overlay over the running effect (no darkened
// backdrop), the finished effect waits for the answer, and after "no" it
// ends once the overlay has faded out.
TEST_F(DialogTest, WindowCloseDuringThe3DEffectAsksAtOnceOnTheOverlay) {
  StartShatterWithOverlayPictures(dir_, 1000);
  ASSERT_EQ(gScreenModeFlags.TransitionActive, 1);
  WindowCloseState.CloseRequested = 1;
  ProcessSystemRequests(nullptr);
  EXPECT_EQ(WindowCloseState.CloseRequested, 0);
  EXPECT_EQ(gScreenModeFlags.ConfirmDialogOpen, 1);
  EXPECT_EQ(gInputLink.quitRequest, 1);
  EXPECT_EQ(gConfirmDialogState.type, kConfirmQuit);
  EXPECT_EQ(gConfirmDialogState.frameCount, 0) << "no 2D pictures";
  EXPECT_NE(ChipInSlot(kYesNoFirstChipSlot), nullptr);
  EXPECT_EQ(gChipManager->overlayFade.total, kOverlayFadeInMs);
  EXPECT_EQ(ClocksPaused, 0);
  EXPECT_FALSE(Called("transition"));

  // Fifteen frames of 90 make 1350, past the 1000 the effect was started with, so by now it would
  // have ended had no question been open.
  for (int i = 0; i < 15; ++i) RenderChipFrame(90);
  EXPECT_EQ(gScreenModeFlags.TransitionActive, 0);
  EXPECT_EQ(IsChipModeOn(), 1) << "the finished effect waits for the answer";
  // Slot A stays on show until the effect really ends; slot B comes up with that end below.
  EXPECT_EQ(gTransitionState.shownSlot, ScreenSlotA);

  Answer(kConfirmNo);
  EXPECT_EQ(gChipManager->overlayDirection, -1);
  // Three frames, 270 in all, are not enough for the fade; the fourth, at 360, finishes it. Chip
  // mode then ends, the chips go and slot B is shown, all in that one frame.
  for (int i = 0; i < 3; ++i) RenderChipFrame(90);
  EXPECT_EQ(IsChipModeOn(), 1) << "held while the overlay fades out";
  EXPECT_NE(ChipInSlot(kYesNoFirstChipSlot), nullptr);
  RenderChipFrame(90);
  EXPECT_EQ(IsChipModeOn(), 0);
  EXPECT_EQ(ChipInSlot(kYesNoFirstChipSlot), nullptr);
  EXPECT_EQ(gTransitionState.shownSlot, ScreenSlotB);
  ProcessSystemRequests(nullptr);
  EXPECT_EQ(gInputLink.quitRequest, 0);
  EXPECT_EQ(WindowCloseState.CloseConfirmed, 0);
  EXPECT_EQ(rec_.sounds, std::vector<std::string>{"sysse02.ogg@5"});
}

// Yes does not wait for the overlay to fade out: no frame is rendered between the answer and the
// confirmed close.
TEST_F(DialogTest, YesOnThe3DOverlayClosesTheWindow) {
  StartShatterWithOverlayPictures(dir_, 1000);
  WindowCloseState.CloseRequested = 1;
  ProcessSystemRequests(nullptr);
  ASSERT_EQ(gScreenModeFlags.ConfirmDialogOpen, 1);
  Answer(kConfirmYes);
  ProcessSystemRequests(nullptr);
  EXPECT_EQ(WindowCloseState.CloseConfirmed, 1);
  EXPECT_TRUE(rec_.sounds.empty());
}

}  // namespace
