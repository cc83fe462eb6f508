/*
 * Plays generated movies of flat colours against a manual clock and tells from the target's colour
 * which frame was drawn. Movie writes a file, Play opens and starts it, and Render draws whatever
 * frame is due into a surface slot, so a test moves the clock between renders to choose the frame.
 * RenderMovieFrame gives 0 while the movie runs and 1 at its end. The colours repeat every six
 * frames, so frame k is expected as k % 6. The player's state is global, and each fixture closes
 * the movie before its device goes.
 */
#include "movie/movie_player.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/settings_block.h"
#include "movie_test_support.h"
#include "platform/movie_decoder.h"
#include "platform/sound_buffer.h"
#include "render/image_filters.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"
#include "test_support.h"
#include "tests/render/render_fixture.h"

namespace {

using movie_test::ColourIndex;
using movie_test::kColourCount;
using movie_test::kFrameMs;
using movie_test::PixelAt;

constexpr int32_t kTargetSlot = 20;
constexpr Rect32 kMovieRect{0, 0, 64, 48};

class MoviePlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    render_test::SetUpDevice(32);
    ASSERT_EQ(1, CreateSurfaceSlot(kTargetSlot, 64, 48));
  }
  void TearDown() override {
    // The movie keeps a surface of its own in gMovieState, so it is closed while the render device
    // still stands.
    CloseMovie();
    render_test::TearDownDevice();
  }
  // Frame count and tone are part of the name, as in m4_440.mpg, so different movies in one test
  // do not overwrite each other.
  std::string Movie(int32_t frames, int32_t toneHz = 0) {
    std::string path = dir_.File("m" + std::to_string(frames) + "_" + std::to_string(toneHz) + ".mpg");
    movie_test::WriteMovie(path, frames, toneHz);
    return path;
  }
  // The mode is a global that OpenMovie is not passed, so it is set beforehand. A failed assertion
  // leaves only this helper, not the calling test.
  void Play(const std::string& path, int32_t mode) {
    MovieMode = mode;
    ASSERT_EQ(1, OpenMovie(path.c_str(), 0));
    ASSERT_EQ(1, StartMovieStream());
  }
  int32_t Render(int32_t noRewind = 0) { return RenderMovieFrame(SlotSurface(kTargetSlot), kMovieRect, noRewind); }
  // The test colour the target shows.
  int32_t Shown() { return ColourIndex(PixelAt(SlotSurface(kTargetSlot), 32, 24)); }

  testing_support::TempDir dir_;
  testing_support::ManualClock clock_;
};

TEST_F(MoviePlayerTest, AFileThatDoesNotOpenLeavesNothingOpen) {
  const std::string junk = dir_.File("junk.mpg");
  testing_support::WriteFile(junk, std::string(4096, '\x5A'));
  // A file that is missing, one that exists but holds no movie, and an empty path must all end the
  // same way.
  for (const std::string& path : {dir_.File("missing.mpg"), junk, std::string()}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(0, OpenMovie(path.c_str(), 0));
    EXPECT_EQ(nullptr, gMovieState.stream);
    EXPECT_EQ(0, StartMovieStream());
    // Nothing open is the end; a missing target is 0.
    EXPECT_EQ(1, Render());
    EXPECT_EQ(0, RenderMovieFrame(nullptr, kMovieRect, 0));
    PauseMovie();
    ResumeMovie();
    EXPECT_EQ(0, MovieStreamTime());
  }
}

TEST_F(MoviePlayerTest, FramesShowInOrderByTheClockAndAOncePlayedMovieEndsClosed) {
  const std::string path = Movie(8);
  for (int32_t mode : {1, 2}) {
    SCOPED_TRACE(mode);
    Play(path, mode);
    EXPECT_EQ(64, gMovieState.movieRect.right);
    EXPECT_EQ(48, gMovieState.movieRect.bottom);
    for (int32_t k = 0; k < 8; ++k) {
      SCOPED_TRACE(k);
      ASSERT_EQ(0, Render());
      EXPECT_EQ(k % kColourCount, Shown());
      // Within the frame's time nothing new is due and nothing is copied.
      clock_.Advance(kFrameMs / 2);
      // The generation is compared across the second render: if it is unchanged, the target was
      // not written to, which the colour alone could not show.
      const uint64_t generation = SlotSurface(kTargetSlot)->generation;
      EXPECT_EQ(0, Render());
      EXPECT_EQ(generation, SlotSurface(kTargetSlot)->generation);
      clock_.Advance(kFrameMs / 2);
    }
    // Eight frames of 40 ms have passed, so this render meets the end at 320 ms; in modes 1 and 2
    // that closes the stream but keeps the path.
    EXPECT_EQ(1, Render());
    EXPECT_EQ(nullptr, gMovieState.stream);
    EXPECT_EQ(path, gMovieState.savedPath);
    // The last frame stays in the target.
    EXPECT_EQ(7 % kColourCount, Shown());
  }
}

