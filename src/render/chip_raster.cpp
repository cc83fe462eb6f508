#include "render/chip_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <climits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/soft_surface.h"
#include "render/pixel_access.h"
#include "render/pixel_format.h"

namespace {

constexpr int32_t kSubPixelBits = 8;
constexpr int64_t kSubPixel = 1 << kSubPixelBits;
constexpr uint64_t kLaneMask = 0x00FF00FF00FF00FFull;

// 0xAARRGGBB as four 16-bit lanes and back.
inline uint64_t Spread(uint32_t c) {
  uint64_t x = c;
  x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
  return (x | (x << 8)) & kLaneMask;
}
inline uint32_t Gather(uint64_t x) {
  x &= kLaneMask;
  x = (x | (x >> 8)) & 0x0000FFFF0000FFFFull;
  return static_cast<uint32_t>(x | (x >> 16));
}

// Lane-wise x / 255 rounded, for lanes up to 255 * 255.
inline uint64_t DivideBy255(uint64_t x) {
  x += 0x0080008000800080ull;
  return ((x + ((x >> 8) & kLaneMask)) >> 8) & kLaneMask;
}

inline uint32_t Mul255(uint32_t a, uint32_t b) { return ((a * b + 128) * 257) >> 16; }

// Source-over of an opaque colour 0x00RRGGBB with alpha 1..254 on a
// destination colour of the same form.
inline uint32_t Over(uint32_t src, uint32_t dst, uint32_t a) {
  const uint64_t s = Spread(src), d = Spread(dst);
  return Gather(DivideBy255(s * a + d * (255 - a)));
}

struct Target {
  uint8_t* pixels;
  int32_t pitch;
  int32_t bytes;
  int32_t bits;
  const PixelFormatInfo* pf;
};

inline void PutPixel(const Target& t, int32_t x, int32_t y, uint32_t texel, uint32_t a) {
  uint8_t* p = t.pixels + static_cast<size_t>(y) * t.pitch + static_cast<size_t>(x) * t.bytes;
  const uint32_t rgb = texel & 0xFFFFFF;
  if (t.bits == 32) {
    uint32_t d;
    std::memcpy(&d, p, 4);
    const uint32_t out = a == 255 ? rgb : Over(rgb, d & 0xFFFFFF, a);
    std::memcpy(p, &out, 4);
    return;
  }
  uint32_t out = rgb;
  if (a != 255) {
    uint32_t r, g, b;
    UnpackPixelRgb(*t.pf, t.bits, LoadPixel(p, t.bytes), &r, &g, &b);
    out = Over(rgb, (r << 16) | (g << 8) | b, a);
  }
  StorePixel(p, t.bytes, PackPixel(*t.pf, (out >> 16) & 0xFF, (out >> 8) & 0xFF, out & 0xFF));
}

inline void Widen(int32_t drawn[4], int32_t left, int32_t top, int32_t right, int32_t bottom) {
  if (!drawn || left >= right || top >= bottom) return;
  if (drawn[0] >= drawn[2] || drawn[1] >= drawn[3]) {
    drawn[0] = left, drawn[1] = top, drawn[2] = right, drawn[3] = bottom;
    return;
  }
  drawn[0] = std::min(drawn[0], left);
  drawn[1] = std::min(drawn[1], top);
  drawn[2] = std::max(drawn[2], right);
  drawn[3] = std::max(drawn[3], bottom);
}

// Bilinear sample at texel position (x, y) in 1/256 texels, texel centres
// on whole numbers.
inline uint32_t SampleFixed(const uint32_t* texels, int32_t x, int32_t y) {
  constexpr int32_t kLast = kChipTextureSide - 1;
  int32_t x0 = x >> 8, y0 = y >> 8;
  const uint32_t fx = static_cast<uint32_t>(x & 255), fy = static_cast<uint32_t>(y & 255);
  int32_t x1 = x0 + 1, y1 = y0 + 1;
  x0 = std::clamp(x0, 0, kLast), x1 = std::clamp(x1, 0, kLast);
  y0 = std::clamp(y0, 0, kLast), y1 = std::clamp(y1, 0, kLast);
  const uint32_t* r0 = texels + y0 * kChipTextureSide;
  const uint32_t* r1 = texels + y1 * kChipTextureSide;
  if ((fx | fy) == 0) return r0[x0];
  const uint64_t top = ((Spread(r0[x0]) * (256 - fx) + Spread(r0[x1]) * fx) >> 8) & kLaneMask;
  const uint64_t bottom = ((Spread(r1[x0]) * (256 - fx) + Spread(r1[x1]) * fx) >> 8) & kLaneMask;
  return Gather((top * (256 - fy) + bottom * fy) >> 8);
}

#if defined(__SSE2__)
// The same sample and blend as SampleFixed and Over with the four channels
// in 16-bit lanes of one register (blue, green, red, alpha in the low half).
inline __m128i Lanes(uint32_t c) { return _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(c)), _mm_setzero_si128()); }

