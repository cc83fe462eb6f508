/*
 * Mixes 16-bit sound buffers in software and keeps their play cursors moving. Buffers register
 * with one shared mixer, whose mutex guards their playback state. Cursors move in one of two ways:
 * the frame calls, MixSoundFrames and AdvanceSoundFrames, push them on by a number of output
 * frames, or, under the silent clock, calls that depend on the cursor first catch up with the time
 * elapsed. Both ways use the same fixed-point step, so a buffer's own sample rate is respected
 * with or without audible output.
 */
#include "platform/sound_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/clock.h"
#include "platform/reverb.h"

namespace platform {

// The format fields, the sample block and the step are set at creation and stay fixed afterwards,
// so the block's size and the frame count always agree.
struct SoundBuffer {
  int32_t channels = 2;
  int32_t sampleRate = kMixRate;
  uint32_t bytes = 0;
  uint32_t frames = 0;
  bool globalFocus = false;
  std::unique_ptr<int16_t[]> data;
  // The fields below are the mixer's, read and written under its lock.
  int32_t volume = 0;
  int32_t pan = 0;
  bool playing = false;
  bool looping = false;
  uint64_t position = 0;  // frames, 32.32 fixed point
  uint64_t step = 0;      // source frames per output frame, 32.32
  std::unique_ptr<ReverbState> reverb;
};

namespace {

constexpr uint32_t kMaxBufferBytes = 64u << 20;
constexpr int32_t kMaxRate = 192000;

// Functions ending in Locked expect the caller to hold the lock. The mutex is not recursive, so
// they must not call the public functions, which take it themselves. The buffer pointers are not
// owned here; ReleaseSoundBuffer removes and deletes them.
struct Mixer {
  std::mutex lock;
  std::vector<SoundBuffer*> buffers;
  SoundClock clock = SoundClock::kSilent;
  bool timeSet = false;
  uint32_t lastTime = 0;
  uint64_t remainder = 0;  // sub-frame part of the silent clock, in 1/1000 frames
  bool windowActive = true;
  std::vector<float> mix, scratch;
};

Mixer& TheMixer() {
  static Mixer mixer;
  return mixer;
}

// Turns hundredths of a decibel into a linear factor: -2000 gives 10^-1 = 0.1. The minimum gives
// exactly zero, which lets the mixer skip rendering.
float Level(int32_t hundredthsDb) {
  return hundredthsDb <= kSoundVolumeMin ? 0.0f
                                         : std::pow(10.0f, static_cast<float>(hundredthsDb) / 2000.0f);
}

// Moves the cursor without producing sound. The remainder covers several laps at once: a looping
// buffer of 100 frames at frame 90, advanced by 250 at step one, lands on 340 % 100 = 40. A buffer
// that is not looping rewinds and stops.
void AdvanceLocked(SoundBuffer* b, uint64_t frames) {
  if (!b->playing || frames == 0) return;
  const uint64_t end = static_cast<uint64_t>(b->frames) << 32;
  // Bounded so that the sum cannot overflow (a few hours of output).
  frames = std::min<uint64_t>(frames, 1ull << 29);
  const uint64_t total = b->position + frames * b->step;
  if (total < end) {
    b->position = total;
  } else if (b->looping) {
    b->position = total % end;
  } else {
    b->position = 0;
    b->playing = false;
  }
}

void SyncSilentClockLocked(Mixer& m) {
  if (m.clock != SoundClock::kSilent) return;
  const uint32_t now = TimeGetTime();
  if (!m.timeSet) {
    m.timeSet = true;
    m.lastTime = now;
    m.remainder = 0;
    return;
  }
  // The unsigned difference survives the timer's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
  const uint32_t ms = now - m.lastTime;
  m.lastTime = now;
  if (ms >= 0x80000000u) return;  // the clock went back: nothing elapsed
  // Carrying the remainder keeps frequent short polls from losing time. At a mix rate of 44100,
  // for instance, 1 ms is 44100 units: 44 frames now and 100 units kept for the next call.
  const uint64_t units = static_cast<uint64_t>(ms) * kMixRate + m.remainder;
  m.remainder = units % 1000;
  for (SoundBuffer* b : m.buffers) AdvanceLocked(b, units / 1000);
}

// Sums `frames` output frames of one buffer into `out`, moving its cursor.
void RenderLocked(SoundBuffer* b, float* out, uint32_t frames, float gl, float gr) {
  const uint64_t end = static_cast<uint64_t>(b->frames) << 32;
  const int16_t* d = b->data.get();
  const uint32_t last = b->frames - 1;
  uint32_t done = 0;
  while (done < frames && b->playing) {
    // Output frames until the cursor reaches the end, rounded up: with 3 source frames left and a
    // step of 2 that is (3 + 2 - 1) / 2 = 2. Each pass stops there, so the inner loops need no end
    // check.
    const uint64_t left = (end - b->position + b->step - 1) / b->step;
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(left, frames - done));
    float* o = out + 2 * done;
    uint64_t pos = b->position;
    // At this step the cursor's fraction stays zero, so samples can be used without interpolation.
    if (b->step == (1ull << 32)) {
      const uint32_t i0 = static_cast<uint32_t>(pos >> 32);
      if (b->channels == 2) {
        const int16_t* s = d + 2 * i0;
        for (uint32_t i = 0; i < n; ++i) {
          o[2 * i] += gl * s[2 * i];
          o[2 * i + 1] += gr * s[2 * i + 1];
        }
      } else {
        const int16_t* s = d + i0;
        for (uint32_t i = 0; i < n; ++i) {
          o[2 * i] += gl * s[i];
          o[2 * i + 1] += gr * s[i];
        }
      }
    } else {
      // Linear interpolation between a frame and the next (the ring's first
      // after its last).
      for (uint32_t i = 0; i < n; ++i) {
        const uint32_t i0 = static_cast<uint32_t>(pos >> 32);
        const uint32_t i1 = i0 == last ? 0 : i0 + 1;
        const float t = static_cast<float>(static_cast<uint32_t>(pos)) * (1.0f / 4294967296.0f);
        if (b->channels == 2) {
          const float l = d[2 * i0] + t * (d[2 * i1] - d[2 * i0]);
          const float r = d[2 * i0 + 1] + t * (d[2 * i1 + 1] - d[2 * i0 + 1]);
          o[2 * i] += gl * l;
          o[2 * i + 1] += gr * r;
        } else {
          const float v = d[i0] + t * (d[i1] - d[i0]);
          o[2 * i] += gl * v;
          o[2 * i + 1] += gr * v;
        }
        pos += b->step;
      }
    }
    b->position += static_cast<uint64_t>(n) * b->step;
    if (b->position >= end) {
      if (b->looping) {
        b->position -= end;
      } else {
        b->position = 0;
        b->playing = false;
      }
    }
    done += n;
  }
}

void MixBufferLocked(Mixer& m, SoundBuffer* b, float* out, uint32_t frames) {
  if (!b->playing) return;
  const float gain = (b->globalFocus || m.windowActive) ? Level(b->volume) : 0.0f;
  // Pan only weakens the far side: a pan of 600 scales the left by about 0.5 and leaves the right
  // at full gain.
  const float gl = b->pan > 0 ? gain * Level(-b->pan) : gain;
  const float gr = b->pan < 0 ? gain * Level(b->pan) : gain;
  if (b->reverb) {
    // The reverb must hear this buffer alone, not the mix so far, so it works in a scratch block
    // that is added afterwards. The block is zeroed because RenderLocked adds to what is there.
    m.scratch.assign(2 * static_cast<size_t>(frames), 0.0f);
    RenderLocked(b, m.scratch.data(), frames, gl, gr);
    ProcessReverb(b->reverb.get(), m.scratch.data(), frames);
    for (size_t i = 0; i < m.scratch.size(); ++i) out[i] += m.scratch[i];
  } else if (gl == 0.0f && gr == 0.0f) {
    // A muted buffer still moves on, so it comes back at the right place when it is heard again.
    AdvanceLocked(b, frames);
  } else {
    RenderLocked(b, out, frames, gl, gr);
  }
}

}  // namespace

