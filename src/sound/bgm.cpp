/*
 * Plays music on two tracks, each owning a pair of neighbouring sound slots. The track's bit in
 * bgmToggle says which slot of the pair is current; PlayBgm deals with the old slot, flips the bit
 * and opens the new piece in the other one. Stopping, fading and position queries go through
 * CurrentBgmSlot and so reach the current slot alone.
 */
#include "sound/bgm.h"

#include <cstdio>
#include <cstring>

#include "sound/sound_system.h"
#include "sound/stream_channel.h"

BgmState gBgmState;

namespace {

bool ValidTrack(int32_t track) { return track >= 0 && track < kBgmTrackCount; }

SoundDevice* Device() { return gSoundSystem ? gSoundSystem->device : nullptr; }

// Track 1 plays the ".sub" twin: the name with its last four characters
// (normally ".ogg") replaced; a shorter name is replaced whole.
void TrackMemberName(const char* memberName, int32_t track, char* out, size_t size) {
  // A null name becomes an empty one, which on track 1 turns into plain ".sub". A name such as
  // "theme.ogg" becomes "theme.sub".
  std::snprintf(out, size, "%s", memberName ? memberName : "");
  if (track != 1) return;
  size_t length = std::strlen(out);
  length = length > 4 ? length - 4 : 0;
  std::snprintf(out + length, size - length, ".sub");
}

}  // namespace

int32_t CurrentBgmSlot(int32_t track) {
  if (!gSoundSystem || !ValidTrack(track)) return -1;
  // Track 1 with its toggle set gives kBgmFirstSlot + 3.
  return kBgmFirstSlot + 2 * track + (gSoundSystem->bgmToggle[track] & 1);
}

int32_t PlayBgm(const char* memberName, int32_t track, int32_t volume, int32_t crossFade, uint32_t fadeTime,
                int32_t loopCount, uint32_t startDelay) {
  SoundDevice* device = Device();
  if (!device || !ValidTrack(track)) return 0;
  char name[260];
  TrackMemberName(memberName, track, name, sizeof name);
  const char* folder = SoundArchiveFolder(false);
  const int32_t oldSlot = CurrentBgmSlot(track);
  StreamChannel* old = device->channels[oldSlot];
  // A cross-fade of no time cuts the old music: left playing in the other
  // slot it would be out of reach of every stop.
  if (!crossFade || fadeTime == 0) DeleteSoundSlot(device, oldSlot);
  else if (old) StartChannelFadeOut(old, fadeTime);
  // Flipped before the new piece is opened, so the new slot is current even when opening fails.
  gSoundSystem->bgmToggle[track] ^= 1;
  const int32_t slot = CurrentBgmSlot(track);
  // The start delay applies only without a cross-fade; here 0 is passed in its place.
  if (crossFade)
    return OpenSoundSlot(device, slot, "bgm.arc", name, volume, loopCount, fadeTime != 0 ? 1 : 0, fadeTime, folder,
                         0, 0, 0);
  return OpenSoundSlot(device, slot, "bgm.arc", name, volume, loopCount, 0, 0, folder, startDelay, 0, 0);
}

void StopBgm(int32_t track) {
  if (ValidTrack(track)) DeleteSoundSlot(Device(), CurrentBgmSlot(track));
}

void FadeOutBgm(int32_t track, uint32_t fadeTime) {
  if (StreamChannel* channel = SoundSlotChannel(CurrentBgmSlot(track))) StartChannelFadeOut(channel, fadeTime);
}

void RampBgmVolume(uint32_t durationMs, int32_t track, int32_t targetVolume) {
  if (!ValidTrack(track)) return;
  // Covers both slots, so a piece still fading out follows the new volume too.
  for (int32_t slot : {kBgmFirstSlot + 2 * track, kBgmFirstSlot + 2 * track + 1})
    RampSoundSlotVolume(Device(), slot, durationMs, targetVolume);
}

double GetBgmPlayedSeconds() {
  StreamChannel* channel = SoundSlotChannel(CurrentBgmSlot(0));
  return channel ? GetChannelPlayedSeconds(channel) : 0.0;
}

int32_t IsBgmPlaying() { return IsSoundSlotPlaying(Device(), CurrentBgmSlot(0)); }
