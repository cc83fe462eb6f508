/*
 * Resamples an affinely transformed four-byte-per-pixel picture with a 4x4 cubic filter in integer
 * arithmetic. For each destination row the start point is computed from the inverse matrix and
 * then stepped in fixed point; its low bits select weights from a table built once, its high bits
 * the source pixels. Points whose 4x4 block misses the picture are zeroed, blocks crossing its
 * edge go through a bounds-checked sampler, and blocks inside take a faster one, plain or SSE4.1.
 * The samplers share weights and rounding, so the choice of path must not alter a pixel.
 */
#include "render/cubic_warp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int32_t kSubBits = 5;  // the source point on a grid of 1/32 pixel
constexpr int32_t kSubSteps = 1 << kSubBits;
constexpr int32_t kWeightBits = 11;
constexpr int32_t kWeightOne = 1 << kWeightBits;
constexpr int32_t kResultShift = 2 * kWeightBits;
constexpr int64_t kPointFraction = 16;  // extra bits of the running source point

// The four cubic weights (a = -0.75) of each 1/32 position, summing to
// exactly 2048, so that a flat picture stays flat and whole positions copy.
struct CubicWeights {
  int16_t w[kSubSteps][4];
  CubicWeights() {
    constexpr double a = -0.75;
    for (int32_t k = 0; k < kSubSteps; ++k) {
      const double t = static_cast<double>(k) / kSubSteps;
      double f[4];
      // The weights belong to the pixels at distances t + 1, t, 1 - t and 2 - t from the point. At
      // k = 16 they come to -192, 1216, 1216 and -192.
      f[0] = ((a * (t + 1) - 5 * a) * (t + 1) + 8 * a) * (t + 1) - 4 * a;
      f[1] = ((a + 2) * t - (a + 3)) * t * t + 1;
      f[2] = ((a + 2) * (1 - t) - (a + 3)) * (1 - t) * (1 - t) + 1;
      f[3] = 1 - f[0] - f[1] - f[2];
      int32_t sum = 0, largest = 0;
      for (int32_t i = 0; i < 4; ++i) {
        w[k][i] = static_cast<int16_t>(std::lround(f[i] * kWeightOne));
        sum += w[k][i];
        if (w[k][i] > w[k][largest]) largest = i;
      }
      // Rounding each weight separately can miss 2048 by a little; the difference goes to the
      // largest weight, where it matters least.
      w[k][largest] = static_cast<int16_t>(w[k][largest] + kWeightOne - sum);
    }
  }
};
const CubicWeights kWeights;