SoundBuffer* CreateSoundBuffer(const SoundBufferFormat& format) {
  if (format.channels < 1 || format.channels > 2) return nullptr;
  if (format.sampleRate < 1 || format.sampleRate > kMaxRate) return nullptr;
  const uint32_t blockAlign = static_cast<uint32_t>(format.channels) * 2;
  if (format.bytes == 0 || format.bytes > kMaxBufferBytes || format.bytes % blockAlign != 0) return nullptr;
  auto* b = new SoundBuffer;
  b->channels = format.channels;
  b->sampleRate = format.sampleRate;
  b->bytes = format.bytes;
  b->frames = format.bytes / blockAlign;
  b->globalFocus = format.globalFocus;
  b->data = std::make_unique<int16_t[]>(format.bytes / 2);  // zeroed: silence
  // Equal rates give exactly 1 << 32, which selects the direct copy path in RenderLocked.
  b->step = (static_cast<uint64_t>(format.sampleRate) << 32) / kMixRate;
  Mixer& m = TheMixer();
  std::lock_guard<std::mutex> hold(m.lock);
  SyncSilentClockLocked(m);
  m.buffers.push_back(b);
  return b;
}

void ReleaseSoundBuffer(SoundBuffer* buffer) {
  if (!buffer) return;
  Mixer& m = TheMixer();
  {
    // Mixing holds the lock throughout, so once the buffer is off the list no mix can still be
    // using it and it can be deleted outside the lock.
    std::lock_guard<std::mutex> hold(m.lock);
    m.buffers.erase(std::remove(m.buffers.begin(), m.buffers.end(), buffer), m.buffers.end());
  }
  delete buffer;
}

