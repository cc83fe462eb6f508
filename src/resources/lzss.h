// LZSS coding shared by the picture frames, the LZSS files and the save
// thumbnails: a 4096-byte ring that starts all zero with the write position
// at 1; groups of one flag byte (least significant bit first, 1 = literal
// byte, 0 = two-byte reference) and up to eight items. A reference holds a
// 12-bit ring position and a length of 2..17; position 0 ends the stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

constexpr uint32_t kLzssRingSize = 4096;
constexpr uint32_t kLzssMinMatch = 2;
constexpr uint32_t kLzssMaxMatch = 17;
// The most output one input byte can stand for: a group of one flag byte and
// eight references of 17 bytes (17 input bytes -> 136 output bytes).
constexpr uint64_t kLzssMaxExpansion = 8;

// Decodes `inputSize` compressed bytes into `output`. Decoding ends at the
// end item, when the input runs out or when `outputSize` bytes have been
// written, whichever comes first; nothing is read or written past either
// buffer. Returns the number of bytes decoded; output bytes after those may
// have been overwritten (callers that keep them clear them).
size_t DecodeLzss(const uint8_t* input, size_t inputSize, uint8_t* output, size_t outputSize);

// Appends the LZSS coding of `length` input bytes, end item included, to
// `out`. Returns the number of bytes appended.
size_t CompressLzssToBuffer(const uint8_t* input, size_t length, std::vector<uint8_t>& out);

// Writes the LZSS coding of `length` input bytes to `out` at its current
// position. Returns the number of bytes written (0 when writing failed).
uint32_t CompressLzss(const uint8_t* input, FILE* out, uint32_t length);
