// The streaming channel stepped cycle by cycle under a clock the test
// drives, with a PCM source of the test's own; and a few runs of the real
// worker thread.
#include <chrono>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio_device.h"
#include "platform/sound_buffer.h"
#include "sound/stream_channel.h"
#include "tests/sound/ogg_fixture.h"
#include "tests/support/test_support.h"

namespace {

using namespace sound_testing;

// The stream the fake source plays: frame f holds (f, f ^ 0x5555).
struct FakeStream {
  // At 44100 Hz the default stream lasts about 0.68 seconds.
  int32_t frames = 30000;
  int32_t channels = 2;
  int32_t rate = 44100;
  // Both zero means the stream has no loop points, and a looping channel then repeats it from
  // frame 0.
  int32_t loopStart = 0, loopLength = 0;
  bool opens = true;
  bool seeks = true;
  int32_t errorsFrom = -1;  // from this frame on every read is a gap
  int32_t reads = 0;
};
// Global because the factory takes no arguments: every FakeSource reads its settings here. A test
// must change them before the step that opens the channel, and SetUp resets them.
FakeStream gFake;

// The two channels differ in every frame, so swapped or shifted samples show up in a comparison.
// Frame 1, for example, gives 1 on the left and 0x5554 on the right.
int16_t Sample(int32_t frame, int32_t channel) {
  return static_cast<int16_t>(channel == 0 ? frame : frame ^ 0x5555);
}

struct FakeSource : PcmSource {
  bool Open(platform::OggSource*, platform::OggStreamInfo* info) override {
    // The Ogg source is ignored, so the archive member only has to exist; its bytes are never
    // decoded.
    if (!gFake.opens) return false;
    info->channels = gFake.channels;
    info->rate = gFake.rate;
    info->totalFrames = gFake.frames;
    info->loopStart = gFake.loopStart;
    info->loopLength = gFake.loopLength;
    return true;
  }
  long Read(char* out, int bytes) override {
    ++gFake.reads;
    // The position does not advance on an error, so each further read fails too until a seek goes
    // back before errorsFrom.
    if (gFake.errorsFrom >= 0 && at >= gFake.errorsFrom) return -3;
    const int32_t blockAlign = gFake.channels * 2;
    // One call gives at most 4096 bytes, which is 1024 stereo frames, so the channel has to read
    // repeatedly. At the end of the stream n is 0 and the return value 0 marks the end.
    int32_t n = std::min(std::min(bytes, 4096) / blockAlign, gFake.frames - at);
    for (int32_t i = 0; i < n; ++i)
      for (int32_t c = 0; c < gFake.channels; ++c) {
        const int16_t v = Sample(at + i, c);
        std::memcpy(out + (i * gFake.channels + c) * 2, &v, 2);
      }
    at += n;
    return n * blockAlign;
  }
  bool SeekFrame(int64_t frame) override {
    // Seeking to exactly the frame count is allowed; the next read then returns 0.
    if (!gFake.seeks || frame > gFake.frames) return false;
    at = static_cast<int32_t>(frame);
    return true;
  }
  // The next frame to deliver. It belongs to one source, unlike the read counter, which is shared
  // through gFake.
  int32_t at = 0;
};

std::unique_ptr<PcmSource> MakeFake() { return std::make_unique<FakeSource>(); }

// Channels are prepared without a worker thread, so nothing moves until Run advances the clock and
// steps the channel. That makes every volume, position and state exact for a given number of
// cycles.
class StreamChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gFake = FakeStream{};
    SetPcmSourceFactory(MakeFake);
    platform::SetSoundClock(platform::SoundClock::kSilent);
    output_ = platform::CreateAudioOutput(false);
    testing_support::WriteFile(dir_.File("s.arc"),
                               Archive({{"a.dat", "before"}, {"m.ogg", "stand-in"}, {"z.dat", "after"}}));
  }
  // The channel goes before the output that its buffer was made on. Tests that delete their
  // channel themselves leave ch_ null.
  void TearDown() override {
    DeleteStreamChannel(ch_);
    platform::ReleaseAudioOutput(output_);
    SetPcmSourceFactory(nullptr);
  }

  struct Options {
    int32_t volume = 1000, loopCount = 0, fadeIn = 0;
    uint32_t fadeTime = 0, startDelay = 0;
    int32_t pan = 0;
    const char* member = "m.ogg";
  };
  // Overwrites ch_ without deleting the old channel, so a test that prepares several must delete
  // each one first. The member is opened by a later step, not here.
  void Prepare(const Options& o) {
    ch_ = new StreamChannel;
    PrepareStreamChannel(ch_, output_, 1, "s.arc", o.member, o.volume, o.loopCount, o.fadeIn, o.fadeTime,
                         dir_.path().c_str(), o.startDelay, o.pan, 0);
  }
  // Runs cycles of `ms` until `total` ms have passed.
  void Run(uint32_t total, uint32_t ms = 16) {
    // The time is rounded up to whole cycles: 3000 ms at 16 ms makes 188 cycles, or 3008 ms. The
    // clock moves before the step, so each step sees the time that has just passed.
    for (uint32_t t = 0; t < total; t += ms) {
      clock_.Advance(ms);
      last_ = StepStreamChannel(ch_);
    }
  }
  // Cycles until the whole stream is decoded, before any silence is written.
  void RunUntilDecoded() {
    // Gives up after 50 cycles, so callers assert the state afterwards.
    for (int i = 0; i < 50 && ch_->state != kChannelDecoded; ++i) Run(16);
  }
  int32_t Volume() { return platform::GetSoundBufferVolume(ch_->buffer); }
  // Reads from the start of the buffer, where the first write goes. A range from offset 0 that
  // fits the buffer lies in one piece, so only the first part is copied.
  std::vector<int16_t> Ring(uint32_t bytes) {
    void *p1, *p2;
    uint32_t n1, n2;
    EXPECT_TRUE(platform::LockSoundBuffer(ch_->buffer, 0, bytes, &p1, &n1, &p2, &n2));
    std::vector<int16_t> ring(bytes / 2);
    std::memcpy(ring.data(), p1, n1);
    return ring;
  }

  testing_support::ManualClock clock_;
  testing_support::TempDir dir_;
  platform::AudioOutput* output_ = nullptr;
  StreamChannel* ch_ = nullptr;
  int32_t last_ = 0;
};