bool LockSoundBuffer(SoundBuffer* b, uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1,
                     void** part2, uint32_t* bytes2) {
  if (!b || offset >= b->bytes || bytes > b->bytes) return false;
  char* base = reinterpret_cast<char*>(b->data.get());
  // The buffer is treated as a ring: in 1000 bytes, a lock of 200 at offset 900 gives 100 at the
  // end and 100 from the start. Without a wrap the second part is null with length zero.
  const uint32_t first = std::min(bytes, b->bytes - offset);
  *part1 = base + offset;
  *bytes1 = first;
  *part2 = first < bytes ? base : nullptr;
  *bytes2 = bytes - first;
  return true;
}

// Locked parts point straight into the sample data, so there is nothing to copy back.
void UnlockSoundBuffer(SoundBuffer*) {}

uint32_t GetSoundBufferPlayCursor(SoundBuffer* b) {
  Mixer& m = TheMixer();
  std::lock_guard<std::mutex> hold(m.lock);
  SyncSilentClockLocked(m);
  // The fraction is dropped and whole frames become bytes: frame 10 of a stereo buffer is byte 40.
  return static_cast<uint32_t>(b->position >> 32) * static_cast<uint32_t>(b->channels) * 2;
}

void PlaySoundBuffer(SoundBuffer* b, bool looping) {
  Mixer& m = TheMixer();
  std::lock_guard<std::mutex> hold(m.lock);
  // Catching up first keeps time from before the start from being counted for this buffer. The
  // cursor is left alone, so a stopped buffer resumes where it was.
  SyncSilentClockLocked(m);
  b->playing = true;
  b->looping = looping;
}

void StopSoundBuffer(SoundBuffer* b) {
  Mixer& m = TheMixer();
  std::lock_guard<std::mutex> hold(m.lock);
  // Must come before the flag is cleared, or the time played since the last catch-up would be
  // lost.
  SyncSilentClockLocked(m);
  b->playing = false;
}

