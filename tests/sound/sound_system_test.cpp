// The sound system's device: no audio device is no failure, and destroying
// the device stops every slot's channel.
#include <gtest/gtest.h>

#include "platform/audio_device.h"
#include "platform/sound_buffer.h"
#include "sound/sound_system.h"
#include "sound/stream_channel.h"
#include "tests/sound/ogg_fixture.h"
#include "tests/support/test_support.h"

namespace {

TEST(SoundSystemTest, WithoutAnAudioDeviceTheSystemStartsSilentAndSucceeds) {
  struct Row {
    const char* name;
    const char* driver;
    bool audible;
  };
  for (const Row& row : {Row{"dummy device", "dummy", true}, Row{"no device", "no-such-driver", false}}) {
    SCOPED_TRACE(row.name);
    testing_support::ScopedEnv driver("SDL_AUDIODRIVER", row.driver);
    SoundSystem* system = CreateSoundSystem(nullptr, 1);
    EXPECT_EQ(system->status, 0);
    EXPECT_EQ(system->device->globalFocus, 1);
    ASSERT_NE(system->device->directSound, nullptr);
    EXPECT_EQ(system->device->directSound->audible, row.audible);
    EXPECT_EQ(platform::GetSoundClock(),
              row.audible ? platform::SoundClock::kDevice : platform::SoundClock::kSilent);
    DestroySoundSystem(system);
    EXPECT_EQ(platform::GetSoundClock(), platform::SoundClock::kSilent);
  }
}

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
  DestroySoundDevice(device);
  for (StreamChannel* channel : device->channels) EXPECT_EQ(channel, nullptr);
  EXPECT_EQ(device->directSound, nullptr);
  EXPECT_EQ(platform::SoundBufferCount(), 0u);
  delete device;
  delete system;
}

}  // namespace
