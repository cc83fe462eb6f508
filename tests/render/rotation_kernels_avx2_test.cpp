// The vector rotations against the fixed-point formula: every pixel of the
// turned picture, and the one-pass rotating blur against its rotations and
// blends made one after another.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "platform/random.h"
#include "render/blend_kernels_avx2.h"
#include "render/rotation_kernels_avx2.h"
#include "render/transition_primitives.h"
#include "transition_fixture.h"

namespace {

using transition_test::kH;
using transition_test::kW;
using transition_test::TransitionTest;

class RotationKernels : public TransitionTest {
 public:
  void TearDown() override {
    SetBlendAvx2Allowed(true);
    SetRotationAvx512Allowed(true);
    TransitionTest::TearDown();
  }
  // Every pixel different from its neighbours.
  static void FillNoise(int32_t slot, uint32_t seed) {
    platform::SeedRandom(seed);
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) {
        const uint32_t px = static_cast<uint32_t>(platform::Random()) << 9 ^ static_cast<uint32_t>(platform::Random());
        render_test::SetPixel(slot, x, y, px & 0xFFFFFF);
      }
  }
  static std::vector<uint32_t> Pixels(int32_t slot) {
    std::vector<uint32_t> v(static_cast<size_t>(kW) * kH);
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) v[static_cast<size_t>(y) * kW + x] = At(slot, x, y);
    return v;
  }
  // Index of the first pixel that differs, or -1.
  static int64_t FirstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i] != b[i]) return static_cast<int64_t>(i);
    return -1;
  }
};

TEST_F(RotationKernels, TurnedPicturesFollowTheFormula) {
  if (!CpuHasAvx2()) GTEST_SKIP() << "no AVX2";
  FillNoise(ScreenSlotB, 3);
  const std::vector<uint32_t> src = Pixels(ScreenSlotB);
  ASSERT_EQ(CreateSurfaceSlot(TransitionWorkSlot, kW, kH), 1);
  for (int32_t degrees : {0, 1, 15, 90, 135, 180, 237, 300, 345, 359, 360}) {
    for (int32_t wrap : {0, 1}) {
      SCOPED_TRACE(testing::Message() << degrees << " degrees, wrap " << wrap);
      const double theta = degrees * std::numbers::pi / 180.0;
      const int32_t c = static_cast<int32_t>(1024.0 * std::cos(theta));
      const int32_t n = static_cast<int32_t>(1024.0 * std::sin(theta));
      std::vector<uint32_t> want(src.size());
      for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) {
          const int32_t dx = x - kW / 2, dy = y - kH / 2;
          int32_t sx = kW / 2 + ((c * dx - n * dy) >> 10);
          int32_t sy = kH / 2 + ((n * dx + c * dy) >> 10);
          if (wrap) {
            sx += sx < 0 ? kW : (sx >= kW ? -kW : 0);
            sy += sy < 0 ? kH : (sy >= kH ? -kH : 0);
          }
          const bool inside = sx >= 0 && sx < kW && sy >= 0 && sy < kH;
          want[static_cast<size_t>(y) * kW + x] = inside ? src[static_cast<size_t>(sy) * kW + sx] : 0;
        }
      for (bool vector : {true, false}) {
        SCOPED_TRACE(vector ? "vector" : "plain");
        SetBlendAvx2Allowed(vector);
        ASSERT_EQ(RotateSurfaceDegrees(TransitionWorkSlot, ScreenSlotB, degrees, wrap), 1);
        EXPECT_EQ(FirstDifference(Pixels(TransitionWorkSlot), want), -1);
      }
    }
  }
}

// The one-pass blur of the AVX-512 or the AVX2 build against the plain
// rotations and blends, over turns whose passes read two rows, three rows,
// going up and going down, and no turn.
void ExpectOnePassBlurEqualsTheRotationsAndBlends(bool avx512) {
  RotationKernels::FillNoise(ScreenSlotB, 5);
  const int32_t rows[][8] = {
      {345, 346, 347, 348, 349, 350, 351, 352},
      {355, 356, 357, 358, 359, 360, 360, 360},
      {368, 367, 366, 365, 364, 363, 362, 361},
      {352, 353, 354, 355, 356, 357, 358, 359},
      {375, 374, 373, 372, 371, 370, 369, 368},
  };
  for (const auto& degrees : rows) {
    SCOPED_TRACE(degrees[0]);
    std::vector<uint32_t> results[2];
    for (int32_t pass = 0; pass < 2; ++pass) {
      SetBlendAvx2Allowed(pass == 0);
      SetRotationAvx512Allowed(avx512);
      RotationKernels::FillNoise(FrameSlot, 9);
      ASSERT_EQ(ApplyRotatingBlur(ScreenSlotB, degrees, 8), 1);
      results[pass] = RotationKernels::Pixels(FrameSlot);
    }
    EXPECT_EQ(RotationKernels::FirstDifference(results[0], results[1]), -1);
  }
}