inline __m128i SampleLanes(const uint32_t* texels, int32_t x, int32_t y) {
  constexpr uint32_t kLast = kChipTextureSide - 1;
  const int32_t x0 = x >> 8, y0 = y >> 8;
  const int32_t fx = x & 255, fy = y & 255;
  // Samples that need the edge clamped take the plain path.
  if (static_cast<uint32_t>(x0) >= kLast || static_cast<uint32_t>(y0) >= kLast) return Lanes(SampleFixed(texels, x, y));
  const uint32_t* p = texels + y0 * kChipTextureSide + x0;
  if ((fx | fy) == 0) return Lanes(*p);
  const __m128i zero = _mm_setzero_si128();
  __m128i r0 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
  __m128i r1 = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + kChipTextureSide)), zero);
  const int16_t l = static_cast<int16_t>(256 - fx), r = static_cast<int16_t>(fx);
  const __m128i wx = _mm_set_epi16(r, r, r, r, l, l, l, l);
  r0 = _mm_mullo_epi16(r0, wx);
  r1 = _mm_mullo_epi16(r1, wx);
  r0 = _mm_srli_epi16(_mm_add_epi16(r0, _mm_srli_si128(r0, 8)), 8);
  r1 = _mm_srli_epi16(_mm_add_epi16(r1, _mm_srli_si128(r1, 8)), 8);
  const __m128i top = _mm_mullo_epi16(r0, _mm_set1_epi16(static_cast<int16_t>(256 - fy)));
  const __m128i bottom = _mm_mullo_epi16(r1, _mm_set1_epi16(static_cast<int16_t>(fy)));
  return _mm_srli_epi16(_mm_add_epi16(top, bottom), 8);
}

inline uint32_t PackLanes(__m128i x) {
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(x, x))) & 0xFFFFFF;
}

// Source-over with alpha 1..254; the result's alpha byte is 0.
inline uint32_t OverLanes(__m128i src, uint32_t dst, uint32_t a) {
  const __m128i s = _mm_mullo_epi16(src, _mm_set1_epi16(static_cast<int16_t>(a)));
  const __m128i d = _mm_mullo_epi16(Lanes(dst), _mm_set1_epi16(static_cast<int16_t>(255 - a)));
  __m128i x = _mm_add_epi16(_mm_add_epi16(s, d), _mm_set1_epi16(128));
  x = _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
  return PackLanes(x);
}
#endif

inline int32_t ToTexelFixed(float uv) {
  return static_cast<int32_t>(std::floor((uv * kChipTextureSide - 0.5f) * 256.0f));
}

// Quotients rounded down and up, for a positive divisor.
inline int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0 && a < 0) ? 1 : 0); }
inline int64_t CeilDiv(int64_t a, int64_t b) { return a / b + ((a % b != 0 && a > 0) ? 1 : 0); }

// An edge function stepped over the pixel grid: positive inside.
struct Edge {
  int64_t w, stepX, stepY;
};

// Narrows [lo, hi], pixel offsets from the row's first column, to where
// the edge is positive.
inline void NarrowSpan(const Edge& e, int64_t* lo, int64_t* hi) {
  if (e.stepX == 0) {
    if (e.w <= 0) *hi = -1;
  } else if (e.stepX > 0) {
    *lo = std::max(*lo, FloorDiv(-e.w, e.stepX) + 1);
  } else {
    *hi = std::min(*hi, CeilDiv(e.w, -e.stepX) - 1);
  }
}

