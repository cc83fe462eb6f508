// Encoding 16-bit PCM as Ogg Vorbis (libvorbisenc), with optional
// comments such as the loop tags "LOOPSTART" and "LOOPLENGTH", for tests,
// fuzz seeds and the demo game's sounds.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using OggComments = std::vector<std::pair<std::string, std::string>>;

// Encodes `frames` frames of interleaved `pcm` (`channels` 1 or 2) at
// `rate` Hz with variable bit rate `quality` (-0.1 .. 1.0). The stream
// decodes to exactly `frames` frames. False (with `error`) when the
// encoder refuses the format.
bool EncodeOggVorbis(const int16_t* pcm, size_t frames, int channels, int rate,
                     const OggComments& comments, std::string* out, std::string* error,
                     float quality = 0.4f);
