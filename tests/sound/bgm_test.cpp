// The music's two tracks on their alternating slots: the ".sub" twin, the
// cross-fade, stops, fades and ramps.
#include "sound/bgm.h"

#include <gtest/gtest.h>

#include "tests/sound/sound_manager_fixture.h"

namespace {

using sound_testing::SoundManagerTest;

class BgmTest : public SoundManagerTest {
 protected:
  void SetUp() override {
    SoundManagerTest::SetUp();
    // x.sub has no .ogg beside it. It serves the name "xyogg", which becomes "x" once its last
    // four characters are taken off.
    WriteSounds("bgm.arc", {"m1.ogg", "m1.sub", "m2.ogg", "m2.sub", "x.sub"});
  }
};

TEST_F(BgmTest, TrackOnePlaysTheSubTwinOfTheName) {
  const char* rows[][2] = {
      {"m1.ogg", "bgm.arc:m1.sub"},  // the extension replaced
      {"m2.xyz", "bgm.arc:m2.sub"},  // whatever it is
      {"xyogg", "bgm.arc:x.sub"},    // the last four characters, extension or not
      {"abc", ""},                   // ".sub" alone: no such member
      {"", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row[0]);
    // After the name come the track, volume, cross-fade flag, fade time, loop count and start
    // delay.
    const int32_t opened = PlayBgm(row[0], 1, 500, 0, 0, 0, 0);
    // A row without a member expects a result of 0 and a slot in which nothing was opened.
    EXPECT_EQ(opened, row[1][0] ? 1 : 0);
    EXPECT_EQ(Opened(CurrentBgmSlot(1)), row[1]);
  }
  // Track 0 takes the name as it stands; only track 1 looks for the twin.
  EXPECT_EQ(PlayBgm("m1.ogg", 0, 500, 0, 0, 0, 0), 1);
  EXPECT_EQ(Opened(CurrentBgmSlot(0)), "bgm.arc:m1.ogg");
  EXPECT_EQ(PlayBgm("m1.ogg", 2, 500, 0, 0, 0, 0), 0);  // no third track
}

TEST_F(BgmTest, EachStartFlipsTheTracksSlotAndStopsOrFadesWhatPlayedBefore) {
  struct Row {
    const char* name;
    int32_t crossFade;
    uint32_t fadeTime;
    uint32_t startDelay;
    int32_t oldFade;       // fade of the old slot's channel; 2: the slot is empty
    int32_t newFade;       // fade of the new one
    uint32_t newDelay;
  };
  const Row rows[] = {
      {"plain start: the old music stops", 0, 2000, 700, 2, 0, 700},
      {"cross-fade: out and in together, no delay", 1, 2000, 700, -1, 1, 0},
      {"cross-fade of no time: the old music is cut", 1, 0, 700, 2, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A new system puts the alternation back to its beginning, so in each row the first start
    // lands on kBgmFirstSlot + 1 and the second on kBgmFirstSlot.
    DestroySoundSystem(gSoundSystem);
    gSoundSystem = CreateSoundSystem(nullptr, 0);
    ASSERT_EQ(PlayBgm("m1.ogg", 0, 800, 0, 0, -1, 0), 1);
    EXPECT_EQ(CurrentBgmSlot(0), kBgmFirstSlot + 1);
    ASSERT_EQ(PlayBgm("m2.ogg", 0, 800, row.crossFade, row.fadeTime, -1, row.startDelay), 1);
    EXPECT_EQ(CurrentBgmSlot(0), kBgmFirstSlot);
    EXPECT_EQ(Opened(kBgmFirstSlot), "bgm.arc:m2.ogg");
    StreamChannel* now = Slot(kBgmFirstSlot);
    EXPECT_EQ(now->fade.load(), row.newFade);
    // The start delay of 700 is dropped only when the tracks really cross-fade. With a fade time
    // of 0 it still applies, as in a plain start.
    EXPECT_EQ(now->startDelay, row.newDelay);
    EXPECT_EQ(now->volume.load(), 800);
    EXPECT_EQ(now->loopCount.load(), -1);
    StreamChannel* old = Slot(kBgmFirstSlot + 1);
    if (row.oldFade == 2) {
      EXPECT_EQ(old, nullptr);
    } else {
      ASSERT_NE(old, nullptr);
      EXPECT_EQ(old->fade.load(), row.oldFade);
      EXPECT_EQ(old->fadeTime.load(), row.fadeTime);
    }
    // Stopping the track leaves nothing that is not fading out.
    StopBgm(0);
    EXPECT_EQ(Slot(kBgmFirstSlot), nullptr);
    // A channel that is fading out does not count as playing music, which matters in the
    // cross-fade row.
    EXPECT_EQ(IsBgmPlaying(), 0);
  }
}

TEST_F(BgmTest, ASecondCrossFadeCutsWhatIsLeftOfTheFirst) {
  ASSERT_EQ(PlayBgm("m1.ogg", 0, 800, 1, 3000, -1, 0), 1);
  ASSERT_EQ(PlayBgm("m2.ogg", 0, 800, 1, 3000, -1, 0), 1);
  // The third start needs the slot where the first m1 is still fading out, so that one is cut. The
  // new m1 fades in while m2 fades out, and two channels remain instead of three.
  ASSERT_EQ(PlayBgm("m1.ogg", 0, 800, 1, 3000, -1, 0), 1);
  EXPECT_EQ(Opened(CurrentBgmSlot(0)), "bgm.arc:m1.ogg");
  EXPECT_EQ(Slot(CurrentBgmSlot(0))->fade.load(), 1);
  // The exclusive or with 1 gives the other slot of the pair, which works because the pair starts
  // at an even number.
  EXPECT_EQ(Opened(CurrentBgmSlot(0) ^ 1), "bgm.arc:m2.ogg");
  EXPECT_EQ(Slot(CurrentBgmSlot(0) ^ 1)->fade.load(), -1);
  EXPECT_EQ(Occupied(), 2);
}

TEST_F(BgmTest, FadesRampsAndQueriesReachTheTracksSlots) {
  ASSERT_EQ(PlayBgm("m1.ogg", 0, 800, 0, 0, -1, 0), 1);
  ASSERT_EQ(PlayBgm("m1.ogg", 1, 200, 0, 0, -1, 0), 1);
  EXPECT_EQ(IsBgmPlaying(), 1);
  EXPECT_EQ(GetBgmPlayedSeconds(), 0.0);  // the clock stands still
  // The arguments are the time, the track and the target volume. Only track 1 may change, so track
  // 0 is checked for no pending ramp.
  RampBgmVolume(500, 1, 700);
  StreamChannel* sub = Slot(CurrentBgmSlot(1));
  EXPECT_EQ(sub->rampPending.load(), 1);
  EXPECT_EQ(sub->rampTarget.load(), 700);
  EXPECT_EQ(sub->rampTimed.load(), 1);
  EXPECT_EQ(Slot(CurrentBgmSlot(0))->rampPending.load(), 0);
  FadeOutBgm(0, 1500);
  EXPECT_EQ(Slot(CurrentBgmSlot(0))->fade.load(), -1);
  // Fading out track 0 must leave its twin alone; the two tracks are controlled separately.
  EXPECT_EQ(sub->fade.load(), 0);
  StopBgm(1);
  EXPECT_EQ(Slot(CurrentBgmSlot(1)), nullptr);
  // Tracks that do not exist, above or below the range, are ignored by the calls, and asking for
  // their slot gives -1.
  RampBgmVolume(0, 5, 0);
  FadeOutBgm(5, 10);
  StopBgm(-1);
  EXPECT_EQ(CurrentBgmSlot(2), -1);
}

// A plain TEST without the fixture, so no sound system is created. The calls must still return,
// with 0 for results and -1 for the slot.
TEST(BgmWithoutSystem, NothingPlaysAndNothingAnswers) {
  EXPECT_EQ(PlayBgm("m1.ogg", 0, 800, 1, 100, 0, 0), 0);
  StopBgm(0);
  FadeOutBgm(0, 100);
  RampBgmVolume(0, 0, 0);
  EXPECT_EQ(IsBgmPlaying(), 0);
  EXPECT_EQ(GetBgmPlayedSeconds(), 0.0);
  EXPECT_EQ(CurrentBgmSlot(0), -1);
}

}  // namespace
