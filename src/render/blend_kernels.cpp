// The blend kernels. Every kernel computes, per pixel and channel, with F the
// "from" and T the "to" channel value:
//   cross-fade  c = (F * 256 + (T - F) * a) >> 8
//   additive    c = min(F + ((T * a) >> 8), channel maximum)
// with a = mask ? (m > 0 ? m + 1 : 0) : alpha, and with the colour-key
// option a "to" pixel equal to the key gives F unchanged.
#include <algorithm>
#include <cstring>

#include "render/blend_blit.h"
#include "render/blend_kernels_avx2.h"
#include "render/renderer_state.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

inline int32_t AlphaAt(const BlendJob& job, const uint8_t* maskRow, int32_t x) {
  if (!maskRow) return job.alpha;
  int32_t m = maskRow[x];
  return m > 0 ? m + 1 : 0;
}

inline uint32_t Load24(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16); }

inline uint32_t BlendPixel(const PixelFormatInfo& pf, uint32_t mr, uint32_t mg, uint32_t mb, uint32_t fpx, uint32_t tpx,
                           int32_t a, bool additive) {
  uint32_t r = BlendChannel((fpx & pf.RedMask) >> pf.RedPos, (tpx & pf.RedMask) >> pf.RedPos, a, additive, mr);
  uint32_t g = BlendChannel((fpx & pf.GreenMask) >> pf.GreenPos, (tpx & pf.GreenMask) >> pf.GreenPos, a, additive, mg);
  uint32_t b = BlendChannel((fpx & pf.BlueMask) >> pf.BluePos, (tpx & pf.BlueMask) >> pf.BluePos, a, additive, mb);
  return (r << pf.RedPos) | (g << pf.GreenPos) | (b << pf.BluePos);
}

// Channel masks reduced to one pixel (the 16-bit masks hold two copies).
struct SinglePixelFormat {
  PixelFormatInfo pf;
  uint32_t maxR, maxG, maxB;
};

SinglePixelFormat SingleFormat(bool sixteen) {
  SinglePixelFormat s;
  s.pf = gRendererState.Pixel;
  if (sixteen) {
    s.pf.RedMask &= 0xFFFF;
    s.pf.GreenMask &= 0xFFFF;
    s.pf.BlueMask &= 0xFFFF;
  }
  s.maxR = s.pf.RedMask >> s.pf.RedPos;
  s.maxG = s.pf.GreenMask >> s.pf.GreenPos;
  s.maxB = s.pf.BlueMask >> s.pf.BluePos;
  return s;
}

}  // namespace

void BlendRect32(const BlendJob& job) {
  const SinglePixelFormat sf = SingleFormat(false);
  const bool additive = job.flags & kBlendAdditive;
  const bool keyed = job.flags & kBlendColourKey;
  const uint32_t key = job.key & 0xFFFFFF;
  const int32_t bpp = job.bytesPerPixel;
  for (int32_t row = 0; row < job.height; ++row) {
    uint8_t* d = job.dest + static_cast<size_t>(row) * job.destPitch;
    const uint8_t* f = job.from + static_cast<size_t>(row) * job.fromPitch;
    const uint8_t* t = job.to + static_cast<size_t>(row) * job.toPitch;
    const uint8_t* m = job.mask ? job.mask + static_cast<size_t>(row) * job.maskPitch : nullptr;
    for (int32_t x = 0; x < job.width; ++x) {
      uint32_t fpx, tpx;
      if (bpp == 4) {
        std::memcpy(&fpx, f + x * 4, 4);
        std::memcpy(&tpx, t + x * 4, 4);
      } else {
        fpx = Load24(f + x * 3);
        tpx = Load24(t + x * 3);
      }
      uint32_t out;
      if (keyed && (tpx & 0xFFFFFF) == key) {
        out = fpx;
      } else {
        out = BlendPixel(sf.pf, sf.maxR, sf.maxG, sf.maxB, fpx, tpx, AlphaAt(job, m, x), additive);
      }
      if (bpp == 4) {
        std::memcpy(d + x * 4, &out, 4);
      } else {
        d[x * 3] = static_cast<uint8_t>(out);
        d[x * 3 + 1] = static_cast<uint8_t>(out >> 8);
        d[x * 3 + 2] = static_cast<uint8_t>(out >> 16);
      }
    }
  }
}

