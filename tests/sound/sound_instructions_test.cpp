// The script's music and sound-effect instructions on a sound system of the
// silent clock, with the engine clock held still.
#include "sound/sound_instructions.h"

#include <chrono>
#include <thread>

#include "../script/script_fixture.h"
#include "sound/bgm.h"
#include "sound/sound_effects.h"
#include "sound/sound_system.h"
#include "sound/stream_channel.h"
#include "tests/sound/ogg_fixture.h"

namespace {

using namespace sound_testing;

// Runs real script lines against a real sound system, with small archives in the test's folder. A
// test starts a script, steps it, and then reads the state blocks and the channels on their slots.
class SoundInstructions : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    std::vector<ArchiveInputMember> music, effects;
    // 4410 frames at 44100 Hz are a tenth of a second. Adding the size gives each piece of music a
    // length of its own, from 4410 to 4413 frames.
    for (const char* m : {"m1.ogg", "m1.sub", "m2.ogg", "m2.sub"}) music.push_back({m, Ogg(4410 + music.size())});
    for (const char* m : {"e.ogg", "e.wav", "SYSSE05.ogg", "TEST_VOICE.ogg"}) effects.push_back({m, Ogg(4410)});
    testing_support::WriteFile(dir_.File("bgm.arc"), Archive(music));
    testing_support::WriteFile(dir_.File("se.arc"), Archive(effects));
    testing_support::WriteFile(dir_.File("voice.arc"), Archive({{"v.ogg", Ogg(4410)}}));
    Reset();
  }
  void TearDown() override {
    // The system goes before the base class tears down, and the pointer is cleared because the
    // tests without a system depend on it being null.
    DestroySoundSystem(gSoundSystem);
    gSoundSystem = nullptr;
    ScriptTest::TearDown();
  }
  // The engine's records and a fresh sound system, between the rows of a table.
  void Reset() {
    // The old system is destroyed before the records are reset, so its channels are gone when the
    // new state is set up.
    DestroySoundSystem(gSoundSystem);
    ResetAll();
    InstallSoundEntryPoints();
    gSettingsBlock.installType = 2;
    for (int32_t& v : gSettingsBlock.volume) v = 1000;
    // Entry 0 is for music, 1 for effects and 2 for system sounds. The three values differ, so a
    // volume taken from the wrong entry shows in the result.
    gSettingsBlock.volume[0] = 800;
    gSettingsBlock.volume[1] = 600;
    gSettingsBlock.volume[2] = 300;
    gSoundSystem = CreateSoundSystem(nullptr, 0);
  }
  StreamChannel* Slot(int32_t slot) { return gSoundSystem->device->channels[slot]; }
  // The slot of a track changes with each start, so it is looked up on every call and a channel
  // pointer should not be kept across a start.
  StreamChannel* Track(int32_t track) { return Slot(CurrentBgmSlot(track)); }

  // SDL finds no driver of this name, so no audio device opens and the system runs on its silent
  // clock. As a member it is in place before SetUp creates the system.
  testing_support::ScopedEnv driver_{"SDL_AUDIODRIVER", "no-such-driver"};
  // Time stands still until a test advances it, which is why the played time stays 0 in most
  // tests.
  testing_support::ManualClock clock_;
  testing_support::MessageCapture boxes_;
};

TEST_F(SoundInstructions, BgmStartsTheMusicAndItsTwinAtTheBalancesShares) {
  // The first values are the cross-fade flag, the fade time, the balance and the loop count. The
  // name gets ".ogg" when it has no extension.
  Start("s", {"BGM 0, 0, 7, -1, 0, \"m1\"", "YIELD"});
  Step();
  EXPECT_EQ(gBgmState.playing, 1);
  EXPECT_STREQ(gBgmState.memberName, "m1.ogg");
  EXPECT_EQ(gBgmState.balance, 7);
  EXPECT_EQ(gBgmState.loopCount, -1);
  ASSERT_NE(Track(0), nullptr);
  ASSERT_NE(Track(1), nullptr);
  // Balance 7 gives the music 7 tenths of 800, which is 560, and its twin the other 3 tenths, 240.
  EXPECT_EQ(Track(0)->volume.load(), 560);
  EXPECT_EQ(Track(1)->volume.load(), 240);
  EXPECT_EQ(Track(0)->loopCount.load(), -1);
  EXPECT_TRUE(boxes_.messages().empty());
}