TEST(StreamChannelTables, VolumeAndPanInHundredthsOfADecibel) {
  // Each factor of ten costs 3320, and 500 gives -999, which is 3320 times log10(0.5) cut toward
  // zero. Values outside 0 to 1000 are held at the ends.
  const int32_t volumes[][2] = {{1000, 0},  {500, -999}, {100, -3320}, {10, -6640}, {1, -9960},
                                {0, -10000}, {-5, -10000}, {2000, 0},   {999, -1}};
  for (const auto& v : volumes) {
    SCOPED_TRACE(v[0]);
    EXPECT_EQ(VolumeToDecibels(v[0]), v[1]);
  }
  // The size mirrors the volume table at 1000 minus the distance from the centre: 500 gives 999 as
  // volume 500 does, and 1000 gives the full 10000. The sign gives the side.
  const int32_t pans[][2] = {{-1001, -10000}, {-1000, -10000}, {-500, -999}, {-1, -1},
                             {0, 0},          {1, 1},          {500, 999},   {1000, 10000}, {1001, 10000}};
  for (const auto& p : pans) {
    SCOPED_TRACE(p[0]);
    EXPECT_EQ(PanToDecibels(p[0]), p[1]);
  }
}

// A loop count of 2 means two jumps back. The first pass runs to frame 15000, the second covers
// 10000 to 15000, and the last runs from 10000 to 30000, which makes 40000 frames or 160000 bytes.
TEST_F(StreamChannelTest, LoopPointsAreSampleExactAndTheLastPassPlaysToTheEnd) {
  gFake.loopStart = 10000;
  gFake.loopLength = 5000;
  Prepare({.loopCount = 2});
  EXPECT_EQ(ch_->state, kChannelOpening);
  RunUntilDecoded();
  ASSERT_EQ(ch_->state, kChannelDecoded);
  // The loop section three times, then on from its start to the end.
  std::vector<int32_t> frames;
  for (int32_t f = 0; f < 15000; ++f) frames.push_back(f);
  for (int32_t f = 10000; f < 15000; ++f) frames.push_back(f);
  for (int32_t f = 10000; f < 30000; ++f) frames.push_back(f);
  // endPosition is the offset of the last byte of sound, hence the added one.
  ASSERT_EQ(ch_->endPosition + 1, frames.size() * 4);
  const std::vector<int16_t> ring = Ring(static_cast<uint32_t>(frames.size() * 4));
  for (size_t i = 0; i < frames.size(); ++i) {
    ASSERT_EQ(ring[2 * i], Sample(frames[i], 0)) << i;
    ASSERT_EQ(ring[2 * i + 1], Sample(frames[i], 1)) << i;
  }
  EXPECT_EQ(ch_->loopCount, 0);
}

