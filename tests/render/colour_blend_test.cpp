// The blend towards one colour through a mask scaled by a strength: every
// byte of every pixel against the formula, for every row remainder, with
// and without AVX2, and the clipping of the rectangle with its mask.
#include "render/colour_blend.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "render/blend_kernels_avx2.h"
#include "render_fixture.h"

namespace {

using render_test::GetPixel;
using render_test::SetPixel;

constexpr int32_t kSlot = 100;

// (F * (256 - a) + C * a) >> 8 per channel, a from the scaled mask value;
// the fourth byte 0.
uint32_t Expected(uint32_t f, uint32_t c, int32_t m, int32_t strength) {
  const int32_t s = m * strength / 256;
  const int32_t a = s > 0 ? s + 1 : 0;
  uint32_t out = 0;
  for (int32_t shift : {0, 8, 16}) {
    const int32_t F = (f >> shift) & 0xFF, C = (c >> shift) & 0xFF;
    out |= static_cast<uint32_t>((F * (256 - a) + C * a) >> 8) << shift;
  }
  return out;
}

class ColourBlend : public testing::Test {
 protected:
  void TearDown() override {
    SetBlendAvx2Allowed(true);
    render_test::TearDownDevice();
  }
};

TEST_F(ColourBlend, EveryByteFollowsTheFormula) {
  std::mt19937 rng(5);
  const uint32_t colour = 0xA5C81E40;  // a fourth byte set: it must not show
  for (bool avx2 : {true, false}) {
    for (int32_t strength : {0, 1, 90, 200, 255}) {
      for (int32_t width = 1; width <= 40; ++width) {
        SCOPED_TRACE(testing::Message() << "width " << width << " strength " << strength
                                        << (avx2 ? "" : " without AVX2"));
        SetBlendAvx2Allowed(avx2);
        render_test::SetUpDevice(32);
        const int32_t h = 3;
        ASSERT_EQ(CreateSurfaceSlot(kSlot, width, h), 1);
        // Row 0 mask values of every kind, row 1 zeros (the pixel kept, its
        // fourth byte cleared), row 2 full.
        std::vector<uint8_t> mask(static_cast<size_t>(width) * h);
        std::vector<uint32_t> from(mask.size());
        for (int32_t y = 0; y < h; ++y)
          for (int32_t x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            mask[i] = y == 1 ? 0 : y == 2 ? 255 : static_cast<uint8_t>(rng() % 4 == 0 ? rng() % 3 : rng());
            from[i] = static_cast<uint32_t>(rng());
            SetPixel(kSlot, x, y, from[i]);
          }
        ASSERT_EQ(BlendColourThroughScaledMask(kSlot, 0, 0, width, h, colour, mask.data(), width, strength), 1);
        for (int32_t y = 0; y < h; ++y)
          for (int32_t x = 0; x < width; ++x) {
            const size_t i = static_cast<size_t>(y) * width + x;
            ASSERT_EQ(GetPixel(kSlot, x, y), Expected(from[i], colour, mask[i], strength)) << "at " << x << "," << y;
          }
      }
    }
  }
}

TEST_F(ColourBlend, TheRectangleIsClippedWithItsMask) {
  render_test::SetUpDevice(32);
  constexpr int32_t kW = 20, kH = 10, kPitch = 64;
  ASSERT_EQ(CreateSurfaceSlot(kSlot, kW, kH), 1);
  std::vector<uint8_t> mask(static_cast<size_t>(kPitch) * 40);
  for (size_t i = 0; i < mask.size(); ++i) mask[i] = static_cast<uint8_t>(i * 37 + 11);
  const uint32_t colour = 0xFFFFFF, from = 0x102030;
  struct Row {
    const char* name;
    int32_t x, y, w, h;
  } rows[] = {{"inside", 3, 2, 9, 5}, {"over the top left", -5, -3, 12, 8}, {"over the bottom right", 15, 6, 30, 30},
              {"outside", 25, 0, 5, 5}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    FillSurfaceSlot(kSlot, 0x302010);  // colour words are 0x00BBGGRR
    ASSERT_EQ(BlendColourThroughScaledMask(kSlot, row.x, row.y, row.w, row.h, colour, mask.data(), kPitch, 160), 1);
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) {
        const bool in = x >= row.x && x < row.x + row.w && y >= row.y && y < row.y + row.h;
        const int32_t m = in ? mask[static_cast<size_t>(y - row.y) * kPitch + (x - row.x)] : 0;
        ASSERT_EQ(GetPixel(kSlot, x, y), Expected(from, colour, m, 160)) << "at " << x << "," << y;
      }
  }
}

TEST_F(ColourBlend, OnlyThirtyTwoBitSlotsInTheScreenFormatAreDrawn) {
  for (int32_t bpp : {16, 24}) {
    SCOPED_TRACE(bpp);
    render_test::SetUpDevice(bpp);
    ASSERT_EQ(CreateSurfaceSlot(kSlot, 8, 8), 1);
    const std::vector<uint8_t> mask(64, 255);
    EXPECT_EQ(BlendColourThroughScaledMask(kSlot, 0, 0, 8, 8, 0xFFFFFF, mask.data(), 8, 255), 0);
  }
  EXPECT_EQ(BlendColourThroughScaledMask(999, 0, 0, 8, 8, 0xFFFFFF, nullptr, 8, 255), 0);
  // Red and blue swapped: not the format the row works in.
  render_test::SetUpDevice(32);
  ASSERT_EQ(CreateSurfaceSlot(kSlot, 8, 8), 1);
  std::swap(gRendererState.Pixel.RedMask, gRendererState.Pixel.BlueMask);
  std::swap(gRendererState.Pixel.RedPos, gRendererState.Pixel.BluePos);
  const std::vector<uint8_t> mask(64, 255);
  EXPECT_EQ(BlendColourThroughScaledMask(kSlot, 0, 0, 8, 8, 0xFFFFFF, mask.data(), 8, 255), 0);
}

}  // namespace
