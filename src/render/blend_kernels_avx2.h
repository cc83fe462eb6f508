// The eight-pixel step of the 32-bit blend kernel, for processors with AVX2.
#pragma once

#include <cstdint>

struct BlendRowParams {
  bool additive = false;
  bool keyed = false;
  uint32_t channelBits = 0;  // the colour bits of a pixel (the fourth byte is 0)
  uint32_t key = 0;          // low 24 bits of the "to" slot's key
  int32_t alpha = 0;         // constant alpha without a mask
};

bool CpuHasAvx2();

// Blends pixels from x onward in steps of eight while whole steps fit the
// row; returns the first pixel not done. `m` is the mask row or null.
int32_t BlendRow32Avx2(uint8_t* d, const uint8_t* f, const uint8_t* t, const uint8_t* m, int32_t x, int32_t width,
                       const BlendRowParams& p);
