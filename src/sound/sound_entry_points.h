// The sound manager's operations that the rest of the engine calls before
// the music, voice and effect channels are built. Each entry stays empty
// (it does nothing and answers 0) until InstallSoundEntryPoints fills it.
#pragma once

#include <cstdint>

struct SoundEntryPoints {
  // Plays a member of the sound archives on a sound slot at a volume.
  void (*playSoundEffectOrVoice)(const char* file, int32_t slot, int32_t volume) = nullptr;
  // Pauses (1) or resumes (0) every playing channel.
  void (*setAllSoundsPaused)(int32_t paused) = nullptr;

  // Voices. Lane -1 fades out the whole current bank, 0 or 1 that lane;
  // the other bank becomes current.
  void (*fadeOutVoiceAndSwitchBank)(int32_t lane) = nullptr;
  int32_t (*isVoiceBankPlaying)() = nullptr;
  void (*stopEndedLipSync)() = nullptr;
  // Fades the system-voice channel (sound slot 18) out when it sounds and
  // is not already fading.
  void (*fadeOutSystemVoice)(int32_t ms) = nullptr;
  // Total length in PCM bytes of the first voice of the backlog entry being
  // filled, when its character is not muted and it plays on a voice channel
  // of the current bank; 0 otherwise.
  int64_t (*voiceLengthBytes)() = nullptr;
  // The pan of the voices follows the layers that speak (each tick of the
  // layer moves).
  void (*updateVoicePan)() = nullptr;

  // Script sound effects.
  // 1 while a script sound effect that the script waits for plays or fades.
  int32_t (*pollSoundEffectChannels)() = nullptr;
  void (*stopWaitedSoundEffects)() = nullptr;  // stops and clears each waited-for effect
  void (*stopScriptSoundEffects)() = nullptr;
};

extern SoundEntryPoints gSoundEntryPoints;

// Fills the table with the sound manager's operations (none yet).
void InstallSoundEntryPoints();
