// Writing ".anm" layer animation files for tests and the demo game: the
// picture file's base name, then 100 tracks of a loop flag and 100 frames
// of image number, duration and cross-fade percent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AnimationWriterFrame {
  int32_t image = 0;         // 0 no cell, n cell n
  uint32_t durationMs = 0;
  int32_t crossfadePercent = 0;
};

struct AnimationWriterTrack {
  int32_t loop = 0;
  // At most 100 frames; a track with fewer is ended by an image of -1.
  std::vector<AnimationWriterFrame> frames;
};

// The file's bytes: `pictureName` (at most 12 bytes are kept, the 13th is
// the terminator) and `tracks` as tracks 0, 1, ...; the tracks not given
// are empty (their first image is -1). Fails on more than 100 tracks or
// frames.
bool BuildAnimationFile(const std::string& pictureName, const std::vector<AnimationWriterTrack>& tracks,
                        std::string* bytes, std::string* error);