TEST_F(RotationKernels, OnePassBlurEqualsTheRotationsAndBlends) {
  if (!CpuHasAvx2()) GTEST_SKIP() << "no AVX2";
  ExpectOnePassBlurEqualsTheRotationsAndBlends(false);
}

TEST_F(RotationKernels, OnePassBlurOfTheAvx512BuildEqualsTheRotationsAndBlends) {
  if (!CpuHasAvx512()) GTEST_SKIP() << "no AVX-512";
  ExpectOnePassBlurEqualsTheRotationsAndBlends(true);
}

// The kernel on pictures of its own against the formula: each pass turns
// the source (wrapping once, black where still outside) and cross-fades
// every channel (F (256 - a) + T a) >> 8, the fourth byte cleared; at
// widths a multiple of 64 (which the AVX-512 build takes) and not, at the
// alphas of both ends, with small turns of near reads and large ones of
// wrapped reads at once.
TEST_F(RotationKernels, BlurKernelFollowsTheFormula) {
  if (!CpuHasAvx2()) GTEST_SKIP() << "no AVX2";
  const int32_t degrees[] = {345, 352, 357, 360, 3, 8, 15, 90, 200};
  constexpr int32_t kCount = sizeof(degrees) / sizeof(degrees[0]);
  int32_t c[kCount], n[kCount];
  for (int32_t k = 0; k < kCount; ++k) {
    const double theta = degrees[k] * std::numbers::pi / 180.0;
    c[k] = static_cast<int32_t>(1024.0 * std::cos(theta));
    n[k] = static_cast<int32_t>(1024.0 * std::sin(theta));
  }
  for (bool avx512 : {true, false}) {
    if (avx512 && !CpuHasAvx512()) continue;
    SetRotationAvx512Allowed(avx512);
    for (int32_t width : {256, 200}) {
      for (int32_t alpha : {0, 1, 17, 127}) {
        SCOPED_TRACE(testing::Message() << (avx512 ? "AVX-512" : "AVX2") << ", width " << width << ", alpha "
                                        << alpha);
        constexpr int32_t kHeight = 72;
        const size_t size = static_cast<size_t>(width) * kHeight;
        std::vector<uint32_t> src(size), frame(size);
        platform::SeedRandom(static_cast<uint32_t>(width + alpha));
        for (uint32_t& px : src) px = static_cast<uint32_t>(platform::Random()) << 17 ^ platform::Random();
        for (uint32_t& px : frame) px = static_cast<uint32_t>(platform::Random()) << 17 ^ platform::Random();
        std::vector<uint32_t> want = frame;
        for (int32_t k = 0; k < kCount; ++k)
          for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < width; ++x) {
              const int32_t dx = x - width / 2, dy = y - kHeight / 2;
              int32_t sx = width / 2 + ((c[k] * dx - n[k] * dy) >> 10);
              int32_t sy = kHeight / 2 + ((n[k] * dx + c[k] * dy) >> 10);
              sx += sx < 0 ? width : (sx >= width ? -width : 0);
              sy += sy < 0 ? kHeight : (sy >= kHeight ? -kHeight : 0);
              const bool inside = sx >= 0 && sx < width && sy >= 0 && sy < kHeight;
              const uint32_t t = inside ? src[static_cast<size_t>(sy) * width + sx] : 0;
              uint32_t& f = want[static_cast<size_t>(y) * width + x];
              uint32_t out = 0;
              for (int32_t shift : {0, 8, 16}) {
                const uint32_t fc = f >> shift & 0xFF, tc = t >> shift & 0xFF;
                out |= ((fc * (256 - alpha) + tc * alpha) >> 8) << shift;
              }
              f = out;
            }
        ASSERT_TRUE(RotatingBlur32Avx2(reinterpret_cast<uint8_t*>(frame.data()), width * 4,
                                       reinterpret_cast<const uint8_t*>(src.data()), width * 4, width, kHeight, c, n,
                                       kCount, alpha));
        EXPECT_EQ(FirstDifference(frame, want), -1);
      }
    }
  }
}

// Alphas outside 0..127 are left to the plain rotations and blends.
TEST_F(RotationKernels, BlurKernelRefusesAlphasOutsideItsRange) {
  uint32_t frame[64] = {}, src[64] = {};
  const int32_t c = 1024, n = 0;
  for (int32_t alpha : {-1, 128, 256}) {
    SCOPED_TRACE(alpha);
    EXPECT_FALSE(RotatingBlur32Avx2(reinterpret_cast<uint8_t*>(frame), 64 * 4,
                                    reinterpret_cast<const uint8_t*>(src), 64 * 4, 64, 1, &c, &n, 1, alpha));
  }
}

}  // namespace
