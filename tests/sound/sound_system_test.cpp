// The sound system's device: no audio device is no failure, and destroying
// the device stops every slot's channel.
#include <gtest/gtest.h>

#include "platform/audio_device.h"
#include "platform/sound_buffer.h"
#include "sound/sound_system.h"
#include "sound/stream_channel.h"
#include "tests/sound/ogg_fixture.h"
#include "tests/sound/sound_manager_fixture.h"
#include "tests/support/test_support.h"

namespace {

// Runs one create and destroy cycle per driver. Both rows must give status 0 and a non-null
// directSound; a missing device shows only in the audible flag and in the choice of sound clock.
TEST(SoundSystemTest, WithoutAnAudioDeviceTheSystemStartsSilentAndSucceeds) {
  struct Row {
    const char* name;
    const char* driver;
    bool audible;
  };
  for (const Row& row : {Row{"dummy device", "dummy", true}, Row{"no device", "no-such-driver", false}}) {
    SCOPED_TRACE(row.name);
    // The driver name has to be in the environment before CreateSoundSystem, which opens the
    // output.
    testing_support::ScopedEnv driver("SDL_AUDIODRIVER", row.driver);
    SoundSystem* system = CreateSoundSystem(nullptr, 1);
    EXPECT_EQ(system->status, 0);
    EXPECT_EQ(system->device->globalFocus, 1);
    ASSERT_NE(system->device->directSound, nullptr);
    EXPECT_EQ(system->device->directSound->audible, row.audible);
    EXPECT_EQ(platform::GetSoundClock(),
              row.audible ? platform::SoundClock::kDevice : platform::SoundClock::kSilent);
    // Destroying puts the clock back to silent even after the audible row, so the second row
    // starts from the same state as the first.
    DestroySoundSystem(system);
    EXPECT_EQ(platform::GetSoundClock(), platform::SoundClock::kSilent);
  }
}

// Covers a channel in each of two conditions: slots 0 and 127 loop without end, and slot 20 is
// still in a 60 second start delay. None would finish by itself during the test, so an empty slot
// afterwards is the work of DestroySoundDevice.
TEST(SoundSystemTest, DestroyingTheDeviceStopsEverySlotsChannel) {
  testing_support::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  testing_support::TempDir dir;
  testing_support::WriteFile(dir.File("se.arc"), sound_testing::Archive({{"a.ogg", sound_testing::Ogg(4410)}}));
  SoundSystem* system = CreateSoundSystem(nullptr, 0);
  SoundDevice* device = system->device;
  for (int slot : {0, 20, 127}) {
    device->channels[slot] = new StreamChannel;
    CreateStreamChannel(device->channels[slot], device->directSound, 0, "se.arc", "a.ogg", 1000, -1, 0, 0,
                        dir.path().c_str(), slot == 20 ? 60000 : 0, 0, 0);
  }
  // Called directly instead of through DestroySoundSystem, because the device structure must
  // outlive the call for its slots and directSound to be inspected. That leaves both structures
  // for the test to delete.
  DestroySoundDevice(device);
  for (StreamChannel* channel : device->channels) EXPECT_EQ(channel, nullptr);
  EXPECT_EQ(device->directSound, nullptr);
  EXPECT_EQ(platform::SoundBufferCount(), 0u);
  delete device;
  delete system;
}

}  // namespace

