// The sound manager and its device.
#pragma once

#include <cstdint>

namespace platform {
struct Window;
}

struct SoundDevice {
  int32_t status = 0;
};

struct SoundSystem {
  SoundDevice* device = nullptr;
  int32_t status = 0;
};

extern SoundSystem* gSoundSystem;

// A new sound system; a non-zero status is a failed start.
SoundSystem* CreateSoundSystem(platform::Window* window, int32_t globalFocus);
void DestroySoundDevice(SoundDevice* device);
void PauseSoundOnDeactivate();
void ResumeSoundOnActivate();
