/*
 * Maps a bank, lane and kind to a stream channel and applies fades, volume, mute and pan there.
 * gVoicePlayStates tells whose voice a lane carries and how it is panned, and gVoiceBankState
 * picks the bank. FadeOutVoiceAndSwitchBank belongs before the start of the next voice, since it
 * fades the current bank and then flips to the other. UpdateVoicePan and StopEndedLipSync look at
 * the current bank alone, while mute and volume changes reach both banks.
 */
#include "sound/voices.h"

#include <cstdio>
#include <strings.h>
#include <cstring>

#include "core/game_tables.h"
#include "core/settings_block.h"
#include "scene/layer_records.h"
#include "screens/backlog_ring.h"
#include "sound/stream_channel.h"
#include "sound/voice_pan.h"

VoicePlayState gVoicePlayStates[kVoiceLaneCount];
VoiceBankState gVoiceBankState;

namespace {

// Channel of lane l, kind k in bank b, looked up at 4b + 2l + k.
constexpr int32_t kVoiceChannelTable[2 * kVoiceBankChannels] = {0, 2, 1, 3, 4, 6, 5, 7};
// Must agree with kVoiceChannelTable: channels 0, 1, 4 and 5 are kind 0, channels 2, 3, 6 and 7
// are kind 1. The system voice counts as kind 0, so it takes a character's own volume.
constexpr int32_t kVoiceChannelKinds[kSystemVoiceChannel + 1] = {0, 0, 1, 1, 0, 0, 1, 1, 0};

StreamChannel* VoiceChannel(int32_t channel) { return SoundSlotChannel(kVoiceFirstSlot + channel); }

bool VoiceChannelSounds(int32_t channel) {
  StreamChannel* ch = VoiceChannel(channel);
  return ch && IsChannelPlaying(ch);
}

void FadeOutVoiceChannel(int32_t channel, uint32_t ms) {
  if (StreamChannel* ch = VoiceChannel(channel)) StartChannelFadeOut(ch, ms);
}

// Keeps the settings index within entries 5..23: both -1 and 25 become 18, the entry shared by
// unlisted characters.
int32_t BoundedCharacter(int32_t character) {
  return character >= 0 && character <= kOtherCharacter ? character : kOtherCharacter;
}

// The kind-0 channels of both banks that carry a voice of `character`, and
// the system voice when its clip is that character's.
template <typename Apply>
void ForCharacterVoices(int32_t character, Apply apply) {
  for (int32_t lane = 0; lane < kVoiceLaneCount; ++lane) {
    if (gVoicePlayStates[lane].character != character) continue;
    // The lane record does not say which bank its voice went to, so both banks' channels are
    // visited.
    for (int32_t bank = 0; bank < 2; ++bank) apply(VoiceChannelFor(bank, lane, 0));
  }
  if (gVoiceBankState.systemVoiceCharacter == character) apply(kSystemVoiceChannel);
}

}  // namespace

int32_t VoiceChannelFor(int32_t bank, int32_t lane, int32_t kind) {
  // The masks keep the index within 0..7. Bank 1, lane 0, kind 1 looks up entry 4 + 0 + 1 = 5,
  // which is channel 6.
  return kVoiceChannelTable[kVoiceBankChannels * (bank & 1) + 2 * (lane & 1) + (kind & 1)];
}

int32_t VoiceChannelKind(int32_t channel) {
  return channel >= 0 && channel <= kSystemVoiceChannel ? kVoiceChannelKinds[channel] : -1;
}

void FadeOutVoiceAndSwitchBank(int32_t lane) {
  // The old bank is read once, before the switch, so that the fades reach the voices that are
  // sounding now.
  const int32_t bank = gVoiceBankState.currentBank & 1;
  for (int32_t l = 0; l < kVoiceLaneCount; ++l) {
    if (lane != -1 && lane != l) continue;
    for (int32_t kind = 0; kind < 2; ++kind) FadeOutVoiceChannel(VoiceChannelFor(bank, l, kind), kVoiceFadeMs);
  }
  FadeOutVoiceChannel(kSystemVoiceChannel, kVoiceFadeMs);
  // The bank flips even when a single lane was faded, so a voice left playing in the other lane no
  // longer counts for IsVoiceBankPlaying.
  gVoiceBankState.currentBank = bank ^ 1;
}

int32_t IsVoiceBankPlaying() {
  const int32_t first = kVoiceBankChannels * (gVoiceBankState.currentBank & 1);
  for (int32_t channel = first; channel < first + kVoiceBankChannels; ++channel)
    if (VoiceChannelSounds(channel)) return 1;
  return 0;
}

void FadeOutSystemVoice(int32_t ms) {
  // The test for a positive time also keeps a negative value from turning into a huge unsigned
  // fade length.
  if (ms > 0 && VoiceChannelSounds(kSystemVoiceChannel)) FadeOutVoiceChannel(kSystemVoiceChannel, ms);
}

int32_t GetVoiceVolume(int32_t channel, int32_t character) {
  const int32_t kind = VoiceChannelKind(channel);
  if (kind < 0) return 0;
  if (kind == 1) return gSettingsBlock.volume[kMinorVoiceEntry];
  return gSettingsBlock.volume[kCharacterVoiceEntry + BoundedCharacter(character)];
}

