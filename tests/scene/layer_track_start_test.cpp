// The common start of the move and zoom tracks: START-MOVES, START-ZOOMS and
// START-BOTH, the start by the message text, and the background's fade
// source.
#include "scene/layer_track_start.h"

#include <gtest/gtest.h>

#include "core/screen_mode_flags.h"
#include "render/transition_state.h"
#include "scene/layer_motion.h"
#include "scene/layer_records.h"
#include "scene_script_fixture.h"

namespace {

using LayerTrackStart = SceneScriptTest;
using render_test::GetPixel;

// Starts the move and zoom tracks from script lines and from StartTextMotion, then reads the wait
// flags, the track clocks and the layer records. The fade fixture adds two screen-sized surfaces:
// PrepareShown marks the shown picture and greys the fade slot, so one pixel tells white, black, a
// copy and an untouched slot apart. Script tests run up to YIELD with Step, and WentOn tells
// whether the VAR line behind the start was reached. The marker is the colour as GetPixel returns
// it, with the bytes in the reverse order of the fill value 0x563412.
constexpr uint32_t kShownMarker = 0x00123456;

class LayerTrackStartFade : public LayerTrackStart {
 protected:
  void SetUp() override {
    LayerTrackStart::SetUp();
    ASSERT_EQ(CreateSurfaceSlot(FadeColourSlot, 1280, 720), 1);
    ASSERT_EQ(CreateSurfaceSlot(ScreenSlotA, 1280, 720), 1);
  }
  // The shown picture is marked so that a copy can be told from a fill.
  static void PrepareShown() {
    FillSurfaceSlot(ScreenSlotA, 0x563412);
    gTransitionState.shownSlot = ScreenSlotA;
    // Grey matches none of the expected results, so a start that leaves the slot alone fails the
    // check.
    FillSurfaceSlot(FadeColourSlot, 0x808080);
  }
};

TEST_F(LayerTrackStartFade, StartsClocksHoldsTheScriptAndPreparesTheFadeSource) {
  const uint32_t white = render_test::Rgb(255, 255, 255), black = render_test::Rgb(0, 0, 0);
  // An end action of -2 gives white, -1 black, and a positive one a copy of the shown picture.
  // Zero depends on the kind: black for START-MOVES, white for START-ZOOMS. Each of these two
  // follows its own end action, as the rows with a value in the other column show; the START-BOTH
  // rows come out as their zoom end action alone would give.
  const struct {
    const char* line;
    int32_t moveEnd, zoomEnd;
    bool moves, zooms;
    uint32_t fade;
  } rows[] = {
      {"START-MOVES 0, 1, 0, 0", -2, 0, true, false, white},
      {"START-MOVES 0, 1, 0, 0", -1, 0, true, false, black},
      {"START-MOVES 0, 1, 0, 0", 0, -2, true, false, black},
      {"START-MOVES 1, 2, 0, 500", 1, 0, true, false, kShownMarker},
      {"START-ZOOMS 0, 0, 0, 0", 0, -1, false, true, black},
      {"START-ZOOMS 0, 0, 0, 0", -1, 0, false, true, white},
      {"START-ZOOMS 1, 0, 0, 0", 0, 2, false, true, kShownMarker},
      {"START-BOTH 0, 0, 0, 0", 0, -1, true, true, black},
      {"START-BOTH 0, 0, 0, 0", -2, -2, true, true, white},
      {"START-BOTH 0, 0, 0, 0", 0, 3, true, true, kShownMarker},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.line << " ends " << row.moveEnd << "/" << row.zoomEnd);
    ResetScene();
    PrepareShown();
    ShowWindow();
    layers[0].moveEndAction = row.moveEnd;
    layers[0].zoomEndAction = row.zoomEnd;
    for (LayerRecord& r : layers) r.pending = 1;
    Start("s", {row.line, "VAR 1, 20, 0, 1", "YIELD"});
    // One step is not enough for VAR to run, even in the rows with whitelist 1; the whitelist test
    // below steps twice to see it.
    Step(7000);
    EXPECT_FALSE(WentOn());
    EXPECT_TRUE(Hidden());
    EXPECT_EQ(GetPixel(FadeColourSlot, 100, 100), row.fade);
    for (const LayerRecord& r : layers) EXPECT_EQ(r.pending, 0);
    const ScreenModeFlags& f = gScreenModeFlags;
    EXPECT_EQ(f.LayerMotionWait, row.moves ? 1 : 0);
    EXPECT_EQ(f.CameraWait, row.zooms ? 1 : 0);
    // For START-BOTH this picks the move clock, and the whitelist check below likewise reads the
    // move flag.
    const LayerTrackClock& clock = row.moves ? MoveTrackClock : ZoomTrackClock;
    EXPECT_EQ(clock.startTime, 7000u);
    const std::string line = row.line;
    // The first operand is the character after the space: "START-MOVES 1, 2, 0, 500" gives '1' and
    // so whitelist 1. Its second operand is the easing and its fourth the pause length.
    const int32_t whitelist = line[line.find(' ') + 1] == '1' ? 1 : 0;
    EXPECT_EQ(row.moves ? f.layerMotionWhitelist : f.cameraWhitelist, whitelist);
    if (line == "START-MOVES 1, 2, 0, 500") {
      EXPECT_EQ(clock.easing, 2);
      EXPECT_EQ(clock.pausePending, 1);
      EXPECT_EQ(clock.pauseLength, 500u);
    }
  }
}

