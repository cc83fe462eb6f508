// A streaming channel: one Ogg Vorbis member of a sound archive played
// through one sound buffer by the channel's own worker thread. The worker
// opens the decoder, decodes blocks into a staging buffer, writes them into
// the sound buffer behind the play cursor, loops at the loop points of the
// stream's comments, and applies the volume ramps, fades and pan changes
// the main thread requests by writing the channel's fields (data first, the
// flag last). Stopping the channel wakes the worker and waits for it.
//
// Volumes are 0..1000, pans -1000..1000, times milliseconds of the engine
// clock (platform::TimeGetTime).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>

#include "platform/ogg_decoder.h"
#include "resources/archive.h"

namespace platform {
struct AudioOutput;
struct SoundBuffer;
}  // namespace platform

// Where a channel's PCM comes from: the member's Ogg Vorbis decoder, or a
// source of the tests' own (SetPcmSourceFactory).
struct PcmSource {
  virtual ~PcmSource() = default;
  // Opens the stream on the member; false when it does not decode.
  virtual bool Open(platform::OggSource* member, platform::OggStreamInfo* info) = 0;
  // Up to `bytes` bytes of 16-bit PCM: the count, 0 at the end, negative
  // for a gap (decoding goes on).
  virtual long Read(char* out, int bytes) = 0;
  virtual bool SeekFrame(int64_t frame) = 0;
};
using PcmSourceFactory = std::unique_ptr<PcmSource> (*)();
// Replaces the source of every channel opened after it; nullptr restores
// the Ogg Vorbis decoder.
void SetPcmSourceFactory(PcmSourceFactory factory);

// `state` values.
constexpr int32_t kChannelPlaying = 0;
constexpr int32_t kChannelDecoded = 1;
constexpr int32_t kChannelStopped = 2;
constexpr int32_t kChannelOpening = 3;
constexpr int32_t kChannelFailed = 4;

constexpr int32_t kDecodeBlockBytes = 8192;
constexpr int32_t kStagingCapacity = 882000;  // 5 s of 44.1 kHz 16-bit stereo
constexpr int32_t kStagingTarget = kStagingCapacity / 16 - 8202;  // 46923 bytes per fill
// Negative decoder results in a row after which the stream counts as ended.
constexpr int32_t kDecodeErrorStreak = 64;

struct PcmFormat {
  int32_t channels = 0;
  int32_t sampleRate = 0;
  int32_t blockAlign = 0;
  int32_t bytesPerSecond = 0;
};

struct StreamChannel {
  ArchiveEntryStream member{0, nullptr};
  std::atomic<int32_t> state{kChannelOpening};
  std::atomic<int32_t> quit{0};
  std::atomic<int32_t> loopCount{0};
  int32_t loopStart = 0;
  int32_t loopLength = 0;
  std::atomic<int32_t> finished{0};
  int32_t globalFocus = 0;
  int32_t startPending = 0;
  std::thread thread;
  std::binary_semaphore startGate{1};
  int64_t streamStart = 0;
  uint32_t bufferBytes = 0;
  uint32_t writeOffset = 0;
  uint32_t endPosition = 0;
  PcmFormat format;
  platform::AudioOutput* directSound = nullptr;
  platform::SoundBuffer* buffer = nullptr;  // under `lock` where the main thread reads it
  std::atomic<int32_t> paused{0};
  uint32_t startDelay = 0;
  std::atomic<int32_t> fade{0};  // 0 none, 1 fade-in, -1 fade-out
  std::atomic<int32_t> volume{0};
  std::atomic<int32_t> pan{0};
  int32_t reverbPreset = 0;
  int32_t wrapped = 0;
  std::atomic<uint32_t> fadeStart{0};
  std::atomic<uint32_t> fadeTime{0};
  std::atomic<int32_t> rampPending{0};
  std::atomic<int32_t> rampTimed{0};
  std::atomic<int32_t> panChanged{0};
  std::atomic<int32_t> rampTarget{0};
  std::atomic<uint32_t> rampStart{0};
  std::atomic<uint32_t> rampTime{0};
  uint32_t pauseStart = 0;
  uint32_t endCheckCursor = 0;
  int32_t feedBytes = 0;
  int32_t decodedBytes = 0;
  std::atomic<int32_t> playedBytes{0};
  uint32_t lastPlayCursor = 0;
  int32_t endReached = 0;
  int32_t staged = 0;
  std::atomic<int32_t> decoderOpen{0};
  platform::OggSource source;
  std::unique_ptr<char[]> decodeBlock;
  std::unique_ptr<PcmSource> decoder;
  platform::OggStreamInfo info;
  int32_t stagingCapacity = kStagingCapacity;
  int32_t stagedBytes = 0;
  std::unique_ptr<char[]> staging;

