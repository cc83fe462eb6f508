// The blend kernels. Every kernel computes, per pixel and channel, with F the
// "from" and T the "to" channel value:
//   cross-fade  c = (F * 256 + (T - F) * a) >> 8
//   additive    c = min(F + ((T * a) >> 8), channel maximum)
// with a = mask ? (m > 0 ? m + 1 : 0) : alpha, and with the colour-key
// option a "to" pixel equal to the key gives F unchanged.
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

inline uint32_t BlendChannel(uint32_t f, uint32_t t, int32_t a, bool additive, uint32_t max) {
  if (additive) {
    uint32_t c = f + ((t * static_cast<uint32_t>(a)) >> 8);
    return c > max ? max : c;
  }
  return static_cast<uint32_t>((static_cast<int32_t>(f) * 256 + (static_cast<int32_t>(t) - static_cast<int32_t>(f)) * a) >> 8);
}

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

// Four pixels at x.., eight with AVX2 (blend_kernels_avx2.cpp). The
// cross-fade uses F + (((T - F) * a) >> 8), which equals the reference
// formula because F * 256 is a multiple of 256: (T - F) << 7 and a << 1
// both fit 16 bits, and the high half of their product is ((T - F) * a) >> 8
// rounded down, as the reference's shift does.
int32_t BlendRow32Sse2(uint8_t* d, const uint8_t* f, const uint8_t* t, const uint8_t* m, int32_t x, int32_t width,
                       const BlendRowParams& p) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i colourMask = _mm_set1_epi32(static_cast<int>(p.channelBits));
  const __m128i low24 = _mm_set1_epi32(0xFFFFFF);
  const __m128i keyVec = _mm_set1_epi32(static_cast<int>(p.key));
  const __m128i constAlpha2 = _mm_set1_epi16(static_cast<int16_t>(p.alpha * 2));
  const __m128i constAlpha = _mm_set1_epi16(static_cast<int16_t>(p.alpha));
  for (; x + 4 <= width; x += 4) {
    __m128i F = _mm_loadu_si128(reinterpret_cast<const __m128i*>(f + x * 4));
    __m128i T = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + x * 4));
    __m128i res;
    __m128i alo, ahi;
    bool allZero = false, allFull = false;
    if (m) {
      uint32_t m4;
      std::memcpy(&m4, m + x, 4);
      allZero = m4 == 0;
      allFull = m4 == 0xFFFFFFFFu && !p.additive;
      __m128i a32 = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(m4)), zero), zero);
      a32 = _mm_sub_epi32(a32, _mm_cmpgt_epi32(a32, zero));  // m + 1 where m > 0
      a32 = _mm_or_si128(a32, _mm_slli_epi32(a32, 16));      // (a, a) per pixel
      alo = _mm_unpacklo_epi32(a32, a32);
      ahi = _mm_unpackhi_epi32(a32, a32);
    } else {
      alo = ahi = constAlpha;
    }
    if (allZero) {
      res = F;
    } else if (allFull) {
      res = T;
    } else if (p.additive) {
      // (T * a) >> 8 as the high half of (T << 8) * a.
      __m128i rlo = _mm_mulhi_epu16(_mm_slli_epi16(_mm_unpacklo_epi8(T, zero), 8), alo);
      __m128i rhi = _mm_mulhi_epu16(_mm_slli_epi16(_mm_unpackhi_epi8(T, zero), 8), ahi);
      res = _mm_adds_epu8(F, _mm_packus_epi16(rlo, rhi));
    } else {
      __m128i a2lo = m ? _mm_add_epi16(alo, alo) : constAlpha2;
      __m128i a2hi = m ? _mm_add_epi16(ahi, ahi) : constAlpha2;
      __m128i Flo = _mm_unpacklo_epi8(F, zero), Fhi = _mm_unpackhi_epi8(F, zero);
      __m128i dlo = _mm_slli_epi16(_mm_sub_epi16(_mm_unpacklo_epi8(T, zero), Flo), 7);
      __m128i dhi = _mm_slli_epi16(_mm_sub_epi16(_mm_unpackhi_epi8(T, zero), Fhi), 7);
      __m128i rlo = _mm_add_epi16(Flo, _mm_mulhi_epi16(dlo, a2lo));
      __m128i rhi = _mm_add_epi16(Fhi, _mm_mulhi_epi16(dhi, a2hi));
      res = _mm_packus_epi16(rlo, rhi);
    }
    res = _mm_and_si128(res, colourMask);
    if (p.keyed) {
      __m128i hit = _mm_cmpeq_epi32(_mm_and_si128(T, low24), keyVec);
      res = _mm_or_si128(_mm_and_si128(hit, F), _mm_andnot_si128(hit, res));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x * 4), res);
  }
  return x;
}

}  // namespace
#endif

// Vector steps need 8-bit channels on byte boundaries, which the 32-bit
// screen format has; other formats take the reference path.
void BlendRect32Mmx(const BlendJob& job) {
#if defined(__SSE2__)
  const PixelFormatInfo& pf = gRendererState.Pixel;
  bool byteChannels = job.bytesPerPixel == 4 && pf.RedPos % 8 == 0 && pf.GreenPos % 8 == 0 && pf.BluePos % 8 == 0 &&
                      pf.RedMask == (0xFFu << pf.RedPos) && pf.GreenMask == (0xFFu << pf.GreenPos) &&
                      pf.BlueMask == (0xFFu << pf.BluePos);
  if (!byteChannels) {
    BlendRect32(job);
    return;
  }
  BlendRowParams p;
  p.additive = job.flags & kBlendAdditive;
  p.keyed = job.flags & kBlendColourKey;
  p.channelBits = pf.RedMask | pf.GreenMask | pf.BlueMask;
  p.key = job.key & 0xFFFFFF;
  p.alpha = job.alpha;
  const bool avx2 = CpuHasAvx2();
  const SinglePixelFormat sf = SingleFormat(false);

  for (int32_t row = 0; row < job.height; ++row) {
    uint8_t* d = job.dest + static_cast<size_t>(row) * job.destPitch;
    const uint8_t* f = job.from + static_cast<size_t>(row) * job.fromPitch;
    const uint8_t* t = job.to + static_cast<size_t>(row) * job.toPitch;
    const uint8_t* m = job.mask ? job.mask + static_cast<size_t>(row) * job.maskPitch : nullptr;
    int32_t x = avx2 ? BlendRow32Avx2(d, f, t, m, 0, job.width, p) : 0;
    x = BlendRow32Sse2(d, f, t, m, x, job.width, p);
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
#else
  BlendRect32(job);
#endif
}

// The 16-bit channels do not sit on byte boundaries; the reference kernel,
// compiled for speed, serves this depth.
void BlendRect16Mmx(const BlendJob& job) { BlendRect16(job); }
