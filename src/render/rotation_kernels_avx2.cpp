#include "render/rotation_kernels_avx2.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <initializer_list>

#include "render/blend_kernels_avx2.h"

namespace {
bool gAvx512Allowed = true;
}  // namespace

bool RotationUsesAvx512() { return gAvx512Allowed && CpuHasAvx512(); }
void SetRotationAvx512Allowed(bool allowed) { gAvx512Allowed = allowed; }

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>

namespace {

// Source offsets (in pixels) of eight destination pixels, and which of them
// lie inside the picture, for the turn whose coordinates before the shift
// are u and v.
struct Samples {
  __m256i index;
  __m256i inside;
};

__attribute__((target("avx2"))) inline Samples SampleAt(__m256i u, __m256i v, __m256i cx, __m256i cy, __m256i w,
                                                       __m256i h, __m256i rowPixels, bool wrap) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i minusOne = _mm256_set1_epi32(-1);
  __m256i sx = _mm256_add_epi32(cx, _mm256_srai_epi32(u, 10));
  __m256i sy = _mm256_add_epi32(cy, _mm256_srai_epi32(v, 10));
  if (wrap) {
    // + W where negative, - W where at or past the edge.
    sx = _mm256_add_epi32(sx, _mm256_and_si256(_mm256_cmpgt_epi32(zero, sx), w));
    sx = _mm256_sub_epi32(sx, _mm256_andnot_si256(_mm256_cmpgt_epi32(w, sx), w));
    sy = _mm256_add_epi32(sy, _mm256_and_si256(_mm256_cmpgt_epi32(zero, sy), h));
    sy = _mm256_sub_epi32(sy, _mm256_andnot_si256(_mm256_cmpgt_epi32(h, sy), h));
  }
  // 0 <= s < size on both axes.
  const __m256i inX = _mm256_and_si256(_mm256_cmpgt_epi32(sx, minusOne), _mm256_cmpgt_epi32(w, sx));
  const __m256i inY = _mm256_and_si256(_mm256_cmpgt_epi32(sy, minusOne), _mm256_cmpgt_epi32(h, sy));
  Samples s;
  s.inside = _mm256_and_si256(inX, inY);
  s.index = _mm256_and_si256(_mm256_add_epi32(_mm256_mullo_epi32(sy, rowPixels), sx), s.inside);
  return s;
}

// Eight single loads: the processor's gather instruction is slower than
// them on many processors. The lanes outside the picture read pixel 0 and
// are then made black.
__attribute__((target("avx2"))) inline __m256i Gather(const uint8_t* src, const Samples& s) {
  alignas(32) int32_t at[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(at), s.index);
  const int32_t* p = reinterpret_cast<const int32_t*>(src);
  const __m256i v = _mm256_setr_epi32(p[at[0]], p[at[1]], p[at[2]], p[at[3]], p[at[4]], p[at[5]], p[at[6]], p[at[7]]);
  return _mm256_and_si256(v, s.inside);
}

// u and v of the eight pixels from x on in row y, and their step to the
// next eight.
struct Walk {
  __m256i u, v, du, dv;
};

__attribute__((target("avx2"))) inline Walk StartWalk(int32_t c, int32_t n, int32_t x, int32_t dy, int32_t cx) {
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i dx = _mm256_add_epi32(_mm256_set1_epi32(x - cx), lanes);
  Walk w;
  w.u = _mm256_sub_epi32(_mm256_mullo_epi32(dx, _mm256_set1_epi32(c)), _mm256_set1_epi32(n * dy));
  w.v = _mm256_add_epi32(_mm256_mullo_epi32(dx, _mm256_set1_epi32(n)), _mm256_set1_epi32(c * dy));
  w.du = _mm256_set1_epi32(8 * c);
  w.dv = _mm256_set1_epi32(8 * n);
  return w;
}

