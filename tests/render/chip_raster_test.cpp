/*
 * Draws textured triangles into small software surfaces and compares the pixels with coverage
 * worked out by hand, a blend formula, a second way of drawing or a slow per-pixel reference.
 * Surface owns the memory drawn on and passes it to DrawChipTriangles, while V builds the
 * vertices. Uniform textures isolate coverage and blending; Pattern makes a wrongly chosen texel
 * show. The coverage tests never fill their surface, so they rely on a new one starting at 0. A
 * pixel's centre lies at whole coordinates, which is why corners that line texels up with pixels
 * end in .5.
 */
#include "render/chip_raster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/soft_surface.h"
#include "render/pixel_format.h"

namespace {

// Owns s from construction to destruction. A copy would share the pointer and destroy it a second
// time, so helpers take a Surface by pointer.
struct Surface {
  explicit Surface(int32_t w, int32_t h, int32_t bpp = 32) : s(platform::CreateSoftSurface(w, h, bpp)) {
    // Runs in the constructor body, after pf{} has been zeroed, so the member initialiser cannot
    // wipe the format read here.
    ReadPixelFormat(s, &pf);
  }
  ~Surface() { platform::DestroySoftSurface(s); }
  // Copies only bytesPerPixel bytes into a zeroed word, so at 16 and 24 bits the upper bytes read
  // as 0 and whole values can be compared. The position is not checked against the surface.
  uint32_t At(int32_t x, int32_t y) const {
    uint32_t v = 0;
    std::memcpy(&v, s->pixels + y * s->pitch + x * s->bytesPerPixel, s->bytesPerPixel);
    return v;
  }
  // v must already be packed in the surface's own format, since its first bytesPerPixel bytes are
  // stored as they are.
  void Fill(uint32_t v) {
    for (int32_t y = 0; y < s->height; ++y)
      for (int32_t x = 0; x < s->width; ++x) std::memcpy(s->pixels + y * s->pitch + x * s->bytesPerPixel, &v, s->bytesPerPixel);
  }
  // Three vertices in a row make one triangle. texels must hold 256 * 256 entries, as only its
  // start is passed on.
  void Triangles(const std::vector<uint32_t>& texels, const std::vector<ChipVertex>& v) {
    DrawChipTriangles(s->pixels, s->pitch, *s, pf, texels.data(), v.data(), static_cast<int32_t>(v.size()), nullptr);
  }
  platform::SoftSurface* s;
  PixelFormatInfo pf{};
};

std::vector<uint32_t> Uniform(uint32_t argb) { return std::vector<uint32_t>(256 * 256, argb); }

// Red is the column and green the row, so no two texels are equal. Texel (10, 40) has blue 70 +
// 120 = 190 and reads 0xFF0A28BE.
std::vector<uint32_t> Pattern() {
  std::vector<uint32_t> t(256 * 256);
  for (uint32_t y = 0; y < 256; ++y)
    for (uint32_t x = 0; x < 256; ++x) t[y * 256 + x] = 0xFF000000u | (x << 16) | (y << 8) | ((x * 7 + y * 3) & 255);
  return t;
}

// The diffuse colour is white apart from its alpha, which must fit in 8 bits. With u and v left at
// 0 the vertices share one texture position, which is enough for a uniform texture.
ChipVertex V(float x, float y, float u = 0, float v = 0, uint32_t alpha = 255) {
  return ChipVertex{x, y, alpha << 24 | 0xFFFFFF, u, v};
}

TEST(ChipRasterTest, TriangleCoversThePixelCentresInsideAndOnTopAndLeftEdges) {
  struct Row {
    const char* name;
    std::vector<ChipVertex> vertices;
    std::function<bool(int, int)> covered;
  };
  // The two halves of the square share the diagonal x + y = 4. Pixel (2, 2) lies exactly on it and
  // belongs to the lower-right half, for which the diagonal is a left edge. Reversing the winding
  // must not change that.
  const std::vector<Row> rows = {
      {"upper-left half of a 4x4 square", {V(0, 0), V(4, 0), V(0, 4)},
       [](int x, int y) { return x >= 0 && y >= 0 && x + y < 4; }},
      {"lower-right half of the same square", {V(4, 0), V(4, 4), V(0, 4)},
       [](int x, int y) { return x < 4 && y < 4 && x + y >= 4; }},
      {"the same half wound the other way", {V(4, 0), V(0, 4), V(4, 4)},
       [](int x, int y) { return x < 4 && y < 4 && x + y >= 4; }},
      {"a square on half-pixel corners", {V(0.5f, 0.5f), V(3.5f, 0.5f), V(0.5f, 3.5f), V(3.5f, 0.5f), V(3.5f, 3.5f), V(0.5f, 3.5f)},
       [](int x, int y) { return x >= 1 && x <= 3 && y >= 1 && y <= 3; }},
      {"a triangle partly off the surface", {V(-3, -3), V(6, -3), V(-3, 6)},
       [](int x, int y) { return x + y < 3; }},
      {"a degenerate triangle", {V(1, 1), V(5, 5), V(3, 3)}, [](int, int) { return false; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Surface out(8, 8);
    // Opaque white at full diffuse alpha replaces the pixel, and the expected 0xFFFFFF also
    // requires a fourth byte of 0.
    out.Triangles(Uniform(0xFFFFFFFF), row.vertices);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) EXPECT_EQ(out.At(x, y), row.covered(x, y) ? 0xFFFFFFu : 0u) << x << "," << y;
  }
}

TEST(ChipRasterTest, TwoTrianglesOfAQuadDrawEachPixelOnce) {
  // Half-transparent white drawn twice would show where a pixel is drawn
  // by both triangles.
  Surface out(12, 12);
  // White at alpha 128 over 0 gives 128 per channel when drawn once, but 192 when drawn twice.
  out.Triangles(Uniform(0x80FFFFFF), {V(1.25f, 2), V(9.5f, 1), V(2, 10.75f), V(9.5f, 1), V(10, 9.5f), V(2, 10.75f)});
  Surface first(12, 12);
  first.Triangles(Uniform(0x80FFFFFF), {V(1.25f, 2), V(9.5f, 1), V(2, 10.75f)});
  Surface second(12, 12);
  second.Triangles(Uniform(0x80FFFFFF), {V(9.5f, 1), V(10, 9.5f), V(2, 10.75f)});
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      EXPECT_FALSE(first.At(x, y) != 0 && second.At(x, y) != 0);
      // Where at most one of the two is non-zero, the OR is simply the pixel that was drawn.
      EXPECT_EQ(out.At(x, y), first.At(x, y) | second.At(x, y));
    }
}

TEST(ChipRasterTest, BilinearSamplesAreTheTexelsAtTexelCentresAndMeetHalfWay) {
  const std::vector<uint32_t> t = Pattern();
  auto texel = [&](int x, int y) { return t[y * 256 + x]; };
  struct Row {
    const char* name;
    int x, y;
  };
  for (const Row& row : {Row{"first", 0, 0}, Row{"inside", 17, 200}, Row{"last column", 255, 3}, Row{"last", 255, 255}}) {
    SCOPED_TRACE(row.name);
    // Texel n has its centre at (n + 0.5) / 256, where no neighbour contributes, so the match is
    // exact.
    EXPECT_EQ(SampleChipTexture(t.data(), (row.x + 0.5f) / 256, (row.y + 0.5f) / 256), texel(row.x, row.y));
  }
  // Clamped at the edges: outside the texture the edge texels.
  EXPECT_EQ(SampleChipTexture(t.data(), 0.0f, 0.0f), texel(0, 0));
  EXPECT_EQ(SampleChipTexture(t.data(), 1.0f, 1.0f), texel(255, 255));
  EXPECT_EQ(SampleChipTexture(t.data(), -3.0f, 2.0f), texel(0, 255));
  // Half-way between two texels each channel is their mean (within the
  // truncation of the two-step interpolation).
  const uint32_t mid = SampleChipTexture(t.data(), 11.0f / 256, 40.5f / 256);
  // 11 / 256 lies half-way between the centres of columns 10 and 11, while 40.5 / 256 is the
  // centre of row 40, so only these two texels mix.
  const uint32_t a = texel(10, 40), b = texel(11, 40);
  for (int shift : {0, 8, 16, 24}) {
    // Blue is 190 in one texel and 197 in the other, so 193 is expected and 192 to 194 pass.
    const int expected = static_cast<int>(((a >> shift) & 255) + ((b >> shift) & 255)) / 2;
    EXPECT_NEAR(static_cast<int>((mid >> shift) & 255), expected, 1) << shift;
  }
}

TEST(ChipRasterTest, TexelAlphaTimesDiffuseAlphaIsBlendedSourceOver) {
  struct Row {
    const char* name;
    uint32_t texel;
    uint32_t diffuseAlpha;
    int32_t bpp;
  };
  const uint32_t background = 0x204080;
  // The 16-bit row is opaque, so the background has weight 0 and the precision it loses when
  // packed cannot affect the result.
  for (const Row& row : {Row{"opaque", 0xFFC01030, 255, 32}, Row{"texel half", 0x80C01030, 255, 32},
                         Row{"diffuse quarter", 0xFFC01030, 64, 32}, Row{"both", 0xC8F0F0F0, 100, 32},
                         Row{"transparent texel", 0x00C01030, 255, 32}, Row{"at 24 bits", 0x80C01030, 200, 24},
                         Row{"at 16 bits", 0xFFF8FC00, 255, 16}}) {
    SCOPED_TRACE(row.name);
    Surface out(4, 4, row.bpp);
    out.Fill(PackPixel(out.pf, 0x20, 0x40, 0x80));
    // Pixel (1, 1), the one checked, lies well inside the long edge x + y = 3. All three corners
    // carry the same alpha.
    out.Triangles(Uniform(row.texel), {V(-0.5f, -0.5f, 0, 0, row.diffuseAlpha), V(3.5f, -0.5f, 1, 0, row.diffuseAlpha),
                                       V(-0.5f, 3.5f, 0, 1, row.diffuseAlpha)});
    // Adding 127 before dividing by 255 rounds to the nearest value. For "texel half" a is 128,
    // and red becomes (192 * 128 + 32 * 127 + 127) / 255 = 112.
    const uint32_t a = ((row.texel >> 24) * row.diffuseAlpha + 127) / 255;
    uint32_t expected[3];
    for (int c = 0; c < 3; ++c) {
      const uint32_t s = (row.texel >> (16 - 8 * c)) & 255, d = (background >> (16 - 8 * c)) & 255;
      expected[c] = (s * a + d * (255 - a) + 127) / 255;
    }
    EXPECT_EQ(out.At(1, 1), PackPixel(out.pf, expected[0], expected[1], expected[2]));
  }
}

TEST(ChipRasterTest, AlignedTextureDrawsTheSamePixelsAsItsTwoTriangles) {
  std::vector<uint32_t> t = Pattern();
  // Gives every third texel another alpha, including 0, so that skipped, mixed and opaque pixels
  // all occur.
  for (size_t i = 0; i < t.size(); i += 3) t[i] = (t[i] & 0xFFFFFF) | ((i * 13) & 255) << 24;
  for (uint32_t alpha : {255u, 100u}) {
    SCOPED_TRACE(alpha);
    Surface aligned(300, 280), triangles(300, 280);
    aligned.Fill(0x112233);
    triangles.Fill(0x112233);
    DrawChipTextureAligned(aligned.s->pixels, aligned.s->pitch, *aligned.s, aligned.pf, t.data(), 30, 20, alpha, nullptr);
    // Starting half a pixel before (30, 20) puts that pixel's centre at u = v = 0.5 / 256, the
    // centre of texel (0, 0). Each pixel then takes exactly one texel, as the aligned copy does.
    const float l = 29.5f, r = l + 256, top = 19.5f, b = top + 256;
    triangles.Triangles(t, {V(l, top, 0, 0, alpha), V(r, top, 1, 0, alpha), V(l, b, 0, 1, alpha), V(r, top, 1, 0, alpha),
                            V(r, b, 1, 1, alpha), V(l, b, 0, 1, alpha)});
    // Counting gives one failure instead of up to 84000, and pixels outside the picture are
    // compared too.
    int differences = 0;
    for (int y = 0; y < 280; ++y)
      for (int x = 0; x < 300; ++x) differences += aligned.At(x, y) != triangles.At(x, y);
    EXPECT_EQ(differences, 0);
  }
}

}  // namespace

