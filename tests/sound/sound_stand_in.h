// A sound system without an output for the tests of other subsystems: the
// test puts bare channels into slots, and a channel without a worker counts
// as opening, so it "plays" until the test takes it away. Voice fades show
// on the channels' fields.
#pragma once

#include <cstdint>

#include "sound/sound_system.h"
#include "sound/stream_channel.h"
#include "sound/voices.h"

namespace sound_testing {

class SoundStandIn {
 public:
  SoundStandIn() {
    system_.device = &device_;
    gSoundSystem = &system_;
  }
  ~SoundStandIn() {
    for (StreamChannel*& ch : device_.channels) {
      DeleteStreamChannel(ch);
      ch = nullptr;
    }
    if (gSoundSystem == &system_) gSoundSystem = nullptr;
  }
  SoundStandIn(const SoundStandIn&) = delete;
  SoundStandIn& operator=(const SoundStandIn&) = delete;

  // A voice sounds on voice channel n, or no longer does.
  void PlayVoice(int32_t channel) {
    StopVoice(channel);
    device_.channels[kVoiceFirstSlot + channel] = new StreamChannel;
  }
  void StopVoice(int32_t channel) {
    DeleteStreamChannel(device_.channels[kVoiceFirstSlot + channel]);
    device_.channels[kVoiceFirstSlot + channel] = nullptr;
  }
  // A voice on the current bank's first channel.
  void PlayCurrentVoice() { PlayVoice(kVoiceBankChannels * gVoiceBankState.currentBank); }
  void StopAllVoices() {
    for (int32_t c = 0; c < kVoiceChannelCount; ++c) StopVoice(c);
  }
  bool VoiceFading(int32_t channel) const {
    const StreamChannel* ch = device_.channels[kVoiceFirstSlot + channel];
    return ch && ch->fade == -1 && ch->fadeTime == kVoiceFadeMs;
  }
  // Voices on all four channels of both banks.
  void PlayBothBanks() {
    for (int32_t c = 0; c < 2 * kVoiceBankChannels; ++c) PlayVoice(c);
  }
  // How many banks have all four voices fading: after PlayBothBanks, the
  // number of times the voices were faded out with their bank switched.
  int32_t FadedBanks() const {
    int32_t banks = 0;
    for (int32_t b = 0; b < 2; ++b) {
      bool all = true;
      for (int32_t c = 0; c < kVoiceBankChannels; ++c) all = all && VoiceFading(kVoiceBankChannels * b + c);
      banks += all ? 1 : 0;
    }
    return banks;
  }

 private:
  SoundDevice device_;
  SoundSystem system_;
};

}  // namespace sound_testing
