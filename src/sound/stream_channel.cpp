/*
 * Streams one archive member through a ring buffer that plays in a loop. CreateStreamChannel opens
 * the member and starts a worker, which calls StepStreamChannel about every 16 ms: it waits out
 * the delay, opens the decoder, stages a block, copies it into the ring and applies pan, ramp and
 * fade. Other threads steer the channel through shared fields, with a release store to a flag as
 * the last step, and take the lock to pause it or touch its buffer.
 */
#include "sound/stream_channel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio_device.h"
#include "platform/clock.h"
#include "platform/sound_buffer.h"

namespace {

// The worker's own progress, kept apart from the state that other threads read; it only moves
// forward while the channel runs.
enum Phase { kPhaseDelay, kPhaseLoop, kPhaseDone };

constexpr int32_t kCycleMs = 16;
constexpr int32_t kIdleMs = 1;

// The member's Ogg Vorbis decoder.
struct OggPcmSource : PcmSource {
  ~OggPcmSource() override { platform::CloseOggDecoder(decoder); }
  bool Open(platform::OggSource* member, platform::OggStreamInfo* info) override {
    decoder = platform::OpenOggDecoder(member, info);
    return decoder != nullptr;
  }
  long Read(char* out, int bytes) override { return platform::ReadOggDecoder(decoder, out, bytes); }
  bool SeekFrame(int64_t frame) override { return platform::SeekOggDecoder(decoder, frame); }
  platform::OggDecoder* decoder = nullptr;
};

std::unique_ptr<PcmSource> MakeOggSource() { return std::make_unique<OggPcmSource>(); }

// Null selects the Ogg decoder. Workers read this plain pointer when they open a stream, so set it
// before channels start.
PcmSourceFactory gPcmSourceFactory = nullptr;

uint32_t Now() { return platform::TimeGetTime(); }

void StreamChannelThread(StreamChannel* ch) {
  ch->startGate.acquire();  // the creator has stored `thread`
  for (;;) {
    const int32_t ms = StepStreamChannel(ch);
    if (ms < 0) break;
    std::unique_lock<std::mutex> hold(ch->lock);
    // The test of quit lets StopStreamChannel end the wait early, while a stray wake-up goes on
    // waiting.
    ch->wake.wait_for(hold, std::chrono::milliseconds(ms), [ch] { return ch->quit.load() != 0; });
  }
  ch->startGate.release();
}

// Opens the decoder and makes the buffer; false fails the channel.
bool OpenOggStream(StreamChannel* ch) {
  if (!ch->directSound || !ch->member.file) return false;
  ch->decoder.reset();
  ch->decoderOpen = 0;
  ch->source = {ch->streamStart, ch->member.size, ch->member.file};
  ch->decoder = gPcmSourceFactory ? gPcmSourceFactory() : MakeOggSource();
  if (!ch->decoder || !ch->decoder->Open(&ch->source, &ch->info)) {
    ch->decoder.reset();
    return false;
  }
  ch->loopStart = ch->info.loopStart;
  ch->loopLength = ch->info.loopLength;
  ch->format.channels = ch->info.channels;
  ch->format.sampleRate = ch->info.rate;
  // Samples take two bytes: stereo at 44100 Hz has 4-byte frames, 176400 bytes per second and a
  // ring of 882000 bytes.
  ch->format.blockAlign = ch->info.channels * 2;
  ch->format.bytesPerSecond = ch->format.blockAlign * ch->info.rate;
  ch->decoderOpen = 1;

  // Five seconds of the stream; at very low rates at least two fills, so
  // that a staged block always fits behind the cursor.
  const uint32_t least = 2u * (kStagingTarget + kDecodeBlockBytes);
  uint32_t bytes = 5u * static_cast<uint32_t>(ch->format.bytesPerSecond);
  // Rounded to whole frames, because a partial frame at the ring's end would shift the channels on
  // the next turn.
  if (bytes < least) bytes = (least / ch->format.blockAlign + 1) * ch->format.blockAlign;
  platform::SoundBufferFormat f;
  f.channels = ch->format.channels;
  f.sampleRate = ch->format.sampleRate;
  f.bytes = bytes;
  f.globalFocus = ch->globalFocus != 0;
  platform::SoundBuffer* buffer = platform::CreateSoundBuffer(f);  // made silent
  if (!buffer) return false;
  if (ch->fade.load() != 0) {
    platform::SetSoundBufferVolume(buffer, platform::kSoundVolumeMin);
    ch->fadeStart = Now();  // the fade runs from the moment the stream opened
  } else {
    platform::SetSoundBufferVolume(buffer, VolumeToDecibels(ch->volume));
  }
  platform::SetSoundBufferPan(buffer, PanToDecibels(ch->pan));
  ch->bufferBytes = bytes;
  ch->endReached = ch->staged = ch->wrapped = ch->feedBytes = 0;
  ch->endCheckCursor = 0;
  ch->playedBytes = 0;
  ch->decodedBytes = 0;
  ch->bytesSinceSeek = 0;
  // Playback waits until FeedSoundBuffer has written the first block.
  ch->startPending = 1;
  if (ch->reverbPreset >= 1 && ch->reverbPreset <= 29) platform::SetSoundBufferReverb(buffer, ch->reverbPreset);
  // The buffer is published last and under the lock, so that SetChannelPaused on another thread
  // cannot meet it half set up.
  std::lock_guard<std::mutex> hold(ch->lock);
  ch->buffer = buffer;
  return true;
}

// Decodes about a third of a second into the staging buffer; true at the
// end of the stream (or of the loop section).
bool FillPcmRing(StreamChannel* ch) {
  // The previous block has not found room in the ring yet; decoding now would overwrite it.
  if (ch->staged) return false;
  const int32_t blockAlign = ch->format.blockAlign;
  const bool bounded = ch->loopCount != 0 && ch->loopLength != 0;
  // With 4-byte frames, a section from frame 100 of 900 frames ends at byte 4000. It bounds the
  // decoding only while repeats remain.
  const int64_t limit = (static_cast<int64_t>(ch->loopStart) + ch->loopLength) * blockAlign;
  int32_t staged = 0;
  bool end = false;
  for (;;) {
    long got = ch->decoder->Read(ch->decodeBlock.get(), kDecodeBlockBytes);
    if (got == 0) {
      end = true;
      break;
    }
    if (got < 0) {
      // A gap is passed over; a decoder that gives nothing else ends.
      if (++ch->errorStreak >= kDecodeErrorStreak) {
        ch->decodeStalled = 1;
        end = true;
        break;
      }
      continue;
    }
    ch->errorStreak = 0;
    got = std::min<long>(got, kDecodeBlockBytes);
    got -= got % blockAlign;
    if (bounded) {
      // Cuts the block at the section's end: with a limit of 4000 and 3600 bytes decoded, 400
      // bytes of a longer read are kept. The next read has no room left and reports the end.
      const int64_t room = limit - ch->decodedBytes - staged;
      if (got > room) got = static_cast<long>(std::max<int64_t>(room, 0));
      if (got == 0) {
        end = true;
        break;
      }
    }
    std::memcpy(ch->staging.get() + staged, ch->decodeBlock.get(), static_cast<size_t>(got));
    staged += static_cast<int32_t>(got);
    // Tested after the copy, so staging must hold up to kStagingTarget + kDecodeBlockBytes - 1
    // bytes.
    if (staged >= kStagingTarget) break;
  }
  ch->decodedBytes += staged;
  ch->bytesSinceSeek += staged;
  ch->stagedBytes = ch->feedBytes = staged;
  ch->staged = 1;
  return end;
}

// Copies `bytes` of `data` (or silence when null) into the ring at
// writeOffset; false when the range cannot be locked.
bool WriteRing(StreamChannel* ch, const char* data, uint32_t bytes) {
  void *p1, *p2;
  uint32_t n1, n2;
  // A range that runs over the ring's end comes back in two parts.
  if (!platform::LockSoundBuffer(ch->buffer, ch->writeOffset, bytes, &p1, &n1, &p2, &n2)) return false;
  if (data) {
    std::memcpy(p1, data, n1);
    if (n2) std::memcpy(p2, data + n1, n2);
  } else {
    std::memset(p1, 0, n1);
    if (n2) std::memset(p2, 0, n2);
  }
  platform::UnlockSoundBuffer(ch->buffer);
  return true;
}

// Needs bytes no larger than the ring, since it subtracts once: in 882000 bytes, offset 870000
// plus 60000 becomes 48000.
void AdvanceWrite(StreamChannel* ch, uint32_t bytes) {
  ch->writeOffset += bytes;
  if (ch->writeOffset >= ch->bufferBytes) {
    ch->writeOffset -= ch->bufferBytes;
    ch->wrapped = 1;
  }
}

// Measures the space behind the play cursor, moves the played position on, then writes the staged
// block or, after the last one, silence. The cursor is stored at the end because the steps before
// compare with the former one.
void FeedSoundBuffer(StreamChannel* ch) {
  if (!ch->buffer) return;
  const int32_t state = ch->state;
  uint32_t cursor = 0, freeSpace = 0;
  if (!ch->startPending) {
    cursor = platform::GetSoundBufferPlayCursor(ch->buffer);
    // Free space runs from the write offset forward to the cursor: in a ring of 882000 bytes,
    // offset 600000 and cursor 100000 leave 382000.
    if (cursor >= ch->writeOffset) freeSpace = cursor - ch->writeOffset;
    else if (ch->wrapped || cursor != ch->lastPlayCursor) freeSpace = ch->bufferBytes - ch->writeOffset + cursor;
    else freeSpace = cursor;
  }

  if ((state == kChannelPlaying && !ch->startPending) || (state == kChannelDecoded && !ch->finished)) {
    // Adding the ring size covers a cursor that came round: from 880000 to 1000 in 882000 bytes is
    // 3000. A full turn between two calls would go unseen.
    const uint32_t moved = (cursor + ch->bufferBytes - ch->lastPlayCursor) % ch->bufferBytes;
    int64_t played = static_cast<int64_t>(ch->playedBytes) + moved;
    if (ch->endReached) {
      const int64_t blockAlign = ch->format.blockAlign;
      // The position folds back into the loop section: with its end at byte 4000 and a length of
      // 3600, 4040 becomes 440.
      if (ch->loopCount != 0 && ch->loopLength != 0) {
        if (played > (static_cast<int64_t>(ch->loopStart) + ch->loopLength) * blockAlign)
          played -= static_cast<int64_t>(ch->loopLength) * blockAlign;
      } else {
        // Past the end the position goes back to where the repeat began.
        const int64_t total = ch->info.totalFrames * blockAlign;
        // Capped at the total, so that a loop start beyond the stream cannot make the step back
        // negative.
        const int64_t loopStart = std::min<int64_t>(ch->loopStart * blockAlign, total);
        if (played > total && total > loopStart) played -= total - loopStart;
      }
    }
    ch->playedBytes = static_cast<int32_t>(std::min<int64_t>(played, INT32_MAX));
  }

  if (ch->staged) {
    const uint32_t room = ch->wrapped ? freeSpace : ch->bufferBytes - ch->writeOffset + cursor;
    // Strictly greater, because a completely filled ring would put the write offset on the cursor,
    // which reads as no free space.
    if (ch->startPending || room > static_cast<uint32_t>(ch->feedBytes)) {
      const uint32_t bytes = static_cast<uint32_t>(ch->feedBytes);
      // A block is empty when the stream ended exactly with the previous one; it still passes
      // through here so that the end position is set.
      if (bytes == 0 || WriteRing(ch, ch->staging.get(), bytes)) {
        if (ch->startPending) {
          // Pausing takes the same lock. Either the buffer starts here, or the pause is seen and
          // the later resume starts it, since startPending is 0 by then.
          std::lock_guard<std::mutex> hold(ch->lock);
          if (!ch->paused) platform::PlaySoundBuffer(ch->buffer, true);
          ch->startPending = 0;
        }
        AdvanceWrite(ch, bytes);
      }
      ch->staged = 0;
      if (state == kChannelDecoded) {
        // The last byte of real sound; with the write offset at 0 it is the ring's last byte.
        ch->endPosition = ch->writeOffset != 0 ? ch->writeOffset - 1 : ch->bufferBytes - 1;
        ch->endCheckCursor = 0;
      }
    }
  } else if (state == kChannelDecoded && freeSpace > static_cast<uint32_t>(ch->feedBytes)) {
    // The ring repeats, so played sound is overwritten with silence or it would be heard again.
    WriteRing(ch, nullptr, freeSpace);
    if (!ch->finished) {
      if (!ch->wrapped) {
        const uint32_t now = platform::GetSoundBufferPlayCursor(ch->buffer);
        // Before the first wrap, the end is passed when the cursor is beyond it or has dropped to
        // a smaller value by going round.
        if (now > ch->endPosition || now < ch->endCheckCursor) ch->finished = 1;
        ch->endCheckCursor = now;
      } else {
        // The sound is over once its end lies in the free space. In 882000 bytes, with the end at
        // 299999 and writing at 800000, toEnd is 381999, which a free space of 400000 covers.
        const uint32_t toEnd = (ch->endPosition + ch->bufferBytes - ch->writeOffset) % ch->bufferBytes;
        if (toEnd < freeSpace) ch->finished = 1;
      }
    }
    ch->feedBytes = ch->format.channels * platform::kMixRate / 16;
    if (ch->finished) platform::SetSoundBufferVolume(ch->buffer, platform::kSoundVolumeMin);
    AdvanceWrite(ch, freeSpace);
  }
  ch->lastPlayCursor = cursor;
}

// Needs a buffer. The acquire loads pair with the setters' release stores, so times and targets
// written before a flag are seen with it.
void ApplyRampAndFade(StreamChannel* ch) {
  if (ch->panChanged.load(std::memory_order_acquire)) {
    platform::SetSoundBufferPan(ch->buffer, PanToDecibels(ch->pan));
    ch->panChanged = 0;
  }
  if (ch->rampPending.load(std::memory_order_acquire)) {
    // During a fade the target simply becomes the volume that the fade scales, and the ramp's time
    // is dropped.
    if (ch->fade != 0) {
      ch->volume = ch->rampTarget.load();
      ch->rampPending = 0;
    } else {
      if (ch->rampTimed) {
        const uint32_t rampTime = ch->rampTime;
        const uint32_t e = std::min(Now() - ch->rampStart, rampTime);
        const int32_t v = ch->volume, target = ch->rampTarget;
        // ch->volume keeps the starting level until the ramp ends: from 1000 to 400 over 600 ms,
        // the level after 300 ms is 700.
        const int32_t level = v + static_cast<int32_t>(static_cast<double>(target - v) / rampTime * e);
        platform::SetSoundBufferVolume(ch->buffer, VolumeToDecibels(level));
        if (e >= rampTime) ch->rampTimed = 0;
      }
      if (!ch->rampTimed) {
        platform::SetSoundBufferVolume(ch->buffer, VolumeToDecibels(ch->rampTarget));
        ch->volume = ch->rampTarget.load();
        ch->rampPending = 0;
      }
    }
  }
  const int32_t fade = ch->fade.load(std::memory_order_acquire);
  if (fade != 0) {
    const uint32_t fadeTime = ch->fadeTime;
    const uint32_t e = std::min(Now() - ch->fadeStart, fadeTime);
    const int32_t v = ch->volume;
    int32_t level;
    // With volume 800 and a quarter of the time gone, a fade-in gives 200 and a fade-out 600. A
    // time of 0 goes straight to the final level without dividing.
    if (fadeTime == 0) level = fade > 0 ? v : 0;
    else if (fade < 0) level = v - static_cast<int32_t>(static_cast<double>(v) / fadeTime * e);
    else level = static_cast<int32_t>(static_cast<double>(v) / fadeTime * e);
    platform::SetSoundBufferVolume(ch->buffer,
                                   level < 1 ? platform::kSoundVolumeMin : VolumeToDecibels(std::min(level, 1000)));
    if (e >= fadeTime) {
      // The next StepStreamChannel sees this state and releases the buffer.
      if (fade < 0 && ch->state != kChannelFailed) ch->state = kChannelStopped;
      ch->fade = 0;
    }
  }
}

// The end of the stream (or loop section) was decoded.
void AtStreamEnd(StreamChannel* ch) {
  ch->endReached = 1;
  // An error streak, or a loop section that gave nothing since its start,
  // would repeat forever without a sound: the stream ends there.
  if (ch->loopCount == 0 || ch->decodeStalled || ch->bytesSinceSeek == 0) {
    ch->state = kChannelDecoded;
  } else if (!ch->decoder->SeekFrame(ch->loopStart)) {
    ch->state = kChannelDecoded;
  } else {
    // Counted from the start of the stream, as the limit in FillPcmRing is.
    ch->decodedBytes = ch->loopStart * ch->format.blockAlign;
    ch->bytesSinceSeek = 0;
    // A count of 2 gives two more passes and a negative one is never used up. At 0 the loop
    // section no longer bounds the decoding, so the last pass runs to the stream's end.
    if (ch->loopCount > 0) --ch->loopCount;
  }
}

void ReleaseChannelBuffer(StreamChannel* ch) {
  // SetChannelPaused may be using the buffer on another thread.
  std::lock_guard<std::mutex> hold(ch->lock);
  if (!ch->buffer) return;
  platform::StopSoundBuffer(ch->buffer);
  platform::ReleaseSoundBuffer(ch->buffer);
  ch->buffer = nullptr;
}

}  // namespace

