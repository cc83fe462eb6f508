#include "render/wave_kernels_avx2.h"

#include <cstddef>

#include "render/blend_kernels_avx2.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace {

// Each row stretched: the eight pixels from x read the source pixels
// a(x + j) = floor((x + j) span / width), which grow by 0 or 1 a pixel, so
// they lie among the eight from a(x) on and are picked with one permute.
// The lanes' a and remainders (x + j) span mod width are stepped by eight
// pixels at a time without a division. Where the eight from a(x) would
// pass the source row's end the rest of the row is stepped one pixel at a
// time.
__attribute__((target("avx2"))) void StretchRows(uint8_t* dest, int32_t destPitch, const uint8_t* src,
                                                 int32_t srcPitch, int32_t width, int32_t height,
                                                 const int32_t* first, const int32_t* span) {
  const __m256i w = _mm256_set1_epi32(width);
  for (int32_t y = 0; y < height; ++y) {
    uint32_t* d = reinterpret_cast<uint32_t*>(dest + static_cast<ptrdiff_t>(y) * destPitch);
    const uint32_t* s = reinterpret_cast<const uint32_t*>(src + static_cast<ptrdiff_t>(y) * srcPitch) + first[y];
    const int32_t part = span[y], end = width - first[y];
    alignas(32) int32_t a0[8], r0[8];
    for (int32_t j = 0; j < 8; ++j) {
      a0[j] = j * part / width;
      r0[j] = j * part % width;
    }
    __m256i A = _mm256_load_si256(reinterpret_cast<const __m256i*>(a0));
    __m256i R = _mm256_load_si256(reinterpret_cast<const __m256i*>(r0));
    const __m256i dA = _mm256_set1_epi32(8 * part / width), dR = _mm256_set1_epi32(8 * part % width);
    int32_t x = 0;
    for (; x < width; x += 8) {
      const int32_t at = _mm256_cvtsi256_si32(A);
      if (at + 8 > end) break;
      const __m256i pick = _mm256_sub_epi32(A, _mm256_set1_epi32(at));
      const __m256i row = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + at));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), _mm256_permutevar8x32_epi32(row, pick));
      // R + dR wraps once at most (both below width).
      R = _mm256_add_epi32(R, dR);
      const __m256i over = _mm256_cmpgt_epi32(R, _mm256_sub_epi32(w, _mm256_set1_epi32(1)));
      R = _mm256_sub_epi32(R, _mm256_and_si256(over, w));
      A = _mm256_sub_epi32(_mm256_add_epi32(A, dA), over);
    }
    if (x >= width) continue;
    int32_t at = _mm256_cvtsi256_si32(A), rest = _mm256_cvtsi256_si32(R);
    for (; x < width; ++x) {
      d[x] = s[at];
      rest += part;
      if (rest >= width) {
        rest -= width;
        ++at;
      }
    }
  }
}

// Each column stretched: every column's source pixel (as an offset into
// the picture) and remainder, stepped a row at a time for eight columns
// at once; the eight pixels are read one by one (the processor's gather
// instruction is slower than single loads on many processors).
__attribute__((target("avx2"))) void StretchColumns(uint8_t* dest, int32_t destPitch, const uint8_t* src,
                                                    int32_t srcPitch, int32_t width, int32_t height,
                                                    const int32_t* first, const int32_t* span, int32_t* work) {
  const int32_t rowPixels = srcPitch / 4;
  int32_t* offset = work;
  int32_t* rest = work + width;
  for (int32_t x = 0; x < width; ++x) {
    offset[x] = first[x] * rowPixels + x;
    rest[x] = 0;
  }
  const __m256i h = _mm256_set1_epi32(height), lastRow = _mm256_set1_epi32(height - 1);
  const __m256i down = _mm256_set1_epi32(rowPixels);
  const uint32_t* p = reinterpret_cast<const uint32_t*>(src);
  for (int32_t y = 0; y < height; ++y) {
    uint32_t* d = reinterpret_cast<uint32_t*>(dest + static_cast<ptrdiff_t>(y) * destPitch);
    for (int32_t x = 0; x < width; x += 8) {
      const int32_t* o = offset + x;
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x),
                          _mm256_setr_epi32(p[o[0]], p[o[1]], p[o[2]], p[o[3]], p[o[4]], p[o[5]], p[o[6]], p[o[7]]));
      __m256i R = _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(rest + x)),
                                   _mm256_loadu_si256(reinterpret_cast<const __m256i*>(span + x)));
      const __m256i over = _mm256_cmpgt_epi32(R, lastRow);
      R = _mm256_sub_epi32(R, _mm256_and_si256(over, h));
      const __m256i O = _mm256_add_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(o)),
                                         _mm256_and_si256(over, down));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(rest + x), R);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(offset + x), O);
    }
  }
}

}  // namespace

bool StretchRows32Avx2(uint8_t* dest, int32_t destPitch, const uint8_t* src, int32_t srcPitch, int32_t width,
                       int32_t height, const int32_t* first, const int32_t* span) {
  if (!BlendUsesAvx2() || width % 8 != 0) return false;
  StretchRows(dest, destPitch, src, srcPitch, width, height, first, span);
  return true;
}

bool StretchColumns32Avx2(uint8_t* dest, int32_t destPitch, const uint8_t* src, int32_t srcPitch, int32_t width,
                          int32_t height, const int32_t* first, const int32_t* span, int32_t* work) {
  if (!BlendUsesAvx2() || width % 8 != 0 || srcPitch % 4 != 0) return false;
  StretchColumns(dest, destPitch, src, srcPitch, width, height, first, span, work);
  return true;
}

#else

bool StretchRows32Avx2(uint8_t*, int32_t, const uint8_t*, int32_t, int32_t, int32_t, const int32_t*, const int32_t*) {
  return false;
}
bool StretchColumns32Avx2(uint8_t*, int32_t, const uint8_t*, int32_t, int32_t, int32_t, const int32_t*,
                          const int32_t*, int32_t*) {
  return false;
}

#endif
