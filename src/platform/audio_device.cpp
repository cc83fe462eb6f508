/*
 * Runs the mixer from one SDL device shared by the whole process. Opening it hands the mixer's
 * clock to the device; a failure or a close puts it back on the silent clock. An AudioOutput
 * records in `audible` whether its release has to close the device.
 */
#include "platform/audio_device.h"

#include <SDL.h>

#include <cstdint>
#include <cstdio>

#include "platform/sound_buffer.h"

namespace platform {
namespace {

SDL_AudioDeviceID gAudioDevice = 0;

void MixCallback(void*, Uint8* stream, int len) {
  // A stereo 16-bit frame takes 4 bytes, so a request for 4096 bytes mixes 1024 frames.
  MixSoundFrames(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(len) / 4);
}

}  // namespace

bool OpenAudioDevice() {
  if (gAudioDevice != 0) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "brevalon: no audio output (%s); sound runs silent\n", SDL_GetError());
    SetSoundClock(SoundClock::kSilent);
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = kMixRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = MixCallback;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the hardware takes.
  gAudioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (gAudioDevice == 0) {
    std::fprintf(stderr, "brevalon: no audio output (%s); sound runs silent\n", SDL_GetError());
    // Balances the init above; the id is still 0, so a later call tries again.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SetSoundClock(SoundClock::kSilent);
    return false;
  }
  // SDL opens a device paused, so the clock is switched before the first callback can run.
  SetSoundClock(SoundClock::kDevice);
  SDL_PauseAudioDevice(gAudioDevice, 0);
  return true;
}

void CloseAudioDevice() {
  if (gAudioDevice == 0) return;
  SDL_CloseAudioDevice(gAudioDevice);  // waits for a running callback
  gAudioDevice = 0;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  SetSoundClock(SoundClock::kSilent);
}

bool AudioDeviceOpen() { return gAudioDevice != 0; }

AudioOutput* CreateAudioOutput(bool openDevice) {
  auto* output = new AudioOutput;
  output->audible = openDevice && OpenAudioDevice();
  if (!openDevice) SetSoundClock(SoundClock::kSilent);
  return output;
}

void ReleaseAudioOutput(AudioOutput* output) {
  if (!output) return;
  if (output->audible) CloseAudioDevice();
  delete output;
}

}  // namespace platform
