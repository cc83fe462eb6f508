// The sound manager's operations that the rest of the engine calls before
// the music, voice and effect channels are built. Each entry stays empty
// (it does nothing and answers 0) until InstallSoundEntryPoints fills it.
#pragma once

#include <cstdint>

struct SoundEntryPoints {
  // PlaySoundEffectOrVoice: a member on sound-effect channel 0..9 or, with
  // isVoice, voice channel 0..9; 1 when it opened.
  int32_t (*playSoundEffectOrVoice)(int32_t channel, const char* memberName, int32_t isVoice, int32_t volume,
                                    int32_t loopCount, int32_t fadeIn, uint32_t fadeTime, uint32_t startDelay,
                                    int32_t pan, int32_t reverbPreset) = nullptr;
  // Pauses (1) or resumes (0) every playing channel.
  void (*setAllSoundsPaused)(int32_t paused) = nullptr;

  // The voice synchronisation of the text: total length in PCM bytes of
  // the first voice of the backlog entry being filled, when its character
  // is not muted and it plays on a voice channel of the current bank; 0
  // otherwise. (The other voice operations are called directly.)
  int64_t (*voiceLengthBytes)() = nullptr;

  // Script sound effects.
  // 1 while a script sound effect that the script waits for plays or fades.
  int32_t (*pollSoundEffectChannels)() = nullptr;
  void (*stopWaitedSoundEffects)() = nullptr;  // stops and clears each waited-for effect
  void (*stopSoundEffectChannels)() = nullptr;  // the channels of slots 0..4
};

extern SoundEntryPoints gSoundEntryPoints;

// Fills the table with the sound manager's operations built so far.
void InstallSoundEntryPoints();
