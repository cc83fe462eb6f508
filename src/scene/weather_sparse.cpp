#include "scene/weather_sparse.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "core/surface_roles.h"
#include "platform/soft_surface.h"
#include "render/blend_kernels_avx2.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"
#include "scene/weather_cutters.h"

namespace {

constexpr int32_t kQueueLength = kWeatherDepthCount * kWeatherParticleCount;
constexpr int32_t kBandRows = 16;

struct Queued {
  SparseParticle p;
  int32_t i0, i1, j0, j1;  // the cell's columns and rows inside the frame
  int32_t range;           // its columns' entry in gRanges, or -1
  uint32_t cutters;        // a bit for each cutter over its columns, none unless cut
};

Queued gQueue[kQueueLength];
int32_t gQueued = 0;

// A cutter over one frame row: its value at x is row[x - originX] (no
// row: 255 everywhere, `solid` once scaled), scaled by scale / 256.
struct RowCut {
  int32_t left, right;
  const uint8_t* row;
  int64_t originX;
  int32_t scale;
  int32_t solid;
};

struct Target {
  uint8_t* frame;
  int32_t framePitch, frameWidth;
  const uint32_t* pixels;     // the sheet's pixels at the points, in the points' order
  const Cutter* cutters;      // everything in front, over the whole frame
  int32_t cutterCount;
  ClearFourthByteMap* known;  // null when nothing is known
  bool avx2;                  // four points at a time
};

// Kept from one drawing to the next, so that nothing is allocated once
// they have grown: the sheet's pixels at the points, in the points' order.
std::vector<uint32_t> gSheetPixels;
std::vector<uint64_t> gCover;  // a band's pixels under the queued cells, a bit each

struct PointRange {
  int32_t colBegin, colEnd;
  std::vector<uint32_t> first, end;  // per sheet row
};
constexpr int32_t kRangeCount = 4;
PointRange gRanges[kRangeCount];
int32_t gRangeCount = 0;

// Every cutter over each row of a band, and a bit for those that reach the row.
RowCut gBandCuts[kBandRows][kMaxCutters];
uint32_t gBandCutRows[kBandRows];
static_assert(kMaxCutters <= 32);

// Clears the fourth byte of `count` pixels, writing only when one is set.
void ClearFourthBytes(uint8_t* pixels, int32_t count) {
  uint32_t any = 0;
  for (int32_t i = 0; i < count; ++i) {
    uint32_t px;
    std::memcpy(&px, pixels + static_cast<size_t>(i) * 4, 4);
    any |= px;
  }
  if ((any >> 24) == 0) return;
  for (int32_t i = 0; i < count; ++i) {
    uint32_t px;
    std::memcpy(&px, pixels + static_cast<size_t>(i) * 4, 4);
    px &= 0xFFFFFF;
    std::memcpy(pixels + static_cast<size_t>(i) * 4, &px, 4);
  }
}

// The blend over a cell clears the fourth byte of every pixel in it. Here
// they are cleared band by band, each row from left to right, before the
// cells are drawn: the cells would reach them in no order the processor
// could foresee, and no blend reads a fourth byte, so the order does not
// matter. The map learns the pixels, and pixels it knows are not read.
void ClearBandFourthBytes(int32_t band, int32_t rows, const Target& t) {
  const int32_t words = (t.frameWidth + 63) / 64;
  // Row `rows` of the cover holds the cells over the whole band, the rows
  // before it the cells over part of it.
  gCover.assign(static_cast<size_t>(rows + 1) * words, 0);
  uint64_t* whole = &gCover[static_cast<size_t>(rows) * words];
  for (int32_t k = 0; k < gQueued; ++k) {
    const Queued& q = gQueue[k];
    const int32_t from = std::max(q.j0, band - q.p.frameY), to = std::min(q.j1, band + rows - q.p.frameY);
    if (from >= to) continue;
    if (to - from == rows) {
      SetKnownBits(reinterpret_cast<uint8_t*>(whole), 0, q.p.frameX + q.i0, q.i1 - q.i0, 1, true);
      continue;
    }
    for (int32_t j = from; j < to; ++j)
      SetKnownBits(reinterpret_cast<uint8_t*>(&gCover[static_cast<size_t>(q.p.frameY + j - band) * words]), 0,
                   q.p.frameX + q.i0, q.i1 - q.i0, 1, true);
  }
  for (int32_t r = 0; r < rows; ++r) {
    uint8_t* row = t.frame + static_cast<size_t>(band + r) * t.framePitch;
    uint8_t* knownRow = t.known ? t.known->bits + static_cast<size_t>(band + r) * t.known->stride : nullptr;
    for (int32_t w = 0; w < words; ++w) {
      const uint64_t cover = gCover[static_cast<size_t>(r) * words + w] | whole[w];
      if (cover == 0) continue;
      uint64_t known = 0;
      if (knownRow) std::memcpy(&known, knownRow + static_cast<size_t>(w) * 8, 8);
      for (uint64_t bits = cover & ~known; bits != 0;) {
        const int32_t first = __builtin_ctzll(bits);
        const uint64_t rest = ~(bits >> first);
        const int32_t n = rest == 0 ? 64 - first : __builtin_ctzll(rest);
        ClearFourthBytes(row + static_cast<size_t>(w * 64 + first) * 4, n);
        // The run's bits go; a run to the word's end leaves those below it.
        if (first + n >= 64) bits = first == 0 ? 0 : bits & (~uint64_t{0} >> (64 - first));
        else bits &= ~(((uint64_t{1} << n) - 1) << first);
      }
      if (knownRow) {
        known |= cover;
        std::memcpy(knownRow + static_cast<size_t>(w) * 8, &known, 8);
      }
    }
  }
}

// The points [first, end) of one cell row, blended into the frame row, a
// point's frame column its column plus dx. Compiled for each kind of row, so
// that a row with nothing to cut, clip or fade costs its blends alone.
template <bool kCut, bool kClip, bool kFade, bool kAdditive>
void DrawPoints(uint8_t* frow, int32_t dx, uint32_t first, uint32_t end, const MaskPoints& points,
                const uint32_t* pixels, const RowCut* cuts, int32_t cutCount, const uint8_t* bits, int32_t clipDx,
                int32_t fade) {
  for (uint32_t at = first; at < end; ++at) {
    const int32_t col = points.columns[at];
    const int32_t fx = col + dx;
    if constexpr (kClip) {
      const int32_t cx = col + clipDx;
      if (bits[cx >> 3] & (0x80 >> (cx & 7))) continue;
    }
    int32_t v = points.values[at];
    if constexpr (kCut) {
      for (int32_t k = 0; k < cutCount; ++k) {
        const RowCut& r = cuts[k];
        if (fx < r.left || fx >= r.right) continue;
        if (!r.row) {
          v = (255 - r.solid) * v / 256;
          continue;
        }
        const int32_t m = r.row[fx - r.originX];
        if (m != 0) v = ((255 - ((m * r.scale) >> 8)) * v) >> 8;
      }
    }
    if constexpr (kFade) v = (fade * v) >> 8;
    if constexpr (kCut || kFade) {
      if (v == 0) continue;
    }
    uint32_t from;
    std::memcpy(&from, frow + static_cast<size_t>(fx) * 4, 4);
    const uint32_t out = BlendScreenPixel32(from, pixels[at], static_cast<uint32_t>(v) + 1, kAdditive);
    std::memcpy(frow + static_cast<size_t>(fx) * 4, &out, 4);
  }
}

using DrawPointsFn = void (*)(uint8_t*, int32_t, uint32_t, uint32_t, const MaskPoints&, const uint32_t*,
                              const RowCut*, int32_t, const uint8_t*, int32_t, int32_t);

template <int32_t kKind>
constexpr DrawPointsFn DrawPointsOf() {
  return DrawPoints<(kKind & 8) != 0, (kKind & 4) != 0, (kKind & 2) != 0, (kKind & 1) != 0>;
}

constexpr DrawPointsFn kDrawPoints[16] = {
    DrawPointsOf<0>(),  DrawPointsOf<1>(),  DrawPointsOf<2>(),  DrawPointsOf<3>(),
    DrawPointsOf<4>(),  DrawPointsOf<5>(),  DrawPointsOf<6>(),  DrawPointsOf<7>(),
    DrawPointsOf<8>(),  DrawPointsOf<9>(),  DrawPointsOf<10>(), DrawPointsOf<11>(),
    DrawPointsOf<12>(), DrawPointsOf<13>(), DrawPointsOf<14>(), DrawPointsOf<15>(),
};

#if defined(__x86_64__) || defined(__i386__)
// The same, four points at a time while four are left, for rows without
// clip bits; returns the first point not drawn. The points of a row lie in
// distinct columns, so the four pixels are read and written apart, and a
// value cut to 0 gives a = 0, which writes the pixel back as it was.
template <bool kCut, bool kFade, bool kAdditive>
__attribute__((target("avx2"))) uint32_t DrawPointsAvx2(uint8_t* frow, int32_t dx, uint32_t at, uint32_t end,
                                                         const MaskPoints& points, const uint32_t* pixels,
                                                         const RowCut* cuts, int32_t cutCount, int32_t fade) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i vdx = _mm_set1_epi32(dx);
  for (; at + 4 <= end; at += 4) {
    const __m128i cols = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(points.columns.data() + at));
    const __m128i fx = _mm_add_epi32(_mm_cvtepu16_epi32(cols), vdx);
    int32_t four;
    std::memcpy(&four, points.values.data() + at, 4);
    __m128i v = _mm_cvtepu8_epi32(_mm_cvtsi32_si128(four));
    if constexpr (kCut) {
      for (int32_t k = 0; k < cutCount; ++k) {
        const RowCut& r = cuts[k];
        const __m128i left = _mm_set1_epi32(r.left), right = _mm_set1_epi32(r.right);
        const __m128i in = _mm_andnot_si128(_mm_cmpgt_epi32(left, fx), _mm_cmpgt_epi32(right, fx));
        if (_mm_testz_si128(in, in)) continue;
        if (!r.row) {
          const __m128i cut = _mm_srli_epi32(_mm_mullo_epi16(_mm_set1_epi32(255 - r.solid), v), 8);
          v = _mm_blendv_epi8(v, cut, in);
          continue;
        }
        // Columns outside the cutter read its first one and count as 0.
        const __m128i x = _mm_sub_epi32(_mm_min_epi32(_mm_max_epi32(fx, left), _mm_sub_epi32(right, _mm_set1_epi32(1))),
                                        _mm_set1_epi32(static_cast<int32_t>(r.originX)));
        __m128i m = _mm_setr_epi32(r.row[static_cast<uint32_t>(_mm_cvtsi128_si32(x))],
                                   r.row[static_cast<uint32_t>(_mm_extract_epi32(x, 1))],
                                   r.row[static_cast<uint32_t>(_mm_extract_epi32(x, 2))],
                                   r.row[static_cast<uint32_t>(_mm_extract_epi32(x, 3))]);
        m = _mm_and_si128(m, in);
        const __m128i scaled = _mm_srli_epi32(_mm_mullo_epi16(m, _mm_set1_epi32(r.scale)), 8);
        const __m128i cut = _mm_srli_epi32(_mm_mullo_epi16(_mm_sub_epi32(_mm_set1_epi32(255), scaled), v), 8);
        v = _mm_blendv_epi8(v, cut, _mm_cmpgt_epi32(m, zero));
      }
    }
    if constexpr (kFade) v = _mm_srli_epi32(_mm_mullo_epi16(v, _mm_set1_epi32(fade)), 8);
    const __m128i a = _mm_sub_epi32(v, _mm_cmpgt_epi32(v, zero));  // v + 1 where v > 0
    uint8_t* p0 = frow + static_cast<size_t>(static_cast<uint32_t>(_mm_cvtsi128_si32(fx))) * 4;
    uint8_t* p1 = frow + static_cast<size_t>(static_cast<uint32_t>(_mm_extract_epi32(fx, 1))) * 4;
    uint8_t* p2 = frow + static_cast<size_t>(static_cast<uint32_t>(_mm_extract_epi32(fx, 2))) * 4;
    uint8_t* p3 = frow + static_cast<size_t>(static_cast<uint32_t>(_mm_extract_epi32(fx, 3))) * 4;
    int32_t f0, f1, f2, f3;
    std::memcpy(&f0, p0, 4);
    std::memcpy(&f1, p1, 4);
    std::memcpy(&f2, p2, 4);
    std::memcpy(&f3, p3, 4);
    const __m128i F = _mm_setr_epi32(f0, f1, f2, f3);
    const __m128i T = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + at));
    __m128i out;
    if constexpr (kAdditive) {
      // Per channel min(F + ((T * a) >> 8), 255) in 16-bit lanes.
      const __m128i a16 = _mm_packs_epi32(a, a);
      const __m128i pairs = _mm_unpacklo_epi16(a16, a16);
      const __m128i alo = _mm_unpacklo_epi32(pairs, pairs), ahi = _mm_unpackhi_epi32(pairs, pairs);
      const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(T, zero), alo), 8);
      const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(T, zero), ahi), 8);
      out = _mm_and_si128(_mm_adds_epu8(F, _mm_packus_epi16(lo, hi)), _mm_set1_epi32(0xFFFFFF));
    } else {
      // Blue and red side by side, then green, as BlendScreenPixel32.
      const __m128i na = _mm_sub_epi32(_mm_set1_epi32(256), a);
      const __m128i rbMask = _mm_set1_epi32(0xFF00FF), gMask = _mm_set1_epi32(0xFF00);
      const __m128i rb = _mm_add_epi32(_mm_mullo_epi32(_mm_and_si128(F, rbMask), na),
                                       _mm_mullo_epi32(_mm_and_si128(T, rbMask), a));
      const __m128i g = _mm_add_epi32(_mm_mullo_epi32(_mm_and_si128(F, gMask), na),
                                      _mm_mullo_epi32(_mm_and_si128(T, gMask), a));
      out = _mm_or_si128(_mm_and_si128(_mm_srli_epi32(rb, 8), rbMask), _mm_and_si128(_mm_srli_epi32(g, 8), gMask));
    }
    const int32_t o0 = _mm_cvtsi128_si32(out), o1 = _mm_extract_epi32(out, 1), o2 = _mm_extract_epi32(out, 2),
                  o3 = _mm_extract_epi32(out, 3);
    std::memcpy(p0, &o0, 4);
    std::memcpy(p1, &o1, 4);
    std::memcpy(p2, &o2, 4);
    std::memcpy(p3, &o3, 4);
  }
  return at;
}

