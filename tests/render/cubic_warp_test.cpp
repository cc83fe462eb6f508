// The cubic warp of 32-bit pictures with the mask in the fourth byte: whole
// positions copy, half positions take the cubic weights of a = -0.75, a
// flat picture stays flat, the outside is 0, and the plain and vector paths
// agree.
#include "render/cubic_warp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Rows are packed without padding, four bytes to a pixel, so the pitch is w * 4. At points to the
// first of a pixel's four bytes and does not check the position.
struct Picture {
  int32_t w, h;
  std::vector<uint8_t> px;
  uint8_t* At(int32_t x, int32_t y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
};

// A given seed produces the same bytes on every run, so a failure can be repeated.
Picture Random(int32_t w, int32_t h, uint32_t seed) {
  Picture p{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
  std::mt19937 rng(seed);
  for (uint8_t& b : p.px) b = static_cast<uint8_t>(rng());
  return p;
}

// inverse maps a target position back to the source. The target starts as 0xAB, so a pixel the
// warp fails to write does not pass for the 0 expected outside.
Picture Warp(Picture& from, int32_t w, int32_t h, const double inverse[6], bool vectors) {
  Picture to{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 0xAB)};
  // The job only points into both pictures, so they must outlive the call. Its matrix starts empty
  // and is filled in before the warp runs.
  CubicWarpJob job{from.px.data(), from.w * 4, from.w, from.h, to.px.data(), w * 4, w, h, {}};
  for (int i = 0; i < 6; ++i) job.inverse[i] = inverse[i];
  WarpCubic32(job, vectors);
  return to;
}

TEST(CubicWarp, WholePositionsCopyTheSource) {
  Picture from = Random(16, 12, 1);
  const struct {
    // The shift moves the picture 3 right and 2 up, so target (5, 4) reads source (2, 6).
    const char* name;
    float forward[6];
  } rows[] = {
      {"identity", {1, 0, 0, 0, 1, 0}},
      {"shift", {1, 0, 3, 0, 1, -2}},
      {"quarter turn", {0, -1, 11, 1, 0, 0}},  // (x, y) -> (11 - y, x)
  };
  for (const auto& row : rows) {
    for (bool vectors : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (vectors ? " vectors" : " plain"));
      double inverse[6];
      InvertAffineMatrix(row.forward, inverse);
      Picture to = Warp(from, 16, 16, inverse, vectors);
      for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
          const double sx = inverse[0] * x + inverse[1] * y + inverse[2];
          const double sy = inverse[3] * x + inverse[4] * y + inverse[5];
          // Rounding removes the tiny error that inverting the matrix can leave in a whole
          // position.
          const int32_t ix = static_cast<int32_t>(std::lround(sx)), iy = static_cast<int32_t>(std::lround(sy));
          if (ix < 0 || ix >= from.w || iy < 0 || iy >= from.h) continue;
          // Inside and two pixels from the edge, the taps beside it weigh 0.
          for (int c = 0; c < 4; ++c) ASSERT_EQ(to.At(x, y)[c], from.At(ix, iy)[c]) << x << "," << y << " " << c;
        }
      }
    }
  }
}

