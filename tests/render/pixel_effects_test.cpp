/*
 * Runs the effects that change or read a slot's pixels in place: inversion, toning, the
 * translucent box and the thumbnail of the frame. Each test creates a slot on a device without a
 * window, writes known pixels, applies an effect and compares raw pixel values. The device comes
 * first, because Rgb and Split use its current pixel format. Most cases run at 16, 24 and 32 bits;
 * exact tone values are compared at 24 and 32, and one separate test covers the rounding at 16.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/settings_block.h"
#include "core/surface_roles.h"
#include "render/pixel_effects.h"
#include "render_fixture.h"

namespace {

using render_test::Channels;
using render_test::DepthTest;
using render_test::GetPixel;
using render_test::Rgb;
using render_test::SetPixel;
using render_test::Split;

constexpr int32_t kSlot = 400;

class PixelEffects : public DepthTest {};

TEST_P(PixelEffects, InvertingTwiceGivesThePictureBack) {
  ASSERT_EQ(CreateSurfaceSlot(kSlot, 6, 4), 1);
  for (int x = 0; x < 6; ++x) SetPixel(kSlot, x, 1, Rgb(x * 40, 255 - x * 30, 7));
  // The right edge is exclusive, and column 0 lies outside, so that column must keep its colour.
  Rect32 r{1, 0, 5, 3};
  ASSERT_EQ(InvertSurfaceRect(&r, kSlot), 1);
  EXPECT_EQ(GetPixel(kSlot, 0, 1), Rgb(0, 255, 7));
  const uint32_t all = GetParam() == 16 ? 0xFFFF : GetParam() == 24 ? 0xFFFFFF : 0xFFFFFFFF;
  EXPECT_EQ(GetPixel(kSlot, 2, 1), Rgb(80, 195, 7) ^ all);  // every byte, the fourth too
  ASSERT_EQ(InvertSurfaceRect(&r, kSlot), 1);
  for (int x = 0; x < 6; ++x) EXPECT_EQ(GetPixel(kSlot, x, 1), Rgb(x * 40, 255 - x * 30, 7));
  Rect32 outside{10, 0, 20, 4};
  // Zero is returned for a rectangle that misses the 6x4 surface, for a slot that was not created
  // and, below, for a surface that cannot be locked.
  EXPECT_EQ(InvertSurfaceRect(&outside, kSlot), 0);
  EXPECT_EQ(InvertSurfaceRect(&r, 777), 0);
  SlotSurface(kSlot)->failLocks = true;
  EXPECT_EQ(ToneSurfaceRect(kSlot, &r, kToneGrey), 0);
}

TEST_P(PixelEffects, ToneClampsTheRectangleToTheScreenAndWritesItBack) {
  // Larger than 1280x720, so the expected right and bottom edges can only come from the screen
  // limit and not from the surface size.
  ASSERT_EQ(CreateSurfaceSlot(kSlot, 1300, 730), 1);
  Rect32 r{-20, -20, 2000, 900};
  ASSERT_EQ(ToneSurfaceRect(kSlot, &r, kToneSepia), 1);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 1280);
  EXPECT_EQ(r.bottom, 720);
}

TEST_P(PixelEffects, TranslucentBoxLevels) {
  ASSERT_EQ(CreateSurfaceSlot(kSlot, 8, 8), 1);
  FillSurfaceSlot(kSlot, 0x00102030);
  const uint32_t before = GetPixel(kSlot, 3, 3);
  // The arguments after the rectangle are the level and then red, green and blue, each in 0..15.
  // Level 0 leaves the picture as it was.
  EXPECT_EQ(DrawTranslucentBox(kSlot, {2, 2, 6, 6}, 0, 15, 0, 15), 1);
  EXPECT_EQ(GetPixel(kSlot, 3, 3), before);
  // Level 15 is the blend at alpha 255: (F·256 + (T − F)·255) >> 8 per
  // channel, which is the colour itself over black.
  FillSurfaceSlot(kSlot, 0);
  EXPECT_EQ(DrawTranslucentBox(kSlot, {2, 2, 20, 6}, 15, 15, 0, 15), 1);
  const Channels full = Split(Rgb(255, 0, 255));
  // Over black, a full channel gives (255 * 255) >> 8 = 254 at 24 and 32 bits, and (31 * 255) >> 8
  // = 30 for the 5-bit channels.
  const Channels expected{(full.r * 255) >> 8, 0, (full.b * 255) >> 8};
  EXPECT_EQ(Split(GetPixel(kSlot, 3, 3)), expected);
  EXPECT_EQ(Split(GetPixel(kSlot, 7, 5)), expected);
  EXPECT_EQ(GetPixel(kSlot, 1, 1), 0u);
  // Levels are 0..15: a larger level is 15.
  FillSurfaceSlot(kSlot, 0);
  EXPECT_EQ(DrawTranslucentBox(kSlot, {2, 2, 6, 6}, 40, 15, 0, 15), 1);
  EXPECT_EQ(Split(GetPixel(kSlot, 3, 3)), expected);
  FillSurfaceSlot(kSlot, 0x00102030);
  EXPECT_EQ(GetPixel(kSlot, 1, 1), before);
  EXPECT_EQ(SlotSurface(TranslucentBoxSlot), nullptr);  // released again
}

TEST_P(PixelEffects, ThumbnailIsAnEighthOfTheFrameInPlanes) {
  // A non-null start value shows that a failed capture sets the pointer to null. There is no frame
  // slot yet, so this call fails.
  uint8_t* block = reinterpret_cast<uint8_t*>(1);
  EXPECT_EQ(CaptureThumbnail(&block), 0);
  EXPECT_EQ(block, nullptr);
  ASSERT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
  FillSurfaceSlot(FrameSlot, 0x00C08040);  // red 0x40, green 0x80, blue 0xC0
  gSettingsBlock.useFilt = 1;
  ASSERT_EQ(CaptureThumbnail(&block), 1);
  gSettingsBlock.useFilt = 0;
  ASSERT_NE(block, nullptr);
  const size_t n = 160 * 90;
  for (size_t i : {size_t{0}, n - 1}) {
    // These channel values have zero low bits and survive 5/6/5 storage unchanged, so one
    // expectation serves all three depths.
    EXPECT_EQ(block[i], 0xC0);
    EXPECT_EQ(block[n + i], 0x80);
    EXPECT_EQ(block[2 * n + i], 0x40);
  }
  std::free(block);
}

INSTANTIATE_TEST_SUITE_P(Depths, PixelEffects, ::testing::Values(16, 24, 32));

// The tone values need 8-bit channels.
class ToneValues : public DepthTest {};

TEST_P(ToneValues, GreySepiaAndHeatRamp) {
  // The heat rows step by 4 per level within each quarter: luminance 160 gives red (160 - 128) * 4
  // = 128, and 254 gives green 255 - (254 - 192) * 4 = 7.
  struct Row {
    const char* name;
    int32_t kind;
    uint32_t r, g, b;      // input
    uint32_t er, eg, eb;   // expected
  };
  // Grey v gives the luminance v - 1 (the constants sum to just below 1).
  const Row rows[] = {
      {"grey of white", kToneGrey, 255, 255, 255, 254, 254, 254},
      {"grey of red", kToneGrey, 255, 0, 0, 76, 76, 76},
      {"unknown kind is grey", 7, 255, 0, 0, 76, 76, 76},
      {"sepia of white", kToneSepia, 255, 255, 255, 239, 199, 144},
      {"heat 0 blue", kToneHeat, 0, 0, 0, 0, 0, 255},
      {"heat 64 cyan", kToneHeat, 65, 65, 65, 0, 255, 255},
      {"heat 128 green", kToneHeat, 129, 129, 129, 0, 255, 0},
      {"heat 192 yellow", kToneHeat, 193, 193, 193, 255, 255, 0},
      {"heat 160", kToneHeat, 161, 161, 161, 128, 255, 0},
      {"heat 254 red", kToneHeat, 255, 255, 255, 255, 7, 0},
  };
  ASSERT_EQ(CreateSurfaceSlot(kSlot, 2, 1), 1);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Toning overwrites its input, so the pixel is set again for each row.
    SetPixel(kSlot, 0, 0, Rgb(row.r, row.g, row.b));
    Rect32 r{0, 0, 1, 1};
    ASSERT_EQ(ToneSurfaceRect(kSlot, &r, row.kind), 1);
    EXPECT_EQ(GetPixel(kSlot, 0, 0), Rgb(row.er, row.eg, row.eb));
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, ToneValues, ::testing::Values(24, 32));

// A plain test without the fixture, so it sets up the device and takes it down itself.
TEST(ToneValues16, ChannelsAreReadWithTheirLowBitsZero) {
  render_test::SetUpDevice(16);
  ASSERT_EQ(CreateSurfaceSlot(kSlot, 1, 1), 1);
  SetPixel(kSlot, 0, 0, 0xFFFF);  // 248, 252, 248 at eight bits
  Rect32 r{0, 0, 1, 1};
  ASSERT_EQ(ToneSurfaceRect(kSlot, &r, kToneGrey), 1);
  // trunc(0.11·248 + 0.59·252 + 0.30·248) = 250, stored as 5/6/5 bits.
  EXPECT_EQ(GetPixel(kSlot, 0, 0), Rgb(250, 250, 250));
  render_test::TearDownDevice();
}

}  // namespace