TEST_F(MoviePlayerTest, FramesMoreThanOneFrameLateArePassedOver) {
  Play(Movie(12), 1);
  ASSERT_EQ(0, Render());
  // 5 * 40 + 5 = 205 ms lies within frame 5, which runs from 200 to 240 ms, so frames 1 to 4 are
  // never shown.
  clock_.Advance(kFrameMs * 5 + 5);
  ASSERT_EQ(0, Render());
  EXPECT_EQ(5 % kColourCount, Shown());
}

TEST_F(MoviePlayerTest, ALoopingMovieRewindsPassingOverItsFirstFrame) {
  Play(Movie(4), 3);
  for (int32_t k = 0; k < 4; ++k) {
    ASSERT_EQ(0, Render());
    clock_.Advance(kFrameMs);
  }
  EXPECT_EQ(1, Render());
  EXPECT_EQ(3, Shown());  // the end copies nothing
  EXPECT_NE(nullptr, gMovieState.stream);
  EXPECT_EQ(3, MovieMode);
  // The rewind has happened, but frame 0 is passed over: this render succeeds and still leaves
  // colour 3. One frame time later frame 1 appears, so colour 0 is not seen again.
  EXPECT_EQ(0, Render());
  EXPECT_EQ(3, Shown());
  clock_.Advance(kFrameMs);
  EXPECT_EQ(0, Render());
  EXPECT_EQ(1, Shown());
}

TEST_F(MoviePlayerTest, NoRewindHoldsTheLastFrameUntilItIsCleared) {
  Play(Movie(4), 4);
  for (int32_t k = 0; k < 4; ++k) {
    ASSERT_EQ(0, Render(1));
    clock_.Advance(kFrameMs);
  }
  // With noRewind set, each render past the end reports 1 again and changes nothing, however far
  // the clock moves on.
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(1, Render(1));
    clock_.Advance(kFrameMs);
  }
  EXPECT_EQ(3, Shown());
  EXPECT_EQ(4, MovieMode);
  // Cleared, the end rewinds.
  EXPECT_EQ(1, Render(0));
  clock_.Advance(kFrameMs);
  EXPECT_EQ(0, Render(0));
  EXPECT_EQ(1, Shown());
}

TEST_F(MoviePlayerTest, APauseFreezesTheStreamTime) {
  Play(Movie(12), 3);
  for (int32_t k = 0; k < 3; ++k) {
    ASSERT_EQ(0, Render());
    clock_.Advance(kFrameMs);
  }
  const int64_t before = MovieStreamTime();
  PauseMovie();
  // Five seconds is far longer than the whole movie of 12 * 40 = 480 ms, so a stream time that
  // still followed the clock would be at the end after the resume. Instead frame 3 is due, as it
  // was at the pause.
  clock_.Advance(5000);
  EXPECT_EQ(before, MovieStreamTime());
  EXPECT_EQ(before, gMovieState.savedTime);
  ResumeMovie();
  ASSERT_EQ(0, Render());
  EXPECT_EQ(3, Shown());
  clock_.Advance(kFrameMs);
  ASSERT_EQ(0, Render());
  EXPECT_EQ(4, Shown());
}

