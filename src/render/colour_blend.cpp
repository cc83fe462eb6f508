/*
 * Tints a rectangle of a 32-bit surface in place towards one colour, weighting each pixel by its
 * mask byte times a strength. The rectangle entry clips, locks the surface and hands over row by
 * row; the row blend takes eight-pixel AVX2 steps where they may be used and leaves the rest to
 * the plain loop. Both loops must give identical results, since one row can be drawn partly by
 * each and a difference would show as a seam.
 */
#include "render/colour_blend.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "platform/soft_surface.h"
#include "render/blend_blit.h"
#include "render/blend_kernels_avx2.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// With m and strength in 0..255, s peaks at 254, so a is 0 or 2..255 and the colour never fully
// replaces the pixel. For m = 128 and strength = 128, s = 64 and a = 65; a channel of 200 blended
// towards 100 gives (200 * 191 + 100 * 65) >> 8 = 174.
inline uint32_t BlendColourPixel(uint32_t f, uint32_t c, uint32_t m, uint32_t strength) {
  const uint32_t s = m * strength >> 8;
  const uint32_t a = s > 0 ? s + 1 : 0;
  // Two channels share one multiplication: the weights sum to 256, so each reaches at most 255 *
  // 256 = 65280 and cannot carry into the one sixteen bits above.
  const uint32_t even = ((f & 0xFF00FF) * (256 - a) + (c & 0xFF00FF) * a) >> 8 & 0xFF00FF;
  const uint32_t green = ((f & 0xFF00) * (256 - a) + (c & 0xFF00) * a) >> 8 & 0xFF00;
  return even | green;
}

void BlendColourRowPlain(uint8_t* row, const uint8_t* mask, int32_t from, int32_t width, uint32_t pixel,
                         uint32_t strength) {
  for (int32_t x = from; x < width; ++x) {
    uint32_t f;
    std::memcpy(&f, row + static_cast<size_t>(x) * 4, 4);
    f = BlendColourPixel(f, pixel, mask[x], strength);
    std::memcpy(row + static_cast<size_t>(x) * 4, &f, 4);
  }
}

#if defined(__x86_64__) || defined(__i386__)
// Eight pixels a step, the channels split into their even and odd bytes in
// 16-bit lanes as in the blend kernels; returns where the plain loop goes
// on (the last one to seven pixels).
__attribute__((target("avx2"))) int32_t BlendColourRowAvx2(uint8_t* row, const uint8_t* mask, int32_t width,
                                                            uint32_t pixel, uint32_t strength) {
  const __m256i evenBytes = _mm256_set1_epi16(0x00FF);
  const __m256i greenByte = _mm256_set1_epi32(0x0000FF00);
  const __m256i c256 = _mm256_set1_epi16(256);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i colour = _mm256_set1_epi32(static_cast<int>(pixel));
  const __m256i ce = _mm256_and_si256(colour, evenBytes), co = _mm256_srli_epi16(colour, 8);
  // The strength in the low half of each 32-bit lane: the mask values
  // there times it fit 16 bits, the high halves stay 0.
  const __m256i scale = _mm256_set1_epi32(static_cast<int>(strength));
  int32_t x = 0;
  for (; x + 8 <= width; x += 8) {
    uint64_t m8;
    std::memcpy(&m8, mask + x, 8);
    __m256i s = _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(m8)));
    s = _mm256_srli_epi32(_mm256_mullo_epi16(s, scale), 8);
    // The comparison yields -1 where s > 0, so subtracting it adds the 1 of the plain loop and
    // keeps zeros at 0.
    s = _mm256_sub_epi32(s, _mm256_cmpgt_epi32(s, zero));
    // The weight is copied into both 16-bit halves because each half holds a channel of its own.
    const __m256i a = _mm256_or_si256(s, _mm256_slli_epi32(s, 16));
    const __m256i na = _mm256_sub_epi16(c256, a);
    uint8_t* p = row + static_cast<size_t>(x) * 4;
    const __m256i f = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i e = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(f, evenBytes), na), _mm256_mullo_epi16(ce, a));
    const __m256i o = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(f, 8), na), _mm256_mullo_epi16(co, a));
    // The even bytes move down into place; green already sits in its byte, and the mask drops the
    // fourth.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p),
                        _mm256_or_si256(_mm256_srli_epi16(e, 8), _mm256_and_si256(o, greenByte)));
  }
  return x;
}
#else
int32_t BlendColourRowAvx2(uint8_t*, const uint8_t*, int32_t, uint32_t, uint32_t) { return 0; }
#endif

}  // namespace

void BlendColourRow32(uint8_t* row, const uint8_t* mask, int32_t width, uint32_t pixel, int32_t strength) {
  // Clamping comes before the cast: a negative strength would turn huge, and one above 255 could
  // overflow the 16-bit products.
  const auto s = static_cast<uint32_t>(std::clamp(strength, 0, 255));
  const int32_t from = BlendUsesAvx2() ? BlendColourRowAvx2(row, mask, width, pixel, s) : 0;
  BlendColourRowPlain(row, mask, from, width, pixel, s);
}

bool CanBlendColourThroughScaledMask(int32_t slot) {
  const platform::SoftSurface* s = SlotSurface(slot);
  return s && s->bytesPerPixel == 4 && PixelsInScreenFormat32();
}

int BlendColourThroughScaledMask(int32_t slot, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t pixel,
                                 const uint8_t* mask, int32_t maskPitch, int32_t strength) {
  if (!CanBlendColourThroughScaledMask(slot)) return 0;
  platform::SoftSurface* s = SlotSurface(slot);
  // Clipped to the surface; the mask's first value moves with the corner.
  const int32_t left = std::max(x, 0), top = std::max(y, 0);
  // Summed in 64 bits so that a large x + width cannot wrap before the clip.
  const auto right = static_cast<int32_t>(std::min<int64_t>(int64_t{x} + width, s->width));
  const auto bottom = static_cast<int32_t>(std::min<int64_t>(int64_t{y} + height, s->height));
  if (right <= left || bottom <= top) return 1;
  int32_t pitch = 0;
  uint8_t* base = platform::LockSoftSurfaceToRead(s, &pitch);
  if (!base) return 0;
  platform::MarkSoftSurfaceWritten(s, {left, top, right, bottom});
  // For x = -3 and width = 10, left is 0 and right is 7, so the mask starts at its column 3.
  const uint8_t* m = mask + static_cast<ptrdiff_t>(top - y) * maskPitch + (left - x);
  for (int32_t row = top; row < bottom; ++row, m += maskPitch)
    BlendColourRow32(base + static_cast<size_t>(row) * pitch + static_cast<size_t>(left) * 4, m, right - left, pixel,
                     strength);
  platform::UnlockSoftSurface(s);
  return 1;
}