void BlendRect16(const BlendJob& job) {
  const SinglePixelFormat sf = SingleFormat(true);
  const bool additive = job.flags & kBlendAdditive;
  const bool keyed = job.flags & kBlendColourKey;
  const uint32_t key = job.key & 0xFFFF;
  for (int32_t row = 0; row < job.height; ++row) {
    uint8_t* d = job.dest + static_cast<size_t>(row) * job.destPitch;
    const uint8_t* f = job.from + static_cast<size_t>(row) * job.fromPitch;
    const uint8_t* t = job.to + static_cast<size_t>(row) * job.toPitch;
    const uint8_t* m = job.mask ? job.mask + static_cast<size_t>(row) * job.maskPitch : nullptr;
    for (int32_t x = 0; x < job.width; ++x) {
      uint16_t fpx, tpx;
      std::memcpy(&fpx, f + x * 2, 2);
      std::memcpy(&tpx, t + x * 2, 2);
      uint16_t out;
      if (keyed && tpx == key) {
        out = fpx;
      } else {
        out = static_cast<uint16_t>(BlendPixel(sf.pf, sf.maxR, sf.maxG, sf.maxB, fpx, tpx, AlphaAt(job, m, x), additive));
      }
      std::memcpy(d + x * 2, &out, 2);
    }
  }
}

#if defined(__SSE2__)
namespace {

// The vector steps work on the even bytes (blue, red) and the odd bytes
// (green, the unused fourth byte) of four pixels in 16-bit lanes, so that a
// pixel's alpha is needed in only two lanes and every product fits 16 bits:
//   cross-fade  F * (256 - a) + T * a = F * 256 + (T - F) * a <= 255 * 256,
//               whose high byte is the reference result
//   additive    T * a <= 255 * 256, whose high byte is (T * a) >> 8
// A lane's high byte is where an odd byte sits and one byte above an even
// byte, so odd results are masked in place and even ones shifted down.
struct Sse2Consts {
  __m128i evenBytes = _mm_set1_epi16(0x00FF);
  __m128i greenByte = _mm_set1_epi32(0x0000FF00);
  __m128i low24 = _mm_set1_epi32(0xFFFFFF);
  __m128i c256 = _mm_set1_epi16(256);
};

template <bool kAdditive>
inline __m128i Blend4Sse2(const Sse2Consts& c, __m128i F, __m128i T, __m128i A, __m128i NA) {
  if constexpr (kAdditive) {
    __m128i e = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(T, c.evenBytes), A), 8);
    __m128i o = _mm_and_si128(_mm_mullo_epi16(_mm_srli_epi16(T, 8), A), c.greenByte);
    return _mm_and_si128(_mm_adds_epu8(F, _mm_or_si128(e, o)), c.low24);
  } else {
    __m128i e = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(F, c.evenBytes), NA),
                              _mm_mullo_epi16(_mm_and_si128(T, c.evenBytes), A));
    __m128i o = _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(F, 8), NA), _mm_mullo_epi16(_mm_srli_epi16(T, 8), A));
    return _mm_or_si128(_mm_srli_epi16(e, 8), _mm_and_si128(o, c.greenByte));
  }
}

// Mask values of pixels as alphas (m + 1 where m > 0), each in the two
// 16-bit lanes of its pixel: the low four pixels into `lo`, the next four
// into `hi`.
inline void MaskAlphasSse2(__m128i maskBytes, __m128i* lo, __m128i* hi) {
  const __m128i zero = _mm_setzero_si128();
  __m128i a16 = _mm_unpacklo_epi8(maskBytes, zero);
  a16 = _mm_sub_epi16(a16, _mm_cmpgt_epi16(a16, zero));
  *lo = _mm_unpacklo_epi16(a16, a16);
  *hi = _mm_unpackhi_epi16(a16, a16);
}

// "to" pixels of the key show the "from" pixel unchanged.
inline __m128i KeySelectSse2(const Sse2Consts& c, __m128i key, __m128i F, __m128i T, __m128i res) {
  __m128i hit = _mm_cmpeq_epi32(_mm_and_si128(T, c.low24), key);
  return _mm_or_si128(_mm_and_si128(hit, F), _mm_andnot_si128(hit, res));
}

