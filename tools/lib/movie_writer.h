// Encoding movies with FFmpeg's encoders: MPEG-1 video and MP2 audio in an
// MPEG system stream, the kind of file the engine's games ship, for tests,
// benchmarks and the demo game.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct MovieWriterSpec {
  int32_t width = 64;
  int32_t height = 48;
  int32_t fps = 25;  // a rate MPEG-1 knows: 24, 25, 30, 50, 60
  int32_t frameCount = 25;
  // Fills frame `index` as width x height pixels 0x00RRGGBB, rows from the
  // top. Unset: every frame black.
  std::function<void(int32_t index, uint32_t* pixels)> drawFrame;
  // A sine tone on both channels at 44100 Hz for the length of the video;
  // 0 makes a movie without audio.
  int32_t toneHz = 0;
  int16_t toneAmplitude = 8000;
  // Fixed quantiser 2..31 (2 is the finest).
  int32_t quantiser = 2;
  int32_t keyFrameInterval = 12;
};

// Writes the movie to `path`. False (with `error`) when an encoder or the
// file refuses.
bool WriteMpegMovie(const std::string& path, const MovieWriterSpec& spec, std::string* error);

// A movie whose frame i is one flat colour, colours[i % count].
MovieWriterSpec FlatColourMovie(const uint32_t* colours, int32_t count, int32_t frameCount);