__attribute__((target("avx2"))) void RotateAvx2(uint8_t* dest, int32_t destPitch, const uint8_t* src,
                                                int32_t srcPitch, int32_t width, int32_t height, int32_t c, int32_t n,
                                                bool wrap) {
  const int32_t cx = width / 2, cy = height / 2;
  const __m256i vcx = _mm256_set1_epi32(cx), vcy = _mm256_set1_epi32(cy);
  const __m256i w = _mm256_set1_epi32(width), h = _mm256_set1_epi32(height);
  const __m256i rowPixels = _mm256_set1_epi32(srcPitch / 4);
  for (int32_t y = 0; y < height; ++y) {
    Walk k = StartWalk(c, n, 0, y - cy, cx);
    uint8_t* d = dest + static_cast<size_t>(y) * destPitch;
    for (int32_t x = 0; x < width; x += 8) {
      const Samples s = SampleAt(k.u, k.v, vcx, vcy, w, h, rowPixels, wrap);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x * 4), Gather(src, s));
      k.u = _mm256_add_epi32(k.u, k.du);
      k.v = _mm256_add_epi32(k.v, k.dv);
    }
  }
}

constexpr int32_t kMaxBlurPasses = 16;

// How a pass of the blur reads its turned samples over one tile.
enum class TileRead {
  kWrapped,      // each sample wrapped and tested
  kInside,       // every sample inside the picture: one gather
  kNear,         // a small turn well inside: eight samples lie on three rows of eight pixels
  kNearWrapped,  // the same, each of the three rows wrapped and the columns moved by one width
  kInPlace,      // no turn: the pixels at the same place
};

struct TilePlan {
  TileRead read;
  int32_t shiftX;  // kNearWrapped: the columns' wrap, -width, 0 or width
};

// The columns and rows (before any wrap) that the turn's samples for the
// destination rectangle (x0, y0)..(x1, y1) reach. The sample coordinates
// are affine in x and y (floored), so their extremes are at the corners.
struct Reach {
  int32_t left, top, right, bottom;
};

Reach ReachOf(int32_t c, int32_t n, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width, int32_t height) {
  const int32_t cx = width / 2, cy = height / 2;
  Reach r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (int32_t y : {y0, y1})
    for (int32_t x : {x0, x1}) {
      const int32_t dx = x - cx, dy = y - cy;
      const int32_t sx = cx + ((c * dx - n * dy) >> 10), sy = cy + ((n * dx + c * dy) >> 10);
      r.left = std::min(r.left, sx);
      r.right = std::max(r.right, sx);
      r.top = std::min(r.top, sy);
      r.bottom = std::max(r.bottom, sy);
    }
  return r;
}

// The read of a pass over a tile whose near reads take `lanes` pixels from
// the first sample's on, on its row and the `beyond` next ones.
TilePlan ChooseTileRead(int32_t c, int32_t n, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width,
                        int32_t height, int32_t lanes = 8, int32_t beyond = 2) {
  if (c == 1024 && n == 0) return {TileRead::kInPlace, 0};
  const Reach r = ReachOf(c, n, x0, y0, x1, y1, width, height);
  // The pixels of a row step the source column by 0 or 1 each (c > 0) and
  // its row by at most `beyond` over the lanes ((lanes - 1) |n| <=
  // 1024 beyond); the reads from the first sample on, on its row and the
  // next ones, stay inside.
  const bool near = c > 0 && (lanes - 1) * (n < 0 ? -n : n) <= 1024 * beyond;
  if (near && r.left >= 0 && r.right <= width - lanes && r.top >= beyond && r.bottom < height - beyond)
    return {TileRead::kNear, 0};
  if (near) {
    // With the wrap: every column of the tile on the same side of the
    // picture moves by the same width, and each row read (up to `beyond`
    // past the samples) wraps on its own.
    const bool allLeft = r.right < 0, allRight = r.left >= width, within = r.left >= 0 && r.right < width;
    const int32_t shift = allLeft ? width : allRight ? -width : 0;
    if ((allLeft || allRight || within) && r.left + shift >= 0 && r.right + shift <= width - lanes &&
        r.top - beyond >= -height && r.bottom + beyond < 2 * height)
      return {TileRead::kNearWrapped, shift};
  }
  if (r.left >= 0 && r.right < width && r.top >= 0 && r.bottom < height) return {TileRead::kInside, 0};
  return {TileRead::kWrapped, 0};
}

