#include "render/chip_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <climits>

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

inline int32_t ToTexelFixed(float uv) {
  return static_cast<int32_t>(std::floor((uv * kChipTextureSide - 0.5f) * 256.0f));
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
  struct Edge {
    int64_t w, stepX, stepY;
  };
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

  int32_t spanLeft = INT32_MAX, spanRight = INT32_MIN, rowTop = INT32_MAX, rowBottom = INT32_MIN;
  for (int64_t y = top; y <= bottom; ++y) {
    int64_t w0 = e01.w, w1 = e12.w, w2 = e20.w;
    int64_t x = left;
    // Skip to the first covered centre of the row, then draw while covered.
    while (x <= right && (w0 <= 0 || w1 <= 0 || w2 <= 0)) {
      w0 += e01.stepX, w1 += e12.stepX, w2 += e20.stepX;
      ++x;
    }
    const int64_t first = x;
    if (x <= right) {
      const double rx = static_cast<double>(x) - ax, ry = static_cast<double>(y) - ay;
      double u = a->u + dudx * rx + dudy * ry;
      double v = a->v + dvdx * rx + dvdy * ry;
      double al = (a->diffuse >> 24) + dadx * rx + dady * ry;
      for (; x <= right && w0 > 0 && w1 > 0 && w2 > 0; ++x) {
        const uint32_t texel = SampleFixed(texels, ToTexelFixed(static_cast<float>(u)), ToTexelFixed(static_cast<float>(v)));
        uint32_t da = flat;
        if (!flatAlpha) da = static_cast<uint32_t>(std::clamp(static_cast<int32_t>(al + 0.5), 0, 255));
        const uint32_t alpha = da == 255 ? texel >> 24 : Mul255(texel >> 24, da);
        if (alpha != 0) PutPixel(t, static_cast<int32_t>(x), static_cast<int32_t>(y), texel, alpha);
        w0 += e01.stepX, w1 += e12.stepX, w2 += e20.stepX;
        u += dudx, v += dvdx, al += dadx;
      }
      spanLeft = std::min<int32_t>(spanLeft, static_cast<int32_t>(first));
      spanRight = std::max<int32_t>(spanRight, static_cast<int32_t>(x));
      rowTop = std::min<int32_t>(rowTop, static_cast<int32_t>(y));
      rowBottom = std::max<int32_t>(rowBottom, static_cast<int32_t>(y) + 1);
    }
    e01.w += e01.stepY, e12.w += e12.stepY, e20.w += e20.stepY;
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