TEST(CubicWarp, HalfPositionsTakeTheCubicWeights) {
  Picture from = Random(12, 6, 2);
  const double inverse[6] = {1, 0, 0.5, 0, 1, 0};  // half a pixel to the right
  constexpr double a = -0.75, t = 0.5;
  // The weights for distances 1.5, 0.5, 0.5 and 1.5 come to -0.09375, 0.59375, 0.59375 and
  // -0.09375, which add up to 1.
  const double w[4] = {((a * (t + 1) - 5 * a) * (t + 1) + 8 * a) * (t + 1) - 4 * a,
                       ((a + 2) * t - (a + 3)) * t * t + 1, ((a + 2) * (1 - t) - (a + 3)) * (1 - t) * (1 - t) + 1,
                       ((a * (2 - t) - 5 * a) * (2 - t) + 8 * a) * (2 - t) - 4 * a};
  for (bool vectors : {false, true}) {
    SCOPED_TRACE(vectors);
    Picture to = Warp(from, 12, 6, inverse, vectors);
    // The four taps run from x - 1 to x + 2, so these limits keep them inside the row. Vertically
    // the position is whole, so only row 3 counts.
    for (int32_t x = 1; x + 3 < 12; ++x) {
      for (int c = 0; c < 4; ++c) {
        double v = 0;
        for (int i = 0; i < 4; ++i) v += w[i] * from.At(x - 1 + i, 3)[c];
        // The negative weights can carry the sum out of range: with 255 in the middle taps and 0
        // in the outer ones it is about 302.8. Ties round up.
        const double expected = std::clamp(std::floor(v + 0.5), 0.0, 255.0);
        EXPECT_EQ(to.At(x, 3)[c], expected) << x << " " << c;
      }
    }
  }
}

TEST(CubicWarp, AFlatPictureStaysFlatAndTheOutsideIsZero) {
  Picture from{20, 20, std::vector<uint8_t>(20 * 20 * 4)};
  for (size_t i = 0; i < from.px.size(); i += 4) {
    from.px[i] = 10, from.px[i + 1] = 200, from.px[i + 2] = 90, from.px[i + 3] = 255;
  }
  // A turn by 30 degrees about (10, 10), zoom 1.5, into a 40x40 box.
  const double r = 30 * 3.141592653589793 / 180, z = 1.5;
  const float forward[6] = {static_cast<float>(z * std::cos(r)), static_cast<float>(z * std::sin(r)), 0,
                            static_cast<float>(-z * std::sin(r)), static_cast<float>(z * std::cos(r)), 0};
  float shifted[6] = {forward[0], forward[1], 0, forward[3], forward[4], 0};
  // Chosen so that source (10, 10) lands on (20, 20), the middle of the box. The turn and zoom
  // alone take it to about (20.49, 5.49), so the offsets are about -0.49 and 14.51.
  shifted[2] = static_cast<float>(20 - (forward[0] * 10 + forward[1] * 10));
  shifted[5] = static_cast<float>(20 - (forward[3] * 10 + forward[4] * 10));
  double inverse[6];
  InvertAffineMatrix(shifted, inverse);
  for (bool vectors : {false, true}) {
    SCOPED_TRACE(vectors);
    Picture to = Warp(from, 40, 40, inverse, vectors);
    EXPECT_EQ(to.At(20, 20)[0], 10);
    EXPECT_EQ(to.At(20, 20)[1], 200);
    EXPECT_EQ(to.At(20, 20)[2], 90);
    EXPECT_EQ(to.At(20, 20)[3], 255);
    // Target (0, 0) maps back to about (5.1, -8.2), too far above the picture for any of the
    // cubic's taps to reach it.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(to.At(0, 0)[c], 0) << "a corner outside the turned picture";
  }
}

TEST(CubicWarp, PlainAndVectorPathsAgree) {
  if (!CubicWarpHasVectors()) GTEST_SKIP() << "no SSE4.1";
  Picture from = Random(61, 47, 3);
  const double r = 33 * 3.141592653589793 / 180, z = 1.3;
  // The turn, the zoom and the fractional offsets give source positions with many different
  // fractions.
  const float forward[6] = {static_cast<float>(z * std::cos(r)), static_cast<float>(z * std::sin(r)), 7.25f,
                            static_cast<float>(-z * std::sin(r)), static_cast<float>(z * std::cos(r)), 31.5f};
  double inverse[6];
  InvertAffineMatrix(forward, inverse);
  Picture plain = Warp(from, 90, 80, inverse, false);
  Picture vectors = Warp(from, 90, 80, inverse, true);
  // There is no tolerance, so both paths must round and clamp alike, including at the borders and
  // outside the picture.
  EXPECT_EQ(plain.px, vectors.px);
}

}  // namespace
