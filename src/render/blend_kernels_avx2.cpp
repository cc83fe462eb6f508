#include "render/blend_kernels_avx2.h"

#include <algorithm>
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

struct Avx2Row {
  Avx2Consts c;
  __m256i key, constA, constNA;
};

// Eight blended pixels from their "from" and "to" pixels and, under a mask,
// their eight mask values (the first in the low byte).
template <bool kMasked, bool kAdditive, bool kKeyed>
__attribute__((target("avx2"))) inline __m256i Step8Avx2(const Avx2Row& k, __m256i F, __m256i T, uint64_t m8) {
  __m256i r;
  if constexpr (kMasked) {
    // m + 1 where m > 0, in both 16-bit lanes of each pixel.
    __m256i a = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(m8)));
    a = _mm256_sub_epi32(a, _mm256_cmpgt_epi32(a, _mm256_setzero_si256()));
    a = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
    r = Blend8Avx2<kAdditive>(k.c, F, T, a, _mm256_sub_epi16(k.c.c256, a));
  } else {
    r = Blend8Avx2<kAdditive>(k.c, F, T, k.constA, k.constNA);
  }
  if constexpr (kKeyed) {
    const __m256i hit = _mm256_cmpeq_epi32(_mm256_and_si256(T, k.c.low24), k.key);
    r = _mm256_blendv_epi8(r, F, hit);
  }
  return r;
}

// One step of eight under a mask without a key, at pixel `at`.
template <bool kAdditive>
__attribute__((target("avx2"))) inline void MaskedStep8Avx2(const Avx2Row& k, uint8_t* d, const uint8_t* f,
                                                            const uint8_t* t, const uint8_t* m, int32_t at) {
  uint64_t m8;
  std::memcpy(&m8, m + at, 8);
  if (!kAdditive && m8 == ~uint64_t{0}) {
    const __m256i T = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + at * 4));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + at * 4), _mm256_and_si256(T, k.c.low24));
    return;
  }
  const __m256i F = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(f + at * 4));
  const __m256i T = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + at * 4));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + at * 4), Step8Avx2<true, kAdditive, false>(k, F, T, m8));
}