// The row `y` of a picture `height` rows high, wrapped once.
inline int32_t WrapRow(int32_t y, int32_t height) { return y < 0 ? y + height : y >= height ? y - height : y; }

// The eight samples of a near read: the pixels from `row0`, `row1` and
// `row2` (the rows of the first sample and the next two in the turn's
// direction) at the columns `column` past the first sample's, chosen by
// `rows`, each lane's row step 0, 1 or 2.
__attribute__((target("avx2"))) inline __m256i NearSamples(const uint8_t* row0, const uint8_t* row1,
                                                           const uint8_t* row2, __m256i column, __m256i rows,
                                                           bool twoRows) {
  const __m256i r0 = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row0)), column);
  const __m256i r1 = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row1)), column);
  __m256i t = _mm256_blendv_epi8(r0, r1, _mm256_cmpeq_epi32(rows, _mm256_set1_epi32(1)));
  if (twoRows) return t;
  const __m256i r2 = _mm256_permutevar8x32_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(row2)), column);
  return _mm256_blendv_epi8(t, r2, _mm256_cmpeq_epi32(rows, _mm256_set1_epi32(2)));
}

// How the near reads of a pass with sine n step over the source rows: the
// direction of its rows, whether eight samples span only two rows
// (7 |n| < 1024), and where they prefetch: the new row that the same pixels
// three destination rows further down read. The processor's own prefetcher
// does not follow reads that step down the rows along a destination row
// (turns with n > 0), which left those turns waiting on memory for a third
// of their time.
struct NearRows {
  ptrdiff_t rowStep;
  ptrdiff_t ahead;
  bool twoRows;
};

inline NearRows NearRowsOf(int32_t n, int32_t srcPitch) {
  return {n >= 0 ? 1 : -1, (n >= 0 ? 5 : 3) * static_cast<ptrdiff_t>(srcPitch), 7 * (n < 0 ? -n : n) < 1024};
}

// One pass of the blur over eight pixels held as their even and odd bytes
// in 16-bit lanes: the blend kernels' cross-fade, per channel
// (F * (256 - a) + T * a) >> 8, written as F + floor((T - F) * a / 256)
// (the same value: 256 F divides by 256). The floor is the high half of the
// signed product of T - F and `a256` = 256 a, which fits 16 bits for
// a < 128: one multiply instead of a multiply and a shift.
__attribute__((target("avx2"))) inline void BlendPass(__m256i& Fe, __m256i& Fo, __m256i T, __m256i a256) {
  const __m256i Te = _mm256_and_si256(T, _mm256_set1_epi16(0x00FF)), To = _mm256_srli_epi16(T, 8);
  Fe = _mm256_add_epi16(Fe, _mm256_mulhi_epi16(_mm256_sub_epi16(Te, Fe), a256));
  Fo = _mm256_add_epi16(Fo, _mm256_mulhi_epi16(_mm256_sub_epi16(To, Fo), a256));
}

// The frame's eight pixels back from their even and odd bytes, the fourth
// byte cleared.
__attribute__((target("avx2"))) inline __m256i JoinBytes(__m256i Fe, __m256i Fo) {
  return _mm256_or_si256(Fe, _mm256_and_si256(_mm256_slli_epi16(Fo, 8), _mm256_set1_epi32(0x0000FF00)));
}