void SetPcmSourceFactory(PcmSourceFactory factory) { gPcmSourceFactory = factory; }

// A logarithmic curve: 1000 gives 0, 500 gives -999 and 250 gives -1998. Zero has no logarithm and
// takes the minimum.
int32_t VolumeToDecibels(int32_t v) {
  if (v <= 0) return platform::kSoundVolumeMin;
  if (v > 1000) v = 1000;
  return static_cast<int32_t>(3320.0 * std::log10(v / 1000.0));
}

// The sign gives the side and the volume curve the strength: -500 gives -999, and 500 gives 999.
int32_t PanToDecibels(int32_t p) {
  if (p < -1000) return platform::kSoundPanLeft;
  if (p < 0) return VolumeToDecibels(p + 1000);
  if (p == 0) return 0;
  if (p <= 1000) return -VolumeToDecibels(1000 - p);
  return platform::kSoundPanRight;
}

// Sets the channel up without a thread. The file position after opening marks where the member's
// bytes begin. On failure the state is kChannelFailed, and what was opened is left for
// StopStreamChannel to close.
void PrepareStreamChannel(StreamChannel* ch, platform::AudioOutput* directSound, int32_t globalFocus,
                          const char* archiveName, const char* memberName, int32_t volume, int32_t loopCount,
                          int32_t fadeIn, uint32_t fadeTime, const char* folder, uint32_t startDelay, int32_t pan,
                          int32_t reverbPreset) {
  ch->state = kChannelOpening;
  ch->member = OpenArchiveStream(archiveName, memberName, folder);
  ch->streamStart = ch->member.file ? static_cast<int64_t>(ftello(ch->member.file)) : 0;
  ch->directSound = directSound;
  ch->globalFocus = globalFocus;
  ch->volume = volume;
  ch->loopCount = loopCount;
  ch->fade = fadeIn != 0 ? 1 : 0;
  ch->fadeTime = fadeTime;
  ch->startDelay = startDelay;
  ch->pan = pan;
  ch->reverbPreset = reverbPreset;
  ch->phase = kPhaseDelay;
  ch->delayStart = Now();
  if (!ch->member.file) {
    ch->state = kChannelFailed;
    return;
  }
  ch->staging.reset(new (std::nothrow) char[kStagingCapacity]);
  ch->decodeBlock.reset(new (std::nothrow) char[kDecodeBlockBytes]);
  if (!ch->staging || !ch->decodeBlock) ch->state = kChannelFailed;
}

