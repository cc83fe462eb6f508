/*
 * Plays one movie at a time, decoding frames by the platform's millisecond clock and feeding the
 * sound into a looping ring buffer. OpenMovie creates the decoder and the sound buffer,
 * StartMovieStream adds the sample surface and starts the clock, and repeated RenderMovieFrame
 * calls then feed sound, decode the due frame and copy it to the target. All of this shares
 * gMovieState, while MovieMode decides whether the end of the stream closes the movie or loops it.
 * Stopping stores the stream time, from which a resume or reopening continues.
 */
#include "movie/movie_player.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/settings_block.h"
#include "core/surface_roles.h"
#include "movie/movie_instructions.h"
#include "platform/clock.h"
#include "platform/movie_decoder.h"
#include "platform/soft_surface.h"
#include "platform/sound_buffer.h"
#include "render/image_filters.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"
#include "resources/folder_listing.h"
#include "scene/overlays.h"

MovieState gMovieState;
int32_t MovieMode = 0;
char MovieFileName[kMovieFileNameSize];

namespace {

// The "Volume" and "Mute" entry of the movies.
constexpr int32_t kMovieSoundEntry = 3;
constexpr int32_t kFullVolume = 1000;
// The sound ring: two seconds of 44100 Hz stereo, kept filled a little
// ahead of the play cursor.
constexpr uint32_t kAudioFrameBytes = 4;
constexpr uint32_t kAudioRingBytes = platform::kMixRate * kAudioFrameBytes * 2;
// Three tenths of a second: 44100 * 4 * 3 / 10 = 52920 bytes.
constexpr uint32_t kAudioLeadBytes = platform::kMixRate * kAudioFrameBytes * 3 / 10;
// Late frames decoded without being shown in one call at most; the next
// calls catch up with the rest.
constexpr int32_t kMaxDroppedFrames = 25;

MovieState& M() { return gMovieState; }

// A frameTime of -1 means no frame has been decoded yet, and copiedTo 0 that no target holds the
// current one. savedTime is deliberately untouched: resuming reads it after this reset.
void ResetClockAndCopies(int64_t position) {
  MovieState& m = M();
  m.running = 0;
  m.position = position;
  m.frameTime = -1;
  m.ended = 0;
  m.copiedTo = 0;
  m.copiedGeneration = 0;
}

// While stopped, the stored position is the time; while running, it is the start position plus the
// elapsed milliseconds in stream units.
int64_t StreamTimeNow() {
  const MovieState& m = M();
  if (!m.running) return m.position;
  return m.runStartTime + static_cast<int64_t>(platform::TimeGetTime() - m.runStartMs) * kMovieTimePerMs;
}

// A range that passes the end of the ring is locked as two parts, hence the two pointers and
// sizes.
void ZeroRing(uint32_t from, uint32_t bytes) {
  if (bytes == 0) return;
  void *p1 = nullptr, *p2 = nullptr;
  uint32_t b1 = 0, b2 = 0;
  if (!platform::LockSoundBuffer(M().audio, from, bytes, &p1, &b1, &p2, &b2)) return;
  if (p1) std::memset(p1, 0, b1);
  if (p2) std::memset(p2, 0, b2);
  platform::UnlockSoundBuffer(M().audio);
}

// The ring silent and the counts at the play cursor.
void ClearAudioRing() {
  MovieState& m = M();
  if (!m.audio) return;
  ZeroRing(0, kAudioRingBytes);
  m.audioCursor = m.audioWrite = platform::GetSoundBufferPlayCursor(m.audio);
  m.audioWritten = m.audioPlayed = 0;
}

// Keeps the sound ring filled ahead of the play cursor. What was played is
// silenced at once, so that a stream whose sound runs short plays silence
// instead of the ring's old contents.
void FeedAudio() {
  MovieState& m = M();
  if (!m.audio || !m.running || !m.stream) return;
  const uint32_t cursor = platform::GetSoundBufferPlayCursor(m.audio);
  // Distance modulo the ring: with 352800 bytes, going from 352000 to 1000 gives 1800. A full lap
  // between two calls cannot be seen, so feeding must happen more often than every two seconds.
  const uint32_t played = (cursor + kAudioRingBytes - m.audioCursor) % kAudioRingBytes;
  ZeroRing(m.audioCursor, played);
  m.audioCursor = cursor;
  m.audioPlayed += played;
  // The play cursor has overtaken the written sound. Writing resumes at the cursor, as data placed
  // behind it would not be heard until the next lap.
  if (m.audioWritten < m.audioPlayed) {
    m.audioWritten = m.audioPlayed;
    m.audioWrite = cursor;
  }
  const uint64_t ahead = m.audioWritten - m.audioPlayed;
  if (ahead >= kAudioLeadBytes) return;
  uint32_t want = static_cast<uint32_t>(kAudioLeadBytes - ahead) / kAudioFrameBytes * kAudioFrameBytes;
  void *p1 = nullptr, *p2 = nullptr;
  uint32_t b1 = 0, b2 = 0;
  if (!platform::LockSoundBuffer(m.audio, m.audioWrite, want, &p1, &b1, &p2, &b2)) return;
  uint32_t got = 0;
  void* parts[2] = {p1, p2};
  uint32_t sizes[2] = {b1, b2};
  for (int i = 0; i < 2; ++i) {
    if (!parts[i] || sizes[i] == 0) continue;
    size_t frames = sizes[i] / kAudioFrameBytes;
    size_t n = platform::TakeMovieAudio(m.stream, static_cast<int16_t*>(parts[i]), frames);
    got += static_cast<uint32_t>(n) * kAudioFrameBytes;
    // A short delivery ends the filling, since writing on into the second part would leave a gap.
    // Only the bytes received advance the write position.
    if (n < frames) break;
  }
  platform::UnlockSoundBuffer(m.audio);
  m.audioWrite = (m.audioWrite + got) % kAudioRingBytes;
  m.audioWritten += got;
}

void RunStream() {
  MovieState& m = M();
  // FeedAudio returns at once unless running is set, so this comes before the first feed. The ring
  // is cleared before playing, which also places the write position at the play cursor.
  m.running = 1;
  m.runStartMs = platform::TimeGetTime();
  m.runStartTime = m.position;
  if (m.audio) {
    ClearAudioRing();
    platform::PlaySoundBuffer(m.audio, true);
    FeedAudio();
  }
}

void StopStream() {
  MovieState& m = M();
  // Must precede clearing running, or StreamTimeNow would return the old position instead of the
  // time reached.
  m.position = StreamTimeNow();
  m.savedTime = m.position;
  m.running = 0;
  if (m.audio) platform::StopSoundBuffer(m.audio);
}

// The path with its file name matched in its folder without regard to case.
std::string ResolveMoviePath(const char* path) {
  std::string p(path);
  size_t slash = p.rfind('/');
  if (slash == std::string::npos) return ResolveFolderEntry("", p);
  return ResolveFolderEntry(p.substr(0, slash + 1), p.substr(slash + 1));
}

// The sample into the rectangle of the target: a plain copy when the
// rectangle ends where the movie does, else the scaled copy.
void CopyFrame(platform::SoftSurface* target, const Rect32& rect) {
  MovieState& m = M();
  platform::SoftSurface* src = m.sampleSurface;
  if (!src) return;
  if (rect.right == m.movieRect.right && rect.bottom == m.movieRect.bottom) {
    // Leaves the copy unrecorded, so the next call tries again.
    if (target->bitsPerPixel != src->bitsPerPixel) return;
    int32_t x0 = rect.left < 0 ? 0 : rect.left, y0 = rect.top < 0 ? 0 : rect.top;
    int32_t x1 = rect.right < target->width ? rect.right : target->width;
    int32_t y1 = rect.bottom < target->height ? rect.bottom : target->height;
    if (x0 >= x1 || y0 >= y1) return;
    int32_t srcPitch = 0, dstPitch = 0;
    const uint8_t* s = platform::LockSoftSurfaceToRead(src, &srcPitch);
    if (!s) return;
    uint8_t* d = platform::LockSoftSurfaceToRead(target, &dstPitch);
    if (!d) {
      platform::UnlockSoftSurface(src);
      return;
    }
    const int32_t bpp = target->bytesPerPixel;
    for (int32_t y = y0; y < y1; ++y) {
      std::memcpy(d + static_cast<size_t>(y) * dstPitch + static_cast<size_t>(x0) * bpp,
                  s + static_cast<size_t>(y - rect.top) * srcPitch + static_cast<size_t>(x0 - rect.left) * bpp,
                  static_cast<size_t>(x1 - x0) * bpp);
    }
    // The target was locked through the reading call, so the written area is reported separately.
    platform::MarkSoftSurfaceWritten(target, platform::SurfaceArea{x0, y0, x1, y1});
    platform::UnlockSoftSurface(target);
    platform::UnlockSoftSurface(src);
  } else {
    ScaleBlitSurface(m.movieRect, target, src, rect, nullptr, nullptr, gSettingsBlock.useFilt);
  }
  // Lets RenderMovieFrame skip the copy while the target stays the same. The generation is read
  // after the copy, so a change made by the copy itself does not trigger another.
  m.copiedTo = target->id;
  m.copiedGeneration = target->generation;
}

// The end of the stream: a once-played movie closes; a looping one goes
// back to its start and passes over its first frame, unless it is held.
int32_t EndOfStream(int32_t noRewind) {
  MovieState& m = M();
  if (MovieMode < 3) {
    CloseMovie();
    return 1;
  }
  // Held: the last picture stays, and ended makes later calls return early until one arrives
  // without the hold and rewinds.
  if (noRewind) {
    m.ended = 1;
    return 1;
  }
  platform::SeekMovieDecoder(m.stream, 0);
  int64_t first = 0;
  // Decoded without a surface, so the old picture stays until the second frame is due; its time
  // still becomes frameTime to keep the schedule.
  platform::DecodeNextMovieFrame(m.stream, nullptr, &first);
  m.ended = 0;
  m.frameTime = first;
  m.position = 0;
  m.runStartMs = platform::TimeGetTime();
  m.runStartTime = 0;
  return 1;
}

}  // namespace