__attribute__((target("avx2"))) void BlurAvx2(uint8_t* frame, int32_t framePitch, const uint8_t* src,
                                              int32_t srcPitch, int32_t width, int32_t height, const int32_t* c,
                                              const int32_t* n, int32_t count, int32_t alpha) {
  const int32_t cx = width / 2, cy = height / 2;
  const __m256i vcx = _mm256_set1_epi32(cx), vcy = _mm256_set1_epi32(cy);
  const __m256i w = _mm256_set1_epi32(width), h = _mm256_set1_epi32(height);
  const __m256i rowPixels = _mm256_set1_epi32(srcPitch / 4);
  const __m256i A = _mm256_set1_epi16(static_cast<int16_t>(alpha << 8));
  const __m256i evenBytes = _mm256_set1_epi16(0x00FF);
  Walk walks[kMaxBlurPasses];
  NearRows passRows[kMaxBlurPasses];
  for (int32_t k = 0; k < count; ++k) passRows[k] = NearRowsOf(n[k], srcPitch);
  // Tiles keep the source rows that the turned reads of one tile touch few
  // (a turn reads a new row every few pixels of a destination row).
  constexpr int32_t kTileW = 64, kTileH = 8;
  for (int32_t ty = 0; ty < height; ty += kTileH) {
    const int32_t yEnd = ty + kTileH < height ? ty + kTileH : height;
    for (int32_t tx = 0; tx < width; tx += kTileW) {
      const int32_t xEnd = tx + kTileW < width ? tx + kTileW : width;
      TilePlan plan[kMaxBlurPasses];
      for (int32_t k = 0; k < count; ++k) plan[k] = ChooseTileRead(c[k], n[k], tx, ty, xEnd - 1, yEnd - 1, width, height);
      for (int32_t y = ty; y < yEnd; ++y) {
        for (int32_t k = 0; k < count; ++k) walks[k] = StartWalk(c[k], n[k], tx, y - cy, cx);
        uint8_t* d = frame + static_cast<size_t>(y) * framePitch;
        for (int32_t x = tx; x < xEnd; x += 8) {
          // The frame's pixels stay split into their even and odd bytes
          // (16-bit lanes) over all the passes.
          const __m256i F = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + x * 4));
          __m256i Fe = _mm256_and_si256(F, evenBytes), Fo = _mm256_srli_epi16(F, 8);
          for (int32_t k = 0; k < count; ++k) {
            Walk& wk = walks[k];
            const TileRead read = plan[k].read;
            __m256i T;
            if (read == TileRead::kInPlace) {
              T = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + static_cast<size_t>(y) * srcPitch + x * 4));
            } else if (read == TileRead::kNear || read == TileRead::kNearWrapped) {
              // The first sample's column and row, and each lane's steps
              // from them.
              const int32_t u0 = _mm256_cvtsi256_si32(wk.u) >> 10, v0 = _mm256_cvtsi256_si32(wk.v) >> 10;
              const __m256i column = _mm256_sub_epi32(_mm256_srai_epi32(wk.u, 10), _mm256_set1_epi32(u0));
              const __m256i rows =
                  _mm256_abs_epi32(_mm256_sub_epi32(_mm256_srai_epi32(wk.v, 10), _mm256_set1_epi32(v0)));
              const int32_t sx0 = cx + u0, sy0 = cy + v0;
              const ptrdiff_t step = passRows[k].rowStep;
              if (read == TileRead::kNear) {
                const uint8_t* p = src + static_cast<ptrdiff_t>(sy0) * srcPitch + static_cast<ptrdiff_t>(sx0) * 4;
                const ptrdiff_t next = step * srcPitch;
                // (A prefetch past the picture's last row does no harm.)
                _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(p) + passRows[k].ahead), _MM_HINT_T0);
                T = NearSamples(p, p + next, p + 2 * next, column, rows, passRows[k].twoRows);
              } else {
                const uint8_t* p = src + static_cast<ptrdiff_t>(sx0 + plan[k].shiftX) * 4;
                T = NearSamples(p + static_cast<ptrdiff_t>(WrapRow(sy0, height)) * srcPitch,
                                p + static_cast<ptrdiff_t>(WrapRow(sy0 + static_cast<int32_t>(step), height)) * srcPitch,
                                p + static_cast<ptrdiff_t>(WrapRow(sy0 + 2 * static_cast<int32_t>(step), height)) * srcPitch,
                                column, rows, passRows[k].twoRows);
              }
            } else if (read == TileRead::kInside) {
              const __m256i sx = _mm256_add_epi32(vcx, _mm256_srai_epi32(wk.u, 10));
              const __m256i sy = _mm256_add_epi32(vcy, _mm256_srai_epi32(wk.v, 10));
              T = _mm256_i32gather_epi32(reinterpret_cast<const int*>(src),
                                         _mm256_add_epi32(_mm256_mullo_epi32(sy, rowPixels), sx), 4);
            } else {
              T = Gather(src, SampleAt(wk.u, wk.v, vcx, vcy, w, h, rowPixels, true));
            }
            BlendPass(Fe, Fo, T, A);
            wk.u = _mm256_add_epi32(wk.u, wk.du);
            wk.v = _mm256_add_epi32(wk.v, wk.dv);
          }
          _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x * 4), count > 0 ? JoinBytes(Fe, Fo) : F);
        }
      }
    }
  }
}

