/*
 * Saves and loads games while a movie is open and checks what the load brings back. A looping
 * background movie is opened again at its saved time, unless its file is gone; a movie over the
 * screen is not. The tests go through the script, the frame update, SaveGame and LoadGame in turn,
 * and they share the player's global state.
 */
#include <gtest/gtest.h>

#include <string>

#include "../scene/scene_script_fixture.h"
#include "app/save_folder.h"
#include "movie/movie_entry_points.h"
#include "movie/movie_player.h"
#include "movie_test_support.h"
#include "render/renderer_state.h"
#include "save/slot_load.h"
#include "save/slot_save.h"
#include "scene/layer_records.h"

namespace {

using movie_test::kFrameMs;

class MovieSaveTest : public SceneScriptTest {
 protected:
  void SetUp() override {
    SceneScriptTest::SetUp();
    gSettingsBlock.installType = 2;
    InstallMovieEntryPoints();
    CreateSaveFolder();
    ASSERT_TRUE(gSaveFolderPath.usable);
    movie_test::WriteMovie(dir_.File("loop.mpg"), 40);
  }
  void TearDown() override {
    CloseMovie();
    SceneScriptTest::TearDown();
  }
  // The looping background movie played up to frame `frames`.
  void PlayLoop(int32_t frames) {
    Start("s", {"MOVIE 2, \"loop.mpg\"", "YIELD", "YIELD"});
    Step();
    for (int32_t k = 0; k < frames; ++k) {
      RunFrameUpdate(15, clock_.Now(), 0);
      clock_.Advance(kFrameMs);
    }
  }
  int32_t BackgroundColour() {
    return movie_test::ColourIndex(movie_test::PixelAt(SlotSurface(LayerSlotBase), 640, 360));
  }
  // Members are built before SetUp runs, so the variable already points into the temporary folder
  // when CreateSaveFolder is called.
  testing_support::ScopedEnv data_{"XDG_DATA_HOME", dir_.path().c_str()};
  testing_support::ManualClock clock_{50000};
};

TEST_F(MovieSaveTest, ALoadOpensTheLoopingMovieAgainAtItsSavedTime) {
  PlayLoop(15);
  ASSERT_EQ(1, SaveGame(4, 0));
  Start("t", {"MOVIE-STOP", "YIELD"});
  Step();
  ASSERT_EQ(0, MovieMode);
  // Three more seconds pass after the movie was stopped, so the 15 * 40 = 600 ms found after the
  // load can only come from the save.
  clock_.Advance(3000);
  ASSERT_EQ(1, LoadGame(4, 0));
  EXPECT_EQ(3, MovieMode);
  EXPECT_STREQ("loop.mpg", MovieFileName);
  ASSERT_NE(nullptr, gMovieState.stream);
  EXPECT_EQ(15 * kFrameMs * kMovieTimePerMs, MovieStreamTime());
  ASSERT_EQ(0, RenderMovieFrame(SlotSurface(LayerSlotBase), Rect32{0, 0, 1280, 720}, 0));
  // Frame 15 has colour 15 % 6 = 3.
  EXPECT_EQ(15 % movie_test::kColourCount, BackgroundColour());
}

TEST_F(MovieSaveTest, ALoadWhoseMovieIsGoneGoesOnWithoutIt) {
  PlayLoop(3);
  ASSERT_EQ(1, SaveGame(4, 0));
  CloseMovie();
  // The movie is closed and then deleted after the save, so the load finds a name it cannot open;
  // it still has to succeed, with the mode cleared.
  std::remove(dir_.File("loop.mpg").c_str());
  ASSERT_EQ(1, LoadGame(4, 0));
  EXPECT_EQ(0, MovieMode);
  EXPECT_EQ(nullptr, gMovieState.stream);
}

TEST_F(MovieSaveTest, AScreenMovieIsNotReopenedByALoad) {
  Start("s", {"MOVIE 1, \"loop.mpg\"", "YIELD"});
  Step();
  ASSERT_EQ(2, MovieMode);
  ASSERT_EQ(1, SaveGame(4, 0));
  // The movie is still open at this point, so the load has to end it as well as not open it again.
  ASSERT_EQ(1, LoadGame(4, 0));
  EXPECT_EQ(0, MovieMode);
  EXPECT_EQ(nullptr, gMovieState.stream);
}

}  // namespace
