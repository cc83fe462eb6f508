/*
 * Checks scaling, rotation, blurring, sharpening and gradient fills on surface slots, with and
 * without masks. At 16 and 24 bits the expected pixels are worked out from the fixed-point
 * formulas, while at 32 bits they come from the image library itself or from properties such as a
 * uniform picture staying uniform. Tests that hold at all three depths use the base fixture, and
 * the two derived fixtures split the rest by depth. Most tests make the source and destination
 * slots, fill the source, run one operation and read pixels back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/image_processing.h"
#include "platform/soft_surface.h"
#include "render/image_filters.h"
#include "render_fixture.h"

namespace {

using platform::Interpolation;
using render_test::DepthTest;
using render_test::GetPixel;
using render_test::Rgb;
using render_test::SetPixel;
using render_test::SetUpDevice;
using render_test::Split;
using render_test::TearDownDevice;

constexpr int32_t kSource = 300, kDest = 301;

// The pixel word of the fixed-point paths: channels at their own width.
uint32_t Word(uint32_t px, uint8_t alpha = 0) {
  // Each channel gets a byte of its own but keeps its own width, so a five-bit channel stays
  // within 0 to 31. The top byte carries a mask value, which lets the mask be blended together
  // with the colour.
  render_test::Channels c = Split(px);
  return c.b | (c.g << 8) | (c.r << 16) | (uint32_t{alpha} << 24);
}

// The inverse of Word for the colour channels. They are moved back without rescaling, and the mask
// in the top byte is dropped.
uint32_t FromWord(uint32_t w) {
  const PixelFormatInfo& pf = gRendererState.Pixel;
  return ((w & 0xFF) << pf.BluePos) | (((w >> 8) & 0xFF) << pf.GreenPos) | (((w >> 16) & 0xFF) << pf.RedPos);
}

void FillNoise(int32_t slot, uint32_t seed) {
  // The seed makes the noise repeatable, but the order in which the three arguments below call rng
  // is up to the compiler. Expected values must therefore be read from the surface, not written
  // down as constants.
  std::mt19937 rng(seed);
  platform::SoftSurface* s = SlotSurface(slot);
  for (int32_t y = 0; y < s->height; ++y) {
    for (int32_t x = 0; x < s->width; ++x) SetPixel(slot, x, y, Rgb(rng() & 0xFF, rng() & 0xFF, rng() & 0xFF));
  }
}

TEST(ImageFilterChoice, InterpolationOfTheLibraryPaths) {
  struct Row {
    const char* name;
    int32_t sw, sh, dw, dh;
    Interpolation expected;
  };
  // Cubic is expected only when both width and height grow. 1280x720 to 1920x720 keeps its height
  // and so gets kArea.
  const Row rows[] = {
      {"enlarged both ways", 1280, 720, 1920, 1080, Interpolation::kCubic},
      {"wider only", 1280, 720, 1920, 720, Interpolation::kArea},
      {"same size", 1280, 720, 1280, 720, Interpolation::kArea},
      {"reduced", 1280, 720, 160, 90, Interpolation::kArea},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ScaleInterpolation(row.sw, row.sh, row.dw, row.dh), row.expected);
  }
  // The limit differs from scaling: a rotation at zoom 1.0 already uses cubic, while a copy of the
  // same size uses area.
  EXPECT_EQ(RotationInterpolation(0.5), Interpolation::kArea);
  EXPECT_EQ(RotationInterpolation(1.0), Interpolation::kCubic);
}

TEST(ImageFilterChoice, FourSampleCombineTruncatesOrRoundsPerByte) {
  struct Row {
    const char* name;
    uint32_t p00, p10, p01, p11;
    double fx, fy;
    bool sse;
    uint32_t expected;
  };
  // The weight of p10 is fx - fx*fy. In the third row it is 0.5 and p11 weighs nothing, so the sum
  // is 0.5, which goes to the even 0 where rounding up would give 1. In the fourth row all weights
  // are 0.25, and 0x10 and 0x30 average to 0x20 without a carry into the next byte.
  const Row rows[] = {
      // 255·0.5 − 255·0.25 = 63.75
      {"extended precision truncates", 0, 255, 0, 0, 0.5, 0.5, false, 63},
      {"single precision rounds", 0, 255, 0, 0, 0.5, 0.5, true, 64},
      {"half of two to nearest even", 0, 1, 0, 1, 0.5, 0.0, true, 0},
      {"every byte on its own", 0x10203040, 0x30405060, 0x10203040, 0x30405060, 0.5, 0.5, false, 0x20304050},
      {"weights 0 give p00", 0x11223344, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0.0, 0.0, false, 0x11223344},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(CombineFourSamples(row.p00, row.p10, row.p01, row.p11, row.fx, row.fy, row.sse), row.expected);
  }
}

class ImageFilters : public DepthTest {
 protected:
  // May be called again in one test with other sizes, which makes both slots anew. A failed ASSERT
  // returns from here only, not from the test.
  void Make(int32_t sw, int32_t sh, int32_t dw, int32_t dh) {
    ASSERT_EQ(CreateSurfaceSlot(kSource, sw, sh), 1);
    ASSERT_EQ(CreateSurfaceSlot(kDest, dw, dh), 1);
  }
};

TEST_P(ImageFilters, RefusesWhatCannotDraw) {
  Make(16, 16, 16, 16);
  FillSurfaceSlot(kDest, 0x00FFFFFF);
  const uint32_t white = GetPixel(kDest, 0, 0);
  const Rect32 whole{0, 0, 16, 16};
  struct Row {
    const char* name;
    Rect32 s, d;
  };
  // One pixel outside is enough for a refusal: -1 on the left or 17 on a 16-wide surface.
  // Rectangles are not cut to fit here, unlike those of the blit lists at the destination edges.
  const Row rows[] = {
      {"empty source", {4, 4, 4, 8}, whole}, {"empty destination", whole, {3, 3, 8, 3}},
      {"source outside", {-1, 0, 8, 8}, whole}, {"destination outside", whole, {8, 8, 17, 16}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ScaleBlitSlots(kDest, kSource, row.d, row.s, nullptr, nullptr, 1), 0);
    EXPECT_EQ(GetPixel(kDest, 8, 8), white);
  }
  EXPECT_EQ(ScaleBlitSlots(kDest, 777, whole, whole, nullptr, nullptr, 0), 0);
  SlotSurface(kSource)->failLocks = true;
  EXPECT_EQ(ScaleBlitSlots(kDest, kSource, whole, whole, nullptr, nullptr, 0), 0);
  // After the failed source lock, no lock may remain on the destination.
  EXPECT_EQ(SlotSurface(kDest)->lockCount, 0);
  SlotSurface(kSource)->failLocks = false;
  // A zoom of zero and one very close to it are both refused, so a test for exactly zero would not
  // be enough.
  for (double zoom : {0.0, 1e-9}) {
    EXPECT_EQ(RotateZoomSurface(whole, kDest, kSource, nullptr, nullptr, 1, zoom, 0, 8, 8, 8, 8), 0);
  }
  EXPECT_EQ(RotateZoomSurface({0, 0, 17, 16}, kDest, kSource, nullptr, nullptr, 0, 1, 0, 8, 8, 8, 8), 0);
  EXPECT_EQ(GetPixel(kDest, 8, 8), white);
}

TEST_P(ImageFilters, RotationByZeroReproducesAndLeavesUncoveredBlack) {
  Make(16, 12, 16, 12);
  FillNoise(kSource, 5);
  FillSurfaceSlot(kDest, 0x00FFFFFF);
  // Masks hold one byte per pixel in rows as wide as their surface. The two start with different
  // values, so a copied 200 can be told from an untouched 7.
  std::vector<uint8_t> sourceMask(16 * 12, 200), destMask(16 * 12, 7);
  ASSERT_EQ(RotateZoomSurface({0, 0, 16, 12}, kDest, kSource, destMask.data(), sourceMask.data(), 0, 1.0, 0.0, 8, 6,
                              8, 6),
            1);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 16; ++x) EXPECT_EQ(GetPixel(kDest, x, y), GetPixel(kSource, x, y)) << x << "," << y;
  }
  EXPECT_EQ(destMask[5 * 16 + 5], 200);
  // Moved 4 pixels right: the first four columns come from outside.
  ASSERT_EQ(RotateZoomSurface({0, 0, 16, 12}, kDest, kSource, destMask.data(), sourceMask.data(), 0, 1.0, 0.0, 12, 6,
                              8, 6),
            1);
  for (int y = 0; y < 12; ++y) {
    // With the destination centre at 12 and the source centre at 8, column x reads x - 4. Column 3
    // would read -1, so it turns black and its mask 0. Both held copied values from the first
    // call, which shows that uncovered pixels are written and not skipped.
    EXPECT_EQ(GetPixel(kDest, 3, y), 0u);
    EXPECT_EQ(destMask[y * 16 + 3], 0);
    EXPECT_EQ(GetPixel(kDest, 4, y), GetPixel(kSource, 0, y));
    EXPECT_EQ(destMask[y * 16 + 4], 200);
  }
}

TEST_P(ImageFilters, ShrinkingAUniformPictureKeepsItsColourAndMask) {
  Make(64, 32, 40, 40);
  FillSurfaceSlot(kSource, 0x00306090);
  FillSurfaceSlot(kDest, 0);
  std::vector<uint8_t> sourceMask(64 * 32, 90), destMask(40 * 40, 1);
  // The 64x32 picture shrinks by four both ways into the 16x8 rectangle at (4, 4). The destination
  // mask is addressed with the surface's width of 40, not the rectangle's 16.
  ASSERT_EQ(ScaleBlitSlots(kDest, kSource, {4, 4, 20, 12}, {0, 0, 64, 32}, destMask.data(), sourceMask.data(), 1), 1);
  // Read back from the surface, because at 16 bits the fill colour loses its low bits.
  const uint32_t colour = GetPixel(kSource, 0, 0);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool inside = x >= 4 && x < 20 && y >= 4 && y < 12;
      SCOPED_TRACE(testing::Message() << x << "," << y);
      EXPECT_EQ(GetPixel(kDest, x, y), inside ? colour : 0u);
      EXPECT_EQ(destMask[y * 40 + x], inside ? 90 : 1);
    }
  }
}

TEST_P(ImageFilters, OnlyTheDestinationRectangleCountsAsWritten) {
  Make(16, 16, 16, 16);
  // The results are dropped on purpose: writes logged while the surfaces were made must not count
  // below.
  platform::TakeSoftSurfaceWrites(SlotSurface(kSource));
  platform::TakeSoftSurfaceWrites(SlotSurface(kDest));
  ASSERT_EQ(ScaleBlitSlots(kDest, kSource, {2, 3, 10, 7}, {0, 0, 16, 16}, nullptr, nullptr, 1), 1);
  ASSERT_EQ(RotateZoomSurface({2, 3, 10, 7}, kDest, kSource, nullptr, nullptr, 1, 2.0, 30.0, 4, 2, 8, 8), 1);
  EXPECT_EQ(platform::TakeSoftSurfaceWrites(SlotSurface(kSource)).count, 0);
  platform::WriteLog written = platform::TakeSoftSurfaceWrites(SlotSurface(kDest));
  // Both calls wrote the same rectangle, and the log must hold it as one area.
  ASSERT_EQ(written.count, 1);
  EXPECT_EQ(written.areas[0].left, 2);
  EXPECT_EQ(written.areas[0].top, 3);
  EXPECT_EQ(written.areas[0].right, 10);
  EXPECT_EQ(written.areas[0].bottom, 7);
}

INSTANTIATE_TEST_SUITE_P(Depths, ImageFilters, ::testing::Values(16, 24, 32));

// The fixed-point paths decide every pixel: references from the formulas.
class FixedPointFilters : public ImageFilters {};

TEST_P(FixedPointFilters, HalvingTakesEverySecondPixelAndQuarteringAveragesBoxes) {
  Make(16, 16, 8, 8);
  FillNoise(kSource, 1);
  ASSERT_EQ(CreateSurfaceSlot(302, 4, 4), 1);
  ASSERT_EQ(ScaleBlitSlots(kDest, kSource, {0, 0, 8, 8}, {0, 0, 16, 16}, nullptr, nullptr, 0), 1);
  ASSERT_EQ(ScaleBlitSlots(302, kSource, {0, 0, 4, 4}, {0, 0, 16, 16}, nullptr, nullptr, 0), 1);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_EQ(GetPixel(kDest, x, y), GetPixel(kSource, 2 * x, 2 * y));
  }
  // Each destination pixel stands for a 4x4 block of the source, but only the block's upper left
  // 2x2 pixels are averaged. Pixel (1, 0) uses columns 4 and 5 of rows 0 and 1. The division by 4
  // truncates, so a sum of 7 gives 1.
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) {
      uint32_t sum[3] = {0, 0, 0};
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          uint32_t w = Word(GetPixel(kSource, 4 * x + dx, 4 * y + dy));
          for (int i = 0; i < 3; ++i) sum[i] += (w >> (8 * i)) & 0xFF;
        }
      }
      EXPECT_EQ(GetPixel(302, x, y), FromWord((sum[0] / 4) | ((sum[1] / 4) << 8) | ((sum[2] / 4) << 16)));
    }
  }
}

TEST_P(FixedPointFilters, SameSizeSmoothingBlendsWithTheRightAndLowerNeighbours) {
  Make(8, 8, 8, 8);
  FillNoise(kSource, 2);
  std::vector<uint8_t> sourceMask(64), destMask(64);
  for (size_t i = 0; i < 64; ++i) sourceMask[i] = static_cast<uint8_t>(i * 4);
  for (bool sse : {false, true}) {
    for (bool masks : {false, true}) {
      SCOPED_TRACE(testing::Message() << "sse " << sse << " masks " << masks);
      // The flag selects how the copy rounds, so the reference below has to be given the same
      // value.
      gRendererState.HasSse = sse;
      ASSERT_EQ(ScaleBlitSlots(kDest, kSource, {0, 0, 8, 8}, {0, 0, 8, 8}, masks ? destMask.data() : nullptr,
                               masks ? sourceMask.data() : nullptr, 1),
                1);
      auto word = [&](int x, int y) {
        return Word(GetPixel(kSource, x, y), masks ? sourceMask[y * 8 + x] : 0);
      };
      for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
          // At the right and lower edges the missing neighbour is replaced by the edge pixel
          // itself.
          const int x1 = std::min(x + 1, 7), y1 = std::min(y + 1, 7);
          // With masks, the first column does not blend sideways and the first row does not blend
          // downwards. Pixel (0, 3) is then the mean of (0, 3) and (0, 4) alone, while without
          // masks it also takes in column 1.
          const double fx = masks && x == 0 ? 0.0 : 0.5, fy = masks && y == 0 ? 0.0 : 0.5;
          const uint32_t expected =
              CombineFourSamples(word(x, y), word(x1, y), word(x, y1), word(x1, y1), fx, fy, sse);
          EXPECT_EQ(GetPixel(kDest, x, y), FromWord(expected)) << x << "," << y;
          if (masks) {
            // The mask travelled in the top byte, so it is blended with the same weights and
            // rounding as the colours.
            EXPECT_EQ(destMask[y * 8 + x], expected >> 24) << x << "," << y;
          }
        }
      }
    }
  }
}

TEST_P(FixedPointFilters, HalfTurnPivotsOnTheCentreCorner) {
  // 180 degrees about (4, 4) of an 8x8 picture: destination column j reads
  // source column 8 - j, so the first column and row come from outside.
  Make(8, 8, 8, 8);
  FillNoise(kSource, 3);
  FillSurfaceSlot(kDest, 0x00FFFFFF);
  ASSERT_EQ(RotateZoomSurface({0, 0, 8, 8}, kDest, kSource, nullptr, nullptr, 0, 1.0, 180.0, 4, 4, 4, 4), 1);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Column 3 reads 5 and column 4 reads itself. Column 0 would read 8, which is outside 0 to
      // 7, so it is black.
      const uint32_t expected = x == 0 || y == 0 ? 0u : GetPixel(kSource, 8 - x, 8 - y);
      EXPECT_EQ(GetPixel(kDest, x, y), expected) << x << "," << y;
    }
  }
}

TEST_P(FixedPointFilters, BlurAndSharpenWithTheOwnKernel) {
  Make(5, 5, 5, 5);
  FillSurfaceSlot(kSource, 0);
  SetPixel(kSource, 2, 2, Rgb(255, 255, 255));
  std::vector<uint8_t> mask(25, 0);
  mask[12] = 90;
  // The last argument counts passes on this path; zero passes is a success that leaves the picture
  // alone.
  EXPECT_EQ(BlurSurfaceRect(kSource, mask.data(), 0), 1);  // no pass at all
  EXPECT_EQ(GetPixel(kSource, 2, 2), Rgb(255, 255, 255));
  ASSERT_EQ(PictureFilterTable[1](kSource, mask.data(), 1), 1);
  // The white centre read at 8 bits (low bits 0 at 16 bpp) over nine.
  const uint32_t top = Split(Rgb(255, 255, 255)).g << gRendererState.Pixel.GreenShift;
  // Both depths give 28, from 252 at 16 bits and from 255 at 24. Green can serve for all three
  // channels, because 248 / 9 = 27 from a five-bit channel falls into the same five-bit step as
  // 28.
  const uint32_t ninth = top / 9;
  EXPECT_EQ(GetPixel(kSource, 1, 1), Rgb(ninth, ninth, ninth));
  EXPECT_EQ(GetPixel(kSource, 0, 0), 0u);
  // The mask is filtered in place: (1,1), the first place that sees the
  // 90, reads only unfiltered values; the centre reads its filtered upper
  // and left neighbours (10, 11, 11, 12): 134 / 9.
  EXPECT_EQ(mask[6], 10);
  // In order, (1,1) becomes 90 / 9 = 10, (2,1) becomes (10 + 90) / 9 = 11, (3,1) becomes (11 + 90)
  // / 9 = 11 and (1,2) becomes (10 + 11 + 90) / 9 = 12. The centre then sums 10 + 11 + 11 + 12 +
  // 90 = 134, which gives 14. A filter working from a copy would leave 10 here.
  EXPECT_EQ(mask[12], 14);
  // Sharpening a uniform picture changes nothing (edges are clamped).
  FillSurfaceSlot(kSource, 0x00404040);
  const uint32_t grey = GetPixel(kSource, 0, 0);
  ASSERT_EQ(PictureFilterTable[0](kSource, nullptr, 2), 1);
  EXPECT_EQ(GetPixel(kSource, 0, 0), grey);
  EXPECT_EQ(GetPixel(kSource, 4, 4), grey);
  ASSERT_EQ(CreateSurfaceSlot(302, 5, 2), 1);
  EXPECT_EQ(BlurSurfaceRect(302, nullptr, 1), 0);  // fewer than three rows
}

TEST_P(FixedPointFilters, ZoomAboutTheCornerRepeatsEachSourcePixel) {
  // Zoom 2 with both centres at (0, 0): destination (j, m) reads source
  // (j / 2, m / 2); the library path places the same picture elsewhere
  // (see LibraryFilters.ZoomShiftsByHalfTheLostSize).
  Make(8, 8, 16, 16);
  FillNoise(kSource, 8);
  ASSERT_EQ(RotateZoomSurface({0, 0, 16, 16}, kDest, kSource, nullptr, nullptr, 0, 2.0, 0.0, 0, 0, 0, 0), 1);
  for (int y = 0; y < 16; ++y) {
    // The integer division gives columns 0 and 1 the source column 0, and column 15 reads 7, the
    // last one, so nothing is left uncovered.
    for (int x = 0; x < 16; ++x) EXPECT_EQ(GetPixel(kDest, x, y), GetPixel(kSource, x / 2, y / 2)) << x << "," << y;
  }
}

INSTANTIATE_TEST_SUITE_P(Depths, FixedPointFilters, ::testing::Values(16, 24));

// The library paths at 32 bits: invariants, and the library's own result
// for the interpolation the copy must choose.
class LibraryFilters : public ImageFilters {};

TEST_P(LibraryFilters, ScaledCopyUsesTheChosenInterpolation) {
  struct Row {
    const char* name;
    int32_t dw, dh;
    Interpolation chosen, other;
  };
  const Row rows[] = {
      {"enlarged both ways", 48, 27, Interpolation::kCubic, Interpolation::kArea},
      {"wider only", 48, 18, Interpolation::kArea, Interpolation::kCubic},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Make(32, 18, row.dw, row.dh);
    FillNoise(kSource, 4);
    ASSERT_EQ(ScaleBlitSlots(kDest, kSource, {0, 0, row.dw, row.dh}, {0, 0, 32, 18}, nullptr, nullptr, 0), 1);
    platform::SoftSurface* s = SlotSurface(kSource);
    // The source is described in place with its own pitch, while the two reference pictures are
    // packed at four bytes per pixel without padding.
    platform::PixelImage from{s->pixels, 32, 18, s->pitch, 4};
    std::vector<uint8_t> chosen(static_cast<size_t>(row.dw) * row.dh * 4), other(chosen.size());
    ASSERT_TRUE(platform::ResizeImage(from, {chosen.data(), row.dw, row.dh, row.dw * 4, 4}, row.chosen));
    ASSERT_TRUE(platform::ResizeImage(from, {other.data(), row.dw, row.dh, row.dw * 4, 4}, row.other));
    bool differs = false;
    for (int y = 0; y < row.dh; ++y) {
      for (int x = 0; x < row.dw; ++x) {
        uint32_t want, alt;
        std::memcpy(&want, &chosen[(static_cast<size_t>(y) * row.dw + x) * 4], 4);
        std::memcpy(&alt, &other[(static_cast<size_t>(y) * row.dw + x) * 4], 4);
        // The slot's pixels have a zero top byte, so whatever the library left there is masked off
        // before comparing.
        EXPECT_EQ(GetPixel(kDest, x, y), want & 0xFFFFFF) << x << "," << y;
        differs |= want != alt;
      }
    }
    // If both interpolations gave the same picture, the match above would not show which one the
    // copy had used.
    EXPECT_TRUE(differs);
  }
}

TEST_P(LibraryFilters, ResultsAreXrgbAndInvertedPicturesToo) {
  Make(16, 16, 24, 24);
  FillNoise(kSource, 6);
  platform::SoftSurface* s = SlotSurface(kSource);
  for (int y = 0; y < 16; ++y) {
    // Sets the unused top byte of each source pixel, which would show up in the results if an
    // operation passed it on.
    for (int x = 0; x < 16; ++x) s->pixels[y * s->pitch + x * 4 + 3] = 0xFF;
  }
  ASSERT_EQ(ScaleBlitSlots(kDest, kSource, {0, 0, 24, 24}, {0, 0, 16, 16}, nullptr, nullptr, 0), 1);
  ASSERT_EQ(RotateZoomSurface({0, 0, 24, 24}, kDest, kSource, nullptr, nullptr, 0, 0.7, 33.0, 12, 12, 8, 8), 1);
  // The blur works in place, so the bytes set above must be gone from the source slot as well.
  ASSERT_EQ(BlurSurfaceRect(kSource, nullptr, 1), 1);
  for (int32_t slot : {kSource, kDest}) {
    for (int y = 0; y < SlotSurface(slot)->height; ++y) {
      for (int x = 0; x < SlotSurface(slot)->width; ++x) EXPECT_EQ(GetPixel(slot, x, y) >> 24, 0u);
    }
  }
}

TEST_P(LibraryFilters, BlurOfStrengthZeroIsAThreeByThreeBox) {
  Make(9, 9, 9, 9);
  FillSurfaceSlot(kSource, 0);
  SetPixel(kSource, 4, 4, Rgb(0, 0, 180));
  std::vector<uint8_t> mask(81, 0);
  mask[40] = 180;
  // Strength 0 still filters here, whereas on the fixed-point path it means no pass. The lone 180
  // is spread over nine pixels as 20, in the picture and in the mask alike.
  ASSERT_EQ(PictureFilterTable[1](kSource, mask.data(), 0), 1);
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 9; ++x) {
      const bool near = std::abs(x - 4) <= 1 && std::abs(y - 4) <= 1;
      EXPECT_EQ(GetPixel(kSource, x, y), near ? Rgb(0, 0, 20) : 0u) << x << "," << y;
      EXPECT_EQ(mask[y * 9 + x], near ? 20 : 0) << x << "," << y;
    }
  }
  // Sharpening keeps a uniform picture (edges replicated).
  FillSurfaceSlot(kSource, 0x00405060);
  const uint32_t colour = GetPixel(kSource, 0, 0);
  ASSERT_EQ(PictureFilterTable[0](kSource, nullptr, 3), 1);
  EXPECT_EQ(GetPixel(kSource, 0, 0), colour);
  EXPECT_EQ(GetPixel(kSource, 8, 8), colour);
}

TEST_P(LibraryFilters, ZoomShiftsByHalfTheLostSize) {
  // Zoom 2 with both centres at (0, 0) adds (W - 2W) / 2 = -8 to the
  // translation's negative: source x lands at 2x + 8 (rows likewise), so a
  // 16-wide picture of a red and a blue half covers 8..24 and 24..40.
  Make(16, 16, 48, 48);
  // The fill colour has red in its lowest byte, so this is the red half; the loop below turns
  // columns 8 to 15 blue.
  FillSurfaceSlot(kSource, 0x000000FF);
  for (int y = 0; y < 16; ++y) {
    for (int x = 8; x < 16; ++x) SetPixel(kSource, x, y, Rgb(0, 0, 255));
  }
  FillSurfaceSlot(kDest, 0x00FFFFFF);
  ASSERT_EQ(RotateZoomSurface({0, 0, 48, 48}, kDest, kSource, nullptr, nullptr, 0, 2.0, 0.0, 0, 0, 0, 0), 1);
  EXPECT_EQ(GetPixel(kDest, 3, 20), 0u);
  // Column 14 reads source (14 - 8) / 2 = 3, in the red half, and column 32 reads 12, in the blue
  // half. Row 20 reads source row 6, so it is covered. Columns 3 and 44 lie outside 8..40 and turn
  // black over the white fill.
  EXPECT_EQ(GetPixel(kDest, 14, 20), Rgb(255, 0, 0));
  EXPECT_EQ(GetPixel(kDest, 32, 20), Rgb(0, 0, 255));
  EXPECT_EQ(GetPixel(kDest, 44, 20), 0u);
  EXPECT_EQ(GetPixel(kDest, 20, 3), 0u);
  EXPECT_EQ(GetPixel(kDest, 20, 44), 0u);
}

INSTANTIATE_TEST_SUITE_P(Depth32, LibraryFilters, ::testing::Values(32));

// Belongs to the base fixture, so the instantiation further up runs it at 16, 24 and 32 bits too.
TEST_P(ImageFilters, GradientSteps) {
  Make(4, 300, 4, 4);
  FillSurfaceSlot(kSource, 0x00FFFFFF);
  const uint8_t black[3] = {0, 0, 0}, white[3] = {255, 255, 255};
  // The rectangle is 255 rows high for a change of 255, so each row adds exactly 1. The last row
  // gets 254; the end colour itself is not reached.
  ASSERT_EQ(FillGradientRect(black, {1, 10, 3, 265}, kSource, white), 1);
  for (int row = 0; row < 255; ++row) {
    const uint32_t v = static_cast<uint32_t>(row);
    EXPECT_EQ(GetPixel(kSource, 1, 10 + row), Rgb(v, v, v)) << row;
  }
  EXPECT_EQ(GetPixel(kSource, 0, 20), Rgb(255, 255, 255));
  // A height of zero is refused, but a bottom above the top, here a height of -1, returns 1.
  EXPECT_EQ(FillGradientRect(black, {0, 5, 4, 5}, kSource, white), 0);
  EXPECT_EQ(FillGradientRect(black, {0, 5, 4, 4}, kSource, white), 1);
  EXPECT_EQ(FillGradientRect(black, {0, 5, 4, 9}, 777, white), 0);
  // Rows outside the surface step the colour but draw nothing.
  ASSERT_EQ(FillGradientRect(black, {0, -100, 4, 155}, kSource, white), 1);
  // The steps count from the rectangle's top at -100, so surface row 0 is step 100.
  EXPECT_EQ(GetPixel(kSource, 0, 0), Rgb(100, 100, 100));
}

}  // namespace
