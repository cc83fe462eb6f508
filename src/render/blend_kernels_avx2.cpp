#include "render/blend_kernels_avx2.h"

#include <cstring>

namespace {
bool gAvx2Allowed = true;
}  // namespace

bool BlendUsesAvx2() { return gAvx2Allowed && CpuHasAvx2(); }
void SetBlendAvx2Allowed(bool allowed) { gAvx2Allowed = allowed; }

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

bool CpuHasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

namespace {

// The same arithmetic and byte split as the steps of blend_kernels.cpp, on
// eight pixels in 256-bit vectors.
struct Avx2Consts {
  __m256i evenBytes, greenByte, low24, c256;
};

template <bool kAdditive>
__attribute__((target("avx2"))) inline __m256i Blend8Avx2(const Avx2Consts& c, __m256i F, __m256i T, __m256i A,
                                                          __m256i NA) {
  if constexpr (kAdditive) {
    __m256i e = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(T, c.evenBytes), A), 8);
    __m256i o = _mm256_and_si256(_mm256_mullo_epi16(_mm256_srli_epi16(T, 8), A), c.greenByte);
    return _mm256_and_si256(_mm256_adds_epu8(F, _mm256_or_si256(e, o)), c.low24);
  } else {
    __m256i e = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(F, c.evenBytes), NA),
                                 _mm256_mullo_epi16(_mm256_and_si256(T, c.evenBytes), A));
    __m256i o = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(F, 8), NA),
                                 _mm256_mullo_epi16(_mm256_srli_epi16(T, 8), A));
    return _mm256_or_si256(_mm256_srli_epi16(e, 8), _mm256_and_si256(o, c.greenByte));
  }
}

template <bool kMasked, bool kAdditive, bool kKeyed>
__attribute__((target("avx2"))) int32_t BlendRow32Avx2Of(uint8_t* d, const uint8_t* f, const uint8_t* t,
                                                          const uint8_t* m, int32_t x, int32_t width,
                                                          const BlendRowParams& p) {
  Avx2Consts c;
  c.evenBytes = _mm256_set1_epi16(0x00FF);
  c.greenByte = _mm256_set1_epi32(0x0000FF00);
  c.low24 = _mm256_set1_epi32(0xFFFFFF);
  c.c256 = _mm256_set1_epi16(256);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i key = _mm256_set1_epi32(static_cast<int>(p.key));
  const __m256i constA = _mm256_set1_epi16(static_cast<int16_t>(p.alpha));
  const __m256i constNA = _mm256_set1_epi16(static_cast<int16_t>(256 - p.alpha));
  for (; x + 8 <= width; x += 8) {
    const __m256i F = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(f + x * 4));
    const __m256i T = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + x * 4));
    __m256i r;
    if constexpr (kMasked) {
      uint64_t m8;
      std::memcpy(&m8, m + x, 8);
      if (m8 == 0) {
        r = _mm256_and_si256(F, c.low24);
      } else if (!kAdditive && m8 == ~uint64_t{0}) {
        r = _mm256_and_si256(T, c.low24);
      } else {
        // m + 1 where m > 0, in both 16-bit lanes of each pixel.
        __m256i a = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(m + x)));
        a = _mm256_sub_epi32(a, _mm256_cmpgt_epi32(a, zero));
        a = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
        r = Blend8Avx2<kAdditive>(c, F, T, a, _mm256_sub_epi16(c.c256, a));
      }
    } else {
      r = Blend8Avx2<kAdditive>(c, F, T, constA, constNA);
    }
    if constexpr (kKeyed) {
      const __m256i hit = _mm256_cmpeq_epi32(_mm256_and_si256(T, c.low24), key);
      r = _mm256_blendv_epi8(r, F, hit);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x * 4), r);
  }
  return x;
}

using BlendRowFn = int32_t (*)(uint8_t*, const uint8_t*, const uint8_t*, const uint8_t*, int32_t, int32_t,
                               const BlendRowParams&);

}  // namespace

int32_t BlendRow32Avx2(uint8_t* d, const uint8_t* f, const uint8_t* t, const uint8_t* m, int32_t x, int32_t width,
                       const BlendRowParams& p) {
  static constexpr BlendRowFn kSteps[8] = {
      BlendRow32Avx2Of<false, false, false>, BlendRow32Avx2Of<false, false, true>,
      BlendRow32Avx2Of<false, true, false>,  BlendRow32Avx2Of<false, true, true>,
      BlendRow32Avx2Of<true, false, false>,  BlendRow32Avx2Of<true, false, true>,
      BlendRow32Avx2Of<true, true, false>,   BlendRow32Avx2Of<true, true, true>,
  };
  return kSteps[(m ? 4 : 0) | (p.additive ? 2 : 0) | (p.keyed ? 1 : 0)](d, f, t, m, x, width, p);
}

#else

bool CpuHasAvx2() { return false; }

int32_t BlendRow32Avx2(uint8_t*, const uint8_t*, const uint8_t*, const uint8_t*, int32_t x, int32_t,
                       const BlendRowParams&) {
  return x;
}

#endif