// Converts a 0..1000 volume to hundredths of a decibel: 500 gives 2000 * log10(0.5), cut to -602.
// Zero is caught first because its logarithm is not finite.
int32_t MovieVolumeAttenuation(int32_t volume) {
  if (volume <= 0) return platform::kSoundVolumeMin;
  if (volume >= kFullVolume) return 0;
  return static_cast<int32_t>(std::trunc(2000.0 * std::log10(volume / static_cast<double>(kFullVolume))));
}

int32_t OpenMovie(const char* path, int32_t resume) {
  MovieState& m = M();
  // Closing also stores the current time in savedTime, which a resume uses below.
  if (m.stream) CloseMovie();
  char opened[kMoviePathSize];
  if (resume) {
    std::memcpy(opened, m.savedPath, sizeof opened);
    opened[sizeof opened - 1] = '\0';
  } else {
    // A path that does not fit is refused, not cut short.
    if (!path || std::strlen(path) >= sizeof opened) return 0;
    std::snprintf(opened, sizeof opened, "%s", path);
  }
  if (!opened[0]) return 0;
  const bool withAudio = gSettingsBlock.mute[kMovieSoundEntry] == 0;
  platform::MovieInfo info;
  platform::MovieDecoder* decoder = platform::OpenMovieDecoder(ResolveMoviePath(opened).c_str(), withAudio, &info);
  if (!decoder) return 0;
  m.stream = decoder;
  m.width = info.width;
  m.height = info.height;
  m.frameDuration = info.frameDuration;
  std::memcpy(m.savedPath, opened, sizeof opened);
  ResetClockAndCopies(0);
  if (info.hasAudio) {
    platform::SoundBufferFormat format;
    format.channels = 2;
    format.sampleRate = platform::kMixRate;
    format.bytes = kAudioRingBytes;
    format.globalFocus = gSettingsBlock.deactivePlay != 0;
    m.audio = platform::CreateSoundBuffer(format);
    // Without a sound buffer the movie still opens and plays silently.
    if (m.audio) platform::SetSoundBufferVolume(m.audio, MovieVolumeAttenuation(gSettingsBlock.volume[kMovieSoundEntry]));
  }
  if (resume) SeekMovie(m.savedTime);
  return 1;
}