TEST_F(StreamChannelTest, LoopStartWithoutLengthRepeatsTheWholeRestAndNeitherRepeatsAll) {
  struct Row {
    // second is the frame at which the repeat begins.
    int32_t loopStart, loopLength, second;
  };
  for (const Row& row : {Row{7000, 0, 7000}, Row{0, 0, 0}}) {
    SCOPED_TRACE(row.loopStart);
    gFake.frames = 9000;
    gFake.loopStart = row.loopStart;
    Prepare({.loopCount = 1});
    RunUntilDecoded();
    ASSERT_EQ(ch_->state, kChannelDecoded);
    // With a loop start of 7000 the repeat adds 2000 frames, 11000 in all; without loop points it
    // adds the full 9000.
    ASSERT_EQ(ch_->endPosition + 1, (9000u + 9000u - row.second) * 4);
    const std::vector<int16_t> ring = Ring(ch_->endPosition + 1);
    // These two frames sit on either side of the seam, where a lost or doubled sample would show.
    EXPECT_EQ(ring[2 * 8999], Sample(8999, 0));
    EXPECT_EQ(ring[2 * 9000], Sample(row.second, 0));
    DeleteStreamChannel(ch_);
    ch_ = nullptr;
  }
}

// All 22050 frames are decoded within two cycles, yet the channel must count as playing until half
// a second has sounded.
TEST_F(StreamChannelTest, ASoundEndsWhenItsLastByteHasSoundedNotWhenDecodingEnds) {
  gFake.frames = 22050;  // half a second
  Prepare({});
  Run(32);
  EXPECT_EQ(ch_->state, kChannelDecoded);
  Run(400);
  EXPECT_TRUE(IsChannelPlaying(ch_));
  // Play starts at the first step, 16 ms in, so after 432 ms on the clock 416 ms have been played.
  // The tolerance is about one cycle.
  EXPECT_NEAR(GetChannelPlayedSeconds(ch_), 0.416, 0.017);
  Run(160);
  // By now 576 ms have passed since the start of play, more than the 500 ms of sound.
  EXPECT_FALSE(IsChannelPlaying(ch_));
  Run(32);
  EXPECT_EQ(ch_->state, kChannelStopped);
  EXPECT_EQ(last_, -1);
  EXPECT_EQ(ch_->buffer, nullptr);
}

TEST_F(StreamChannelTest, PlayedTimeGoesBackToTheLoopStartAtEachLoopEnd) {
  gFake.loopStart = 10000;
  gFake.loopLength = 5000;
  Prepare({.loopCount = -1});
  clock_.Advance(16);
  StepStreamChannel(ch_);  // opens and makes the first write: play starts now
  const uint32_t start = clock_.Now();
  // The first loop end comes at 15000 / 44100, about 340 ms, so up to here played time equals
  // elapsed time.
  Run(320);
  EXPECT_DOUBLE_EQ(GetChannelPlayedSeconds(ch_), (clock_.Now() - start) / 1000.0);
  // The loop section lasts about 113 ms, so steps of 48 ms sample it at changing places over many
  // passes. The first check, at 368 ms, is already past the first jump.
  for (int i = 0; i < 40; ++i) {
    Run(48);
    const double seconds = GetChannelPlayedSeconds(ch_);
    ASSERT_GE(seconds, 10000 / 44100.0 - 0.02);
    ASSERT_LE(seconds, 15000 / 44100.0 + 0.02);
  }
  EXPECT_TRUE(IsChannelPlaying(ch_));
  EXPECT_EQ(ch_->state, kChannelPlaying);
}