// A sampler position far outside the texture, kept inside 32 bits; the
// sampler clamps it to the edge.
inline int32_t Narrow(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -(1 << 20), 1 << 20)); }

// Texture positions and alpha step across a span as fixed-point numbers
// with 16 fractional bits below the 1/256 texel of the sampler.
constexpr double kStepScale = 65536.0;

// A fixed-point start or step, bounded so that a span of any length cannot
// overflow (a sliver of a triangle can have huge gradients; NaN reads as
// the lower bound).
inline int64_t ToStepFixed(double v) {
  constexpr double kLimit = 1099511627776.0;  // 2^40
  if (!(v > -kLimit)) return -static_cast<int64_t>(kLimit);
  if (!(v < kLimit)) return static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(std::floor(v));
}

void DrawTriangle(const Target& t, int32_t width, int32_t height, const uint32_t* texels, const ChipVertex* a,
                  const ChipVertex* b, const ChipVertex* c, int32_t drawn[4]) {
  auto fixed = [](float v) { return static_cast<int64_t>(std::llround(static_cast<double>(v) * kSubPixel)); };
  int64_t X0 = fixed(a->x), Y0 = fixed(a->y), X1 = fixed(b->x), Y1 = fixed(b->y), X2 = fixed(c->x), Y2 = fixed(c->y);
  int64_t area = (X1 - X0) * (Y2 - Y0) - (Y1 - Y0) * (X2 - X0);
  if (area == 0) return;
  if (area < 0) {
    std::swap(b, c);
    std::swap(X1, X2);
    std::swap(Y1, Y2);
    area = -area;
  }
  auto ceilDiv = [](int64_t v) { return v >= 0 ? (v + kSubPixel - 1) / kSubPixel : -((-v) / kSubPixel); };
  auto floorDiv = [](int64_t v) { return v >= 0 ? v / kSubPixel : -((-v + kSubPixel - 1) / kSubPixel); };
  const int64_t left = std::max<int64_t>(ceilDiv(std::min({X0, X1, X2})), 0);
  const int64_t right = std::min<int64_t>(floorDiv(std::max({X0, X1, X2})), width - 1);
  const int64_t top = std::max<int64_t>(ceilDiv(std::min({Y0, Y1, Y2})), 0);
  const int64_t bottom = std::min<int64_t>(floorDiv(std::max({Y0, Y1, Y2})), height - 1);
  if (left > right || top > bottom) return;

  // Edge a->b: w(p) = (bx - ax)(py - ay) - (by - ay)(px - ax), positive
  // inside. A top edge runs along the x axis to the right, a left edge
  // upward; a centre exactly on one of them is inside.
  auto edge = [&](int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    const int64_t dx = bx - ax, dy = by - ay;
    const bool topLeft = (dy == 0 && dx > 0) || dy < 0;
    Edge e;
    e.w = dx * (top * kSubPixel - ay) - dy * (left * kSubPixel - ax) + (topLeft ? 1 : 0);
    e.stepX = -dy * kSubPixel;
    e.stepY = dx * kSubPixel;
    return e;
  };
  Edge e01 = edge(X0, Y0, X1, Y1), e12 = edge(X1, Y1, X2, Y2), e20 = edge(X2, Y2, X0, Y0);

  // Texture coordinates and the diffuse alpha over the plane of the triangle.
  const double ax = a->x, ay = a->y;
  const double bx = b->x - ax, by = b->y - ay, cx = c->x - ax, cy = c->y - ay;
  const double det = bx * cy - by * cx;
  auto gradient = [&](double va, double vb, double vc, double* ddx, double* ddy) {
    *ddx = ((vb - va) * cy - (vc - va) * by) / det;
    *ddy = ((vc - va) * bx - (vb - va) * cx) / det;
  };
  double dudx, dudy, dvdx, dvdy, dadx, dady;
  gradient(a->u, b->u, c->u, &dudx, &dudy);
  gradient(a->v, b->v, c->v, &dvdx, &dvdy);
  gradient(a->diffuse >> 24, b->diffuse >> 24, c->diffuse >> 24, &dadx, &dady);
  const bool flatAlpha = (a->diffuse >> 24) == (b->diffuse >> 24) && (a->diffuse >> 24) == (c->diffuse >> 24);
  const uint32_t flat = a->diffuse >> 24;
  if (flatAlpha && flat == 0) return;

  // In 1/256 texels (texel centres on whole texels) times kStepScale.
  constexpr double kTexel = kChipTextureSide * 256.0 * kStepScale;
  const int64_t uStep = ToStepFixed(dudx * kTexel + 0.5), vStep = ToStepFixed(dvdx * kTexel + 0.5);
  const int64_t aStep = ToStepFixed(dadx * kStepScale + 0.5);
  uint32_t* const rows32 = t.bits == 32 ? reinterpret_cast<uint32_t*>(t.pixels) : nullptr;

  int32_t spanLeft = INT32_MAX, spanRight = INT32_MIN, rowTop = INT32_MAX, rowBottom = INT32_MIN;
  for (int64_t y = top; y <= bottom; ++y) {
    // The covered centres of the row, found from the three edges at once.
    int64_t lo = 0, hi = right - left;
    NarrowSpan(e01, &lo, &hi);
    NarrowSpan(e12, &lo, &hi);
    NarrowSpan(e20, &lo, &hi);
    e01.w += e01.stepY, e12.w += e12.stepY, e20.w += e20.stepY;
    if (lo > hi) continue;
    const int64_t first = left + lo, last = left + hi;
    const double rx = static_cast<double>(first) - ax, ry = static_cast<double>(y) - ay;
    const double u = a->u + dudx * rx + dudy * ry, v = a->v + dvdx * rx + dvdy * ry;
    int64_t uf = ToStepFixed((u * kChipTextureSide - 0.5) * 256.0 * kStepScale);
    int64_t vf = ToStepFixed((v * kChipTextureSide - 0.5) * 256.0 * kStepScale);
    int64_t af = ToStepFixed(((a->diffuse >> 24) + dadx * rx + dady * ry + 0.5) * kStepScale);
    uint32_t* out32 = rows32 ? reinterpret_cast<uint32_t*>(t.pixels + static_cast<size_t>(y) * t.pitch) : nullptr;
#if defined(__SSE2__)
    if (out32) {
      for (int64_t x = first; x <= last; ++x, uf += uStep, vf += vStep, af += aStep) {
        const __m128i texel = SampleLanes(texels, Narrow(uf >> 16), Narrow(vf >> 16));
        const uint32_t ta = static_cast<uint32_t>(_mm_extract_epi16(texel, 3));
        uint32_t da = flat;
        if (!flatAlpha) da = static_cast<uint32_t>(std::clamp<int64_t>(af >> 16, 0, 255));
        const uint32_t alpha = da == 255 ? ta : Mul255(ta, da);
        if (alpha == 255) out32[x] = PackLanes(texel);
        else if (alpha != 0) out32[x] = OverLanes(texel, out32[x] & 0xFFFFFF, alpha);
      }
    } else
#endif
    for (int64_t x = first; x <= last; ++x, uf += uStep, vf += vStep, af += aStep) {
      const uint32_t texel = SampleFixed(texels, Narrow(uf >> 16), Narrow(vf >> 16));
      uint32_t da = flat;
      if (!flatAlpha) da = static_cast<uint32_t>(std::clamp<int64_t>(af >> 16, 0, 255));
      const uint32_t alpha = da == 255 ? texel >> 24 : Mul255(texel >> 24, da);
      if (alpha == 0) continue;
      if (out32) {
        const uint32_t rgb = texel & 0xFFFFFF;
        out32[x] = alpha == 255 ? rgb : Over(rgb, out32[x] & 0xFFFFFF, alpha);
      } else {
        PutPixel(t, static_cast<int32_t>(x), static_cast<int32_t>(y), texel, alpha);
      }
    }
    spanLeft = std::min<int32_t>(spanLeft, static_cast<int32_t>(first));
    spanRight = std::max<int32_t>(spanRight, static_cast<int32_t>(last) + 1);
    rowTop = std::min<int32_t>(rowTop, static_cast<int32_t>(y));
    rowBottom = std::max<int32_t>(rowBottom, static_cast<int32_t>(y) + 1);
  }
  if (rowTop < rowBottom) Widen(drawn, spanLeft, rowTop, spanRight, rowBottom);
}

}  // namespace