TEST_F(SoundInstructions, BgmOfTheMusicThatPlaysChangesOnlyItsBalanceAndLoopCount) {
  // The second name differs only in case and extension, so it counts as the same music, and its
  // cross-fade of 3000 ms is not used.
  Start("s", {"BGM 0, 0, 7, -1, 0, \"m1\"", "BGM 1, 3000, 2, 4, 500, \"M1.OGG\"", "YIELD"});
  Step();
  EXPECT_EQ(CurrentBgmSlot(0), kBgmFirstSlot + 1);  // not started again
  EXPECT_EQ(Track(0)->fade.load(), 0);
  // Balance 2 of 800 is 160 for the music and 640 for the twin. The volumes get there by a ramp on
  // the running channels.
  EXPECT_EQ(Track(0)->rampTarget.load(), 160);
  EXPECT_EQ(Track(0)->rampTimed.load(), 0);
  EXPECT_EQ(Track(1)->rampTarget.load(), 640);
  EXPECT_EQ(gBgmState.loopCount, 4);
  EXPECT_EQ(gBgmState.balance, 2);
}

TEST_F(SoundInstructions, BgmCrossFadesToOtherMusicAndStopsWithOrWithoutFade) {
  struct Row {
    const char* stop;
    int32_t fading;  // 1: both tracks fade out; 0: both stopped
  };
  // A fade-out needs both the flag and a time above 0; if either is 0 the tracks stop at once.
  for (const Row& row : {Row{"BGM-STOP 1, 900", 1}, Row{"BGM-STOP 1, 0", 0}, Row{"BGM-STOP 0, 900", 0}}) {
    SCOPED_TRACE(row.stop);
    Reset();
    // Both BGM lines run in the first step, so the stop meets a cross-fade that is still going on.
    Start("s", {"BGM 0, 0, 10, 0, 0, \"m1\"", "BGM 1, 2000, 10, 0, 0, \"m2.ogg\"", "YIELD", row.stop, "YIELD"});
    Step();
    EXPECT_STREQ(gBgmState.memberName, "m2.ogg");
    EXPECT_EQ(Track(0)->fade.load(), 1);
    EXPECT_EQ(Slot(CurrentBgmSlot(0) ^ 1)->fade.load(), -1);
    Step();
    EXPECT_EQ(gBgmState.playing, 0);
    for (int32_t track : {0, 1}) {
      if (row.fading) {
        ASSERT_NE(Track(track), nullptr);
        EXPECT_EQ(Track(track)->fade.load(), -1);
      } else {
        EXPECT_EQ(Track(track), nullptr);
      }
    }
  }
}

TEST_F(SoundInstructions, BgmWhileMutedOrMissing) {
  gSettingsBlock.mute[0] = 1;
  Start("s", {"BGM 0, 0, 5, 0, 0, \"m2\"", "BGM-BALANCE 3, 100", "YIELD"});
  // While muted the instructions still write the name and the balance to the state, but no channel
  // is started.
  Step();
  EXPECT_EQ(gBgmState.playing, 1);  // a later unmute or load starts it
  EXPECT_STREQ(gBgmState.memberName, "m2.ogg");
  EXPECT_EQ(gBgmState.balance, 3);
  EXPECT_EQ(Track(0), nullptr);
  gSettingsBlock.mute[0] = 0;
  Start("s", {"BGM 0, 0, 5, 0, 0, \"none\"", "YIELD"});
  Step();
  EXPECT_EQ(gBgmState.playing, 0);
  // Exactly one box in the whole test: the muted start reported nothing, and the missing file is
  // named with the extension that was added to it.
  ASSERT_EQ(boxes_.messages().size(), 1u);
  EXPECT_NE(boxes_.messages()[0].text.find("none.ogg"), std::string::npos);
}

TEST_F(SoundInstructions, BgmBalanceRampsBothTracksAndBgmPositionReadsTheMusicsTime) {
  // The position is asked for before and after the start: -1 in each variable without music, and 0
  // with it, since the clock stands still.
  Start("s", {"BGM-POSITION 10, 11, 12", "BGM 0, 0, 10, 0, 0, \"m1\"", "BGM-BALANCE 4, 250", "BGM-POSITION 20, 21, 22",
              "BGM-BALANCE 40, 0", "YIELD"});
  Step();
  for (int32_t v : {10, 11, 12}) EXPECT_EQ(GetVariable(v), -1);
  for (int32_t v : {20, 21, 22}) EXPECT_EQ(GetVariable(v), 0);
  // The last line replaces the ramp to balance 4. Its 40 is cut to 10, so the music gets all of
  // 800 and the twin nothing.
  EXPECT_EQ(Track(0)->rampTarget.load(), 800);  // a balance beyond 10 is 10
  EXPECT_EQ(Track(1)->rampTarget.load(), 0);
  EXPECT_EQ(gBgmState.balance, 10);
}