using DrawPointsAvx2Fn = uint32_t (*)(uint8_t*, int32_t, uint32_t, uint32_t, const MaskPoints&, const uint32_t*,
                                      const RowCut*, int32_t, int32_t);
constexpr DrawPointsAvx2Fn kDrawPointsAvx2[8] = {
    DrawPointsAvx2<false, false, false>, DrawPointsAvx2<false, false, true>, DrawPointsAvx2<false, true, false>,
    DrawPointsAvx2<false, true, true>,   DrawPointsAvx2<true, false, false>, DrawPointsAvx2<true, false, true>,
    DrawPointsAvx2<true, true, false>,   DrawPointsAvx2<true, true, true>,
};
#endif

// Row j of the queued particle, whose fourth bytes are clear: the blend
// over the whole cell blends where the working mask is not 0, which can
// only be at the sheet mask's points.
void DrawRow(const Queued& q, int32_t j, const Target& t, int32_t bandRow) {
  const SparseParticle& p = q.p;
  const int32_t fy = p.frameY + j;
  // The cutters over the row and the cell's columns.
  RowCut mine[kMaxCutters];
  int32_t mineCount = 0;
  for (uint32_t m = gBandCutRows[bandRow] & q.cutters; m != 0; m &= m - 1)
    mine[mineCount++] = gBandCuts[bandRow][__builtin_ctz(m)];
  const uint8_t* bits = p.clipBits ? p.clipBits + static_cast<size_t>(p.cell.y + j) * p.clipStride : nullptr;
  const int32_t sy = p.cell.cellY + j;
  uint32_t first, end;
  if (q.range >= 0) {
    first = gRanges[q.range].first[sy];
    end = gRanges[q.range].end[sy];
  } else {
    first = FirstPointFrom(*p.points, sy, p.cell.cellX + q.i0);
    end = FirstPointFrom(*p.points, sy, p.cell.cellX + q.i1);
  }
  if (first >= end) return;
  uint8_t* frow = t.frame + static_cast<size_t>(fy) * t.framePitch;
  const int32_t dx = p.frameX - p.cell.cellX;
#if defined(__x86_64__) || defined(__i386__)
  if (!bits && t.avx2) {
    const int32_t kind = (mineCount > 0 ? 4 : 0) | (p.fade >= 0 ? 2 : 0) | (p.additive ? 1 : 0);
    first = kDrawPointsAvx2[kind](frow, dx, first, end, *p.points, t.pixels, mine, mineCount, p.fade);
  }
#endif
  const int32_t kind = (mineCount > 0 ? 8 : 0) | (bits ? 4 : 0) | (p.fade >= 0 ? 2 : 0) | (p.additive ? 1 : 0);
  kDrawPoints[kind](frow, dx, first, end, *p.points, t.pixels, mine, mineCount, bits, p.cell.x - p.cell.cellX,
                    p.fade);
}