void UnpackPixelRgb(const PixelFormatInfo& pf, int32_t bitDepth, uint32_t pixel, uint32_t* r, uint32_t* g,
                    uint32_t* b) {
  if (bitDepth == 16) {
    *r = ((pixel & pf.RedMask & 0xFFFF) >> pf.RedPos) << pf.RedShift;
    *g = ((pixel & pf.GreenMask & 0xFFFF) >> pf.GreenPos) << pf.GreenShift;
    *b = ((pixel & pf.BlueMask & 0xFFFF) >> pf.BluePos) << pf.BlueShift;
    return;
  }
  // 24 bits come as three little-endian bytes, 32 bits as a word: the same
  // masks either way.
  *r = (pixel & pf.RedMask) >> pf.RedPos;
  *g = (pixel & pf.GreenMask) >> pf.GreenPos;
  *b = (pixel & pf.BlueMask) >> pf.BluePos;
}

uint32_t SampleChipTexture(const uint32_t* texels, float u, float v) {
  return SampleFixed(texels, ToTexelFixed(u), ToTexelFixed(v));
}

void DrawChipTriangles(uint8_t* pixels, int32_t pitch, const platform::SoftSurface& surface, const PixelFormatInfo& pf,
                       const uint32_t* texels, const ChipVertex* vertices, int32_t count, int32_t drawn[4]) {
  if (!pixels || !texels || !vertices) return;
  const Target t{pixels, pitch, surface.bytesPerPixel, surface.bitsPerPixel, &pf};
  for (int32_t i = 0; i + 2 < count; i += 3)
    DrawTriangle(t, surface.width, surface.height, texels, &vertices[i], &vertices[i + 1], &vertices[i + 2], drawn);
}

