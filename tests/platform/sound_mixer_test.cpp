// The mixer called directly: gain, pan, mono, resampling, clipping, focus,
// looping, the silent clock and the reverb.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sound_buffer.h"
#include "tests/support/test_support.h"

namespace {

using namespace platform;

// The clock and the window's active state belong to the whole process. SetUp chooses the manual
// clock, under which a test moves the cursors itself by mixing frames; TearDown puts the silent
// clock back for other tests.
class SoundMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSoundClock(SoundClock::kManual);
    SetSoundWindowActive(true);
  }
  void TearDown() override {
    // Buffers still in the list are released here, so a test that releases one itself must also
    // take it out of buffers_.
    for (SoundBuffer* b : buffers_) ReleaseSoundBuffer(b);
    SetSoundWindowActive(true);
    SetSoundClock(SoundClock::kSilent);
  }

  // A playing looping buffer whose every frame holds `frame` (one value per
  // channel).
  SoundBuffer* Constant(std::vector<int16_t> frame, int32_t rate = kMixRate, bool focus = false,
                        uint32_t frames = 4410) {
    SoundBufferFormat f;
    f.channels = static_cast<int32_t>(frame.size());
    f.sampleRate = rate;
    // Samples are 16 bits wide, so a frame takes two bytes per channel.
    f.bytes = frames * f.channels * 2;
    f.globalFocus = focus;
    SoundBuffer* b = CreateSoundBuffer(f);
    buffers_.push_back(b);
    Write(b, 0, [&](uint32_t i) { return frame[i % frame.size()]; }, frames * f.channels);
    PlaySoundBuffer(b, true);
    return b;
  }

  // Here offset is in bytes but samples counts 16-bit values. A locked range that passes the end
  // of the buffer comes back in two parts: sample i lies at byte i * 2, in the first part while
  // that is below n1, otherwise in the second at i * 2 - n1.
  template <typename F>
  void Write(SoundBuffer* b, uint32_t offset, F value, uint32_t samples) {
    void *p1, *p2;
    uint32_t n1, n2;
    ASSERT_TRUE(LockSoundBuffer(b, offset, samples * 2, &p1, &n1, &p2, &n2));
    for (uint32_t i = 0; i < samples; ++i) {
      int16_t v = value(i);
      if (i * 2 < n1) std::memcpy(static_cast<char*>(p1) + i * 2, &v, 2);
      else std::memcpy(static_cast<char*>(p2) + i * 2 - n1, &v, 2);
    }
    UnlockSoundBuffer(b);
  }

  // The output is interleaved stereo, so frame i is at 2 * i for the left side and 2 * i + 1 for
  // the right.
  std::vector<int16_t> Mix(uint32_t frames) {
    std::vector<int16_t> out(2 * frames);
    MixSoundFrames(out.data(), frames);
    return out;
  }

  // Takes hundredths of a decibel: -2000 is -20 dB, a factor of 0.1, so 10000 becomes 1000.
  static int16_t Scaled(int v, int hundredthsDb) {
    return static_cast<int16_t>(std::lround(v * std::pow(10.0, hundredthsDb / 2000.0)));
  }

  std::vector<SoundBuffer*> buffers_;
};

TEST_F(SoundMixerTest, VolumeAndPanScaleEachSide) {
  struct Row {
    const char* name;
    std::vector<int16_t> frame;
    int32_t volume, pan;
    int16_t left, right;
  };
  // Pan lowers the opposite side and leaves the near one alone. Volume and pan add up in decibels:
  // -2000 and -2000 make -40 dB, a factor of 0.01, so 10000 becomes 100. In the last row 500 is
  // held to 0 and 20000 to 10000.
  const Row rows[] = {
      {"full stereo", {10000, -8000}, 0, 0, 10000, -8000},
      {"-6 dB", {10000, -8000}, -600, 0, Scaled(10000, -600), Scaled(-8000, -600)},
      {"-20 dB", {10000, -8000}, -2000, 0, 1000, -800},
      {"silent", {10000, -8000}, -10000, 0, 0, 0},
      {"mono feeds both sides", {12000}, 0, 0, 12000, 12000},
      {"pan left cuts the right", {10000}, 0, -2000, 10000, 1000},
      {"pan right cuts the left", {10000}, 0, 2000, 1000, 10000},
      {"pan fully left", {10000}, 0, -10000, 10000, 0},
      {"pan fully right", {10000}, 0, 10000, 0, 10000},
      {"volume and pan add", {10000}, -2000, -2000, 1000, 100},
      {"limits", {10000}, 500, 20000, 0, 10000},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SoundBuffer* b = Constant(row.frame);
    SetSoundBufferVolume(b, row.volume);
    SetSoundBufferPan(b, row.pan);
    const std::vector<int16_t> out = Mix(64);
    EXPECT_EQ(out[0], row.left);
    EXPECT_EQ(out[1], row.right);
    // 126 and 127 are the last of the 64 frames, so the gain must be the same at both ends of the
    // block.
    EXPECT_EQ(out[126], row.left);
    EXPECT_EQ(out[127], row.right);
    // Released at once so that the next row is heard alone, and taken off the list so that
    // TearDown does not release it again.
    ReleaseSoundBuffer(b);
    buffers_.pop_back();
  }
}

