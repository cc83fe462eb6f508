#include "sound/sound_system.h"

#include "platform/audio_device.h"
#include "sound/stream_channel.h"

SoundSystem* gSoundSystem = nullptr;

SoundSystem* CreateSoundSystem(platform::Window* window, int32_t globalFocus) {
  auto* system = new SoundSystem;
  system->device = new SoundDevice;
  CreateSoundDevice(system->device, window, globalFocus);
  system->status = system->device->status;
  return system;
}

void DestroySoundSystem(SoundSystem* system) {
  if (!system) return;
  DestroySoundDevice(system->device);
  delete system->device;
  delete system;
}

void CreateSoundDevice(SoundDevice* device, platform::Window*, int32_t globalFocus) {
  *device = SoundDevice{};
  device->globalFocus = globalFocus;
  device->directSound = platform::CreateAudioOutput(true);
}

void DestroySoundDevice(SoundDevice* device) {
  if (!device) return;
  for (StreamChannel*& channel : device->channels) {
    DeleteStreamChannel(channel);
    channel = nullptr;
  }
  platform::ReleaseAudioOutput(device->directSound);
  device->directSound = nullptr;
}

void PauseSoundOnDeactivate() {}
void ResumeSoundOnActivate() {}
