// Writing ".mat" frame-animation files for tests and the demo game: the
// play count, blend options, step count, fade-in flag and end mode, then
// 100 frame numbers and 100 durations (820 bytes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MatWriterStep {
  int32_t image = 0;  // 0-based frame of the set's picture
  uint32_t durationMs = 0;
};

struct MatWriterFile {
  int32_t playCount = 1;
  int32_t blendFlags = 0;
  int32_t fadeIn = 0;
  int32_t endMode = 0;
  std::vector<MatWriterStep> steps;  // the step count is their number
  // Written instead of the number of steps when 0 or more (for files a
  // test wants corrupt).
  int32_t stepCountOverride = -1;
};

// The file's bytes; fails on more than 100 steps.
bool BuildMatFile(const MatWriterFile& file, std::string* bytes, std::string* error);