TEST_F(StreamChannelTest, FadesAndRampsFollowTheClock) {
  Prepare({.volume = 1000, .loopCount = -1, .fadeIn = 1, .fadeTime = 1000});
  clock_.Advance(16);
  StepStreamChannel(ch_);
  EXPECT_EQ(Volume(), platform::kSoundVolumeMin);  // the fade runs from the opening
  // The fade-in adds one volume unit per millisecond here, so 496 ms give volume 496.
  Run(496);
  EXPECT_EQ(Volume(), VolumeToDecibels(496));
  Run(512);
  EXPECT_EQ(Volume(), 0);
  EXPECT_EQ(ch_->fade, 0);

  RampChannelVolume(ch_, 1000, 200);
  Run(496);
  // The ramp drops 800 units in 1000 ms. After 496 ms that is 396.8, cut to 396, which leaves 604.
  EXPECT_EQ(Volume(), VolumeToDecibels(1000 + static_cast<int32_t>(-800.0 / 1000 * 496)));
  Run(512);
  EXPECT_EQ(Volume(), VolumeToDecibels(200));
  EXPECT_EQ(ch_->volume, 200);

  // A fade of no length is refused and leaves the channel playing.
  EXPECT_EQ(StartChannelFadeOut(ch_, 0), 0);
  EXPECT_EQ(StartChannelFadeOut(ch_, 400), 1);
  EXPECT_EQ(StartChannelFadeOut(ch_, 400), 0);  // one runs already
  Run(208);
  EXPECT_EQ(Volume(), VolumeToDecibels(200 - static_cast<int32_t>(200.0 / 400 * 208)));
  // This completes the 400 ms. The channel stops in the cycle that ends the fade, and the step
  // after it returns -1.
  Run(192);
  EXPECT_EQ(ch_->state, kChannelStopped);
  Run(16);
  EXPECT_EQ(last_, -1);
}

TEST_F(StreamChannelTest, AResumeMovesTheFadeClockOnBeforeItClearsThePause) {
  gFake.loopLength = 0;
  Prepare({.loopCount = -1, .fadeIn = 1, .fadeTime = 1000});
  Run(320);
  const int32_t before = Volume();
  const uint32_t cursor = platform::GetSoundBufferPlayCursor(ch_->buffer);
  SetChannelPaused(ch_, 1);
  // Cycles of 1 ms make the pause exactly 5000 ms, which the fadeStart check needs; 16 ms cycles
  // would overshoot to 5008.
  Run(5000, 1);
  EXPECT_EQ(platform::GetSoundBufferPlayCursor(ch_->buffer), cursor);  // the buffer stands
  EXPECT_EQ(Volume(), before);
  SetChannelPaused(ch_, 0);
  // The fade had run 304 ms before the pause, 320 less the opening cycle. Moving its start by the
  // pause keeps that figure, so the next cycle gives 320; otherwise the elapsed time would pass
  // 1000 ms and the volume would jump to full.
  EXPECT_EQ(ch_->fadeStart, ch_->pauseStart + 5000 - 304);
  Run(16);
  EXPECT_EQ(Volume(), VolumeToDecibels(320));
  EXPECT_NE(platform::GetSoundBufferPlayCursor(ch_->buffer), cursor);
}

TEST_F(StreamChannelTest, ADelayedChannelWaitsAndObeysAPause) {
  Prepare({.startDelay = 500});
  Run(96);
  SetChannelPaused(ch_, 1);
  Run(3000);
  EXPECT_EQ(ch_->state, kChannelOpening);
  SetChannelPaused(ch_, 0);
  // The delay has now counted 96 + 384 = 480 ms of its 500, since the paused time is left out. The
  // next 48 ms carry it past the end.
  Run(384);
  EXPECT_EQ(ch_->state, kChannelOpening);
  Run(48);
  EXPECT_EQ(ch_->state, kChannelPlaying);
}

TEST_F(StreamChannelTest, AFadeOutInTheStartDelayStartsSilentAndFadesFromTheOpening) {
  Prepare({.volume = 600, .startDelay = 200});
  EXPECT_EQ(StartChannelFadeOut(ch_, 400), 1);
  // The delay of 200 ms ends in the thirteenth cycle, at 208 ms. The fade asked for earlier starts
  // counting only there, so the volume is still the full 600.
  Run(208);
  ASSERT_EQ(ch_->state, kChannelPlaying);
  EXPECT_EQ(Volume(), VolumeToDecibels(600));  // e = 0 at the opening
  Run(192);
  // 192 of 400 ms take away 288 units, leaving 312.
  EXPECT_EQ(Volume(), VolumeToDecibels(600 - static_cast<int32_t>(600.0 / 400 * 192)));
}