// The same blur for processors with AVX-512 (F, BW, VL), in vectors of
// sixteen pixels: a near read picks the samples of sixteen pixels from up
// to five source rows of sixteen, two rows a two-table permute, and a
// tile's row of frame pixels stays in registers over all the passes, each
// pass running along the row as a loop of its own kind of read.
#define BLUR_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vl")))

// GCC 12 warns that the "undefined" start value inside its own AVX-512
// intrinsics may be used uninitialised; it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

constexpr int32_t kWideTileW = 64;

// The eight samples at x of row y of any other read than the near ones:
// the pixels in place, one gather where every sample lies inside, each
// sample wrapped otherwise; `k` is the walk at x.
__attribute__((target("avx2"))) inline __m256i OtherSamples(const uint8_t* src, int32_t srcPitch, int32_t width,
                                                            int32_t height, const Walk& k, int32_t x, int32_t y,
                                                            TileRead read) {
  const __m256i vcx = _mm256_set1_epi32(width / 2), vcy = _mm256_set1_epi32(height / 2);
  const __m256i rowPixels = _mm256_set1_epi32(srcPitch / 4);
  if (read == TileRead::kInPlace)
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + static_cast<size_t>(y) * srcPitch + x * 4));
  if (read == TileRead::kInside) {
    const __m256i sx = _mm256_add_epi32(vcx, _mm256_srai_epi32(k.u, 10));
    const __m256i sy = _mm256_add_epi32(vcy, _mm256_srai_epi32(k.v, 10));
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(src),
                                  _mm256_add_epi32(_mm256_mullo_epi32(sy, rowPixels), sx), 4);
  }
  return Gather(src, SampleAt(k.u, k.v, vcx, vcy, _mm256_set1_epi32(width), _mm256_set1_epi32(height), rowPixels,
                              true));
}

constexpr int32_t kLanes16 = 16, kVectors16 = kWideTileW / kLanes16, kMaxRows16 = 5;

// A tile's row of frame pixels as their even and odd bytes.
struct TileRow16 {
  __m512i even[kVectors16], odd[kVectors16];
};

// BlendPass on sixteen pixels.
BLUR_AVX512 __attribute__((always_inline)) inline void BlendPass16(__m512i& Fe, __m512i& Fo, __m512i T, __m512i a256) {
  const __m512i Te = _mm512_and_si512(T, _mm512_set1_epi16(0x00FF)), To = _mm512_srli_epi16(T, 8);
  Fe = _mm512_add_epi16(Fe, _mm512_mulhi_epi16(_mm512_sub_epi16(Te, Fe), a256));
  Fo = _mm512_add_epi16(Fo, _mm512_mulhi_epi16(_mm512_sub_epi16(To, Fo), a256));
}

BLUR_AVX512 __attribute__((always_inline)) inline __m512i Load16(const uint8_t* p) { return _mm512_loadu_si512(p); }

// Where a near read's rows lie: `next` apart from p on, or each wrapped on
// its own.
struct DirectRows {
  const uint8_t* p;
  ptrdiff_t next;
  const uint8_t* Row(int32_t r) const { return p + r * next; }
};

struct WrappedRows {
  const uint8_t* p;
  int32_t sy0, step, height, pitch;
  const uint8_t* Row(int32_t r) const {
    return p + static_cast<ptrdiff_t>(WrapRow(sy0 + r * step, height)) * pitch;
  }
};