TEST_F(SoundInstructions, SePlaysOnItsSlotWithTheRecordsSettings) {
  struct Row {
    const char* line;
    int32_t slot;
    int32_t plays;
    int32_t loopCount, volume, fade, pan, delay, reverb, looping;
    const char* member;
  };
  // The values are slot, plays, wait, fade-in flag, fade time, volume step, delay, pan, reverb and
  // name. Plays become repeats, so 3 gives a loop count of 2, 0 and 1 both give 0, and -1 stays
  // endless. A step is tenths of the setting, so 5 of 600 is 300, while the system sound takes 7
  // tenths of 300, which is 210. The pan is multiplied by 10, so -20 becomes -200.
  const Row rows[] = {
      {"SE 0, 1, 0, 0, 0, 10, 0, 0, 0, \"e\"", 0, 1, 0, 600, 0, 0, 0, 0, 0, "e.ogg"},
      {"SE 1, 3, 0, 1, 500, 5, 250, -20, 3, \"e\"", 1, 1, 2, 300, 1, -200, 250, 3, 0, "e.ogg"},
      {"SE 2, -1, 0, 1, 0, 10, 0, 30, 0, \"e.wav\"", 2, 1, -1, 600, 0, 300, 0, 0, 1, "e.wav"},  // 0 ms: no fade
      {"SE 3, 0, 0, 0, 0, 7, 0, 0, 0, \"sysse05\"", 3, 1, 0, 210, 0, 0, 0, 0, 0, "sysse05.ogg"},
      {"SE 4, 1, 0, 0, 0, 10, 0, 0, 0, \"missing\"", 4, 0, 0, 0, 0, 0, 0, 0, 0, "missing.ogg"},
      {"SE 5, 1, 0, 0, 0, 10, 0, 0, 0, \"e\"", 5, 0, 0, 0, 0, 0, 0, 0, 0, ""},  // no record 5
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    Reset();
    // A capture for each row, so that the count of boxes starts from zero.
    testing_support::MessageCapture boxes;
    Start("s", {row.line, "YIELD"});
    Step();
    StreamChannel* ch = Slot(row.slot);
    EXPECT_EQ(ch != nullptr, row.plays == 1);
    // A missing member is reported, but a slot without a record is passed over in silence.
    EXPECT_EQ(boxes.messages().size(), row.plays || row.slot > 4 ? 0u : 1u);
    if (row.slot > 4) continue;
    const SoundEffectRecord& r = gSoundEffectRecords[row.slot];
    // Name and active flag are written even if the member is missing; only the channel stays
    // empty.
    EXPECT_EQ(r.active, 1);
    EXPECT_STREQ(r.memberName, row.member);
    EXPECT_EQ(r.looping, row.looping);
    if (!ch) continue;
    EXPECT_EQ(ch->loopCount.load(), row.loopCount);
    EXPECT_EQ(ch->volume.load(), row.volume);
    EXPECT_EQ(ch->fade.load(), row.fade);
    EXPECT_EQ(ch->pan.load(), row.pan);
    EXPECT_EQ(ch->startDelay, static_cast<uint32_t>(row.delay));
    EXPECT_EQ(ch->reverbPreset, row.reverb);
  }
}

