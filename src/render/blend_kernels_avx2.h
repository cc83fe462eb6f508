// The eight-pixel step of the 32-bit blend kernel, for processors with AVX2.
#pragma once

#include <cstdint>

struct BlendRowParams {
  bool additive = false;
  bool keyed = false;
  uint32_t key = 0;          // low 24 bits of the "to" slot's key
  int32_t alpha = 0;         // constant alpha without a mask
};

bool CpuHasAvx2();

// Whether the blend takes the AVX2 step: the processor has AVX2 and it has
// not been turned off. Tests and benchmarks turn it off to check and time
// the SSE2 step, which processors without AVX2 take, on their own. The
// weather's cut of its working masks follows the same switch.
bool BlendUsesAvx2();
void SetBlendAvx2Allowed(bool allowed);

// Blends the pixels from x to the end of the row (the last one to seven
// through masked loads and stores) and returns the width. `m` is the mask
// row or null.
int32_t BlendRow32Avx2(uint8_t* d, const uint8_t* f, const uint8_t* t, const uint8_t* m, int32_t x, int32_t width,
                       const BlendRowParams& p);