// The sixteen samples from the first kRows rows of `rows` by `pick` =
// column + 16 × row step (columns 0..15 past the first sample's).
template <int kRows, typename Rows>
BLUR_AVX512 __attribute__((always_inline)) inline __m512i PickNear16(const Rows& rows, __m512i pick) {
  __m512i t = _mm512_permutex2var_epi32(Load16(rows.Row(0)), pick, Load16(rows.Row(1)));
  if (kRows == 3) {
    t = _mm512_mask_permutexvar_epi32(t, _mm512_cmpge_epu32_mask(pick, _mm512_set1_epi32(32)), pick,
                                      Load16(rows.Row(2)));
  } else if (kRows >= 4) {
    t = _mm512_mask_blend_epi32(_mm512_cmpge_epu32_mask(pick, _mm512_set1_epi32(32)), t,
                                _mm512_permutex2var_epi32(Load16(rows.Row(2)), pick, Load16(rows.Row(3))));
    if (kRows == 5)
      t = _mm512_mask_permutexvar_epi32(t, _mm512_cmpge_epu32_mask(pick, _mm512_set1_epi32(64)), pick,
                                        Load16(rows.Row(4)));
  }
  return t;
}

// The walk of a near pass along a tile row: the turn's coordinates before
// the shift for the first lane in scalars (its source row and column) and
// for every lane in vectors (the lanes' steps from it), the rows with their
// bits inverted for turns going up (floor((-v - 1) / 1024) =
// -floor(v / 1024) - 1), so that the row step always counts up.
struct NearWalk16 {
  __m512i U, V, dU, dV;
  int32_t u, v, du, dv;
};

template <bool kWrapped, int kRows>
BLUR_AVX512 __attribute__((always_inline)) inline void NearStep16(__m512i& Fe, __m512i& Fo, NearWalk16& k,
                                                                   const uint8_t* src, int32_t srcPitch,
                                                                   int32_t width, int32_t height, int32_t shiftX,
                                                                   int32_t step, ptrdiff_t ahead, __m512i a256) {
  const __m512i w =
      _mm512_add_epi32(_mm512_srai_epi32(k.U, 10), _mm512_slli_epi32(_mm512_srai_epi32(k.V, 10), 4));
  const __m512i pick = _mm512_sub_epi32(w, _mm512_broadcastd_epi32(_mm512_castsi512_si128(w)));
  const int32_t sx0 = width / 2 + (k.u >> 10), sy0 = height / 2 + (k.v >> 10);
  __m512i T;
  if (!kWrapped) {
    const uint8_t* p = src + static_cast<ptrdiff_t>(sy0) * srcPitch + static_cast<ptrdiff_t>(sx0) * 4;
    _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(p) + ahead), _MM_HINT_T0);
    T = PickNear16<kRows>(DirectRows{p, step * static_cast<ptrdiff_t>(srcPitch)}, pick);
  } else {
    T = PickNear16<kRows>(WrappedRows{src + static_cast<ptrdiff_t>(sx0 + shiftX) * 4, sy0, step, height, srcPitch},
                          pick);
  }
  BlendPass16(Fe, Fo, T, a256);
  k.U = _mm512_add_epi32(k.U, k.dU);
  k.V = _mm512_add_epi32(k.V, k.dV);
  k.u += k.du;
  k.v += k.dv;
}