// Eight pixels a step while they fit, then one step of four; returns the
// first pixel not done. Under a mask, a step whose alphas are all 0 gives
// the "from" pixels (in place over pixels known to hold a zero fourth byte,
// nothing at all) and one whose alphas are all 256 the "to" pixels without
// arithmetic.
template <bool kMasked, bool kAdditive, bool kKeyed>
int32_t BlendRow32Sse2Of(uint8_t* d, const uint8_t* f, const uint8_t* t, const uint8_t* m, int32_t x, int32_t width,
                         const BlendRowParams& p) {
  const Sse2Consts c;
  const __m128i key = _mm_set1_epi32(static_cast<int>(p.key));
  const __m128i constA = _mm_set1_epi16(static_cast<int16_t>(p.alpha));
  const __m128i constNA = _mm_set1_epi16(static_cast<int16_t>(256 - p.alpha));
  const uint8_t* known = d == f ? p.clearBits : nullptr;
  for (; x + 8 <= width; x += 8) {
    if constexpr (kMasked && !kKeyed) {
      uint64_t m8;
      std::memcpy(&m8, m + x, 8);
      if (m8 == 0 && FourthBytesKnownClear(known, p.clearBit0 + x, 8)) continue;
    }
    const __m128i F0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(f + x * 4));
    const __m128i F1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(f + x * 4 + 16));
    const __m128i T0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + x * 4));
    const __m128i T1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + x * 4 + 16));
    __m128i r0, r1;
    if constexpr (kMasked) {
      uint64_t m8;
      std::memcpy(&m8, m + x, 8);
      if (m8 == 0) {
        r0 = _mm_and_si128(F0, c.low24);
        r1 = _mm_and_si128(F1, c.low24);
      } else if (!kAdditive && m8 == ~uint64_t{0}) {
        r0 = _mm_and_si128(T0, c.low24);
        r1 = _mm_and_si128(T1, c.low24);
      } else {
        __m128i A0, A1;
        MaskAlphasSse2(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(m + x)), &A0, &A1);
        r0 = Blend4Sse2<kAdditive>(c, F0, T0, A0, _mm_sub_epi16(c.c256, A0));
        r1 = Blend4Sse2<kAdditive>(c, F1, T1, A1, _mm_sub_epi16(c.c256, A1));
      }
    } else {
      r0 = Blend4Sse2<kAdditive>(c, F0, T0, constA, constNA);
      r1 = Blend4Sse2<kAdditive>(c, F1, T1, constA, constNA);
    }
    if constexpr (kKeyed) {
      r0 = KeySelectSse2(c, key, F0, T0, r0);
      r1 = KeySelectSse2(c, key, F1, T1, r1);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x * 4), r0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x * 4 + 16), r1);
  }
  if (x + 4 <= width) {
    const __m128i F = _mm_loadu_si128(reinterpret_cast<const __m128i*>(f + x * 4));
    const __m128i T = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + x * 4));
    __m128i r;
    if constexpr (kMasked) {
      uint32_t m4;
      std::memcpy(&m4, m + x, 4);
      __m128i A, unused;
      MaskAlphasSse2(_mm_cvtsi32_si128(static_cast<int>(m4)), &A, &unused);
      r = Blend4Sse2<kAdditive>(c, F, T, A, _mm_sub_epi16(c.c256, A));
    } else {
      r = Blend4Sse2<kAdditive>(c, F, T, constA, constNA);
    }
    if constexpr (kKeyed) r = KeySelectSse2(c, key, F, T, r);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x * 4), r);
    x += 4;
  }
  return x;
}

// The step for the options, chosen once per blend.
BlendRowFn BlendRow32Sse2For(bool masked, bool additive, bool keyed) {
  static constexpr BlendRowFn kSteps[8] = {
      BlendRow32Sse2Of<false, false, false>, BlendRow32Sse2Of<false, false, true>,
      BlendRow32Sse2Of<false, true, false>,  BlendRow32Sse2Of<false, true, true>,
      BlendRow32Sse2Of<true, false, false>,  BlendRow32Sse2Of<true, false, true>,
      BlendRow32Sse2Of<true, true, false>,   BlendRow32Sse2Of<true, true, true>,
  };
  return kSteps[(masked ? 4 : 0) | (additive ? 2 : 0) | (keyed ? 1 : 0)];
}

}  // namespace
#endif