void CreateStreamChannel(StreamChannel* ch, platform::AudioOutput* directSound, int32_t globalFocus,
                         const char* archiveName, const char* memberName, int32_t volume, int32_t loopCount,
                         int32_t fadeIn, uint32_t fadeTime, const char* folder, uint32_t startDelay, int32_t pan,
                         int32_t reverbPreset) {
  PrepareStreamChannel(ch, directSound, globalFocus, archiveName, memberName, volume, loopCount, fadeIn, fadeTime,
                       folder, startDelay, pan, reverbPreset);
  if (ch->state == kChannelFailed) return;
  // Holds the worker back until its thread object is stored.
  ch->startGate.acquire();
  try {
    ch->thread = std::thread(StreamChannelThread, ch);
  } catch (...) {
    ch->state = kChannelFailed;
  }
  ch->startGate.release();
}

// Runs one cycle and returns the milliseconds to wait before the next, or -1 at the end. The phase
// and ring positions have no lock, so one thread alone may step a channel.
int32_t StepStreamChannel(StreamChannel* ch) {
  if (ch->phase == kPhaseDone) return -1;
  if (ch->phase == kPhaseDelay) {
    // A stop during the delay skips the opening, and the check further down ends the channel in
    // this same call.
    if (ch->quit) ch->state = kChannelStopped;
    if (ch->state == kChannelOpening) {
      // The delay stands still while the channel is paused.
      if (ch->paused) return kCycleMs;
      // The unsigned difference stays right when the millisecond clock wraps.
      if (ch->startDelay != 0 && Now() - ch->delayStart < ch->startDelay) return kCycleMs;
      ch->state = OpenOggStream(ch) ? kChannelPlaying : kChannelFailed;
    }
    ch->phase = kPhaseLoop;
  }

  const int32_t state = ch->state;
  if (ch->quit || state == kChannelStopped || (state == kChannelDecoded && ch->finished)) {
    ch->state = kChannelStopped;
    ReleaseChannelBuffer(ch);
    ch->phase = kPhaseDone;
    return -1;
  }
  if (!ch->member.file || ch->paused) return kIdleMs;
  // The end is handled before feeding, so that FeedSoundBuffer meets the last block in the decoded
  // state and notes its end position.
  if (state == kChannelPlaying && FillPcmRing(ch)) AtStreamEnd(ch);
  FeedSoundBuffer(ch);
  if (ch->buffer) ApplyRampAndFade(ch);
  return kCycleMs;
}

