// Secondary sound buffers and the mixer that plays them. A buffer is a ring
// of 16-bit PCM in its own format (rate, one or two channels) with a play
// cursor that the mixer moves and that the writer reads to write behind it;
// volume and pan are in hundredths of a decibel as the engine uses them.
//
// The mixer sums every playing buffer into 44100 Hz 16-bit stereo: mono
// feeds both sides, other rates are resampled linearly, a buffer's reverb is
// added after its gain and pan, and the sum is clipped. What moves the play
// cursors is the mixer's clock:
//  - the audio device's callback, while a device is open (audio_device.h);
//  - the silent clock otherwise: the cursors advance with the engine clock
//    (platform::TimeGetTime, which tests can drive), nothing is heard;
//  - by hand: only MixSoundFrames and AdvanceSoundFrames move them (tests).
#pragma once

#include <cstdint>

namespace platform {

constexpr int32_t kMixRate = 44100;
constexpr int32_t kSoundVolumeMin = -10000;  // silence
constexpr int32_t kSoundPanLeft = -10000;
constexpr int32_t kSoundPanRight = 10000;

struct SoundBuffer;

struct SoundBufferFormat {
  int32_t channels = 2;      // 1 or 2
  int32_t sampleRate = kMixRate;
  uint32_t bytes = 0;        // ring size, whole frames
  bool globalFocus = false;  // sounds on while the window is inactive
};

// A buffer filled with silence, stopped, at volume 0 and centre pan, its
// play cursor at 0. Null for a format outside 1..2 channels, 1..192000 Hz,
// or a size that is not a whole number of frames (or above 64 MiB).
SoundBuffer* CreateSoundBuffer(const SoundBufferFormat& format);
void ReleaseSoundBuffer(SoundBuffer* buffer);

// The one or two parts of `bytes` at `offset` (wrapping at the ring's end)
// that the caller may write; false when the range does not fit the ring.
// The parts point into the ring itself.
bool LockSoundBuffer(SoundBuffer* buffer, uint32_t offset, uint32_t bytes, void** part1,
                     uint32_t* bytes1, void** part2, uint32_t* bytes2);
void UnlockSoundBuffer(SoundBuffer* buffer);

// Byte offset of the next frame the mixer plays.
uint32_t GetSoundBufferPlayCursor(SoundBuffer* buffer);
void PlaySoundBuffer(SoundBuffer* buffer, bool looping);
void StopSoundBuffer(SoundBuffer* buffer);  // keeps the cursor
bool IsSoundBufferPlaying(SoundBuffer* buffer);
// Volume -10000 (silent) .. 0; pan -10000 (right side silent) .. 10000
// (left side silent). Values outside are limited.
void SetSoundBufferVolume(SoundBuffer* buffer, int32_t volume);
int32_t GetSoundBufferVolume(SoundBuffer* buffer);
void SetSoundBufferPan(SoundBuffer* buffer, int32_t pan);
int32_t GetSoundBufferPan(SoundBuffer* buffer);
// Reverb preset 1..29; 0 makes the buffer dry again. False for other numbers.
bool SetSoundBufferReverb(SoundBuffer* buffer, int32_t preset);

// The mixer.
enum class SoundClock { kManual, kSilent, kDevice };
void SetSoundClock(SoundClock clock);
SoundClock GetSoundClock();
// Mixes `frames` stereo frames of every playing buffer into `out`
// (interleaved left, right) and moves their cursors.
void MixSoundFrames(int16_t* out, uint32_t frames);
// Moves the cursors as mixing would, without producing sound.
void AdvanceSoundFrames(uint64_t frames);
// Whether the window is active; buffers without global focus are silent
// while it is not (their cursors go on).
void SetSoundWindowActive(bool active);
// Buffers currently made.
uint32_t SoundBufferCount();

}  // namespace platform