TEST_F(SoundMixerTest, OtherRatesAreResampledLinearly) {
  // A mono ramp at half the output rate: every other output frame lies
  // halfway between two source frames.
  SoundBufferFormat f;
  f.channels = 1;
  f.sampleRate = kMixRate / 2;
  f.bytes = 2000 * 2;
  SoundBuffer* b = CreateSoundBuffer(f);
  buffers_.push_back(b);
  Write(b, 0, [](uint32_t i) { return static_cast<int16_t>(i * 10); }, 2000);
  PlaySoundBuffer(b, true);
  const std::vector<int16_t> out = Mix(1000);
  for (uint32_t i = 0; i < 1000; ++i) {
    // Output frame i stands at source position i / 2, where the ramp has the value 5 * i: frame 3
    // lies between 10 and 20 and gives 15.
    ASSERT_EQ(out[2 * i], static_cast<int16_t>(i * 5)) << i;
    ASSERT_EQ(out[2 * i + 1], out[2 * i]);
  }
  // 1000 output frames use up 500 source frames of two bytes each.
  EXPECT_EQ(GetSoundBufferPlayCursor(b), 500u * 2);
}

TEST_F(SoundMixerTest, TheSumIsClipped) {
  Constant({30000, -30000});
  Constant({30000, -30000});
  const std::vector<int16_t> out = Mix(16);
  // 30000 + 30000 = 60000 does not fit in 16 bits; it is held at the limit, where a plain cast
  // would wrap to a negative number.
  EXPECT_EQ(out[0], 32767);
  EXPECT_EQ(out[1], -32768);
}

TEST_F(SoundMixerTest, BuffersWithoutGlobalFocusAreSilentWhileTheWindowIsInactive) {
  SoundBuffer* local = Constant({1000, 1000}, kMixRate, false);
  Constant({200, 200}, kMixRate, true);
  SetSoundWindowActive(false);
  EXPECT_EQ(Mix(100)[0], 200);
  EXPECT_EQ(GetSoundBufferPlayCursor(local), 100u * 4);  // it plays on, unheard
  SetSoundWindowActive(true);
  EXPECT_EQ(Mix(100)[0], 1200);
}

TEST_F(SoundMixerTest, CursorsWrapWhenLoopingAndStopAtTheEndOtherwise) {
  SoundBuffer* looping = Constant({1, 1}, kMixRate, false, 100);
  SoundBuffer* once = Constant({1, 1}, kMixRate, false, 100);
  // Constant has already started it looping; playing it again with false makes it stop at the end.
  PlaySoundBuffer(once, false);
  Mix(130);
  // 130 frames through a loop of 100 leave the cursor at frame 30, four bytes a frame.
  EXPECT_EQ(GetSoundBufferPlayCursor(looping), 30u * 4);
  EXPECT_TRUE(IsSoundBufferPlaying(looping));
  EXPECT_FALSE(IsSoundBufferPlaying(once));
  StopSoundBuffer(looping);
  Mix(50);
  EXPECT_EQ(GetSoundBufferPlayCursor(looping), 30u * 4);  // stopping keeps the cursor
  EXPECT_EQ(Mix(1)[0], 0);
}

