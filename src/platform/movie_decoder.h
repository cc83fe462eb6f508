// Movie decoding: the video stream of one movie file decoded frame by frame
// and converted into a surface of the screen's depth, and its first audio
// stream resampled to the mixer's 44100 Hz 16-bit stereo. Any container and
// codec the system's FFmpeg decodes plays. Times are in the movies' stream
// unit, 100 ns, counted from the video's first frame.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

struct SoftSurface;
struct MovieDecoder;

constexpr int64_t kMovieTimeUnitsPerSecond = 10000000;

struct MovieInfo {
  int32_t width = 0;
  int32_t height = 0;
  int64_t frameDuration = 0;  // one frame's time (40 ms when the file does not tell)
  bool hasAudio = false;      // an audio stream is decoded
};

// Opens `path` (UTF-8); the audio stream only when `withAudio`. Null when
// the file does not open, has no video stream FFmpeg decodes, or a picture
// size outside 1..4096.
MovieDecoder* OpenMovieDecoder(const char* path, bool withAudio, MovieInfo* info);
void CloseMovieDecoder(MovieDecoder* decoder);

// Decodes the next frame in display order: true with its time, false at
// the end of the stream or when the stream fails. With a target (a surface
// of the movie's size at 16, 24 or 32 bits) the picture is converted into
// it; without one the frame is only decoded.
bool DecodeNextMovieFrame(MovieDecoder* decoder, SoftSurface* target, int64_t* time);

// Exact seek: the next frame decoded is the one shown at `time` (the last
// frame that starts at or before it), and the audio continues from `time`.
// The decoder goes back to a key frame and decodes up to the target.
bool SeekMovieDecoder(MovieDecoder* decoder, int64_t time);

// Takes up to `frames` stereo frames of decoded audio (interleaved left,
// right) into `out`; reads ahead of the video as far as needed, within a
// bound. The number of frames taken.
size_t TakeMovieAudio(MovieDecoder* decoder, int16_t* out, size_t frames);

}  // namespace platform
