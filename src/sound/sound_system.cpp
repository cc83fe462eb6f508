/*
 * Owns the sound output and its table of slots, and turns effect and voice channel numbers into
 * slot numbers. PlaySoundEffectOrVoice picks slot, folder and archive and passes them to
 * OpenSoundSlot; stopping goes through DeleteSoundSlot, which frees the channel. The table has no
 * lock, so opening, deleting and looking up slots belong on one thread, while the channels decode
 * on workers of their own.
 */
#include "sound/sound_system.h"

#include <new>

#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "platform/audio_device.h"
#include "platform/sound_buffer.h"
#include "sound/stream_channel.h"

SoundSystem* gSoundSystem = nullptr;

namespace {

bool ValidSlot(int32_t slot) { return slot >= 0 && slot < kSoundSlotCount; }

SoundDevice* CurrentDevice() { return gSoundSystem ? gSoundSystem->device : nullptr; }

}  // namespace

SoundSystem* CreateSoundSystem(platform::Window* window, int32_t globalFocus) {
  auto* system = new (std::nothrow) SoundSystem;
  if (!system) return nullptr;
  system->device = new (std::nothrow) SoundDevice;
  if (!system->device) {
    delete system;
    return nullptr;
  }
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
  // Channels go before the output: deleting one joins its worker, which may still be using a
  // buffer of that output.
  for (int32_t slot = 0; slot < kSoundSlotCount; ++slot) DeleteSoundSlot(device, slot);
  platform::ReleaseAudioOutput(device->directSound);
  device->directSound = nullptr;
}

const char* SoundArchiveFolder(bool voice) {
  // With an install type of 1, effects come from installDir but voices still from installSrc.
  const bool installed = voice ? gSettingsBlock.installType > 1 : gSettingsBlock.installType != 0;
  return installed ? gSettingsBlock.installDir : gSettingsBlock.installSrc;
}

int32_t OpenSoundSlot(SoundDevice* device, int32_t slot, const char* archiveName, const char* memberName,
                      int32_t volume, int32_t loopCount, int32_t fadeIn, uint32_t fadeTime, const char* folder,
                      uint32_t startDelay, int32_t pan, int32_t reverbPreset) {
  if (!device || !ValidSlot(slot)) return 0;
  // The old channel goes first, so a failed open leaves the slot empty and the former sound
  // stopped.
  DeleteSoundSlot(device, slot);
  auto* channel = new (std::nothrow) StreamChannel;
  if (!channel) return 0;
  CreateStreamChannel(channel, device->directSound, device->globalFocus, archiveName, memberName, volume, loopCount,
                      fadeIn, fadeTime, folder, startDelay, pan, reverbPreset);
  // Catches a missing member, lack of memory or a thread that did not start. If the worker fails
  // later, while opening the stream, the channel stays in its slot as failed and
  // IsSoundSlotPlaying answers 0.
  if (channel->state == kChannelFailed) {
    DeleteStreamChannel(channel);
    return 0;
  }
  device->channels[slot] = channel;
  return 1;
}

void DeleteSoundSlot(SoundDevice* device, int32_t slot) {
  if (!device || !ValidSlot(slot)) return;
  // Returns only after the channel's worker has ended, so the caller may be held for a moment.
  DeleteStreamChannel(device->channels[slot]);
  device->channels[slot] = nullptr;
}

StreamChannel* SoundSlotChannel(int32_t slot) {
  SoundDevice* device = CurrentDevice();
  return device && ValidSlot(slot) ? device->channels[slot] : nullptr;
}

void RampSoundSlotVolume(SoundDevice* device, int32_t slot, uint32_t durationMs, int32_t targetVolume) {
  if (!device || !ValidSlot(slot) || !device->channels[slot]) return;
  RampChannelVolume(device->channels[slot], durationMs, targetVolume);
}

int32_t IsSoundSlotPlaying(SoundDevice* device, int32_t slot) {
  if (!device || !ValidSlot(slot) || !device->channels[slot]) return 0;
  return IsChannelPlaying(device->channels[slot]) ? 1 : 0;
}

void SetAllSoundsPaused(int32_t paused) {
  SoundDevice* device = CurrentDevice();
  if (!device) return;
  for (StreamChannel* channel : device->channels)
    if (channel) SetChannelPaused(channel, paused);
}

void StopSoundEffectChannel(int32_t channel) {
  // This range is narrower than that of DeleteSoundSlot, where 12 would stop a voice.
  if (channel < 0 || channel >= kSoundEffectChannelCount) return;
  DeleteSoundSlot(CurrentDevice(), channel);
}

int32_t PlaySoundEffectOrVoice(int32_t channel, const char* memberName, int32_t isVoice, int32_t volume,
                               int32_t loopCount, int32_t fadeIn, uint32_t fadeTime, uint32_t startDelay, int32_t pan,
                               int32_t reverbPreset) {
  SoundDevice* device = CurrentDevice();
  // Each kind is checked against its own count, so effect channel 10 cannot reach the first voice
  // slot.
  if (!device || channel < 0 || channel >= (isVoice ? kVoiceChannelCount : kSoundEffectChannelCount)) return 0;
  // Voice channel 3, for example, is slot 13.
  const int32_t slot = isVoice ? kVoiceFirstSlot + channel : channel;
  DeleteSoundSlot(device, slot);
  const char* folder = SoundArchiveFolder(isVoice != 0);
  if (!isVoice)
    return OpenSoundSlot(device, slot, "se.arc", memberName, volume, loopCount, fadeIn, fadeTime, folder, startDelay,
                         pan, reverbPreset);
  // A member found in both archives is taken from "voice2.arc"; the other is tried only when this
  // open fails.
  if (OpenSoundSlot(device, slot, "voice2.arc", memberName, volume, loopCount, fadeIn, fadeTime, folder, startDelay,
                    pan, reverbPreset))
    return 1;
  return OpenSoundSlot(device, slot, "voice.arc", memberName, volume, loopCount, fadeIn, fadeTime, folder,
                       startDelay, pan, reverbPreset);
}

void OpenMixer() { platform::SetSoundWindowActive(WindowActive != 0); }

void PauseSoundOnDeactivate() { SetAllSoundsPaused(1); }
void ResumeSoundOnActivate() { SetAllSoundsPaused(0); }