#if defined(__SSE2__)
namespace {

// The rows of a narrow blend lie far apart (a weather cell's rows are a
// frame's pitch apart), where the processor's own prefetching does not run
// ahead of them: the "from" and "to" rows this many rows on are asked for
// while a row is blended. Wide rows stream well without it.
constexpr int32_t kPrefetchRowsAhead = 4;
constexpr int32_t kPrefetchMaxRowBytes = 1024;

inline void PrefetchRow(const uint8_t* row, int32_t bytes) {
  for (int32_t b = 0; b < bytes; b += 64) __builtin_prefetch(row + b);
  __builtin_prefetch(row + bytes - 1);
}

}  // namespace
#endif

bool PixelsInScreenFormat32() {
  const PixelFormatInfo& pf = gRendererState.Pixel;
  return pf.BlueMask == 0xFF && pf.GreenMask == 0xFF00 && pf.RedMask == 0xFF0000 && pf.BluePos == 0 &&
         pf.GreenPos == 8 && pf.RedPos == 16;
}

// Vector steps need the 32-bit screen format. Other formats take the
// reference path.
void BlendRect32Mmx(const BlendJob& job) {
#if defined(__SSE2__)
  const bool screenFormat = job.bytesPerPixel == 4 && PixelsInScreenFormat32();
  if (!screenFormat) {
    BlendRect32(job);
    if (job.clearBits) SetKnownBits(job.clearBits, job.clearStride, job.clearBit0, job.width, job.height, false);
    return;
  }
  BlendRowParams p;
  p.additive = job.flags & kBlendAdditive;
  p.keyed = job.flags & kBlendColourKey;
  p.key = job.key & 0xFFFFFF;
  p.alpha = job.alpha;
  const bool masked = job.mask != nullptr;
  const BlendRowFn avx2 = BlendUsesAvx2() ? BlendRow32Avx2For(masked, p.additive, p.keyed) : nullptr;
  const BlendRowFn sse2 = BlendRow32Sse2For(masked, p.additive, p.keyed);
  const SinglePixelFormat sf = SingleFormat(false);
  const int32_t rowBytes = job.width * 4;
  const bool prefetch = rowBytes <= kPrefetchMaxRowBytes;

  for (int32_t row = 0; row < job.height; ++row) {
    uint8_t* d = job.dest + static_cast<size_t>(row) * job.destPitch;
    const uint8_t* f = job.from + static_cast<size_t>(row) * job.fromPitch;
    const uint8_t* t = job.to + static_cast<size_t>(row) * job.toPitch;
    const uint8_t* m = job.mask ? job.mask + static_cast<size_t>(row) * job.maskPitch : nullptr;
    if (prefetch && row + kPrefetchRowsAhead < job.height) {
      PrefetchRow(f + static_cast<size_t>(kPrefetchRowsAhead) * job.fromPitch, rowBytes);
      PrefetchRow(t + static_cast<size_t>(kPrefetchRowsAhead) * job.toPitch, rowBytes);
    }
    p.clearBits = job.clearBits ? job.clearBits + static_cast<size_t>(row) * job.clearStride : nullptr;
    p.clearBit0 = job.clearBit0;
    if (avx2) {
      avx2(d, f, t, m, 0, job.width, p);
      continue;
    }
    int32_t x = sse2(d, f, t, m, 0, job.width, p);
    for (; x < job.width; ++x) {
      uint32_t fpx, tpx;
      std::memcpy(&fpx, f + x * 4, 4);
      std::memcpy(&tpx, t + x * 4, 4);
      uint32_t out = (p.keyed && (tpx & 0xFFFFFF) == p.key)
                         ? fpx
                         : BlendPixel(sf.pf, sf.maxR, sf.maxG, sf.maxB, fpx, tpx, AlphaAt(job, m, x), p.additive);
      std::memcpy(d + x * 4, &out, 4);
    }
  }
  // Every pixel blended now holds a zero fourth byte, unless the key showed
  // a "from" pixel whole.
  if (job.clearBits) SetKnownBits(job.clearBits, job.clearStride, job.clearBit0, job.width, job.height, !p.keyed);
#else
  BlendRect32(job);
  if (job.clearBits) SetKnownBits(job.clearBits, job.clearStride, job.clearBit0, job.width, job.height, false);
#endif
}

// The 16-bit channels do not sit on byte boundaries; the reference kernel,
// compiled for speed, serves this depth.
void BlendRect16Mmx(const BlendJob& job) { BlendRect16(job); }
