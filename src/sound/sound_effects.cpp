/*
 * Keeps the waits the script holds on its five effects. Polling clears a wait once its sound or
 * fade is over, and stopping goes through StopSoundEffectChannel; a record's index is also its
 * sound slot number.
 */
#include "sound/sound_effects.h"

#include "sound/sound_system.h"
#include "sound/stream_channel.h"

SoundEffectRecord gSoundEffectRecords[5];

static_assert(sizeof gSoundEffectRecords / sizeof gSoundEffectRecords[0] == kScriptSoundEffectCount);

void ResetSoundEffectRecords() {
  for (SoundEffectRecord& r : gSoundEffectRecords) r = SoundEffectRecord{};
}

int32_t PollSoundEffectChannels() {
  SoundDevice* device = gSoundSystem ? gSoundSystem->device : nullptr;
  int32_t waiting = 0;
  for (int32_t slot = 0; slot < kScriptSoundEffectCount; ++slot) {
    SoundEffectRecord& r = gSoundEffectRecords[slot];
    if (r.waitEnd) {
      if (IsSoundSlotPlaying(device, slot)) {
        waiting = 1;
      } else {
        // Clearing looping as well keeps RestartSavedSoundEffects from starting this effect again.
        r.looping = 0;
        r.waitEnd = 0;
      }
    }
    // A slot without a playing channel, or with its fade at 0, ends the fade wait even if the
    // sound goes on.
    if (r.waitFade) {
      StreamChannel* channel = SoundSlotChannel(slot);
      if (channel && IsChannelPlaying(channel) && channel->fade != 0) waiting = 1;
      else r.waitFade = 0;
    }
  }
  return waiting;
}

void StopSoundEffectChannels() {
  for (int32_t slot = 0; slot < kScriptSoundEffectCount; ++slot) StopSoundEffectChannel(slot);
}

void StopWaitedSoundEffects() {
  for (int32_t slot = 0; slot < kScriptSoundEffectCount; ++slot) {
    SoundEffectRecord& r = gSoundEffectRecords[slot];
    if (!r.waitEnd && !r.waitFade) continue;
    StopSoundEffectChannel(slot);
    r.waitEnd = r.waitFade = 0;
  }
}