TEST_F(LayerTrackStartFade, TracksAreHurriedOnlyWhileEffectsAreShortened) {
  // Skipping or effectSkip each bring the 900 ms down to 300, but a locked input cancels the
  // effect of effectSkip.
  const struct {
    const char* what;
    int32_t skipMode, effectSkip, inputLock;
    uint32_t duration;
  } rows[] = {
      {"reading", 0, 0, 0, 900},
      {"skipping", 1, 0, 0, 300},
      {"effects shortened", 0, 1, 0, 300},
      {"effects shortened but input locked", 0, 1, 1, 900},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ResetScene();
    gMessageState.skipMode = row.skipMode;
    gSettingsBlock.effectSkip = row.effectSkip;
    InputLock = row.inputLock;
    Start("s", {"MOVE 2, 30, 0, 900, 0, 0, 0", "START-MOVES 0, 0, 0, 0", "YIELD"});
    Step();
    EXPECT_EQ(layers[2].moveDuration, row.duration);
  }
}

TEST_F(LayerTrackStartFade, TheMessageTextStartsTheArmedKindsInWhitelistMode) {
  testing_support::ManualClock clock(5000);
  PrepareShown();
  SetVariable(kVarMarkupTrackEasing, 1);
  SetVariable(kVarMarkupTrackHurry, 0);
  StartTextMotion();  // nothing is armed: nothing starts
  EXPECT_EQ(gScreenModeFlags.LayerMotionWait + gScreenModeFlags.CameraWait, 0);

  layers[0].zoomActive = 1;
  layers[0].zoomEndAction = 1;
  // Layer 4 has no zoom armed, yet its pending flag has to be cleared by the start as well.
  layers[4].pending = 1;
  StartTextMotion();
  EXPECT_EQ(gScreenModeFlags.LayerMotionWait, 0);
  EXPECT_EQ(gScreenModeFlags.CameraWait, 1);
  EXPECT_EQ(gScreenModeFlags.cameraWhitelist, 1);
  EXPECT_EQ(ZoomTrackClock.easing, 1);
  EXPECT_EQ(ZoomTrackClock.startTime, 5000u);
  EXPECT_EQ(layers[4].pending, 0);
  EXPECT_EQ(GetPixel(FadeColourSlot, 0, 0), kShownMarker);
}

TEST_F(LayerTrackStart, TheWhitelistLetsOnlyItsInstructionsRunWhileTheTracksHold) {
  const struct {
    const char* start;
    bool varRuns;
  } rows[] = {{"START-MOVES 1, 0, 0, 0", true}, {"START-MOVES 0, 0, 0, 0", false}, {"START-BOTH 1, 0, 0, 0", true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.start);
    ResetScene();
    Start("s", {"MOVE 2, 30, 0, 900, 0, 0, 0", row.start, "VAR 1, 20, 0, 1", "SPRITE-SHOW 4, 1", "YIELD"});
    Step();
    Step();
    EXPECT_EQ(WentOn(), row.varRuns);
    // SPRITE-SHOW counts sprites from 0, so sprite 4 is layer 5, whereas the 2 of MOVE is the
    // layer number itself.
    EXPECT_EQ(layers[5].visible, 0);  // SPRITE-SHOW waits for the tracks in either mode
  }
}

}  // namespace