void StopStreamChannel(StreamChannel* ch) {
  if (ch->thread.joinable()) {
    {
      std::lock_guard<std::mutex> hold(ch->lock);
      // Set under the lock, so that it cannot fall between the worker's test and its wait and lose
      // the wake-up.
      ch->quit = 1;
    }
    ch->wake.notify_all();
    // After the join no worker uses the decoder, staging or file, so they can be freed. The worker
    // must not call this itself.
    ch->thread.join();
  }
  {
    std::lock_guard<std::mutex> hold(ch->lock);
    if (ch->buffer) {
      platform::SetSoundBufferVolume(ch->buffer, platform::kSoundVolumeMin);
      platform::StopSoundBuffer(ch->buffer);
      platform::ReleaseSoundBuffer(ch->buffer);
      ch->buffer = nullptr;
    }
  }
  ch->staging.reset();
  ch->decodeBlock.reset();
  ch->decoder.reset();
  ch->decoderOpen = 0;
  CloseArchiveStream(&ch->member);
}

void DeleteStreamChannel(StreamChannel* ch) {
  if (!ch) return;
  StopStreamChannel(ch);
  delete ch;
}

int32_t StartChannelFadeOut(StreamChannel* ch, uint32_t fadeTime) {
  if (fadeTime == 0) return 0;
  const int32_t state = ch->state;
  if (state != kChannelPlaying && state != kChannelDecoded && state != kChannelOpening) return 0;
  // A fade-out under way keeps its times; a fade-in is replaced by one that falls from the full
  // volume.
  if (ch->fade == -1) return 0;
  ch->fadeStart = Now();
  ch->fadeTime = fadeTime;
  ch->fade.store(-1, std::memory_order_release);
  return 1;
}