int32_t IsVoiceMuted(int32_t kind, int32_t character) {
  if (kind == 0) return gSettingsBlock.mute[kCharacterVoiceEntry + BoundedCharacter(character)];
  if (kind == 1) return gSettingsBlock.mute[kMinorVoiceEntry];
  return 0;
}

int32_t FindCharacterIndex(const char* fileName) {
  if (!fileName) return kOtherCharacter;
  // The first match wins, ignoring case, so the order of the table decides between prefixes that
  // begin alike. Each character's prefix list ends with a null pointer.
  for (int32_t i = 0; i < kVoiceCharacterCount; ++i)
    for (const char* const* prefix = VoicePrefixTable[i]; *prefix; ++prefix)
      if (strncasecmp(fileName, *prefix, std::strlen(*prefix)) == 0) return i;
  return kOtherCharacter;
}

void SetCharacterVoiceMute(int32_t group, int32_t value) {
  for (int32_t i = 0; i < kVoiceCharacterCount; ++i) {
    // Only groups 0 and 1 filter by class; for another group the test is skipped and every listed
    // character is set.
    if ((group == 0 || group == 1) && CharacterClassTable[i] != group) continue;
    gSettingsBlock.mute[kCharacterVoiceEntry + i] = value;
    if (value) ForCharacterVoices(i, [](int32_t channel) { FadeOutVoiceChannel(channel, kVoiceFadeMs); });
  }
  if (group == 2) gSettingsBlock.mute[kCharacterVoiceEntry + kOtherCharacter] = value;
}

void SetAllVoiceVolumes(int32_t volume) {
  for (int32_t i = 0; i <= kOtherCharacter; ++i) gSettingsBlock.volume[kCharacterVoiceEntry + i] = volume;
  for (int32_t i = 0; i < kVoiceCharacterCount; ++i)
    ForCharacterVoices(i, [volume](int32_t channel) {
      // A ramp of length 0 carries the new volume to channels that are already open.
      if (StreamChannel* ch = VoiceChannel(channel)) RampChannelVolume(ch, 0, volume);
    });
}

void UpdateVoicePan() {
  const int32_t bank = gVoiceBankState.currentBank & 1;
  for (int32_t lane = 0; lane < kVoiceLaneCount; ++lane) {
    StreamChannel* sounding[2] = {};
    for (int32_t kind = 0; kind < 2; ++kind) {
      StreamChannel* ch = VoiceChannel(VoiceChannelFor(bank, lane, kind));
      if (ch && IsChannelPlaying(ch)) sounding[kind] = ch;
    }
    if (!sounding[0] && !sounding[1]) continue;
    const VoicePlayState& v = gVoicePlayStates[lane];
    int32_t pan = 0;
    // Order of precedence: panning switched off, then a matched layer, then a fixed setting. A
    // setting of -40 gives -400; automatic pan without a matched layer stays at 0.
    if (gSettingsBlock.disablePan) {
      pan = 0;
    } else if (v.panFound) {
      pan = GetLayerPan(v.panLayer, v.panOffset);
    } else if (v.panSetting != kAutomaticPan) {
      pan = v.panSetting * 10;
    }
    for (StreamChannel* ch : sounding)
      if (ch) SetChannelPan(ch, pan);
  }
}

void StopEndedLipSync() {
  for (const VoicePlayState& v : gVoicePlayStates) {
    // The test covers the whole current bank, so a mouth keeps moving until both lanes are silent.
    if (!v.started || !v.lipActive || IsVoiceBankPlaying()) continue;
    // The layer and track index the animation arrays below, so values out of range are skipped.
    if (v.lipLayer < 0 || v.lipLayer >= kLayerCount || v.lipTrack < 0 || v.lipTrack >= kAnimationTrackCount) continue;
    layerAnimations[v.lipLayer].states[v.lipTrack].stopRequest = 1;
  }
}

int32_t PlaySystemVoice(int32_t character, int32_t clipNumber) {
  if (character < 0 || character >= kSystemVoiceCount) return 0;
  char name[32];
  // Clip 3 gives the character's prefix followed by SA_03.ogg.
  std::snprintf(name, sizeof name, "%sSA_%02d.ogg", SystemVoicePrefixTable[character], clipNumber);
  const int32_t volume = gSettingsBlock.volume[kCharacterVoiceEntry + character];
  const int32_t opened = PlaySoundEffectOrVoice(kSystemVoiceChannel, name, 1, volume, 0, 0, 0, 0, 0, 0);
  // Recorded whether or not the clip opened; ForCharacterVoices uses it to find the system
  // channel.
  gVoiceBankState.systemVoiceCharacter = character;
  return opened;
}

int64_t VoiceLengthBytes() {
  const BacklogEntry& e = PendingBacklogEntry();
  if (!e.voicePresent) return 0;
  const int32_t kind = e.voiceMinor ? 1 : 0;
  if (IsVoiceMuted(kind, FindCharacterIndex(e.voiceFile))) return 0;
  StreamChannel* channel = VoiceChannel(VoiceChannelFor(gVoiceBankState.currentBank, 0, kind));
  return channel ? static_cast<int64_t>(GetChannelTotalBytes(channel)) : 0;
}

void ResetVoices() {
  for (VoicePlayState& v : gVoicePlayStates) v = VoicePlayState{};
  // Only the records are cleared; no channel is stopped. Bank 0 becomes current, and a zeroed
  // panSetting means a fixed pan of 0, not kAutomaticPan.
  gVoiceBankState = VoiceBankState{};
}