// Every row loops without end, so only the fault can finish the channel. One that never opened
// must fail, while one that loses its decoder or its loop seek plays out what it has and stops.
TEST_F(StreamChannelTest, FaultsEndOrFailTheChannelAndTheGameGoesOn) {
  struct Row {
    const char* name;
    const char* member;
    bool opens, seeks;
    int32_t errorsFrom;
    int32_t state;  // after the first cycles
  };
  const Row rows[] = {
      {"member missing", "none.ogg", true, true, -1, kChannelFailed},
      {"does not decode", "m.ogg", false, true, -1, kChannelFailed},
      {"loop seek fails", "m.ogg", true, false, -1, kChannelDecoded},
      {"only gaps", "m.ogg", true, true, 0, kChannelDecoded},
      {"gaps after a while", "m.ogg", true, true, 9000, kChannelDecoded},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    gFake = FakeStream{};
    gFake.frames = 20000;
    gFake.opens = row.opens;
    gFake.seeks = row.seeks;
    gFake.errorsFrom = row.errorsFrom;
    Prepare({.loopCount = -1, .member = row.member});
    Run(160);
    EXPECT_EQ(ch_->state, row.state);
    // Ten cycles have run, so this allows kDecodeErrorStreak reads for each.
    EXPECT_LE(gFake.reads, 10 * kDecodeErrorStreak);  // no spinning on the decoder
    if (row.state == kChannelFailed) {
      EXPECT_FALSE(IsChannelPlaying(ch_));
    } else {
      Run(6000);  // at most the buffer's five seconds
      EXPECT_EQ(ch_->state, kChannelStopped);
    }
    DeleteStreamChannel(ch_);
    ch_ = nullptr;
  }
}

// The real worker thread, with tolerance.
class StreamChannelThreadTest : public ::testing::Test {
 protected:
  // No fake factory is installed here, so the members are real Ogg data. m.ogg holds 8820 mono
  // frames at 22050 Hz, 0.4 seconds.
  void SetUp() override {
    platform::SetSoundClock(platform::SoundClock::kSilent);
    output_ = platform::CreateAudioOutput(false);
    testing_support::WriteFile(dir_.File("s.arc"), Archive({{"a.ogg", Ogg(4410)}, {"m.ogg", Ogg(8820, 1, 22050)}}));
  }
  void TearDown() override { platform::ReleaseAudioOutput(output_); }
  testing_support::TempDir dir_;
  platform::AudioOutput* output_ = nullptr;
};

TEST_F(StreamChannelThreadTest, AShortMemberPlaysToItsEndOnTheSilentClock) {
  auto* ch = new StreamChannel;
  const auto t0 = std::chrono::steady_clock::now();
  CreateStreamChannel(ch, output_, 0, "s.arc", "m.ogg", 1000, 0, 0, 0, dir_.path().c_str(), 0, 0, 3);
  // The deadline turns a stuck worker into a failed check instead of a hanging test.
  while (ch->state != kChannelStopped && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(10))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const auto took = std::chrono::steady_clock::now() - t0;
  EXPECT_EQ(ch->state, kChannelStopped);
  EXPECT_GE(took, std::chrono::milliseconds(350));  // 0.4 s of sound
  // Mono 16-bit sound takes two bytes a frame, 17640 in all; the 0.0 makes the comparison one of
  // doubles.
  EXPECT_EQ(GetChannelTotalBytes(ch), 0.0 + 8820 * 2);
  DeleteStreamChannel(ch);
}

// The start delay is a minute, so a delete that returns within two seconds must have woken the
// worker.
TEST_F(StreamChannelThreadTest, StoppingNeverWaitsOutTheWorkersSleep) {
  auto* ch = new StreamChannel;
  CreateStreamChannel(ch, output_, 0, "s.arc", "a.ogg", 1000, -1, 0, 0, dir_.path().c_str(), 60000, 0, 0);
  // Gives the worker time to start and enter its wait before the delete.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(ch->state, kChannelOpening);
  const auto t0 = std::chrono::steady_clock::now();
  DeleteStreamChannel(ch);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
}

}  // namespace
