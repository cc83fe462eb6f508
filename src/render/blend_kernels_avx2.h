// The eight-pixel step of the 32-bit blend kernel, for processors with AVX2.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

struct BlendRowParams {
  bool additive = false;
  bool keyed = false;
  uint32_t key = 0;          // low 24 bits of the "to" slot's key
  int32_t alpha = 0;         // constant alpha without a mask
  // Under a mask in place (d == f): bit clearBit0 + x of clearBits (low bit
  // first) set means pixel x holds a zero fourth byte, so a step of zero
  // mask values over such pixels is left as it is without reading them.
  // Null when nothing is known.
  const uint8_t* clearBits = nullptr;
  int32_t clearBit0 = 0;
};

// Whether the `count` (0..56) pixels from bit `at` of the known bits hold a
// zero fourth byte; reads the eight bytes from the one holding bit `at`.
inline bool FourthBytesKnownClear(const uint8_t* bits, int32_t at, int32_t count) {
  if (!bits) return false;
  uint64_t word;
  std::memcpy(&word, bits + (at >> 3), 8);
  const uint64_t want = (uint64_t{1} << count) - 1;
  return ((word >> (at & 7)) & want) == want;
}

// The same for any count.
inline bool FourthBytesKnownClearSpan(const uint8_t* bits, int32_t at, int32_t count) {
  for (; count > 56; at += 56, count -= 56)
    if (!FourthBytesKnownClear(bits, at, 56)) return false;
  return FourthBytesKnownClear(bits, at, count);
}

// Sets (or clears) the bits of `count` pixels from bit `at` in `rows` rows
// of a bit map such as a ClearFourthByteMap, 64 bits at a time.
inline void SetKnownBits(uint8_t* bits, int32_t stride, int32_t at, int32_t count, int32_t rows, bool known) {
  if (count <= 0) return;
  const int32_t end = at + count;
  for (int32_t word = at >> 6; word <= (end - 1) >> 6; ++word) {
    const int32_t lo = std::max(at, word * 64) - word * 64, hi = std::min(end, word * 64 + 64) - word * 64;
    const uint64_t span = (hi - lo == 64 ? ~uint64_t{0} : ((uint64_t{1} << (hi - lo)) - 1)) << lo;
    uint8_t* b = bits + size_t(word) * 8;
    for (int32_t r = 0; r < rows; ++r, b += stride) {
      uint64_t v;
      std::memcpy(&v, b, 8);
      v = known ? v | span : v & ~span;
      std::memcpy(b, &v, 8);
    }
  }
}

bool CpuHasAvx2();

// Whether the blend takes the AVX2 step: the processor has AVX2 and it has
// not been turned off. Tests and benchmarks turn it off to check and time
// the SSE2 step, which processors without AVX2 take, on their own. The
// weather's cut of its working masks follows the same switch.
bool BlendUsesAvx2();
void SetBlendAvx2Allowed(bool allowed);

// The step that blends the pixels from x to the end of a row (the last one
// to seven through masked loads and stores) and returns the width, chosen
// once for the options of a blend of many rows; `m` is the mask row, null
// exactly when not `masked`.
using BlendRowFn = int32_t (*)(uint8_t* d, const uint8_t* f, const uint8_t* t, const uint8_t* m, int32_t x,
                               int32_t width, const BlendRowParams& p);
BlendRowFn BlendRow32Avx2For(bool masked, bool additive, bool keyed);
