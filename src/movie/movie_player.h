// The movie player: one movie at a time, decoded into a movie-sized
// surface in the screen's pixel format and copied (or scaled) into the
// surface its mode draws into, its sound played through the mixer as one
// more buffer. Frames are timed by the stream's times against the engine's
// clock; the player never waits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/rect32.h"

namespace platform {
struct MovieDecoder;
struct SoftSurface;
struct SoundBuffer;
}  // namespace platform

// Stream times are in 100 ns units, from the movie's first frame.
constexpr int64_t kMovieTimePerMs = 10000;
constexpr size_t kMoviePathSize = 260;
constexpr size_t kMovieFileNameSize = 13;  // 12 bytes and the terminator

struct MovieState {
  platform::MovieDecoder* stream;        // null when no movie is open
  platform::SoftSurface* sampleSurface;  // the decoded frame, movieRect large
  platform::SoundBuffer* audio;          // null when muted or silent
  Rect32 movieRect;                      // (0, 0, width, height) of the movie
  int64_t savedTime;                     // taken by every stop, pause and close
  char savedPath[kMoviePathSize];        // the movie opened last
  // The open movie's size and frame time.
  int32_t width, height;
  int64_t frameDuration;
  // The stream clock: while running, runStartTime at runStartMs of the
  // engine clock; while stopped, `position`.
  int32_t running;
  uint32_t runStartMs;
  int64_t runStartTime;
  int64_t position;
  int64_t frameTime;  // time of the frame taken last, -1 before the first
  int32_t ended;      // a looping movie held at its end (no rewind)
  // The surface (by its id) the frame was copied into last and its
  // generation after the copy, to copy again only into a surface that does
  // not show the frame; id 0 is no surface.
  uint64_t copiedTo;
  uint64_t copiedGeneration;
  // The sound ring: the next byte to write, the play cursor at the last
  // feed, and the bytes written and played since the stream ran.
  uint32_t audioWrite;
  uint32_t audioCursor;
  uint64_t audioWritten;
  uint64_t audioPlayed;
};

extern MovieState gMovieState;
// 0 no movie; 1 once over the screen, 2 the same and the reader may end it;
// 3 looping as the background's picture; 4 looping as the inset panel's.
extern int32_t MovieMode;
// The name the script gave a looping movie (modes 3 and 4), for a load.
extern char MovieFileName[kMovieFileNameSize];

// Opens a movie, closing one that is open: 1, or 0 with nothing open.
// With `resume` the path is not used: `savedPath` opens again at
// `savedTime`. The file name is matched in its folder without regard to
// case; the sound is left out while movie sound is muted ("Mute" entry 3).
int32_t OpenMovie(const char* path, int32_t resume);
// Makes the frame surface and the sound buffer and runs the stream.
int32_t StartMovieStream();
// The next frame due by the clock into `rect` of `target`: a plain copy
// when the rectangle ends where the movie does, else scaled with the
// "UseFilt" smoothing. 0 for a frame (or nothing yet due, or no target), 1
// at the end of the stream: a once-played movie (MovieMode below 3) is
// closed, a looping one rewound unless `noRewind` holds it at its end. 1
// with no movie open.
int32_t RenderMovieFrame(platform::SoftSurface* target, const Rect32& rect, int32_t noRewind);
// Moves an open movie to a stream time (the load's saved time).
void SeekMovie(int64_t time);
void PauseMovie();
void ResumeMovie();
// Stops and releases the movie; `movieRect`, `savedTime` and `savedPath`
// stay.
void CloseMovie();
void StopAndCloseMovie();
// The open movie's stream time now; 0 when none is open.
int64_t MovieStreamTime();
// The movie volume 0..1000 in hundredths of a decibel (-10000..0).
int32_t MovieVolumeAttenuation(int32_t volume);
// After the display was re-created: a movie whose mode is set opens again
// where it stood; when that fails the mode ends.
void ReopenMovieAfterDisplayReset();

// After a load: a looping movie of the saved mode gets its surface slot and
// opens again by its saved name at the saved stream time; when it does not,
// the mode ends and the game goes on without it.
void ReopenSavedMovie(int64_t time);

// Closes any movie and clears the records.
void ResetMovieRecords();