int32_t StartMovieStream() {
  MovieState& m = M();
  if (!m.stream) return 0;
  // On failure the decoder stays open, so the caller has to call CloseMovie.
  if (!m.sampleSurface) {
    const int32_t bpp = gRendererState.BitsPerPixel ? gRendererState.BitsPerPixel : 32;
    m.sampleSurface = platform::CreateSoftSurface(m.width, m.height, bpp);
    if (!m.sampleSurface) return 0;
  }
  m.movieRect = Rect32{0, 0, m.width, m.height};
  // Calling this on a running stream does not restart its clock.
  if (!m.running) RunStream();
  return 1;
}

// Returns 0 while the movie goes on or when there is no target, and 1 when no stream is open or
// its end was reached, including the call that rewinds a loop.
int32_t RenderMovieFrame(platform::SoftSurface* target, const Rect32& rect, int32_t noRewind) {
  MovieState& m = M();
  if (!target) return 0;
  if (!m.stream) return 1;
  if (m.ended) {
    if (noRewind) return 1;
    return EndOfStream(noRewind);
  }
  FeedAudio();
  const int64_t now = StreamTimeNow();
  if (m.frameTime < 0 || m.frameTime + m.frameDuration <= now) {
    // Frames whose successor is already due are decoded without being
    // converted.
    int64_t expected = m.frameTime < 0 ? now : m.frameTime + m.frameDuration;
    // With a duration of 40, the last frame at 0 and the time at 130, the frames at 40 and 80 are
    // dropped and the one at 120 is shown. The first frame is not dropped, since frameTime is
    // still negative.
    for (int32_t dropped = 0; m.frameTime >= 0 && expected + m.frameDuration <= now && dropped < kMaxDroppedFrames;
         ++dropped) {
      if (!platform::DecodeNextMovieFrame(m.stream, nullptr, &m.frameTime)) return EndOfStream(noRewind);
      expected = m.frameTime + m.frameDuration;
    }
    if (!platform::DecodeNextMovieFrame(m.stream, m.sampleSurface, &m.frameTime)) return EndOfStream(noRewind);
    // The sample has changed, so even a target that held the previous frame needs a copy.
    m.copiedTo = 0;
  }
  if (m.copiedTo != target->id || m.copiedGeneration != target->generation) CopyFrame(target, rect);
  return 0;
}