template <bool kWrapped, int kRows>
BLUR_AVX512 __attribute__((always_inline)) inline void NearPass16(TileRow16& f, const uint8_t* src, int32_t srcPitch,
                                                                   int32_t width, int32_t height, int32_t c,
                                                                   int32_t n, int32_t tx, int32_t y, int32_t shiftX,
                                                                   __m512i a256) {
  const int32_t cx = width / 2, cy = height / 2;
  const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  NearWalk16 k;
  k.u = c * (tx - cx) - n * (y - cy);
  k.v = n * (tx - cx) + c * (y - cy);
  k.du = kLanes16 * c;
  k.dv = kLanes16 * n;
  k.U = _mm512_add_epi32(_mm512_set1_epi32(k.u), _mm512_mullo_epi32(lanes, _mm512_set1_epi32(c)));
  k.V = _mm512_add_epi32(_mm512_set1_epi32(k.v), _mm512_mullo_epi32(lanes, _mm512_set1_epi32(n)));
  k.dU = _mm512_set1_epi32(k.du);
  k.dV = _mm512_set1_epi32(n < 0 ? -k.dv : k.dv);
  if (n < 0) k.V = _mm512_xor_si512(k.V, _mm512_set1_epi32(-1));
  const int32_t step = n >= 0 ? 1 : -1;
  // The prefetch of the new row that the same pixels three destination
  // rows further down read (see NearRows).
  const ptrdiff_t ahead = (n >= 0 ? kRows + 2 : 3) * static_cast<ptrdiff_t>(srcPitch);
  static_assert(kVectors16 == 4);
  NearStep16<kWrapped, kRows>(f.even[0], f.odd[0], k, src, srcPitch, width, height, shiftX, step, ahead, a256);
  NearStep16<kWrapped, kRows>(f.even[1], f.odd[1], k, src, srcPitch, width, height, shiftX, step, ahead, a256);
  NearStep16<kWrapped, kRows>(f.even[2], f.odd[2], k, src, srcPitch, width, height, shiftX, step, ahead, a256);
  NearStep16<kWrapped, kRows>(f.even[3], f.odd[3], k, src, srcPitch, width, height, shiftX, step, ahead, a256);
}

// One pass of any other read along a tile row, in halves of eight pixels.
BLUR_AVX512 inline void OtherPass16(TileRow16& f, const uint8_t* src, int32_t srcPitch, int32_t width, int32_t height,
                                    int32_t c, int32_t n, int32_t tx, int32_t y, TileRead read, __m512i a256) {
  Walk k = StartWalk(c, n, tx, y - height / 2, width / 2);
#pragma GCC unroll 4
  for (int32_t j = 0; j < kVectors16; ++j) {
    const __m256i low = OtherSamples(src, srcPitch, width, height, k, tx + kLanes16 * j, y, read);
    k.u = _mm256_add_epi32(k.u, k.du);
    k.v = _mm256_add_epi32(k.v, k.dv);
    const __m256i high = OtherSamples(src, srcPitch, width, height, k, tx + kLanes16 * j + 8, y, read);
    k.u = _mm256_add_epi32(k.u, k.du);
    k.v = _mm256_add_epi32(k.v, k.dv);
    BlendPass16(f.even[j], f.odd[j], _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1), a256);
  }
}

// A near pass through the rows it takes.
template <bool kWrapped>
BLUR_AVX512 inline void NearPass16Rows(TileRow16& f, const uint8_t* src, int32_t srcPitch, int32_t width,
                                       int32_t height, int32_t c, int32_t n, int32_t tx, int32_t y, int32_t shiftX,
                                       int32_t rows, __m512i a256) {
  switch (rows) {
    case 2: NearPass16<kWrapped, 2>(f, src, srcPitch, width, height, c, n, tx, y, shiftX, a256); break;
    case 3: NearPass16<kWrapped, 3>(f, src, srcPitch, width, height, c, n, tx, y, shiftX, a256); break;
    case 4: NearPass16<kWrapped, 4>(f, src, srcPitch, width, height, c, n, tx, y, shiftX, a256); break;
    default: NearPass16<kWrapped, 5>(f, src, srcPitch, width, height, c, n, tx, y, shiftX, a256); break;
  }
}

