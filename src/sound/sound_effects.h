// The script's five sound effects: one record per sound slot 0..4, saved
// with a game, and the waits the script holds on them.
#pragma once

#include <cstdint>

struct SoundEffectRecord {
  int32_t active;        // 1 while the record holds an effect
  int32_t startDelay;    // ms
  int32_t looping;       // 1 for an endless loop
  int32_t waitEnd;       // 1 while the script waits for the effect to end
  int32_t waitFade;      // 1 while the script waits for its fade to end
  int32_t volumeStep;    // 0..10 tenths of the effect volume setting
  int32_t pan;           // -1000..1000
  int32_t reverbPreset;  // 0 none, 1..29
  char memberName[20];
};
extern SoundEffectRecord gSoundEffectRecords[5];

void ResetSoundEffectRecords();

// 1 while an effect that the script waits for still sounds (or still
// fades, for a fade wait); waits whose effect is over are cleared.
int32_t PollSoundEffectChannels();
// Deletes the channels of slots 0..4; the records stay as they are.
void StopSoundEffectChannels();
// Stops each effect the script waits for and clears its waits.
void StopWaitedSoundEffects();
