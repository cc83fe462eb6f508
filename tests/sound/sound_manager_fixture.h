// A sound system on the silent clock over an installation folder whose
// sound archives the test fills, with the engine clock held still so that
// no channel moves on by itself.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/settings_block.h"
#include "platform/sound_buffer.h"
#include "sound/sound_system.h"
#include "sound/stream_channel.h"
#include "tests/sound/ogg_fixture.h"
#include "tests/support/test_support.h"

namespace sound_testing {

class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::snprintf(gSettingsBlock.installDir, sizeof gSettingsBlock.installDir, "%s", dir_.path().c_str());
    std::snprintf(gSettingsBlock.installSrc, sizeof gSettingsBlock.installSrc, "%s", src_.path().c_str());
    gSettingsBlock.installType = 2;
    gSoundSystem = CreateSoundSystem(nullptr, 0);
  }
  void TearDown() override {
    DestroySoundSystem(gSoundSystem);
    gSoundSystem = nullptr;
  }
  // Writes an archive of short tones under these member names into the
  // installation folder (or the source folder).
  void WriteSounds(const std::string& archive, const std::vector<std::string>& members, bool source = false) {
    std::vector<ArchiveInputMember> input;
    for (const std::string& m : members) {
      // Each member a size of its own, so that a channel's member tells
      // which file it opened.
      std::string data = Ogg(frames_ += 97);
      while (names_.count(data.size())) data = Ogg(frames_ += 97);
      names_[data.size()] = archive + ":" + m;
      input.push_back({m, data});
    }
    testing_support::WriteFile((source ? src_ : dir_).File(archive), Archive(input));
  }
  // "archive:member" of the slot's channel, "" for an empty slot.
  std::string Opened(int32_t slot) {
    StreamChannel* ch = gSoundSystem->device->channels[slot];
    if (!ch) return "";
    auto it = names_.find(ch->member.size);
    return it == names_.end() ? "?" : it->second;
  }
  StreamChannel* Slot(int32_t slot) { return gSoundSystem->device->channels[slot]; }
  int32_t Occupied() {
    int32_t n = 0;
    for (StreamChannel* ch : gSoundSystem->device->channels) n += ch ? 1 : 0;
    return n;
  }

  testing_support::ScopedEnv driver_{"SDL_AUDIODRIVER", "no-such-driver"};
  testing_support::ManualClock clock_;
  testing_support::TempDir dir_, src_;
  std::map<size_t, std::string> names_;
  size_t frames_ = 4410;
};

}  // namespace sound_testing
