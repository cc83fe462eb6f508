// Ogg members for the sound tests: PCM made here, encoded by the project's
// Ogg writer and packed among other members by the archive packer.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/lib/archive_writer.h"
#include "tools/lib/ogg_writer.h"

namespace sound_testing {

// `frames` frames of a sine at `hz`, per channel a little apart.
inline std::vector<int16_t> Tone(size_t frames, int channels, int rate, double hz = 440.0) {
  std::vector<int16_t> pcm(frames * channels);
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      pcm[i * channels + c] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * hz * (c + 1) * i / rate));
  return pcm;
}

inline std::string Ogg(size_t frames, int channels = 2, int rate = 44100, const OggComments& comments = {}) {
  const std::vector<int16_t> pcm = Tone(frames, channels, rate);
  std::string out, error;
  EXPECT_TRUE(EncodeOggVorbis(pcm.data(), frames, channels, rate, comments, &out, &error)) << error;
  return out;
}

inline std::string Archive(const std::vector<ArchiveInputMember>& members) {
  std::string bytes, error;
  EXPECT_TRUE(BuildArchive(members, &bytes, &error)) << error;
  return bytes;
}

}  // namespace sound_testing
