// The audio device: SDL's audio output at 44100 Hz, 16-bit stereo, whose
// callback runs the mixer of sound_buffer.h. Without a device (none
// present, or SDL cannot open one) the mixer runs on its silent clock, so
// that the buffers still play through in time and everything waiting for a
// sound to end goes on; that is not an error.
#pragma once

namespace platform {

// Opens the device and hands the mixer's clock to it; false when no device
// could be opened (the mixer then runs on the silent clock).
bool OpenAudioDevice();
// Closes the device; the mixer goes back to the silent clock.
void CloseAudioDevice();
bool AudioDeviceOpen();

// The output object the sound device holds: made with the device opened
// (or, when `openDevice` is false or no device opens, on the silent clock),
// released with it. Never null.
struct AudioOutput {
  bool audible = false;  // a device is open
};
AudioOutput* CreateAudioOutput(bool openDevice);
void ReleaseAudioOutput(AudioOutput* output);

}  // namespace platform