TEST_F(SoundMixerTest, TheSilentClockMovesCursorsWithTheEngineClock) {
  testing_support::ManualClock clock;
  SetSoundClock(SoundClock::kSilent);
  // One second long, so the 110 ms below do not bring the cursor round to the start.
  SoundBuffer* b = Constant({0, 0}, kMixRate, false, 44100);
  clock.Advance(100);
  EXPECT_EQ(GetSoundBufferPlayCursor(b), 4410u * 4);
  clock.Advance(1);  // 44.1 frames: the tenth of a frame is kept for later
  EXPECT_EQ(GetSoundBufferPlayCursor(b), 4454u * 4);
  for (int i = 0; i < 9; ++i) clock.Advance(1);
  // 110 ms at 44.1 frames each make exactly 4851 frames. Dropping the fraction at each of the ten
  // single steps would give 4410 + 440 = 4850.
  EXPECT_EQ(GetSoundBufferPlayCursor(b), 4851u * 4);
}

TEST_F(SoundMixerTest, ReverbAddsADecayingTailAndPresetZeroIsDry) {
  // One click, then silence: dry, the output is the click alone.
  auto clickBuffer = [&] {
    SoundBuffer* b = Constant({0, 0}, kMixRate, false, 44100);
    // Ten stereo frames at the start of a buffer one second long, so the click does not come round
    // again within the mixes below.
    Write(b, 0, [](uint32_t) { return static_cast<int16_t>(20000); }, 2 * 10);
    return b;
  };
  SoundBuffer* b = clickBuffer();
  EXPECT_FALSE(SetSoundBufferReverb(b, 30));
  EXPECT_FALSE(SetSoundBufferReverb(b, -1));
  EXPECT_TRUE(SetSoundBufferReverb(b, 0));
  std::vector<int16_t> dry = Mix(22050);
  EXPECT_EQ(dry[0], 20000);
  // Index 20 is the first sample after the ten frames of the click.
  for (size_t i = 20; i < dry.size(); ++i) ASSERT_EQ(dry[i], 0) << i;

  auto energy = [](const std::vector<int16_t>& v, size_t from, size_t to) {
    double e = 0;
    for (size_t i = from; i < to; ++i) e += double(v[i]) * v[i];
    return e;
  };
  double tails[2];
  const int presets[2] = {2, 11};  // padded cell, hangar
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(presets[k]);
    ReleaseSoundBuffer(buffers_.back());
    buffers_.pop_back();
    b = clickBuffer();
    ASSERT_TRUE(SetSoundBufferReverb(b, presets[k]));
    std::vector<int16_t> wet = Mix(44100);
    // Starts at frame 441, well past the click, so only the reverb is measured. Both spans hold
    // 21609 frames: 22050 - 441 and 43659 - 22050.
    const double early = energy(wet, 2 * 441, 2 * 22050);
    const double late = energy(wet, 2 * 22050, 2 * 43659);  // as long as the first
    EXPECT_GT(early, 0.0);
    EXPECT_LT(late, early);
    tails[k] = late;
  }
  EXPECT_GT(tails[1], tails[0] * 100);  // a hangar rings far longer than a padded cell
}

TEST_F(SoundMixerTest, FormatsOutsideTheLimitsAreRefused) {
  struct Row {
    const char* name;
    SoundBufferFormat format;
  };
  // Each row breaks one rule: 600 bytes are whole frames for three channels, so only the channel
  // count is refused, while 402 is no multiple of the four-byte stereo frame.
  const Row rows[] = {
      {"no channels", {0, kMixRate, 400, false}},
      {"three channels", {3, kMixRate, 600, false}},
      {"rate 0", {2, 0, 400, false}},
      {"part of a frame", {2, kMixRate, 402, false}},
      {"empty", {2, kMixRate, 0, false}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(CreateSoundBuffer(row.format), nullptr);
  }
  SoundBuffer* b = Constant({0, 0}, kMixRate, false, 100);
  void *p1, *p2;
  uint32_t n1, n2;
  // The buffer holds 400 bytes, so offset 400 is already outside, and 404 bytes are more than the
  // whole of it.
  EXPECT_FALSE(LockSoundBuffer(b, 400, 4, &p1, &n1, &p2, &n2));
  EXPECT_FALSE(LockSoundBuffer(b, 0, 404, &p1, &n1, &p2, &n2));
  // 392 + 16 passes the end at 400: eight bytes lie before it and eight go on from the start.
  ASSERT_TRUE(LockSoundBuffer(b, 392, 16, &p1, &n1, &p2, &n2));
  EXPECT_EQ(n1, 8u);
  EXPECT_EQ(n2, 8u);
}

}  // namespace