// Every cutter with its mask row at frame row y, in gBandCuts[r], and in
// gBandCutRows[r] a bit for each that reaches the row.
void BandRowCuts(int32_t y, int32_t r, const Target& t) {
  gBandCutRows[r] = 0;
  for (int32_t k = 0; k < t.cutterCount; ++k) {
    const Cutter& c = t.cutters[k];
    if (y < c.top || y >= c.bottom) continue;
    gBandCutRows[r] |= 1u << k;
    RowCut& out = gBandCuts[r][k];
    out.left = static_cast<int32_t>(c.left);
    out.right = static_cast<int32_t>(c.right);
    out.row = c.mask ? c.mask + size_t(y - c.originY) * c.maskWidth : nullptr;
    out.originX = c.originX;
    out.scale = std::clamp(c.opacity, 0, 256);
    out.solid = c.solid;
  }
}

// The points of every sheet row between two columns, for the columns most
// cells share (a depth's cells all lie over one column of the sheet), so
// that their rows need no search.
int32_t RangeOf(int32_t colBegin, int32_t colEnd, const MaskPoints& points) {
  for (int32_t r = 0; r < gRangeCount; ++r)
    if (gRanges[r].colBegin == colBegin && gRanges[r].colEnd == colEnd) return r;
  if (gRangeCount == kRangeCount) return -1;
  PointRange& range = gRanges[gRangeCount];
  range.colBegin = colBegin;
  range.colEnd = colEnd;
  range.first.resize(static_cast<size_t>(points.height));
  range.end.resize(static_cast<size_t>(points.height));
  for (int32_t y = 0; y < points.height; ++y) {
    range.first[y] = FirstPointFrom(points, y, colBegin);
    range.end[y] = FirstPointFrom(points, y, colEnd);
  }
  return gRangeCount++;
}