TEST_F(MoviePlayerTest, CloseKeepsThePathAndTimeAndAReopenGoesOnFromThere) {
  const std::string path = Movie(40);
  Play(path, 3);
  // 27 frames of 40 ms put the stream at 1080 ms. After the reopen, frame 27 shows colour 27 % 6 =
  // 3 and the next one colour 4; a start from the beginning would show colour 0.
  for (int32_t k = 0; k < 27; ++k) {
    ASSERT_EQ(0, Render());
    clock_.Advance(kFrameMs);
  }
  CloseMovie();
  EXPECT_EQ(nullptr, gMovieState.stream);
  EXPECT_EQ(path, gMovieState.savedPath);
  EXPECT_EQ(27 * kFrameMs * kMovieTimePerMs, gMovieState.savedTime);
  CloseMovie();  // nothing open: nothing changes
  EXPECT_EQ(27 * kFrameMs * kMovieTimePerMs, gMovieState.savedTime);
  // With no path given and the second argument 1, the saved path and the saved time are used.
  ASSERT_EQ(1, OpenMovie(nullptr, 1));
  ASSERT_EQ(1, StartMovieStream());
  ASSERT_EQ(0, Render());
  EXPECT_EQ(27 % kColourCount, Shown());
  clock_.Advance(kFrameMs);
  ASSERT_EQ(0, Render());
  EXPECT_EQ(28 % kColourCount, Shown());
}

TEST_F(MoviePlayerTest, ASeekShowsTheFrameOfThatTime) {
  Play(Movie(60), 3);
  for (int32_t frame : {37, 5, 0, 59, 24}) {
    SCOPED_TRACE(frame);
    // The extra 10 ms aims inside the frame and not at its edge: frame 37 is sought at 1490 ms and
    // shows colour 1. The order jumps both ways and takes in the first and the last frame.
    SeekMovie((frame * kFrameMs + 10) * kMovieTimePerMs);
    ASSERT_EQ(0, Render());
    EXPECT_EQ(frame % kColourCount, Shown());
  }
}

TEST_F(MoviePlayerTest, TheDisplayResetReopensAtTheSameTimeOrEndsTheMode) {
  const std::string path = Movie(20);
  Play(path, 3);
  for (int32_t k = 0; k < 9; ++k) {
    ASSERT_EQ(0, Render());
    clock_.Advance(kFrameMs);
  }
  StopAndCloseMovie();
  ReopenMovieAfterDisplayReset();
  ASSERT_NE(nullptr, gMovieState.stream);
  ASSERT_EQ(0, Render());
  EXPECT_EQ(9 % kColourCount, Shown());
  StopAndCloseMovie();
  // With the file gone the second reopen has to fail, and the mode must then be 0 so that nothing
  // goes on waiting for a movie.
  std::remove(path.c_str());
  ReopenMovieAfterDisplayReset();
  EXPECT_EQ(nullptr, gMovieState.stream);
  EXPECT_EQ(0, MovieMode);
}

// The attenuation is 2000 * log10(volume / 1000): 500 gives -602 and 100 gives -2000. Volume 0 has
// no logarithm and is given the floor, -10000.
TEST_F(MoviePlayerTest, TheMovieVolumeIsInHundredthsOfADecibel) {
  struct Row {
    int32_t volume, attenuation;
  };
  for (const Row& row : {Row{1000, 0}, Row{500, -602}, Row{100, -2000}, Row{0, -10000}}) {
    SCOPED_TRACE(row.volume);
    EXPECT_EQ(row.attenuation, MovieVolumeAttenuation(row.volume));
  }
  // Index 3 is the movie volume; it is set before Play so that the new sound buffer starts with
  // it.
  gSettingsBlock.volume[3] = 500;
  Play(Movie(4, 440), 1);
  ASSERT_NE(nullptr, gMovieState.audio);
  EXPECT_EQ(-602, platform::GetSoundBufferVolume(gMovieState.audio));
}

// The loudest sample the mixer gives over `frames` stereo frames.
int32_t MixedPeak(uint32_t frames) {
  std::vector<int16_t> out(frames * 2);
  platform::MixSoundFrames(out.data(), frames);
  int32_t peak = 0;
  // Widened to 32 bits before abs, so that the lowest sample, -32768, has a magnitude that fits.
  for (int16_t v : out) peak = std::max(peak, std::abs(static_cast<int32_t>(v)));
  return peak;
}