  // The worker's own bookkeeping.
  int32_t phase = 0;
  std::atomic<uint32_t> delayStart{0};
  int32_t errorStreak = 0;
  int32_t decodeStalled = 0;     // the decoder gave only errors: no more loops
  int32_t bytesSinceSeek = 0;    // decoded since the stream start or the last loop seek
  // Pairs the main thread's pause and resume with the worker's making and
  // releasing of the buffer; also the lock of `wake`.
  std::mutex lock;
  std::condition_variable wake;  // ends the worker's sleep at once on `quit`
};

// Hundredths of a decibel for a volume 0..1000 (0 and below: -10000).
int32_t VolumeToDecibels(int32_t volume);
// Buffer pan for a pan -1000..1000 (beyond: fully one side).
int32_t PanToDecibels(int32_t pan);

// Opens the member and starts the worker. `state` is 4 (failed) when the
// member cannot be opened or the worker cannot be started.
void CreateStreamChannel(StreamChannel* channel, platform::AudioOutput* directSound, int32_t globalFocus,
                         const char* archiveName, const char* memberName, int32_t volume, int32_t loopCount,
                         int32_t fadeIn, uint32_t fadeTime, const char* folder, uint32_t startDelay, int32_t pan,
                         int32_t reverbPreset);
// CreateStreamChannel without the worker: the caller runs its cycles with
// StepStreamChannel (tests, under a clock they drive).
void PrepareStreamChannel(StreamChannel* channel, platform::AudioOutput* directSound, int32_t globalFocus,
                          const char* archiveName, const char* memberName, int32_t volume, int32_t loopCount,
                          int32_t fadeIn, uint32_t fadeTime, const char* folder, uint32_t startDelay, int32_t pan,
                          int32_t reverbPreset);
// One cycle of the worker: the milliseconds it sleeps before the next, or
// -1 once it has ended (the buffer released).
int32_t StepStreamChannel(StreamChannel* channel);

// Ends the worker (waking it from any sleep) and waits for it, then frees
// the buffer, the decoder and the member's file.
void StopStreamChannel(StreamChannel* channel);
void DeleteStreamChannel(StreamChannel* channel);

// 1 when a fade-out was started (fadeTime > 0, state 0, 1 or 3, no fade-out
// running); it replaces a fade-in and starts from the full volume.
int32_t StartChannelFadeOut(StreamChannel* channel, uint32_t fadeTime);
// Arms a volume ramp to `target` over `durationMs` (0: at once).
void RampChannelVolume(StreamChannel* channel, uint32_t durationMs, int32_t target);
void SetChannelPan(StreamChannel* channel, int32_t pan);
// Pauses (1) or resumes (0) a playing channel, or one still waiting out its
// start delay. A resume moves the fade and ramp clocks (and the delay) on
// by the paused time before it clears the pause.
void SetChannelPaused(StreamChannel* channel, int32_t paused);
// Seconds of the stream played (its position, brought back at loop ends).
double GetChannelPlayedSeconds(StreamChannel* channel);
// The stream's length in PCM bytes (up to the loop end when it loops).
double GetChannelTotalBytes(StreamChannel* channel);
// Opening or playing, or decoded and still sounding.
bool IsChannelPlaying(StreamChannel* channel);
