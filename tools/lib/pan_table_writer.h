// Writing a voice-pan table "pan.dat" for tests, fuzz seeds and the demo
// game: a u32 count, then 32-byte records of an i32 offset, a 13-byte
// picture name and a 15-byte voice prefix, names zero-padded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PanTableRow {
  int32_t offset;
  std::string pictureName;  // at most 13 bytes; 13 leave no terminator
  std::string voicePrefix;  // at most 15 bytes; likewise
};

// The file's bytes; `count` is written in place of the number of rows when
// it is not negative (for files whose count says more than they hold).
std::string BuildPanTable(const std::vector<PanTableRow>& rows, int64_t count = -1);
