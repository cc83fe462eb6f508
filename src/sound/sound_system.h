// The sound manager and its device: one audio output with a table of 128
// numbered sound slots, each holding at most one streaming channel.
#pragma once

#include <cstdint>

namespace platform {
struct AudioOutput;
struct Window;
}  // namespace platform

struct StreamChannel;

constexpr int32_t kSoundSlotCount = 128;

struct SoundDevice {
  int32_t status = 0;       // 0 ok; -1..-4 the output could not be set up
  int32_t globalFocus = 0;  // 1: channels sound on while the window is inactive
  platform::AudioOutput* directSound = nullptr;  // null after a failed start-up
  StreamChannel* channels[kSoundSlotCount] = {};  // owned; null = empty slot
};

struct SoundSystem {
  int32_t status = 0;         // the device's status
  int32_t bgmToggle[2] = {};  // per BGM track: which of its two slots is current
  SoundDevice* device = nullptr;
};

extern SoundSystem* gSoundSystem;

// A new sound system on its own device; a non-zero status is a failed start.
// Without an audio device the output runs silent, which is not a failure.
SoundSystem* CreateSoundSystem(platform::Window* window, int32_t globalFocus);
void DestroySoundSystem(SoundSystem* system);
void CreateSoundDevice(SoundDevice* device, platform::Window* window, int32_t globalFocus);
// Stops and frees every slot's channel and releases the output.
void DestroySoundDevice(SoundDevice* device);
void PauseSoundOnDeactivate();
void ResumeSoundOnActivate();