TEST_F(MoviePlayerTest, TheSoundPlaysThroughTheMixerUnlessMovieSoundIsMuted) {
  // On the manual clock the test pulls the samples itself through MixSoundFrames, so the peak does
  // not depend on real time.
  platform::SetSoundClock(platform::SoundClock::kManual);
  gSettingsBlock.volume[3] = 1000;
  const std::string path = Movie(10, 440);
  for (int32_t mute : {0, 1}) {
    SCOPED_TRACE(mute);
    gSettingsBlock.mute[3] = mute;
    const uint32_t buffers = platform::SoundBufferCount();
    Play(path, 1);
    // A muted movie creates no sound buffer at all, rather than a silent one; closing brings the
    // count back in either case.
    EXPECT_EQ(mute ? buffers : buffers + 1, platform::SoundBufferCount());
    EXPECT_EQ(mute != 0, gMovieState.audio == nullptr);
    ASSERT_EQ(0, Render());
    const int32_t peak = MixedPeak(4410);
    if (mute) {
      EXPECT_EQ(0, peak);
    } else {
      EXPECT_GT(peak, 4000);
    }
    CloseMovie();
    EXPECT_EQ(buffers, platform::SoundBufferCount());
  }
  platform::SetSoundClock(platform::SoundClock::kSilent);
}

TEST_F(MoviePlayerTest, AStreamCutShortEndsTheMovie) {
  const std::string path = Movie(30);
  std::string bytes = testing_support::ReadFile(path);
  const std::string cut = dir_.File("cut.mpg");
  testing_support::WriteFile(cut, bytes.substr(0, bytes.size() / 2));
  Play(cut, 1);
  int32_t frames = 0;
  // The limit of 100 stops the loop if the end is never reported. Half the bytes must still give
  // more than 3 frames, but fewer than the full 30.
  while (Render() == 0 && frames < 100) {
    ++frames;
    clock_.Advance(kFrameMs);
  }
  EXPECT_GT(frames, 3);
  EXPECT_LT(frames, 30);
  EXPECT_EQ(nullptr, gMovieState.stream);
}

class MovieCopyTest : public ::testing::Test {
 protected:
  void SetUp() override { render_test::SetUpDevice(32, 1280, 720); }
  void TearDown() override {
    CloseMovie();
    render_test::TearDownDevice();
  }
  testing_support::TempDir dir_;
  testing_support::ManualClock clock_;
};

TEST_F(MovieCopyTest, AScreenSizedMovieIsCopiedAsItIsAndAnyOtherIsScaled) {
  const Rect32 screen{0, 0, 1280, 720};
  ASSERT_EQ(1, CreateSurfaceSlot(kTargetSlot, 1280, 720));
  ASSERT_EQ(1, CreateSurfaceSlot(kTargetSlot + 1, 1280, 720));
  struct Row {
    int32_t width, height, filter;
  };
  // The first row matches the screen and must arrive unscaled; the two 64 by 48 rows are stretched
  // with the filter off and on.
  for (const Row& row : {Row{1280, 720, 0}, Row{64, 48, 0}, Row{64, 48, 1}}) {
    SCOPED_TRACE(row.width);
    SCOPED_TRACE(row.filter);
    gSettingsBlock.useFilt = row.filter;
    const std::string path = dir_.File("s" + std::to_string(row.width) + ".mpg");
    movie_test::WriteMovie(path, 2, 0, row.width, row.height);
    MovieMode = 1;
    ASSERT_EQ(1, OpenMovie(path.c_str(), 0));
    ASSERT_EQ(1, StartMovieStream());
    ASSERT_EQ(0, RenderMovieFrame(SlotSurface(kTargetSlot), screen, 0));
    // The reference: the frame as decoded, copied or scaled by the scaled copy.
    platform::SoftSurface* reference = SlotSurface(kTargetSlot + 1);
    if (row.width == 1280) {
      // Copied row by row, because the pitch of either surface may differ from 1280 * 4 bytes.
      for (int32_t y = 0; y < 720; ++y)
        std::memcpy(reference->pixels + y * reference->pitch, gMovieState.sampleSurface->pixels +
                                                                  y * gMovieState.sampleSurface->pitch, 1280 * 4);
    } else {
      ASSERT_EQ(1, ScaleBlitSurface(gMovieState.movieRect, reference, gMovieState.sampleSurface, screen, nullptr,
                                    nullptr, row.filter));
    }
    // -1 means no row differs, so the player's output has to match the reference pixel for pixel.
    EXPECT_EQ(-1, render_test::FirstDifferingRow(kTargetSlot, kTargetSlot + 1, 1280, 720));
    EXPECT_EQ(0, ColourIndex(PixelAt(SlotSurface(kTargetSlot), 640, 360)));
    CloseMovie();
  }
}

}  // namespace