// Removes the scale of both passes, 22 bits, rounding to nearest. The clamp is needed because
// negative weights let the result overshoot near sharp edges. The sums before it fit 32 bits: the
// absolute weights add up to about 2816 per axis, and 255 * 2816 * 2816 is about 2.02 billion.
inline uint8_t Clamp255(int32_t v) {
  v = (v + (1 << (kResultShift - 1))) >> kResultShift;
  return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

// One destination pixel from the 4x4 source pixels whose top-left is
// (x0, y0); any of them outside the picture counts as 0.
void SamplePixelChecked(const CubicWarpJob& job, int32_t x0, int32_t y0, const int16_t* wx, const int16_t* wy,
                        uint8_t* out) {
  int32_t v[4] = {0, 0, 0, 0};
  for (int32_t r = 0; r < 4; ++r) {
    const int32_t y = y0 + r;
    // Skipped pixels add nothing and the remaining weights are not rescaled, so borders blend with
    // black at alpha 0.
    if (y < 0 || y >= job.sourceHeight) continue;
    const uint8_t* row = job.source + static_cast<size_t>(y) * job.sourceStride;
    int32_t h[4] = {0, 0, 0, 0};
    for (int32_t i = 0; i < 4; ++i) {
      const int32_t x = x0 + i;
      if (x < 0 || x >= job.sourceWidth) continue;
      const uint8_t* p = row + static_cast<size_t>(x) * 4;
      for (int32_t c = 0; c < 4; ++c) h[c] += wx[i] * p[c];
    }
    for (int32_t c = 0; c < 4; ++c) v[c] += wy[r] * h[c];
  }
  for (int32_t c = 0; c < 4; ++c) out[c] = Clamp255(v[c]);
}

// The same for 4x4 pixels all inside the picture.
inline void SamplePixelInside(const CubicWarpJob& job, int32_t x0, int32_t y0, const int16_t* wx, const int16_t* wy,
                              uint8_t* out) {
  // No bounds are tested here: the caller must have checked that columns x0..x0 + 3 and rows
  // y0..y0 + 3 exist.
  int32_t v[4] = {0, 0, 0, 0};
  const uint8_t* row = job.source + static_cast<size_t>(y0) * job.sourceStride + static_cast<size_t>(x0) * 4;
  for (int32_t r = 0; r < 4; ++r, row += job.sourceStride) {
    int32_t h[4] = {0, 0, 0, 0};
    for (int32_t i = 0; i < 4; ++i) {
      for (int32_t c = 0; c < 4; ++c) h[c] += wx[i] * row[i * 4 + c];
    }
    for (int32_t c = 0; c < 4; ++c) v[c] += wy[r] * h[c];
  }
  for (int32_t c = 0; c < 4; ++c) out[c] = Clamp255(v[c]);
}

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

__attribute__((target("sse4.1"))) inline void SamplePixelInsideSse(const CubicWarpJob& job, int32_t x0, int32_t y0,
                                                                     const int16_t* wx, const int16_t* wy,
                                                                     uint8_t* out) {
  // Pixels 0, 1 (and 2, 3) of a row as 16-bit pairs per channel.
  const __m128i firstPair = _mm_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1);
  const __m128i secondPair = _mm_setr_epi8(8, -1, 12, -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1);
  // Going through uint16_t keeps the sign bits of a negative lower weight out of the upper one.
  // The order matches the shuffles, so each multiply-add yields pixel 0 * wx[0] + pixel 1 * wx[1]
  // for one channel.
  const __m128i w01 = _mm_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(wx[1])) << 16) |
                                                          static_cast<uint16_t>(wx[0])));
  const __m128i w23 = _mm_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint16_t>(wx[3])) << 16) |
                                                          static_cast<uint16_t>(wx[2])));
  const uint8_t* row = job.source + static_cast<size_t>(y0) * job.sourceStride + static_cast<size_t>(x0) * 4;
  __m128i v = _mm_setzero_si128();
  for (int32_t r = 0; r < 4; ++r, row += job.sourceStride) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
    const __m128i h = _mm_add_epi32(_mm_madd_epi16(_mm_shuffle_epi8(p, firstPair), w01),
                                    _mm_madd_epi16(_mm_shuffle_epi8(p, secondPair), w23));
    v = _mm_add_epi32(v, _mm_mullo_epi32(h, _mm_set1_epi32(wy[r])));
  }
  v = _mm_srai_epi32(_mm_add_epi32(v, _mm_set1_epi32(1 << (kResultShift - 1))), kResultShift);
  // The saturating packs do the clamping to 0..255 of the plain sampler.
  const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(v, v), _mm_setzero_si128());
  const int32_t word = _mm_cvtsi128_si32(bytes);
  std::memcpy(out, &word, 4);
}

bool CpuHasSse41() {
  static const bool has = __builtin_cpu_supports("sse4.1");
  return has;
}
#else
inline void SamplePixelInsideSse(const CubicWarpJob& job, int32_t x0, int32_t y0, const int16_t* wx,
                                 const int16_t* wy, uint8_t* out) {
  SamplePixelInside(job, x0, y0, wx, wy, out);
}
bool CpuHasSse41() { return false; }
#endif

