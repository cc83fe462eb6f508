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
#include "render/transition_primitives.h"
#include "transition_fixture.h"

namespace {

using transition_test::kH;
using transition_test::kW;
using transition_test::TransitionTest;

class RotationKernels : public TransitionTest {
 protected:
  void TearDown() override {
    SetBlendAvx2Allowed(true);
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

TEST_F(RotationKernels, OnePassBlurEqualsTheRotationsAndBlends) {
  if (!CpuHasAvx2()) GTEST_SKIP() << "no AVX2";
  FillNoise(ScreenSlotB, 5);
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
      FillNoise(FrameSlot, 9);
      ASSERT_EQ(ApplyRotatingBlur(ScreenSlotB, degrees, 8), 1);
      results[pass] = Pixels(FrameSlot);
    }
    EXPECT_EQ(FirstDifference(results[0], results[1]), -1);
  }
}

}  // namespace