namespace {

// The rasteriser's rules pixel by pixel: the corners on the 1/256 grid,
// a centre inside when every edge function is positive (or zero on a top
// or left edge), the texture coordinates of the centre by its barycentric
// weights, sampled and blended as the rules say.
void ReferenceTriangle(Surface* out, const std::vector<uint32_t>& texels, ChipVertex a, ChipVertex b, ChipVertex c) {
  auto snap = [](float v) { return static_cast<int64_t>(std::llround(static_cast<double>(v) * 256)); };
  int64_t x[3] = {snap(a.x), snap(b.x), snap(c.x)}, y[3] = {snap(a.y), snap(b.y), snap(c.y)};
  // Twice the signed area, positive for corners running clockwise on a screen whose y grows
  // downwards. The edge tests below need that order.
  int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
  if (area == 0) return;
  if (area < 0) {
    // The vertices are swapped together with their snapped corners, so each keeps its own texture
    // coordinates.
    std::swap(b, c);
    std::swap(x[1], x[2]);
    std::swap(y[1], y[2]);
  }
  const ChipVertex* v[3] = {&a, &b, &c};
  for (int py = 0; py < out->s->height; ++py) {
    for (int px = 0; px < out->s->width; ++px) {
      bool inside = true;
      for (int e = 0; e < 3; ++e) {
        const int64_t ax = x[e], ay = y[e], bx = x[(e + 1) % 3], by = y[(e + 1) % 3];
        const int64_t w = (bx - ax) * (py * 256 - ay) - (by - ay) * (px * 256 - ax);
        // In this order a top edge runs to the right and a left edge runs upwards. The edge from
        // (4, 0) to (0, 4) runs down, so centres on it are left out.
        const bool topLeft = (by == ay && bx > ax) || by < ay;
        inside = inside && (w > 0 || (w == 0 && topLeft));
      }
      if (!inside) continue;
      // Coverage uses the snapped corners, but the weights use the unsnapped ones. l1 is 1 at
      // vertex 1, l2 is 1 at vertex 2, and vertex 0 has what remains.
      const double det = (v[1]->x - v[0]->x) * (v[2]->y - v[0]->y) - (v[1]->y - v[0]->y) * (v[2]->x - v[0]->x);
      const double l1 = ((px - v[0]->x) * (v[2]->y - v[0]->y) - (py - v[0]->y) * (v[2]->x - v[0]->x)) / det;
      const double l2 = ((v[1]->x - v[0]->x) * (py - v[0]->y) - (v[1]->y - v[0]->y) * (px - v[0]->x)) / det;
      const double u = v[0]->u + l1 * (v[1]->u - v[0]->u) + l2 * (v[2]->u - v[0]->u);
      const double t = v[0]->v + l1 * (v[1]->v - v[0]->v) + l2 * (v[2]->v - v[0]->v);
      const uint32_t texel = SampleChipTexture(texels.data(), static_cast<float>(u), static_cast<float>(t));
      // Alpha is taken from the first vertex alone, so all three must carry the same one.
      const uint32_t alpha = ((texel >> 24) * (a.diffuse >> 24) + 127) / 255;
      uint32_t d = out->At(px, py), result = 0;
      for (int ch = 0; ch < 3; ++ch) {
        const uint32_t s = (texel >> (8 * ch)) & 255, o = (d >> (8 * ch)) & 255;
        result |= ((s * alpha + o * (255 - alpha) + 127) / 255) << (8 * ch);
      }
      // At alpha 0 the pixel stays untouched, fourth byte included. The four-byte write limits
      // this reference to 32-bit surfaces.
      if (alpha != 0) std::memcpy(out->s->pixels + py * out->s->pitch + px * 4, &result, 4);
    }
  }
}

TEST(ChipRasterTest, TurnedAndGrownTrianglesMatchThePerPixelRules) {
  std::vector<uint32_t> t = Pattern();
  for (size_t i = 0; i < t.size(); i += 5) t[i] = (t[i] & 0xFFFFFF) | ((i * 29) & 255) << 24;
  struct Row {
    const char* name;
    std::vector<ChipVertex> v;
  };
  // A step of 0.25 in u or v is 64 texels. The first triangle's top edge is about 70.7 pixels
  // long, which enlarges the texture slightly.
  const std::vector<Row> rows = {
      {"a cell turned a little and grown", {V(10.5f, 8.25f, 0.25f, 0.25f, 200), V(80.1f, 20.7f, 0.5f, 0.25f, 200),
                                            V(-2.3f, 75.9f, 0.25f, 0.5f, 200)}},
      {"a cell turned the other way at full alpha", {V(90.5f, 5.5f, 0.5f, 0.0f), V(100.2f, 71.3f, 0.75f, 0.25f),
                                                      V(30.7f, 60.1f, 0.5f, 0.25f)}},
      {"a cell at the texture's edges, clamped", {V(-8.5f, -3.5f, 0.75f, 0.75f, 128), V(70.5f, 4.5f, 1.0f, 0.75f, 128),
                                                   V(-1.5f, 66.5f, 0.75f, 1.0f, 128)}},
      {"a sliver", {V(3.5f, 3.5f, 0, 0), V(110.5f, 9.0f, 1, 0), V(3.6f, 5.0f, 0, 0.01f)}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Surface fast(112, 96), reference(112, 96);
    fast.Fill(0x336699);
    reference.Fill(0x336699);
    fast.Triangles(t, row.v);
    ReferenceTriangle(&reference, t, row.v[0], row.v[1], row.v[2]);
    int covered = 0, wrongCoverage = 0, maxDifference = 0;
    for (int y = 0; y < 96; ++y)
      for (int x = 0; x < 112; ++x) {
        const uint32_t f = fast.At(x, y), r = reference.At(x, y);
        covered += r != 0x336699u;
        // Coverage is judged by whether the background changed, so a fully transparent texel
        // counts as not covered on both sides.
        wrongCoverage += (f == 0x336699u) != (r == 0x336699u);
        for (int ch = 0; ch < 3; ++ch)
          maxDifference = std::max(maxDifference, std::abs(int((f >> (8 * ch)) & 255) - int((r >> (8 * ch)) & 255)));
      }
    EXPECT_GT(covered, 0);
    EXPECT_EQ(wrongCoverage, 0);
    // The sampler steps in fixed point across a span: a sample may lie a
    // 1/256 texel away from the exact one.
    EXPECT_LE(maxDifference, 2);
  }
}

}  // namespace

namespace {

// Huge gradients and coordinates that are not numbers are bounded before
// they are stepped: the triangle draws inside its edges only.
TEST(ChipRasterTest, TextureCoordinatesFarOutsideOrNotNumbersStayInsideTheTriangle) {
  const std::vector<uint32_t> t = Pattern();
  for (float far : {1e30f, -1e30f, std::nanf("")}) {
    SCOPED_TRACE(far);
    Surface out(16, 16);
    out.Triangles(t, {V(0, 0, far, 0), V(16, 0, 0, far), V(0, 16, far, far)});
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if (x + y >= 16) {
          // Only pixels on or beyond the long edge are checked. (8, 8) lies on it and must stay
          // empty, because it is neither a top nor a left edge. The colours inside are left open.
          EXPECT_EQ(out.At(x, y), 0u) << x << "," << y;
        }
  }
}

}  // namespace