// The rows of the warp; inlined into the plain and the SSE4.1 entry so that
// the vector sampler is inlined too.
template <bool kVectors>
__attribute__((always_inline)) inline void WarpRows(const CubicWarpJob& job) {
  // One source pixel is 32 * 65536 = 2^21 units: 16 bits of running fraction below the 5 bits that
  // pick the weights.
  const double scale = static_cast<double>(kSubSteps) * static_cast<double>(int64_t{1} << kPointFraction);
  const int64_t stepX = std::llround(job.inverse[0] * scale), stepY = std::llround(job.inverse[3] * scale);
  // Rounded to the nearest 1/32 so that a point a hair off a whole pixel
  // (single-precision matrices) still lands on it.
  const int64_t half = int64_t{1} << (kPointFraction - 1);
  const int32_t W = job.sourceWidth, H = job.sourceHeight;
  for (int32_t m = 0; m < job.height; ++m) {
    // Each row starts afresh from the doubles, so the rounding error of the steps builds up only
    // along a row, by at most half a unit per pixel.
    int64_t px = std::llround((job.inverse[1] * m + job.inverse[2]) * scale) + half;
    int64_t py = std::llround((job.inverse[4] * m + job.inverse[5]) * scale) + half;
    uint8_t* out = job.dest + static_cast<size_t>(m) * job.destStride;
    for (int32_t j = 0; j < job.width; ++j, px += stepX, py += stepY, out += 4) {
      // A source x of 10.5 gives gx = 336, so ix = 10, weight row 16 and x0 = 9. The shifts round
      // down for negatives too: -0.25 gives gx = -8, ix = -1 and weight row 24.
      const int64_t gx = px >> kPointFraction, gy = py >> kPointFraction;
      const int64_t ix = gx >> kSubBits, iy = gy >> kSubBits;
      // The block spans ix - 1 to ix + 2. Testing in 64 bits before the casts below also keeps
      // far-off points from being truncated into the picture.
      if (ix + 2 < 0 || ix - 1 >= W || iy + 2 < 0 || iy - 1 >= H) {
        std::memset(out, 0, 4);
        continue;
      }
      const int16_t* wx = kWeights.w[gx & (kSubSteps - 1)];
      const int16_t* wy = kWeights.w[gy & (kSubSteps - 1)];
      const int32_t x0 = static_cast<int32_t>(ix) - 1, y0 = static_cast<int32_t>(iy) - 1;
      // A picture under four pixels wide or high never passes this test and is sampled entirely
      // with checks.
      if (x0 >= 0 && x0 + 4 <= W && y0 >= 0 && y0 + 4 <= H) {
        if constexpr (kVectors) {
          SamplePixelInsideSse(job, x0, y0, wx, wy, out);
        } else {
          SamplePixelInside(job, x0, y0, wx, wy, out);
        }
      } else {
        SamplePixelChecked(job, x0, y0, wx, wy, out);
      }
    }
  }
}

void WarpRowsPlain(const CubicWarpJob& job) { WarpRows<false>(job); }
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("sse4.1"))) void WarpRowsSse(const CubicWarpJob& job) { WarpRows<true>(job); }
#else
void WarpRowsSse(const CubicWarpJob& job) { WarpRows<false>(job); }
#endif

}  // namespace

void InvertAffineMatrix(const float forward[6], double inverse[6]) {
  double d = static_cast<double>(forward[0]) * forward[4] - static_cast<double>(forward[1]) * forward[3];
  // With the zeros of a singular matrix every destination pixel maps to source point (0, 0), so a
  // warp fills with the source's top-left pixel.
  d = d != 0 ? 1.0 / d : 0.0;
  const double a11 = forward[4] * d, a22 = forward[0] * d;
  const double a12 = -forward[1] * d, a21 = -forward[3] * d;
  inverse[0] = a11;
  inverse[1] = a12;
  // The translation is the forward one sent through the inverted 2x2 part and negated. Scaling by
  // 2 with a shift of 10 gives 0.5 and -5, so destination 10 maps back to 0.
  inverse[2] = -a11 * forward[2] - a12 * forward[5];
  inverse[3] = a21;
  inverse[4] = a22;
  inverse[5] = -a21 * forward[2] - a22 * forward[5];
}

bool CubicWarpHasVectors() { return CpuHasSse41(); }

void WarpCubic32(const CubicWarpJob& job, bool vectors) {
  // A missing buffer or empty size leaves the destination untouched.
  if (!job.source || !job.dest || job.width <= 0 || job.height <= 0) return;
  if (vectors && CpuHasSse41()) {
    WarpRowsSse(job);
  } else {
    WarpRowsPlain(job);
  }
}