namespace {

using sound_testing::SoundManagerTest;

// The second open must show b.ogg in slot 3, and the third names a member the archive lacks, which
// removes b.ogg without putting anything in its place.
TEST_F(SoundManagerTest, OpeningASlotReplacesItsChannelAndAFailureLeavesItEmpty) {
  WriteSounds("se.arc", {"a.ogg", "b.ogg"});
  const char* folder = dir_.path().c_str();
  SoundDevice* device = gSoundSystem->device;
  EXPECT_EQ(OpenSoundSlot(device, 3, "se.arc", "a.ogg", 1000, 0, 0, 0, folder, 0, 0, 0), 1);
  EXPECT_EQ(Opened(3), "se.arc:a.ogg");
  EXPECT_EQ(OpenSoundSlot(device, 3, "se.arc", "b.ogg", 1000, 0, 0, 0, folder, 0, 0, 0), 1);
  EXPECT_EQ(Opened(3), "se.arc:b.ogg");
  EXPECT_EQ(IsSoundSlotPlaying(device, 3), 1);
  EXPECT_EQ(OpenSoundSlot(device, 3, "se.arc", "missing.ogg", 1000, 0, 0, 0, folder, 0, 0, 0), 0);
  EXPECT_EQ(Slot(3), nullptr);
  EXPECT_EQ(IsSoundSlotPlaying(device, 3), 0);
  // Indexes below and beyond the slot range. Opening and querying answer 0, while ramping and
  // deleting must return without touching the channel array.
  for (int32_t slot : {-1, kSoundSlotCount, 1000}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(OpenSoundSlot(device, slot, "se.arc", "a.ogg", 1000, 0, 0, 0, folder, 0, 0, 0), 0);
    EXPECT_EQ(IsSoundSlotPlaying(device, slot), 0);
    RampSoundSlotVolume(device, slot, 0, 0);
    DeleteSoundSlot(device, slot);
  }
  // Slot 3 was emptied by the failed open, so an occupied slot or a live buffer here would come
  // from the out-of-range calls or a leak.
  EXPECT_EQ(Occupied(), 0);
  EXPECT_EQ(platform::SoundBufferCount(), 0u);
}

// Effect channels 0 to 9 use the slot of the same number and voices start at slot 10, so voice
// channel 3 lands in slot 13. Effect channel 10 must be refused, or it would take the first voice
// slot.
TEST_F(SoundManagerTest, EffectsAndVoicesOpenOnTheirChannelsSlotsFromTheirArchives) {
  WriteSounds("se.arc", {"e.ogg"});
  WriteSounds("voice2.arc", {"v2.ogg"});
  WriteSounds("voice.arc", {"v1.ogg", "v2.ogg"});
  struct Row {
    int32_t channel;
    const char* member;
    int32_t isVoice;
    int32_t result;
    int32_t slot;
    const char* opened;
  };
  const Row rows[] = {
      {0, "e.ogg", 0, 1, 0, "se.arc:e.ogg"},
      {9, "e.ogg", 0, 1, 9, "se.arc:e.ogg"},
      {3, "v2.ogg", 1, 1, 13, "voice2.arc:v2.ogg"},  // "voice2.arc" first
      {kSystemVoiceChannel, "v1.ogg", 1, 1, kSystemVoiceSlot, "voice.arc:v1.ogg"},  // then "voice.arc"
      {2, "none.ogg", 1, 0, 12, ""},
      {10, "e.ogg", 0, 0, 10, ""},
      {-1, "e.ogg", 0, 0, 0, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.channel) + " " + row.member);
    // A new system for each row keeps earlier channels out of the count, so Occupied() equals the
    // row's result: 1 for a play, 0 for a refusal.
    DestroySoundSystem(gSoundSystem);
    gSoundSystem = CreateSoundSystem(nullptr, 0);
    EXPECT_EQ(PlaySoundEffectOrVoice(row.channel, row.member, row.isVoice, 500, 0, 0, 0, 0, 0, 0), row.result);
    EXPECT_EQ(Opened(row.slot), row.opened);
    EXPECT_EQ(Occupied(), row.result);
  }
  // A failed play still stops what played on the channel.
  ASSERT_EQ(PlaySoundEffectOrVoice(4, "e.ogg", 0, 500, 0, 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(PlaySoundEffectOrVoice(4, "none.ogg", 0, 500, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(Slot(4), nullptr);
}

TEST_F(SoundManagerTest, TheInstallTypeChoosesTheFolderOfMusicEffectsAndVoices) {
  // installType, music and effects from the installation folder, voices too
  const int32_t rows[][3] = {{0, 0, 0}, {1, 1, 0}, {2, 1, 1}};
  // The two folders are separate temporary directories, so comparing the strings tells them apart.
  for (const auto& row : rows) {
    SCOPED_TRACE(row[0]);
    gSettingsBlock.installType = row[0];
    EXPECT_STREQ(SoundArchiveFolder(false), row[1] ? gSettingsBlock.installDir : gSettingsBlock.installSrc);
    EXPECT_STREQ(SoundArchiveFolder(true), row[2] ? gSettingsBlock.installDir : gSettingsBlock.installSrc);
  }
  // With type 1 the effect exists only in the installation folder and the voice only in the source
  // folder, so each play succeeds only if its own folder is searched. Channel 1 serves both
  // without a clash, as slot 1 and slot 11.
  gSettingsBlock.installType = 1;
  WriteSounds("se.arc", {"e.ogg"});
  WriteSounds("voice.arc", {"v.ogg"}, true);
  EXPECT_EQ(PlaySoundEffectOrVoice(1, "e.ogg", 0, 500, 0, 0, 0, 0, 0, 0), 1);
  EXPECT_EQ(PlaySoundEffectOrVoice(1, "v.ogg", 1, 500, 0, 0, 0, 0, 0, 0), 1);
}

TEST_F(SoundManagerTest, PausingAllSoundsPausesEveryChannelAndTheWindowsActivationDoesTheSame) {
  WriteSounds("se.arc", {"e.ogg"});
  for (int32_t channel : {0, 5, 9}) PlaySoundEffectOrVoice(channel, "e.ogg", 0, 500, -1, 0, 0, 0, 0, 0);
  PlaySoundEffectOrVoice(1, "e.ogg", 0, 500, -1, 0, 0, 60000, 0, 0);  // still waiting out its delay
  // Reads the flag from each channel, including slot 1, which is still in its delay and must take
  // the pause like the others.
  auto paused = [&](int32_t want) {
    for (int32_t slot : {0, 1, 5, 9}) {
      SCOPED_TRACE(slot);
      EXPECT_EQ(Slot(slot)->paused.load(), want);
    }
  };
  SetAllSoundsPaused(1);
  paused(1);
  SetAllSoundsPaused(0);
  paused(0);
  PauseSoundOnDeactivate();
  paused(1);
  ResumeSoundOnActivate();
  paused(0);
  StopSoundEffectChannel(5);
  StopSoundEffectChannel(10);  // not an effect channel
  EXPECT_EQ(Slot(5), nullptr);
  // Four channels were started and only number 5 was stopped.
  EXPECT_EQ(Occupied(), 3);
}

// A plain TEST, so no fixture creates a system. It relies on gSoundSystem being null, which the
// fixture's TearDown restores, and the assertion stops the test if that does not hold.
TEST(SoundManagerWithoutSystem, FrontOperationsDoNothing) {
  ASSERT_EQ(gSoundSystem, nullptr);
  EXPECT_EQ(PlaySoundEffectOrVoice(0, "e.ogg", 0, 500, 0, 0, 0, 0, 0, 0), 0);
  EXPECT_EQ(SoundSlotChannel(0), nullptr);
  SetAllSoundsPaused(1);
  StopSoundEffectChannel(0);
  EXPECT_EQ(OpenSoundSlot(nullptr, 0, "se.arc", "e.ogg", 0, 0, 0, 0, nullptr, 0, 0, 0), 0);
  EXPECT_EQ(IsSoundSlotPlaying(nullptr, 0), 0);
}

}  // namespace