void DrawChipTextureAligned(uint8_t* pixels, int32_t pitch, const platform::SoftSurface& surface,
                            const PixelFormatInfo& pf, const uint32_t* texels, int32_t x, int32_t y, uint32_t alpha,
                            int32_t drawn[4]) {
  if (!pixels || !texels || alpha == 0) return;
  alpha = std::min<uint32_t>(alpha, 255);
  const Target t{pixels, pitch, surface.bytesPerPixel, surface.bitsPerPixel, &pf};
  const int32_t left = std::max(x, 0), top = std::max(y, 0);
  const int32_t right = std::min(x + kChipTextureSide, surface.width);
  const int32_t bottom = std::min(y + kChipTextureSide, surface.height);
  if (left >= right || top >= bottom) return;
  for (int32_t py = top; py < bottom; ++py) {
    const uint32_t* row = texels + (py - y) * kChipTextureSide;
    if (t.bits == 32 && alpha == 255) {
      // The common case of an opaque picture: whole runs of opaque texels
      // are plain copies.
      uint32_t* out = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(py) * pitch);
      uint32_t all = 0xFFFFFFFFu;
      for (int32_t px = left; px < right; ++px) all &= row[px - x];
      if ((all >> 24) == 255) {
        for (int32_t px = left; px < right; ++px) out[px] = row[px - x] & 0xFFFFFF;
        continue;
      }
      for (int32_t px = left; px < right; ++px) {
        const uint32_t texel = row[px - x];
        const uint32_t ta = texel >> 24;
        if (ta == 255) out[px] = texel & 0xFFFFFF;
        else if (ta != 0) out[px] = Over(texel & 0xFFFFFF, out[px] & 0xFFFFFF, ta);
      }
      continue;
    }
    for (int32_t px = left; px < right; ++px) {
      const uint32_t texel = row[px - x];
      const uint32_t a = alpha == 255 ? texel >> 24 : Mul255(texel >> 24, alpha);
      if (a != 0) PutPixel(t, px, py, texel, a);
    }
  }
  Widen(drawn, left, top, right, bottom);
}
