/*
 * Runs MOVIE and MOVIE-STOP through the script fixture and checks the movie state, the scene
 * records and how far the script got. The first operand, 0 to 3, becomes MovieMode 1 to 4: the
 * first two cover the screen and hold the script, the third plays in the background layer and the
 * fourth in the inset panel while the script goes on. The scripts set variable 20 to 5 right after
 * MOVIE, so its value after a step tells whether the script passed the instruction. Drawing
 * happens later, in RunFrameUpdate, by the manual clock.
 */
#include "movie/movie_instructions.h"

#include <gtest/gtest.h>

#include <string>

#include "../scene/scene_script_fixture.h"
#include "core/surface_roles.h"
#include "movie/movie_entry_points.h"
#include "movie/movie_player.h"
#include "movie_test_support.h"
#include "render/renderer_state.h"
#include "scene/layer_motion.h"
#include "scene/layer_records.h"
#include "scene/overlays.h"
#include "script/frame_driver.h"

namespace {

class MovieInstructions : public SceneScriptTest {
 protected:
  void SetUp() override {
    SceneScriptTest::SetUp();
    gSettingsBlock.installType = 2;
    InstallMovieEntryPoints();
  }
  void TearDown() override {
    // Some tests end with the movie still open, so it is closed before the base fixture takes the
    // scene down.
    CloseMovie();
    SceneScriptTest::TearDown();
  }
  void WriteMovie(const std::string& name, int32_t frames = 6) {
    movie_test::WriteMovie(dir_.File(name), frames);
  }
  testing_support::ManualClock clock_;
  testing_support::MessageCapture boxes_;
};

// The file is written as op.mpg and asked for as OP.MPG, so the lookup has to ignore case.
TEST_F(MovieInstructions, AMovieOverTheScreenHoldsTheScriptWithTheWindowHidden) {
  WriteMovie("op.mpg");
  for (int32_t m : {0, 1}) {
    SCOPED_TRACE(m);
    ResetScene();
    gSettingsBlock.installType = 2;
    InstallMovieEntryPoints();
    ShowWindow();
    gTickTimerState.AutoMode = 1;
    // These start at 1 so that the zeros checked after the step can only come from the
    // instruction.
    gMessageState.skipMode = gMessageState.readSkipMode = gMessageState.messageActive = 1;
    Start("s", {"MOVIE " + std::to_string(m) + ", \"OP.MPG\"", "VAR 1, 20, 0, 5", "YIELD"});
    Step();
    EXPECT_EQ(m + 1, MovieMode);
    EXPECT_NE(nullptr, gMovieState.stream);
    EXPECT_EQ(0, GetVariable(20));  // the step ended
    EXPECT_TRUE(Hidden());
    EXPECT_EQ(0, gTickTimerState.AutoMode);
    EXPECT_EQ(0, gMessageState.skipMode | gMessageState.readSkipMode | gMessageState.messageActive);
    EXPECT_TRUE(boxes_.messages().empty());
    CloseMovie();
  }
}

// Only the plain name gone.mpg is shown joined to the movie folder; the names with a directory
// part and the 13-character one appear as the script wrote them.
TEST_F(MovieInstructions, AMovieThatDoesNotOpenShowsItsPathAndTheScriptGoesOnAtTheNextStep) {
  WriteMovie("ok.mpg");
  struct Row {
    const char* name;
    const char* shown;
  };
  const std::string path = dir_.path() + "/gone.mpg";
  for (const Row& row : {Row{"gone.mpg", path.c_str()}, Row{"../ok.mpg", "../ok.mpg"},
                         Row{"sub/ok.mpg", "sub/ok.mpg"}, Row{"long_name.mpg", "long_name.mpg"}}) {
    SCOPED_TRACE(row.name);
    ResetScene();
    gSettingsBlock.installType = 2;
    // Captured messages pile up over the rows, so each row counts from where the last one ended.
    const size_t boxes = boxes_.messages().size();
    Start("s", {std::string("MOVIE 2, \"") + row.name + "\"", "VAR 1, 20, 0, 5", "YIELD"});
    Step();
    EXPECT_EQ(0, MovieMode);
    EXPECT_EQ(nullptr, gMovieState.stream);
    ASSERT_EQ(boxes + 1, boxes_.messages().size());
    // A find result of 0 means the text begins with this message; anything may follow it.
    EXPECT_EQ(0u, boxes_.messages().back().text.find(std::string("ファイル[") + row.shown + "]がオープンできません"));
    // Even a failed open ends the step, so the script reaches VAR only at the next one.
    EXPECT_EQ(0, GetVariable(20));
    Step();
    EXPECT_EQ(5, GetVariable(20));
  }
}

TEST_F(MovieInstructions, ALoopingBackgroundMovieTakesTheBackgroundAndTheScriptGoesOn) {
  WriteMovie("loop.mpg");
  // Zoom, image name and zoom centre are given odd values first, so that the checks below see them
  // reset and not merely untouched.
  layers[0].scaleX = 2.0;
  layers[0].zoomed = 1;
  std::snprintf(layers[0].imageName, sizeof layers[0].imageName, "bg");
  BackgroundZoomCentre = ZoomCentre{3, 4};
  Start("s", {"MOVIE 2, \"loop.mpg\"", "VAR 1, 20, 0, 5", "YIELD"});
  Step();
  EXPECT_EQ(3, MovieMode);
  EXPECT_EQ(5, GetVariable(20));
  EXPECT_STREQ("loop.mpg", MovieFileName);
  const LayerRecord& bg = layers[0];
  EXPECT_EQ(1, bg.visible);
  EXPECT_EQ(0, bg.zoomed);
  EXPECT_EQ(1.0, bg.scaleX);
  EXPECT_EQ('\0', bg.imageName[0]);
  // The centre goes back to the middle of the 1280 by 720 screen, (640, 360).
  EXPECT_EQ(640, BackgroundZoomCentre.x);
  EXPECT_EQ(360, BackgroundZoomCentreTarget.y);
  EXPECT_EQ(1280, bg.src.right);
  EXPECT_EQ(720, bg.dst.bottom);
  int32_t w = 0, h = 0;
  ASSERT_EQ(1, GetSurfaceSize(LayerSlotBase, &w, &h));
  EXPECT_EQ(1280, w);
  EXPECT_EQ(720, h);
  // The frame update draws the movie into the background's slot.
  RunFrameUpdate(15, clock_.Now(), 0);
  // The clock has not moved since the movie started, so the frame drawn is the first one, colour
  // 0.
  EXPECT_EQ(0, movie_test::ColourIndex(movie_test::PixelAt(SlotSurface(LayerSlotBase), 640, 360)));

  Start("t", {"MOVIE-STOP", "YIELD"});
  Step();
  EXPECT_EQ(0, MovieMode);
  EXPECT_EQ(nullptr, gMovieState.stream);
  EXPECT_EQ(0, layers[0].visible);
}

TEST_F(MovieInstructions, AnInsetMovieTakesThePanelAtItsPlaceWithItsMask) {
  WriteMovie("in.mpg");
  // The mask is found by the movie's name with the ending msk, and it has the movie's own size, 64
  // by 48.
  WriteImageArchive("in.msk", {{"in.msk", Mask(64, 48, 0x80)}});
  SetVariable(kVarInsetMovieX, 100);
  SetVariable(kVarInsetMovieY, 50);
  // Leftovers of an earlier panel motion, which the instruction has to clear.
  gInsetPanel.moving = 1;
  gInsetPanel.partMask = 3;
  Start("s", {"MOVIE 3, \"in.mpg\"", "VAR 1, 20, 0, 5", "YIELD"});
  Step();
  EXPECT_EQ(4, MovieMode);
  EXPECT_EQ(5, GetVariable(20));
  const InsetPanel& p = gInsetPanel;
  EXPECT_EQ(1, p.shown);
  EXPECT_EQ(0, p.moving);
  EXPECT_EQ(0u, p.partMask);
  EXPECT_EQ(64, p.full.right);
  EXPECT_EQ(48, p.src.bottom);
  // The two variables give the top left corner and the movie's size gives the rest: 100 + 64 = 164
  // and 50 + 48 = 98.
  EXPECT_EQ(100, p.dst.left);
  EXPECT_EQ(50, p.dst.top);
  EXPECT_EQ(164, p.dst.right);
  EXPECT_EQ(98, p.dst.bottom);
  ASSERT_NE(nullptr, gInsetMask.data);
  EXPECT_EQ(0x80, gInsetMask.data[0]);
  RunFrameUpdate(15, clock_.Now(), 0);
  // (32, 24) is the middle of the panel's own surface, not a place on the screen.
  EXPECT_EQ(0, movie_test::ColourIndex(movie_test::PixelAt(SlotSurface(InsetPanelSlot), 32, 24)));

  Start("t", {"MOVIE-STOP", "YIELD"});
  Step();
  EXPECT_EQ(0, MovieMode);
  EXPECT_EQ(0, gInsetPanel.shown);
  EXPECT_EQ(nullptr, gInsetMask.data);
}

TEST_F(MovieInstructions, TheFrameUpdateEndsAMovieOverTheScreenAtItsEnd) {
  WriteMovie("op.mpg", 3);
  // The frame update draws a movie over the screen into this slot, so the test has to create it
  // before looking at its pixels.
  ASSERT_EQ(1, CreateSurfaceSlot(FrameSlot, 1280, 720));
  Start("s", {"MOVIE 0, \"op.mpg\"", "VAR 1, 20, 0, 5", "YIELD"});
  Step();
  // The updates at 0, 40 and 80 ms show frames 0, 1 and 2. The fourth, at 120 ms, finds the end,
  // closes the stream and clears the mode, which lets the next step reach VAR.
  for (int32_t k = 0; k < 3; ++k) {
    RunFrameUpdate(15, clock_.Now(), 0);
    EXPECT_EQ(1, MovieMode);
    EXPECT_EQ(k, movie_test::ColourIndex(movie_test::PixelAt(SlotSurface(FrameSlot), 640, 360)));
    clock_.Advance(movie_test::kFrameMs);
  }
  RunFrameUpdate(15, clock_.Now(), 0);
  EXPECT_EQ(0, MovieMode);
  EXPECT_EQ(nullptr, gMovieState.stream);
  Step();
  EXPECT_EQ(5, GetVariable(20));
}

// Only the text after the last dot is replaced, so a.b.mpg keeps its first dot; a name without a
// dot has the ending added.
TEST(InsetMovieMaskName, TheLastEndingBecomesMsk) {
  struct Row {
    const char* movie;
    const char* mask;
  };
  for (const Row& row : {Row{"op.mpg", "op.msk"}, Row{"a.b.mpg", "a.b.msk"}, Row{"noend", "noend.msk"}}) {
    SCOPED_TRACE(row.movie);
    char out[20];
    ASSERT_TRUE(InsetMovieMaskName(row.movie, out, sizeof out));
    EXPECT_STREQ(row.mask, out);
  }
}

}  // namespace