void RampChannelVolume(StreamChannel* ch, uint32_t durationMs, int32_t target) {
  ch->rampTarget = target;
  ch->rampTimed = durationMs != 0 ? 1 : 0;
  ch->rampStart = Now();
  ch->rampTime = durationMs;
  // Stored last, so that the worker sees the flag only with the new target and times.
  ch->rampPending.store(1, std::memory_order_release);
}

void SetChannelPan(StreamChannel* ch, int32_t pan) {
  ch->pan = pan;
  ch->panChanged.store(1, std::memory_order_release);
}

void SetChannelPaused(StreamChannel* ch, int32_t paused) {
  std::lock_guard<std::mutex> hold(ch->lock);
  const int32_t state = ch->state;
  const bool sounding = ch->buffer && (state == kChannelPlaying || state == kChannelDecoded);
  if (!sounding && state != kChannelOpening) return;
  // A repeated pause must not move pauseStart, or the resume would count too short a pause.
  if ((paused != 0) == (ch->paused != 0)) return;
  if (paused) {
    ch->pauseStart = Now();
    ch->paused = 1;
    if (ch->buffer) platform::StopSoundBuffer(ch->buffer);
    return;
  }
  // The clocks move on first, so that the worker never sees the pause
  // cleared with the old start times.
  const uint32_t pausedFor = Now() - ch->pauseStart;
  // With a start of 1000, a pause at 1500 and a resume at 4500, the start becomes 4000 and the 500
  // ms already spent still count.
  ch->delayStart += pausedFor;
  if (ch->rampTimed) ch->rampStart += pausedFor;
  if (ch->fade) ch->fadeStart += pausedFor;
  ch->paused.store(0, std::memory_order_release);
  // While the first block is pending, FeedSoundBuffer starts the buffer instead.
  if (sounding && !ch->startPending) platform::PlaySoundBuffer(ch->buffer, true);
}

