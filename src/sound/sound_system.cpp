#include "sound/sound_system.h"

// No sound device yet: the system starts silent and always succeeds.
SoundSystem* gSoundSystem = nullptr;

SoundSystem* CreateSoundSystem(platform::Window*, int32_t) {
  auto* system = new SoundSystem;
  system->device = new SoundDevice;
  return system;
}

void DestroySoundDevice(SoundDevice*) {}
void PauseSoundOnDeactivate() {}
void ResumeSoundOnActivate() {}
