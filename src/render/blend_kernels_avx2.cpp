#include "render/blend_kernels_avx2.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

bool CpuHasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// The same arithmetic as the four-pixel step of blend_kernels.cpp, on
// 256-bit vectors. Unpacking works inside each 128-bit half, so the alphas
// are spread the same way: pixels 0, 1 | 4, 5 in the low unpack and
// 2, 3 | 6, 7 in the high one.
__attribute__((target("avx2"))) int32_t BlendRow32Avx2(uint8_t* d, const uint8_t* f, const uint8_t* t,
                                                        const uint8_t* m, int32_t x, int32_t width,
                                                        const BlendRowParams& p) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i colourMask = _mm256_set1_epi32(static_cast<int>(p.channelBits));
  const __m256i low24 = _mm256_set1_epi32(0xFFFFFF);
  const __m256i keyVec = _mm256_set1_epi32(static_cast<int>(p.key));
  const __m256i constAlpha = _mm256_set1_epi16(static_cast<int16_t>(p.alpha));
  const __m256i constAlpha2 = _mm256_set1_epi16(static_cast<int16_t>(p.alpha * 2));
  for (; x + 8 <= width; x += 8) {
    __m256i F = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(f + x * 4));
    __m256i T = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + x * 4));
    __m256i res, alo, ahi;
    bool allZero = false, allFull = false;
    if (m) {
      uint64_t m8;
      std::memcpy(&m8, m + x, 8);
      allZero = m8 == 0;
      allFull = m8 == ~uint64_t{0} && !p.additive;
      __m256i a32 = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(m8)));
      a32 = _mm256_sub_epi32(a32, _mm256_cmpgt_epi32(a32, zero));
      a32 = _mm256_or_si256(a32, _mm256_slli_epi32(a32, 16));
      alo = _mm256_unpacklo_epi32(a32, a32);
      ahi = _mm256_unpackhi_epi32(a32, a32);
    } else {
      alo = ahi = constAlpha;
    }
    if (allZero) {
      res = F;
    } else if (allFull) {
      res = T;
    } else if (p.additive) {
      __m256i rlo = _mm256_mulhi_epu16(_mm256_slli_epi16(_mm256_unpacklo_epi8(T, zero), 8), alo);
      __m256i rhi = _mm256_mulhi_epu16(_mm256_slli_epi16(_mm256_unpackhi_epi8(T, zero), 8), ahi);
      res = _mm256_adds_epu8(F, _mm256_packus_epi16(rlo, rhi));
    } else {
      __m256i a2lo = m ? _mm256_add_epi16(alo, alo) : constAlpha2;
      __m256i a2hi = m ? _mm256_add_epi16(ahi, ahi) : constAlpha2;
      __m256i Flo = _mm256_unpacklo_epi8(F, zero), Fhi = _mm256_unpackhi_epi8(F, zero);
      __m256i dlo = _mm256_slli_epi16(_mm256_sub_epi16(_mm256_unpacklo_epi8(T, zero), Flo), 7);
      __m256i dhi = _mm256_slli_epi16(_mm256_sub_epi16(_mm256_unpackhi_epi8(T, zero), Fhi), 7);
      __m256i rlo = _mm256_add_epi16(Flo, _mm256_mulhi_epi16(dlo, a2lo));
      __m256i rhi = _mm256_add_epi16(Fhi, _mm256_mulhi_epi16(dhi, a2hi));
      res = _mm256_packus_epi16(rlo, rhi);
    }
    res = _mm256_and_si256(res, colourMask);
    if (p.keyed) {
      __m256i hit = _mm256_cmpeq_epi32(_mm256_and_si256(T, low24), keyVec);
      res = _mm256_blendv_epi8(res, F, hit);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x * 4), res);
  }
  return x;
}

#else

bool CpuHasAvx2() { return false; }

int32_t BlendRow32Avx2(uint8_t*, const uint8_t*, const uint8_t*, const uint8_t*, int32_t x, int32_t,
                       const BlendRowParams&) {
  return x;
}

#endif