bool IsSoundBufferPlaying(SoundBuffer* b) {
  Mixer& m = TheMixer();
  std::lock_guard<std::mutex> hold(m.lock);
  SyncSilentClockLocked(m);
  return b->playing;
}

void SetSoundBufferVolume(SoundBuffer* b, int32_t volume) {
  Mixer& m = TheMixer();
  std::lock_guard<std::mutex> hold(m.lock);
  b->volume = std::clamp(volume, kSoundVolumeMin, 0);
}

int32_t GetSoundBufferVolume(SoundBuffer* b) {
  Mixer& m = TheMixer();
  std::lock_guard<std::mutex> hold(m.lock);
  return b->volume;
}

void SetSoundBufferPan(SoundBuffer* b, int32_t pan) {
  Mixer& m = TheMixer();
  std::lock_guard<std::mutex> hold(m.lock);
  b->pan = std::clamp(pan, kSoundPanLeft, kSoundPanRight);
}

int32_t GetSoundBufferPan(SoundBuffer* b) {
  Mixer& m = TheMixer();
  std::lock_guard<std::mutex> hold(m.lock);
  return b->pan;
}

bool SetSoundBufferReverb(SoundBuffer* b, int32_t preset) {
  if (preset < 0 || preset >= kReverbPresetCount) return false;
  std::unique_ptr<ReverbState> reverb;
  if (preset != 0) {
    reverb = std::make_unique<ReverbState>();
    InitReverb(reverb.get(), preset, kMixRate);
  }
  Mixer& m = TheMixer();
  std::lock_guard<std::mutex> hold(m.lock);
  // The new state is built before the lock is taken, and the old one is freed after it is
  // released, since `reverb` is declared before `hold`. The mixer thus never waits for that work.
  b->reverb.swap(reverb);
  return true;
}

void SetSoundClock(SoundClock clock) {
  Mixer& m = TheMixer();
  std::lock_guard<std::mutex> hold(m.lock);
  // Settles the time owed under the old clock. The second call below then records a fresh starting
  // time if the new clock is silent, so that time spent under another clock is not counted.
  SyncSilentClockLocked(m);
  m.clock = clock;
  m.timeSet = false;
  SyncSilentClockLocked(m);
}

SoundClock GetSoundClock() {
  Mixer& m = TheMixer();
  std::lock_guard<std::mutex> hold(m.lock);
  return m.clock;
}

// Sums in float and limits only the final result, so loud sums saturate instead of wrapping: 40000
// becomes 32767. It moves the cursors itself, so under the silent clock elapsed time would be
// counted on top.
void MixSoundFrames(int16_t* out, uint32_t frames) {
  Mixer& m = TheMixer();
  std::lock_guard<std::mutex> hold(m.lock);
  m.mix.assign(2 * static_cast<size_t>(frames), 0.0f);
  for (SoundBuffer* b : m.buffers) MixBufferLocked(m, b, m.mix.data(), frames);
  for (size_t i = 0; i < m.mix.size(); ++i) {
    const float v = std::nearbyint(m.mix[i]);
    out[i] = static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f));
  }
}

void AdvanceSoundFrames(uint64_t frames) {
  Mixer& m = TheMixer();
  std::lock_guard<std::mutex> hold(m.lock);
  for (SoundBuffer* b : m.buffers) AdvanceLocked(b, frames);
}

void SetSoundWindowActive(bool active) {
  Mixer& m = TheMixer();
  std::lock_guard<std::mutex> hold(m.lock);
  // Takes effect at the next mix; buffers with global focus ignore it.
  m.windowActive = active;
}

uint32_t SoundBufferCount() {
  Mixer& m = TheMixer();
  std::lock_guard<std::mutex> hold(m.lock);
  return static_cast<uint32_t>(m.buffers.size());
}

}  // namespace platform