// The sheet's pixels at the points, in the points' order.
void GatherSheetPixels(const uint8_t* sheet, int32_t pitch, const MaskPoints& points) {
  gSheetPixels.resize(points.columns.size());
  for (int32_t y = 0; y < points.height; ++y) {
    const uint8_t* row = sheet + static_cast<size_t>(y) * pitch;
    for (uint32_t at = points.rowStart[y]; at < points.rowStart[y + 1]; ++at)
      std::memcpy(&gSheetPixels[at], row + static_cast<size_t>(points.columns[at]) * 4, 4);
  }
}

// Draws every queued particle, band by band of frame rows.
void DrawQueue(ClearFourthByteMap* known) {
  platform::SoftSurface* frame = SlotSurface(FrameSlot);
  platform::SoftSurface* sheet = SlotSurface(gQueue[0].p.sheetSlot);
  const MaskPoints& points = *gQueue[0].p.points;
  if (!frame || !sheet || !CanDrawSparseParticles(gQueue[0].p.sheetSlot)) return;
  if (points.width != sheet->width || points.height != sheet->height) return;
  Target t{};
  t.frame = platform::LockSoftSurfaceToRead(frame, &t.framePitch);
  if (!t.frame) return;
  int32_t sheetPitch = 0;
  const uint8_t* sheetPixels = platform::LockSoftSurfaceToRead(sheet, &sheetPitch);
  if (!sheetPixels) {
    platform::UnlockSoftSurface(frame);
    return;
  }
  GatherSheetPixels(sheetPixels, sheetPitch, points);
  platform::UnlockSoftSurface(sheet);
  t.pixels = gSheetPixels.data();
  t.avx2 = BlendUsesAvx2();
  t.frameWidth = frame->width;
  t.known = known && known->bits && frame->width <= known->width && frame->height <= known->height ? known : nullptr;
  Cutter cutters[kMaxCutters];
  t.cutterCount = CollectCutters({0, 0, frame->width, frame->height}, cutters);
  t.cutters = cutters;

  int32_t top = frame->height, bottom = 0;
  for (int32_t k = 0; k < gQueued; ++k) {
    const Queued& q = gQueue[k];
    platform::MarkSoftSurfaceWritten(frame, {q.p.frameX + q.i0, q.p.frameY + q.j0, q.p.frameX + q.i1,
                                             q.p.frameY + q.j1});
    top = std::min(top, q.p.frameY + q.j0);
    bottom = std::max(bottom, q.p.frameY + q.j1);
  }
  gRangeCount = 0;
  for (int32_t k = 0; k < gQueued; ++k) {
    Queued& q = gQueue[k];
    // Whole cells share their columns' table; cells cut at an edge search
    // their rows' points.
    const int32_t colBegin = q.p.cell.cellX + q.i0, colEnd = q.p.cell.cellX + q.i1;
    q.range = colBegin == q.p.sheetLeft && colEnd == q.p.sheetRight ? RangeOf(colBegin, colEnd, points) : -1;
    q.cutters = 0;
    const int32_t left = q.p.frameX + q.i0, right = q.p.frameX + q.i1;
    for (int32_t c = 0; q.p.cut && c < t.cutterCount; ++c)
      if (cutters[c].left < right && cutters[c].right > left) q.cutters |= 1u << c;
  }
  for (int32_t band = top; band < bottom; band += kBandRows) {
    const int32_t rows = std::min(kBandRows, bottom - band);
    ClearBandFourthBytes(band, rows, t);
    for (int32_t r = 0; r < rows; ++r) BandRowCuts(band + r, r, t);
    for (int32_t k = 0; k < gQueued; ++k) {
      const Queued& q = gQueue[k];
      const int32_t from = std::max(q.j0, band - q.p.frameY), to = std::min(q.j1, band + rows - q.p.frameY);
      for (int32_t j = from; j < to; ++j) {
        DrawRow(q, j, t, q.p.frameY + j - band);
      }
    }
  }
  platform::UnlockSoftSurface(frame);
}

}  // namespace