void SeekMovie(int64_t time) {
  MovieState& m = M();
  if (!m.stream) return;
  // Remembered because the clock reset clears running; a stopped movie stays stopped at the new
  // time.
  const bool wasRunning = m.running != 0;
  if (m.audio) platform::StopSoundBuffer(m.audio);
  m.running = 0;
  platform::SeekMovieDecoder(m.stream, time);
  ResetClockAndCopies(time < 0 ? 0 : time);
  if (wasRunning) RunStream();
}

void PauseMovie() {
  if (!M().stream) return;
  StopStream();
}

void ResumeMovie() {
  MovieState& m = M();
  if (!m.stream) return;
  // Keeps SeekMovie from starting the stream itself, so that it is started once, by RunStream
  // below.
  m.running = 0;
  SeekMovie(m.savedTime);
  RunStream();
}

void CloseMovie() {
  MovieState& m = M();
  if (m.stream) {
    // Stores savedTime before the decoder goes; together with savedPath, which closing leaves
    // alone, it allows a later resume.
    StopStream();
    platform::CloseMovieDecoder(m.stream);
  }
  m.stream = nullptr;
  if (m.audio) {
    platform::StopSoundBuffer(m.audio);
    platform::ReleaseSoundBuffer(m.audio);
  }
  m.audio = nullptr;
  platform::DestroySoftSurface(m.sampleSurface);
  m.sampleSurface = nullptr;
  ResetClockAndCopies(0);
}

void StopAndCloseMovie() { CloseMovie(); }

int64_t MovieStreamTime() { return M().stream ? StreamTimeNow() : 0; }

// OpenMovie closes the old stream and seeks to the saved time. Closing destroyed the sample
// surface, so StartMovieStream creates a new one.
void ReopenMovieAfterDisplayReset() {
  if (MovieMode == 0) return;
  if (OpenMovie(nullptr, 1) && StartMovieStream()) return;
  MovieMode = 0;
  CloseMovie();
}

void ReopenSavedMovie(int64_t time) {
  if (MovieMode != 3 && MovieMode != 4) return;
  // The name is ended by force before strlen reads it.
  MovieFileName[sizeof MovieFileName - 1] = '\0';
  if (MovieMode == 3) {
    CreateSurfaceSlot(LayerSlotBase, 1280, 720);
  } else {
    CreateSurfaceSlot(InsetPanelSlot, gInsetPanel.full.right, gInsetPanel.full.bottom);
  }
  // The saved name opens from the current folder, the installation's.
  if (IsPlainMovieName(MovieFileName, std::strlen(MovieFileName)) && OpenMovie(MovieFileName, 0)) {
    // Seeking before the start sets the position from which StartMovieStream then runs the clock.
    SeekMovie(time);
    if (StartMovieStream()) return;
  }
  CloseMovie();
  MovieMode = 0;
}

void ResetMovieRecords() {
  // Comes first, because overwriting the state would lose the pointers to the open decoder, sound
  // buffer and surface.
  CloseMovie();
  gMovieState = MovieState{};
  MovieMode = 0;
  std::memset(MovieFileName, 0, sizeof MovieFileName);
}