TEST_F(SoundInstructions, SeMutedSkippedOrPannedOff) {
  struct Row {
    const char* name;
    const char* line;
    int32_t mute1, mute2, skipping, disablePan;
    bool plays;
    int32_t pan;
  };
  // The first row asks for a wait, yet a muted effect must not hold the script. System sounds
  // follow their own mute entry, so muting the effects leaves them audible.
  const Row rows[] = {
      {"effects muted: no wait either", "SE 0, 1, 1, 0, 0, 10, 0, 5, 0, \"e\"", 1, 0, 0, 0, false, 0},
      {"a system sound follows the system mute", "SE 0, 1, 0, 0, 0, 10, 0, 5, 0, \"SYSSE05\"", 1, 0, 0, 0, true, 50},
      {"system sounds muted", "SE 0, 1, 0, 0, 0, 10, 0, 5, 0, \"SYSSE05\"", 0, 1, 0, 0, false, 0},
      {"skipping: a once-only effect does not start", "SE 0, 1, 0, 0, 0, 10, 0, 5, 0, \"e\"", 0, 0, 1, 0, false, 0},
      {"skipping: an endless one does", "SE 0, -1, 0, 0, 0, 10, 0, 5, 0, \"e\"", 0, 0, 1, 0, true, 50},
      {"no pan", "SE 0, 1, 0, 0, 0, 10, 0, 5, 0, \"e\"", 0, 0, 0, 1, true, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Reset();
    gSettingsBlock.mute[1] = row.mute1;
    gSettingsBlock.mute[2] = row.mute2;
    gSettingsBlock.disablePan = row.disablePan;
    gMessageState.skipMode = row.skipping;
    Start("s", {row.line, "VAR 1, 50, 0, 1", "YIELD"});
    Step();
    EXPECT_EQ(GetVariable(50), 1);  // the step went on
    EXPECT_EQ(gSoundEffectRecords[0].waitEnd, 0);
    ASSERT_EQ(Slot(0) != nullptr, row.plays);
    // The record keeps the script's pan, 5 * 10 = 50, whether or not the effect plays. Switching
    // the pan off changes only the channel.
    EXPECT_EQ(gSoundEffectRecords[0].pan, 50);
    if (row.plays) {
      EXPECT_EQ(Slot(0)->pan.load(), row.pan);
    }
  }
}

TEST_F(SoundInstructions, TheWaitsHoldTheScriptWhileTheEffectSoundsOrFades) {
  struct Row {
    const char* name;
    std::vector<std::string_view> lines;
    int32_t slot;
    bool waits;
    // A row that leaves this out expects the window to be hidden exactly when the wait holds. Only
    // the row without a fade differs, because its window is hidden before the first poll ends the
    // wait.
    bool hides = waits;
  };
  const Row rows[] = {
      {"SE with its wait byte", {"SE 1, 1, 1, 0, 0, 10, 0, 0, 0, \"e\"", "VAR 1, 50, 0, 1", "YIELD"}, 1, true},
      {"SE-WAIT", {"SE 2, -1, 0, 0, 0, 10, 0, 0, 0, \"e\"", "SE-WAIT 2", "VAR 1, 50, 0, 1", "YIELD"}, 2, true},
      {"SE-WAIT-FADE while it fades",
       {"SE 4, -1, 0, 1, 9000, 10, 0, 0, 0, \"e\"", "SE-WAIT-FADE 4", "VAR 1, 50, 0, 1", "YIELD"},
       4, true},
      // The wait is set while the effect plays, and ends at the first poll.
      {"SE-WAIT-FADE without a fade", {"SE 2, -1, 0, 0, 0, 10, 0, 0, 0, \"e\"", "SE-WAIT-FADE 2", "VAR 1, 50, 0, 1",
                                       "YIELD"}, 2, false, true},
      {"SE-WAIT on an empty slot", {"SE-WAIT 0", "VAR 1, 50, 0, 1", "YIELD"}, 0, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Reset();
    // The window has to be visible first, or the hiding could not be seen.
    ShowWindow();
    std::string text;
    for (std::string_view line : row.lines) (text += line) += '\n';
    Start("s", Source(text));
    Step();
    // This holds for the empty slot too: SE-WAIT ends the step even when there is nothing to wait
    // for.
    EXPECT_EQ(GetVariable(50), 0);  // the waiting instruction ended the step
    EXPECT_EQ(Hidden(), row.hides);
    Step();
    // The second step polls again. A real wait still holds the script, while the other rows have
    // passed on to the VAR line.
    EXPECT_EQ(GetVariable(50), row.waits ? 0 : 1);
    EXPECT_EQ(PollSoundEffectChannels(), row.waits ? 1 : 0);
    // The effect ends (here: it is stopped): the script goes on.
    StopSoundEffectChannels();
    Step();
    EXPECT_EQ(GetVariable(50), 1);
    EXPECT_EQ(gSoundEffectRecords[row.slot].waitEnd + gSoundEffectRecords[row.slot].waitFade, 0);
  }
}

TEST_F(SoundInstructions, SeStopFadeAndVolumeActOnTheirSlots) {
  // Slot 9 has no record, so its volume line is skipped and the lines after it still run.
  Start("s", {"SE 0, -1, 0, 0, 0, 10, 0, 0, 0, \"e\"", "SE 1, -1, 0, 0, 0, 10, 0, 0, 0, \"e\"",
              "SE 2, -1, 0, 0, 0, 10, 0, 0, 0, \"e\"", "SE-VOLUME 1, 5, 400", "SE-VOLUME 9, 5, 400",
              "SE-FADE 2, 700", "SE-STOP 0", "YIELD", "SE-STOP -1", "YIELD"});
  Step();
  EXPECT_EQ(Slot(0), nullptr);
  EXPECT_EQ(gSoundEffectRecords[0].active, 0);
  EXPECT_EQ(gSoundEffectRecords[0].waitEnd, 0);
  EXPECT_EQ(gSoundEffectRecords[0].looping, 0);
  EXPECT_EQ(gSoundEffectRecords[1].volumeStep, 5);
  ASSERT_NE(Slot(1), nullptr);
  ASSERT_NE(Slot(2), nullptr);
  // Step 5 of the effects' 600 is 300, reached over the 400 ms of the instruction.
  EXPECT_EQ(Slot(1)->rampTarget.load(), 300);
  EXPECT_EQ(Slot(1)->rampTime.load(), 400u);
  EXPECT_EQ(Slot(2)->fade.load(), -1);
  // A fade-out clears the record at once, although the channel goes on sounding until the fade is
  // over.
  EXPECT_EQ(gSoundEffectRecords[2].active, 0);
  EXPECT_EQ(gSoundEffectRecords[2].looping, 0);
  EXPECT_EQ(gSoundEffectRecords[1].active, 1);
  Step();
  // A slot of -1 stops all effects, including the one still fading out on slot 2.
  EXPECT_EQ(Slot(1), nullptr);
  EXPECT_EQ(Slot(2), nullptr);
  EXPECT_EQ(gSoundEffectRecords[1].active, 0);
}

TEST(SoundVolumes, AVolumeStepIsTenthsOfTheSettingTruncated) {
  EXPECT_EQ(ScaledSoundVolume(1000, 7), 700);
  // 333 * 3 / 10 is 99.9, and the fraction is dropped.
  EXPECT_EQ(ScaledSoundVolume(333, 3), 99);
}

}  // namespace

namespace {

// The real worker threads: a waited-for effect of a tenth of a second ends
// on the silent clock and lets the script go on.
TEST_F(SoundInstructions, AWaitedEffectEndsInTimeAndTheScriptGoesOn) {
  Start("s", {"SE 0, 1, 1, 0, 0, 10, 0, 0, 0, \"e\"", "VAR 1, 50, 0, 1", "YIELD"});
  Step();
  const uint32_t start = clock_.Now();
  // The engine clock moves about as fast as the worker's own waits.
  for (int i = 0; i < 3000 && GetVariable(50) == 0; ++i) {
    // Each turn moves the engine clock by 2 ms and also sleeps, so the worker threads get time to
    // run. The limit of 3000 turns ends the test if the effect never does.
    clock_.Advance(2);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    Step();
  }
  EXPECT_EQ(GetVariable(50), 1);
  // Not before the effect has sounded, and well within a second of it.
  EXPECT_GE(clock_.Now() - start, 100u);
  EXPECT_LT(clock_.Now() - start, 1100u);
}

}  // namespace

namespace {

// The real worker threads: the music's played time on the silent clock,
// split into minutes, seconds and milliseconds.
TEST_F(SoundInstructions, BgmPositionSplitsThePlayedTime) {
  // Four seconds of music, so that it is still playing at the 2.5 s where the position is read.
  testing_support::WriteFile(dir_.File("bgm.arc"), Archive({{"long.ogg", Ogg(44100 * 4, 2, 44100)}}));
  Start("s", {"BGM 0, 0, 10, 0, 0, \"long\"", "YIELD", "BGM-POSITION 10, 11, 12", "YIELD"});
  Step();
  // The stream opens, then 2.5 s pass.
  for (int i = 0; i < 100 && Track(0)->state != kChannelPlaying; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // 125 turns of 20 ms make 2500 ms of engine time in about a quarter of a second of real sleep.
  for (int i = 0; i < 125; ++i) {
    clock_.Advance(20);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the worker catches up
  Step();
  EXPECT_EQ(GetVariable(10), 0);
  EXPECT_EQ(GetVariable(11), 2);
  // The exact value would be 500. The worker runs on its own thread, so 250 ms on either side are
  // allowed, which still keeps the seconds at 2.
  EXPECT_GE(GetVariable(12), 250);
  EXPECT_LE(GetVariable(12), 750);
}

}  // namespace