bool CanDrawSparseParticles(int32_t sheetSlot) {
  const platform::SoftSurface* frame = SlotSurface(FrameSlot);
  const platform::SoftSurface* sheet = SlotSurface(sheetSlot);
  return frame && sheet && frame->bytesPerPixel == 4 && sheet->bytesPerPixel == 4 && PixelsInScreenFormat32();
}

void QueueSparseParticle(const SparseParticle& p, ClearFourthByteMap* known) {
  if (gQueued > 0 && (gQueue[0].p.sheetSlot != p.sheetSlot || gQueue[0].p.points != p.points)) DrawSparseParticles(known);
  if (gQueued >= kQueueLength) DrawSparseParticles(known);
  const platform::SoftSurface* frame = SlotSurface(FrameSlot);
  if (!frame) return;
  Queued& q = gQueue[gQueued];
  q.p = p;
  // The blend keeps to the frame.
  q.i0 = std::max(0, -p.frameX);
  q.i1 = static_cast<int32_t>(std::min<int64_t>(p.cell.width, int64_t{frame->width} - p.frameX));
  q.j0 = std::max(0, -p.frameY);
  q.j1 = static_cast<int32_t>(std::min<int64_t>(p.cell.height, int64_t{frame->height} - p.frameY));
  if (q.i0 >= q.i1 || q.j0 >= q.j1) return;
  ++gQueued;
}

void DrawSparseParticles(ClearFourthByteMap* known) {
  if (gQueued > 0) DrawQueue(known);
  gQueued = 0;
}