// `width` a multiple of 64, `count` at least 1.
BLUR_AVX512 void BlurAvx512(uint8_t* frame, int32_t framePitch, const uint8_t* src, int32_t srcPitch, int32_t width,
                            int32_t height, const int32_t* c, const int32_t* n, int32_t count, int32_t alpha) {
  const __m512i a256 = _mm512_set1_epi16(static_cast<int16_t>(alpha << 8));
  const __m512i evenBytes = _mm512_set1_epi16(0x00FF);
  // Per pass, the rows its near reads take: the first sample's and one
  // more for each 1024 (rounded up) of 15 |n|, at most five.
  int32_t rows[kMaxBlurPasses];
  for (int32_t k = 0; k < count; ++k)
    rows[k] = std::clamp(((kLanes16 - 1) * (n[k] < 0 ? -n[k] : n[k]) + 1023) / 1024 + 1, 2, kMaxRows16);
  constexpr int32_t kTileH = 8;
  for (int32_t ty = 0; ty < height; ty += kTileH) {
    const int32_t yEnd = ty + kTileH < height ? ty + kTileH : height;
    for (int32_t tx = 0; tx < width; tx += kWideTileW) {
      TilePlan plan[kMaxBlurPasses];
      for (int32_t k = 0; k < count; ++k)
        plan[k] = ChooseTileRead(c[k], n[k], tx, ty, tx + kWideTileW - 1, yEnd - 1, width, height, kLanes16,
                                 rows[k] - 1);
      for (int32_t y = ty; y < yEnd; ++y) {
        uint8_t* d = frame + static_cast<size_t>(y) * framePitch + static_cast<size_t>(tx) * 4;
        // The same row of the next tile, which the processor's prefetcher
        // does not see coming after this tile's eight short rows.
        for (int32_t line = 0; line < kWideTileW * 4; line += 64)
          _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(d) + kWideTileW * 4 + line),
                       _MM_HINT_T0);
        TileRow16 f;
#pragma GCC unroll 4
        for (int32_t j = 0; j < kVectors16; ++j) {
          const __m512i F = _mm512_loadu_si512(d + 64 * j);
          f.even[j] = _mm512_and_si512(F, evenBytes);
          f.odd[j] = _mm512_srli_epi16(F, 8);
        }
        for (int32_t k = 0; k < count; ++k) {
          const TileRead read = plan[k].read;
          if (read == TileRead::kNear)
            NearPass16Rows<false>(f, src, srcPitch, width, height, c[k], n[k], tx, y, 0, rows[k], a256);
          else if (read == TileRead::kNearWrapped)
            NearPass16Rows<true>(f, src, srcPitch, width, height, c[k], n[k], tx, y, plan[k].shiftX, rows[k], a256);
          else
            OtherPass16(f, src, srcPitch, width, height, c[k], n[k], tx, y, read, a256);
        }
#pragma GCC unroll 4
        for (int32_t j = 0; j < kVectors16; ++j) {
          const __m512i out = _mm512_or_si512(
              f.even[j], _mm512_and_si512(_mm512_slli_epi16(f.odd[j], 8), _mm512_set1_epi32(0x0000FF00)));
          _mm512_storeu_si512(d + 64 * j, out);
        }
      }
    }
  }
}

#pragma GCC diagnostic pop

}  // namespace

bool RotatePicture32Avx2(uint8_t* dest, int32_t destPitch, const uint8_t* src, int32_t srcPitch, int32_t width,
                         int32_t height, int32_t c, int32_t n, bool wrap) {
  if (!BlendUsesAvx2() || width % 8 != 0 || srcPitch % 4 != 0) return false;
  RotateAvx2(dest, destPitch, src, srcPitch, width, height, c, n, wrap);
  return true;
}

bool CpuHasAvx512() {
  static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                          __builtin_cpu_supports("avx512vl");
  return has;
}

bool RotatingBlur32Avx2(uint8_t* frame, int32_t framePitch, const uint8_t* src, int32_t srcPitch, int32_t width,
                        int32_t height, const int32_t* c, const int32_t* n, int32_t count, int32_t alpha) {
  if (!BlendUsesAvx2() || width % 8 != 0 || srcPitch % 4 != 0 || count > kMaxBlurPasses || alpha < 0 || alpha > 127)
    return false;
  if (RotationUsesAvx512() && width % kWideTileW == 0 && count > 0)
    BlurAvx512(frame, framePitch, src, srcPitch, width, height, c, n, count, alpha);
  else
    BlurAvx2(frame, framePitch, src, srcPitch, width, height, c, n, count, alpha);
  return true;
}

#else

bool CpuHasAvx512() { return false; }
bool RotatePicture32Avx2(uint8_t*, int32_t, const uint8_t*, int32_t, int32_t, int32_t, int32_t, int32_t, bool) {
  return false;
}
bool RotatingBlur32Avx2(uint8_t*, int32_t, const uint8_t*, int32_t, int32_t, int32_t, const int32_t*,
                        const int32_t*, int32_t, int32_t) {
  return false;
}

#endif