double GetChannelPlayedSeconds(StreamChannel* ch) {
  const int32_t state = ch->state;
  if ((state != kChannelPlaying && state != kChannelDecoded) || !ch->decoderOpen) return 0.0;
  // For stereo at 44100 Hz, 352800 bytes are 2 seconds. The position folds back at repeats, so
  // this is not the total time heard.
  return static_cast<double>(ch->playedBytes) / ch->format.channels / 2 / ch->format.sampleRate;
}

// May block the caller. While repeats remain, a loop section gives the bytes up to its end;
// otherwise the whole stream counts, without its repeats.
double GetChannelTotalBytes(StreamChannel* ch) {
  // An opening channel is waited for, at most its start delay and two
  // seconds more.
  for (uint32_t waited = 0; !ch->decoderOpen && ch->state == kChannelOpening && waited < ch->startDelay + 2000;
       ++waited)
    platform::SleepMs(1);
  if (!ch->decoderOpen) return 0.0;
  const double blockAlign = ch->format.blockAlign;
  if (ch->loopCount != 0 && ch->loopLength != 0)
    return (static_cast<double>(ch->loopStart) + ch->loopLength) * blockAlign;
  return static_cast<double>(ch->info.totalFrames) * blockAlign;
}

// An opening channel counts as playing, so a start delay is not taken for the end; a decoded one
// counts until its last sound has been played.
bool IsChannelPlaying(StreamChannel* ch) {
  const int32_t state = ch->state;
  return state == kChannelPlaying || state == kChannelOpening || (state == kChannelDecoded && !ch->finished);
}