// Blends the whole row from x on: steps of eight, then the last one to seven
// pixels through masked loads and stores, which touch nothing past the row.
// Under a mask without a key, a step of zeros gives the "from" pixels with
// the fourth byte cleared: on its own row (d == f) that is nothing over
// pixels known to hold a zero fourth byte, else a store only where some
// fourth byte is set, and the "to" pixels are not read. Such steps are
// found 32 at a time and passed over together, so a row of thin streaks
// costs about its streaks.
template <bool kMasked, bool kAdditive, bool kKeyed>
__attribute__((target("avx2"))) int32_t BlendRow32Avx2Of(uint8_t* d, const uint8_t* f, const uint8_t* t,
                                                          const uint8_t* m, int32_t x, int32_t width,
                                                          const BlendRowParams& p) {
  Avx2Row k;
  k.c.evenBytes = _mm256_set1_epi16(0x00FF);
  k.c.greenByte = _mm256_set1_epi32(0x0000FF00);
  k.c.low24 = _mm256_set1_epi32(0xFFFFFF);
  k.c.c256 = _mm256_set1_epi16(256);
  k.key = _mm256_set1_epi32(static_cast<int>(p.key));
  k.constA = _mm256_set1_epi16(static_cast<int16_t>(p.alpha));
  k.constNA = _mm256_set1_epi16(static_cast<int16_t>(256 - p.alpha));
  const bool inPlace = d == f;
  if constexpr (kMasked && !kKeyed) {
    const __m256i fourthByte = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    // Up to 32 steps at a time: a bit for each step whose eight mask values
    // are all zero, then the zero steps and the others on their own.
    int32_t known = -1;  // whether the rest of the row is known clear, once asked
    while (x + 8 <= width) {
      const int32_t steps = std::min<int32_t>((width - x) >> 3, 32);
      uint32_t zero = 0;
      int32_t i = 0;
      for (; i + 4 <= steps; i += 4) {
        const __m256i mv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(m + x + 8 * i));
        const __m256i isZero = _mm256_cmpeq_epi64(mv, _mm256_setzero_si256());
        zero |= uint32_t(_mm256_movemask_pd(_mm256_castsi256_pd(isZero))) << i;
      }
      for (; i < steps; ++i) {
        uint64_t m8;
        std::memcpy(&m8, m + x + 8 * i, 8);
        zero |= uint32_t{m8 == 0} << i;
      }
      if (zero == 0) {
        for (int32_t at = x; at < x + 8 * steps; at += 8) MaskedStep8Avx2<kAdditive>(k, d, f, t, m, at);
        x += 8 * steps;
        continue;
      }
      if (known < 0) known = inPlace && FourthBytesKnownClearSpan(p.clearBits, p.clearBit0 + x, (width - x) & ~7);
      if (!known) {
        for (uint32_t z = zero; z; z &= z - 1) {
          const int32_t at = x + 8 * __builtin_ctz(z);
          if (inPlace && FourthBytesKnownClear(p.clearBits, p.clearBit0 + at, 8)) continue;
          const __m256i F = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(f + at * 4));
          if (!inPlace || !_mm256_testz_si256(F, fourthByte))
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + at * 4), _mm256_and_si256(F, k.c.low24));
        }
      }
      const uint32_t all = steps == 32 ? ~0u : (1u << steps) - 1;
      for (uint32_t busy = ~zero & all; busy; busy &= busy - 1)
        MaskedStep8Avx2<kAdditive>(k, d, f, t, m, x + 8 * __builtin_ctz(busy));
      x += 8 * steps;
    }
  }
  // Without a mask, or with the key.
  for (; x + 8 <= width; x += 8) {
    uint64_t m8 = 0;
    if constexpr (kMasked) std::memcpy(&m8, m + x, 8);
    const __m256i F = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(f + x * 4));
    const __m256i T = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t + x * 4));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x * 4), Step8Avx2<kMasked, kAdditive, kKeyed>(k, F, T, m8));
  }
  const int32_t rest = width - x;
  if (rest > 0) {
    uint64_t m8 = 0;
    if constexpr (kMasked) {
      // The eight mask values that end the row, shifted down to the first
      // one left: one plain load, inside the row.
      if (width >= 8) {
        std::memcpy(&m8, m + width - 8, 8);
        m8 >>= 8 * (8 - rest);
      } else {
        for (int32_t i = rest - 1; i >= 0; --i) m8 = (m8 << 8) | m[x + i];
      }
      if (!kKeyed && m8 == 0 && inPlace && FourthBytesKnownClear(p.clearBits, p.clearBit0 + x, rest)) return width;
    }
    const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(rest), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i F = _mm256_maskload_epi32(reinterpret_cast<const int*>(f + x * 4), lanes);
    const __m256i T = _mm256_maskload_epi32(reinterpret_cast<const int*>(t + x * 4), lanes);
    const __m256i r = Step8Avx2<kMasked, kAdditive, kKeyed>(k, F, T, m8);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(d + x * 4), lanes, r);
    x = width;
  }
  return x;
}

}  // namespace

BlendRowFn BlendRow32Avx2For(bool masked, bool additive, bool keyed) {
  static constexpr BlendRowFn kSteps[8] = {
      BlendRow32Avx2Of<false, false, false>, BlendRow32Avx2Of<false, false, true>,
      BlendRow32Avx2Of<false, true, false>,  BlendRow32Avx2Of<false, true, true>,
      BlendRow32Avx2Of<true, false, false>,  BlendRow32Avx2Of<true, false, true>,
      BlendRow32Avx2Of<true, true, false>,   BlendRow32Avx2Of<true, true, true>,
  };
  return kSteps[(masked ? 4 : 0) | (additive ? 2 : 0) | (keyed ? 1 : 0)];
}

#else

bool CpuHasAvx2() { return false; }

namespace {
int32_t NoAvx2Row(uint8_t*, const uint8_t*, const uint8_t*, const uint8_t*, int32_t x, int32_t,
                  const BlendRowParams&) {
  return x;
}
}  // namespace

BlendRowFn BlendRow32Avx2For(bool, bool, bool) { return NoAvx2Row; }

#endif
