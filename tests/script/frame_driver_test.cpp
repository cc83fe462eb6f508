/*
 * Runs the frame driver one pass at a time with recording hooks in place of its drawing steps, and
 * checks which steps run, in which order and with which frame counts. Each hook appends a text to
 * one shared list, and the tests compare the joined list, often only its beginning. Two globals
 * set what the movie and animation hooks return, which steers the driver into its other paths.
 * Since the hooks draw nothing, the slot number written by the copy to the frame shows whether the
 * compose and shown slots were exchanged. Elapsed time and clock are arguments of each pass, so no
 * test waits.
 */
#include <string>
#include <vector>

#include "core/surface_roles.h"
#include "save/save_entry_points.h"
#include "scene/scene_entry_points.h"
#include "render/surface_slots.h"
#include "render/transition_state.h"
#include "screens/screen_descriptors.h"
#include "screens/screens_entry_points.h"
#include "tests/render/render_fixture.h"
#include "script_fixture.h"

namespace {

// At file scope because the hooks are lambdas without captures. SetUp empties it; a test that
// compares a later pass must clear it first.
std::vector<std::string> gCalls;
// Return value of the movie frame hook: nonzero tells the driver that the movie ended. The next
// global does the same for a changed animation.
int32_t gMovieEnds = 0;
int32_t gAnimationsChange = 0;

// Note("effects", 300, 8) appends "effects(300,8)". The 64-bit parameters take unsigned 32-bit
// times without turning them negative.
void Note(const char* label, int64_t a, int64_t b) {
  gCalls.push_back(std::string(label) + "(" + std::to_string(a) + "," + std::to_string(b) + ")");
}

// Records the step with the two values of the pass that it works with.
#define RECORD(field, label, a, b)                   \
  gFrameDriverHooks.field = [](const FramePass& p) { \
    (void)p;                                         \
    Note(label, a, b);                               \
    return 0;                                        \
  }

class FrameDriverTest : public ScriptTest {
 protected:
  void SetUp() override {
    // Runs first, so that nothing the base fixture sets can replace the hooks installed below.
    ScriptTest::SetUp();
    gCalls.clear();
    gMovieEnds = 0;
    gAnimationsChange = 0;
    // Written out because RECORD only fits hooks whose single parameter is the pass.
    gFrameDriverHooks.renderLoopingMovie = [](const FramePass& p, int32_t mode) {
      Note("loopingMovie", mode, p.movieNoRewind);
      return 0;
    };
    RECORD(closeMovie, "closeMovie", 0, 0);
    RECORD(stepTransition, "stepTransition", p.cappedFrames, 0);
    gFrameDriverHooks.drawSettingsScreen = [](const FramePass& p, int32_t fullRedraw) {
      Note("settings", p.cappedFrames, fullRedraw);
      return 0;
    };
    // The save/load screen's draw and the backdrop take no frame count.
    gSaveEntryPoints.drawSaveLoadScreen = [] { gCalls.push_back("saveLoad"); };
    RECORD(drawShortcutMenu, "shortcut", p.cappedFrames, 0);
    RECORD(drawGlossaryPage, "glossaryPage", p.cappedFrames, 0);
    RECORD(drawGlossaryList, "glossaryList", p.cappedFrames, 0);
    RECORD(drawBacklogScreen, "backlog", p.cappedFrames, 0);
    // Returning 0 means that nothing was drawn into the compose slot, so the driver neither copies
    // nor exchanges.
    gScreensEntryPoints.drawSystemBackdrop = [] {
      gCalls.push_back("backdrop");
      return 0;
    };
    gSceneEntryPoints.composeScene = [](int32_t thumbnail) { Note("compose", thumbnail, 0); };
    RECORD(copyComposeToShown, "composeToShown", 0, 0);
    // The slot copied tells whether the draws before it exchanged the pair.
    gFrameDriverHooks.copyShownToFrame = [](const FramePass&) {
      gCalls.push_back("shownToFrame(" + std::to_string(gTransitionState.shownSlot) + ")");
      return 0;
    };
    RECORD(stepInsetPanel, "inset", p.cappedFrames, 0);
    RECORD(markZoomedLayersDirty, "zoomDirty", 0, 0);
    // Effects get the real milliseconds with the capped count, the message window the capped count
    // and then the uncapped one: 300 ms gives effects(300,8) and window(8,20).
    RECORD(drawSceneEffects, "effects", p.elapsedMs, p.cappedFrames);
    RECORD(drawMessageWindow, "window", p.cappedFrames, p.frames);
    RECORD(drawModeIndicator, "indicator", p.elapsedMs, p.skipKeyHeld);
    RECORD(updateTextLabels, "labels", p.elapsedMs, 0);
    RECORD(drawSystemMenu, "systemMenu", p.cappedFrames, 0);
    RECORD(drawOverlayPicture, "overlay", p.now, 0);
    RECORD(drawConfirmDialog, "dialog", p.cappedFrames, 0);
    RECORD(copyFrameTexture, "frameTexture", 0, 0);
    RECORD(presentFrameTexture, "present", 0, 0);
    gFrameDriverHooks.renderMovieFrame = [](const FramePass&) {
      gCalls.push_back("movieFrame");
      return gMovieEnds;
    };
    gFrameDriverHooks.stepLayerAnimations = [](const FramePass&) {
      gCalls.push_back("animations");
      return gAnimationsChange;
    };
  }
  // Joins the steps with single spaces. A test that expects find() to return 0 checks only how the
  // pass begins; steps after the expected text may change freely.
  std::string Calls() const {
    std::string out;
    for (const std::string& c : gCalls) out += (out.empty() ? "" : " ") + c;
    return out;
  }
};

// A frame is 15 ms, with at least one frame per pass and the capped count limited to 8. So 14 ms
// gives 0, raised to 1, and 300 ms gives 20, capped to 8. The largest elapsed value still fits a
// signed count.
TEST_F(FrameDriverTest, FrameCounts) {
  struct Case {
    uint32_t elapsed;
    int32_t frames;
    int32_t capped;
  };
  const Case cases[] = {{0, 1, 1}, {14, 1, 1}, {15, 1, 1}, {45, 3, 3}, {120, 8, 8}, {300, 20, 8}, {0xFFFFFFFFu, 286331153, 8}};
  for (const Case& c : cases) {
    FrameCounts counts = ComputeFrameCounts(c.elapsed);
    EXPECT_EQ(c.frames, counts.frames) << c.elapsed;
    EXPECT_EQ(c.capped, counts.capped) << c.elapsed;
  }
}

// Compares the whole list, so an added step fails it too. With no animation change nothing is
// composed, and slot 9 stays shown.
TEST_F(FrameDriverTest, QuietSceneOrderAndCounts) {
  RunFrameUpdate(300, 5000, 1);
  EXPECT_EQ("animations shownToFrame(9) effects(300,8) window(8,20) indicator(300,1) labels(300,0) systemMenu(8,0) "
            "overlay(5000,0) dialog(8,0) frameTexture(0,0) present(0,0)",
            Calls());
}

// A change composes and exchanges before the copy to the frame, so the new picture is visible in
// the same pass.
TEST_F(FrameDriverTest, ChangedAnimationsComposeAndExchange) {
  gAnimationsChange = 1;
  RunFrameUpdate(45, 100, 0);
  EXPECT_EQ(0u, Calls().find("animations zoomDirty(0,0) compose(0,0) shownToFrame(10) effects(45,3)"));
  EXPECT_EQ(ScreenSlotB, gTransitionState.shownSlot);
  EXPECT_EQ(ScreenSlotA, gTransitionState.composeSlot);
}

TEST_F(FrameDriverTest, AnEffectLayerMarksTheZoomedPicturesDirtyEveryPass) {
  gFrameDriverHooks.effectLayerShown = [](const FramePass&) { return 1; };
  RunFrameUpdate(15, 100, 0);
  EXPECT_EQ(0u, Calls().find("animations zoomDirty(0,0) compose(0,0) shownToFrame(10) effects"));
  // Not while a layer motion runs; then only its own change composes.
  gCalls.clear();
  gScreenModeFlags.LayerMotionWait = 1;
  // Slot 10 is still shown from the first pass; another compose would have exchanged the pair back
  // to 9.
  RunFrameUpdate(15, 115, 0);
  EXPECT_EQ(0u, Calls().find("animations shownToFrame(10) effects"));
}

// The looping movie is rendered and the scene composed before the transition steps. Neither the
// animations nor the copy of the shown slot runs.
TEST_F(FrameDriverTest, TransitionStepsInsteadOfTheSceneAdvance) {
  gScreenModeFlags.TransitionActive = 1;
  MovieMode = 3;
  RunFrameUpdate(15, 100, 0);
  EXPECT_EQ(0u, Calls().find("loopingMovie(3,0) compose(0,0) stepTransition(1,0) effects"));
}

TEST_F(FrameDriverTest, ChipShatterBuildsTheWholeFrame) {
  gFrameDriverHooks.chipShatterRunning = [](const FramePass&) { return 1; };
  RECORD(renderChipFrame, "chip", p.elapsedMs, 0);
  RunFrameUpdate(30, 100, 0);
  // The full comparison proves that even the copy into the frame texture is skipped; only
  // presenting remains.
  EXPECT_EQ("chip(30,0) present(0,0)", Calls());
}

// The movie is closed and its mode cleared before the scene is composed, so no pass goes by
// without a new picture. The animations wait for a later pass.
TEST_F(FrameDriverTest, EndOfAModeOneMovieComposesInTheSamePass) {
  MovieMode = 1;
  gMovieEnds = 1;
  RunFrameUpdate(15, 100, 0);
  EXPECT_EQ(0, MovieMode);
  EXPECT_EQ(0u, Calls().find("movieFrame closeMovie(0,0) compose(0,0) shownToFrame(10) effects"));
}

TEST_F(FrameDriverTest, MoviePlayingHoldsTheScene) {
  MovieMode = 2;
  gScreenModeFlags.SystemMenuOpen = 1;  // no screen is drawn over a playing movie
  // gMovieEnds is 0, so the movie goes on: no compose, no backdrop and no copy of the shown slot.
  RunFrameUpdate(15, 100, 0);
  EXPECT_EQ(0u, Calls().find("movieFrame effects"));
  EXPECT_EQ(2, MovieMode);
}

// Screens with their own drawing end in an exchange, so slot 10 is shown. The menu and the dialog
// only call the backdrop, whose hook returns 0, so 9 stays. The 200 ms make 13 frames, capped to
// 8.
TEST_F(FrameDriverTest, SystemScreensDrawOnlyWhenAskedAndShowWhatTheyDrew) {
  struct Case {
    int32_t ScreenModeFlags::*flag;
    const char* asked;    // with SystemScreenRedraw set
    const char* unasked;  // without
  };
  const Case cases[] = {
      {&ScreenModeFlags::SaveLoadScreenOpen, "saveLoad shownToFrame(10) systemMenu", "shownToFrame(9) systemMenu"},
      {&ScreenModeFlags::ShortcutMenuOpen, "shortcut(8,0) shownToFrame(10) systemMenu", "shownToFrame(9) systemMenu"},
      {&ScreenModeFlags::GlossaryPageOpen, "glossaryPage(8,0) shownToFrame(10) systemMenu", "shownToFrame(9) systemMenu"},
      {&ScreenModeFlags::GlossaryListOpen, "glossaryList(8,0) shownToFrame(10) systemMenu", "shownToFrame(9) systemMenu"},
      {&ScreenModeFlags::BacklogOpen, "backlog(8,0) shownToFrame(10) systemMenu", "shownToFrame(9) systemMenu"},
      {&ScreenModeFlags::SystemMenuOpen, "backdrop shownToFrame(9) systemMenu", "shownToFrame(9) systemMenu"},
      {&ScreenModeFlags::ConfirmDialogOpen, "backdrop shownToFrame(9) systemMenu", "shownToFrame(9) systemMenu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    for (int32_t asked : {1, 0}) {
      ResetScreenModeFlags();
      // Undoes the exchange of the run before; otherwise the unasked run would start with slot 10
      // shown.
      ResetTransitionState();
      gScreenModeFlags.*c.flag = 1;
      SystemScreenRedraw = asked;
      gCalls.clear();
      RunFrameUpdate(200, 100, 0);
      EXPECT_EQ(0u, Calls().find(asked ? c.asked : c.unasked)) << Calls();
      EXPECT_EQ(std::string::npos, Calls().find("effects"));
      EXPECT_EQ(0, SystemScreenRedraw);
    }
  }
}

// A screen opened on the screen pattern whose own step is not there yet
// shows its composed base when asked to draw.
TEST_F(FrameDriverTest, APatternScreenWithoutItsStepDrawsItsComposedParts) {
  render_test::SetUpDevice(32, 1280, 720);
  ASSERT_EQ(CreateSurfaceSlot(ScreenSlotA, 1280, 720), 1);
  ASSERT_EQ(CreateSurfaceSlot(ScreenSlotB, 1280, 720), 1);
  ASSERT_EQ(CreateSurfaceSlot(SystemScreenFrameSlot, 1280, 720), 1);
  // All three colour bytes are equal, so the check below does not depend on channel order.
  FillSurfaceSlot(SystemScreenFrameSlot, 0x505050);
  // With no hook for the step, the driver has to draw from the screen descriptor set below.
  gFrameDriverHooks.drawBacklogScreen = nullptr;
  gSystemScreen.screen = &kBacklogScreenDescriptor;
  gScreenModeFlags.BacklogOpen = 1;
  SystemScreenRedraw = 1;
  RunFrameUpdate(15, 100, 0);
  // The copy to the frame is still a recorder, so the picture is read from the shown slot.
  EXPECT_EQ(render_test::GetPixel(gTransitionState.shownSlot, 640, 360) & 0xFFFFFF, 0x505050u);
  gSystemScreen = SystemScreenState{};
  render_test::TearDownDevice();
}

TEST_F(FrameDriverTest, SettingsScreenDrawsEveryPassAndShowsWhatItPainted) {
  // Static, because the hook cannot capture a local variable.
  static int32_t painted = 0;
  gFrameDriverHooks.drawSettingsScreen = [](const FramePass& p, int32_t full) {
    Note("settings", p.cappedFrames, full);
    return painted;
  };
  gScreenModeFlags.SettingsScreenOpen = 1;
  SystemScreenFullRedraw = 1;
  SystemScreenRedraw = 1;
  painted = 1;
  RunFrameUpdate(200, 100, 0);
  EXPECT_EQ(0u, Calls().find("settings(8,1) shownToFrame(10) systemMenu")) << Calls();
  EXPECT_EQ(0, SystemScreenFullRedraw);
  EXPECT_EQ(0, SystemScreenRedraw);
  gCalls.clear();
  painted = 0;
  // No redraw is requested now, yet the screen draws, with the full flag back at 0. It reports
  // nothing painted, so slot 10 stays shown without an exchange.
  RunFrameUpdate(15, 115, 0);
  EXPECT_EQ(0u, Calls().find("settings(1,0) shownToFrame(10) systemMenu")) << Calls();
}

// A nonzero result leads to a copy instead of an exchange, so slot 9 stays the shown one.
TEST_F(FrameDriverTest, BackdropThatDrewIntoTheComposeSlotIsCopiedToTheShownOne) {
  gScreensEntryPoints.drawSystemBackdrop = [] {
    gCalls.push_back("backdrop");
    return 1;
  };
  gScreenModeFlags.SystemMenuOpen = 1;
  SystemScreenRedraw = 1;
  RunFrameUpdate(15, 100, 0);
  EXPECT_EQ(0u, Calls().find("backdrop composeToShown(0,0) shownToFrame(9) systemMenu")) << Calls();
}

TEST_F(FrameDriverTest, TransitionOverAScreenOnlySteps) {
  gScreenModeFlags.BacklogOpen = 1;
  gScreenModeFlags.TransitionActive = 1;
  RunFrameUpdate(15, 100, 0);
  EXPECT_EQ(0u, Calls().find("stepTransition(1,0) systemMenu"));
}

TEST_F(FrameDriverTest, ReturnToTheSceneResumesTheClocksAndDrawsTheScene) {
  gScreenModeFlags.returnToSceneTransition = 1;
  // The scene is composed before the animations step. They report no change, so the pair is
  // exchanged once, from 9 to 10; a second compose would bring back 9.
  RunFrameUpdate(15, 100, 0);
  EXPECT_EQ(0, gScreenModeFlags.returnToSceneTransition);
  EXPECT_EQ(0u, Calls().find("compose(0,0) animations shownToFrame(10) effects"));
}

TEST_F(FrameDriverTest, MessageWindowHeldOnlyWhileSomethingHoldsIt) {
  // Starts at a value the driver does not pass, so a window step that is not called fails the
  // first check.
  static int32_t held = -1;
  gFrameDriverHooks.drawMessageWindow = [](const FramePass& p) {
    held = p.messageWindowHeld;
    return 0;
  };
  RunFrameUpdate(15, 100, 0);
  EXPECT_EQ(0, held);
  // A transition is held in the pass it started, not in the later ones.
  gScreenModeFlags.TransitionActive = 1;
  RunFrameUpdate(15, 115, 0);
  EXPECT_EQ(1, held);
  RunFrameUpdate(15, 130, 0);
  EXPECT_EQ(0, held);
  gScreenModeFlags.TransitionActive = 0;

  int32_t* holds[] = {&gScreenModeFlags.LayerMotionWait, &gScreenModeFlags.CameraWait,
                      &gScreenModeFlags.insetPanelMoving, &gTickTimerState.ScriptPauseActive,
                      &gTickTimerState.ClickOrTimeWait};
  // Each flag is cleared before the next is set, so every one must hold the window by itself.
  for (int32_t* hold : holds) {
    *hold = 1;
    RunFrameUpdate(15, 100, 0);
    EXPECT_EQ(1, held);
    *hold = 0;
  }
  gScreenModeFlags.ScreenEffectKind = 1;
  gScreenModeFlags.ScreenEffectCount = 1;
  RunFrameUpdate(15, 100, 0);
  EXPECT_EQ(0, held);  // only with variable 996 set
  SetVariable(kVarKeepWindowShown, 1);
  RunFrameUpdate(15, 100, 0);
  EXPECT_EQ(1, held);
}

// The driver has to notice that the effect held the window when the pass began and no longer does
// after the effects were drawn.
TEST_F(FrameDriverTest, WindowTextIsRedrawnWhenAHoldingScreenEffectEnds) {
  SetVariable(kVarKeepWindowShown, 1);
  gScreenModeFlags.ScreenEffectKind = 1;
  gScreenModeFlags.ScreenEffectCount = 2;
  RunFrameUpdate(15, 100, 0);
  EXPECT_EQ(0, gMessageState.windowDirty);  // still holding
  // The effect's drawing of this pass ends it.
  gFrameDriverHooks.drawSceneEffects = [](const FramePass&) {
    gScreenModeFlags.ScreenEffectCount = 0;
    return 0;
  };
  RunFrameUpdate(15, 115, 0);
  EXPECT_EQ(1, gMessageState.windowDirty);
  // The recording window hook does not clear the mark, so the test does, to see whether the next
  // pass sets it again.
  gMessageState.windowDirty = 0;
  RunFrameUpdate(15, 130, 0);  // it held no longer in this pass
  EXPECT_EQ(0, gMessageState.windowDirty);
}

}  // namespace
