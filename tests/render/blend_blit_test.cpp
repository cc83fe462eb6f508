#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "render/blend_blit.h"
#include "render/blend_kernels_avx2.h"
#include "render_fixture.h"

namespace {

using render_test::Channels;
using render_test::GetPixel;
using render_test::Rgb;
using render_test::SetPixel;
using render_test::Split;

constexpr int32_t kFrom = 100, kTo = 101, kDest = 102;
constexpr int32_t kW = 5;  // four pixels in one vector step and one left over

struct BlendCase {
  const char* name;
  uint32_t f, t;  // 0xRRGGBB
  int32_t alpha;
  int32_t maskValue;  // -1: no mask
  uint32_t flags;
  bool keyIsTo;       // the "to" slot's key equals the "to" colour
  Channels want8;     // at 24 and 32 bits
  Channels want16;    // at 16 bits (5, 6, 5 bit channels)
};

const BlendCase kCases[] = {
    {"alpha 0 gives from", 0xC86432, 0x64C8FA, 0, -1, 0, false, {200, 100, 50}, {25, 25, 6}},
    {"alpha 300 counts as 255", 0xC86432, 0x64C8FA, 300, -1, 0, false, {100, 199, 249}, {12, 49, 30}},
    {"alpha 255", 0xC86432, 0x64C8FA, 255, -1, 0, false, {100, 199, 249}, {12, 49, 30}},
    {"negative alpha counts as 0", 0xC86432, 0x64C8FA, -4, -1, 0, false, {200, 100, 50}, {25, 25, 6}},
    {"mask 255 gives to", 0xC86432, 0x64C8FA, 0, 255, kBlendMask, false, {100, 200, 250}, {12, 50, 31}},
    {"mask 0 gives from", 0xC86432, 0x64C8FA, 255, 0, kBlendMask, false, {200, 100, 50}, {25, 25, 6}},
    {"mask 128 uses 129", 0xC86432, 0x64C8FA, 0, 128, kBlendMask, false, {149, 150, 150}, {18, 37, 18}},
    {"constant 64", 0x000000, 0xFFFFFF, 64, -1, 0, false, {63, 63, 63}, {7, 15, 7}},
    {"additive white stays white", 0xFFFFFF, 0xFFFFFF, 255, -1, kBlendAdditive, false, {255, 255, 255}, {31, 63, 31}},
    {"additive adds scaled to", 0x0A141E, 0x646464, 128, -1, kBlendAdditive, false, {60, 70, 80}, {7, 17, 9}},
    {"additive under mask", 0x0A141E, 0x646464, 0, 127, kBlendMask | kBlendAdditive, false, {60, 70, 80}, {7, 17, 9}},
    {"key hit shows from", 0xC86432, 0x64C8FA, 255, -1, kBlendColourKey, true, {200, 100, 50}, {25, 25, 6}},
    {"key miss blends", 0xC86432, 0x64C8FA, 255, -1, kBlendColourKey, false, {100, 199, 249}, {12, 49, 30}},
    {"key hit under mask", 0xC86432, 0x64C8FA, 0, 255, kBlendColourKey | kBlendMask, true, {200, 100, 50}, {25, 25, 6}},
    {"key hit additive", 0x0A141E, 0x646464, 128, -1, kBlendColourKey | kBlendAdditive, true, {10, 20, 30}, {1, 5, 3}},
};

uint32_t PixelOf(uint32_t rgb) { return Rgb(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF); }

// The 32-bit blend's three colour bytes by the formula, a the pixel's alpha
// (mask value + 1 where it is not 0); the fourth byte 0.
uint32_t BlendFormula(uint32_t from, uint32_t to, int32_t a, uint32_t flags) {
  uint32_t want = 0;
  for (int32_t shift : {0, 8, 16}) {
    const int32_t F = (from >> shift) & 0xFF, T = (to >> shift) & 0xFF;
    const int32_t c = (flags & kBlendAdditive) ? std::min(F + ((T * a) >> 8), 255) : (F * 256 + (T - F) * a) >> 8;
    want |= static_cast<uint32_t>(c) << shift;
  }
  return want;
}

class BlendKernels : public ::testing::TestWithParam<std::tuple<int32_t, int32_t>> {
 protected:
  void SetUp() override {
    render_test::SetUpDevice(std::get<0>(GetParam()));
    gRendererState.HasMmx = std::get<1>(GetParam());
    ASSERT_EQ(CreateSurfaceSlot(kFrom, kW, 2), 1);
    ASSERT_EQ(CreateSurfaceSlot(kTo, kW, 2), 1);
    ASSERT_EQ(CreateSurfaceSlot(kDest, kW, 2), 1);
  }
  void TearDown() override { render_test::TearDownDevice(); }

  void FillSlot(int32_t slot, uint32_t pixel) {
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < kW; ++x) SetPixel(slot, x, y, pixel);
  }
};

TEST_P(BlendKernels, TableOfCases) {
  const bool sixteen = std::get<0>(GetParam()) == 16;
  for (const BlendCase& c : kCases) {
    FillSlot(kFrom, PixelOf(c.f));
    FillSlot(kTo, PixelOf(c.t));
    FillSlot(kDest, PixelOf(0x123456));
    SlotSurface(kTo)->colorKey = c.keyIsTo ? PixelOf(c.t) : PixelOf(0x010203);
    std::vector<uint8_t> mask(kW * 2, static_cast<uint8_t>(c.maskValue < 0 ? 0 : c.maskValue));
    ASSERT_EQ(BlendSurfaceRect(kDest, kFrom, kTo, 0, 0, 0, 0, 0, 0, kW, 2, c.alpha,
                               c.maskValue < 0 ? nullptr : mask.data(), c.flags),
              1)
        << c.name;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < kW; ++x) EXPECT_EQ(Split(GetPixel(kDest, x, y)), sixteen ? c.want16 : c.want8) << c.name;
  }
}

TEST_P(BlendKernels, MaskIsShapedLikeTheToSlot) {
  // A "to" slot wider than the rectangle: the mask row stride is its width.
  ASSERT_EQ(CreateSurfaceSlot(kTo, 8, 2), 1);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 8; ++x) SetPixel(kTo, x, y, PixelOf(0xFFFFFF));
  FillSlot(kFrom, PixelOf(0x000000));
  std::vector<uint8_t> mask(16, 0);
  mask[8 + 3] = 255;  // row 1, column 3 of the "to" slot
  ASSERT_EQ(BlendSurfaceRect(kDest, kFrom, kTo, 0, 0, 0, 0, 2, 0, 2, 2, 0, mask.data(), kBlendMask), 1);
  EXPECT_EQ(Split(GetPixel(kDest, 1, 1)), Split(PixelOf(0xFFFFFF)));
  EXPECT_EQ(Split(GetPixel(kDest, 0, 1)), Split(PixelOf(0)));
  EXPECT_EQ(Split(GetPixel(kDest, 1, 0)), Split(PixelOf(0)));
}

TEST_P(BlendKernels, ClippingAndMissingSurfaces) {
  FillSlot(kFrom, PixelOf(0x0000FF));
  FillSlot(kTo, PixelOf(0xFF0000));
  FillSlot(kDest, PixelOf(0x00FF00));
  const uint32_t green = GetPixel(kDest, 0, 0);
  // Wholly left of or above the destination: nothing drawn, still 1.
  EXPECT_EQ(BlendSurfaceRect(kDest, kFrom, kTo, -kW, 0, 0, 0, 0, 0, kW, 2, 0, nullptr, 0), 1);
  EXPECT_EQ(BlendSurfaceRect(kDest, kFrom, kTo, 0, -2, 0, 0, 0, 0, kW, 2, 0, nullptr, 0), 1);
  EXPECT_EQ(BlendSurfaceRect(kDest, kFrom, kTo, kW, 0, 0, 0, 0, 0, kW, 2, 0, nullptr, 0), 1);
  EXPECT_EQ(BlendSurfaceRect(kDest, kFrom, kTo, 0, 0, 0, 0, 0, 0, 0, 2, 0, nullptr, 0), 1);
  EXPECT_EQ(GetPixel(kDest, 0, 0), green);
  // Empty destination, "from" or "to": 0.
  EXPECT_EQ(BlendSurfaceRect(555, kFrom, kTo, 0, 0, 0, 0, 0, 0, kW, 2, 0, nullptr, 0), 0);
  EXPECT_EQ(BlendSurfaceRect(kDest, 555, kTo, 0, 0, 0, 0, 0, 0, kW, 2, 0, nullptr, 0), 0);
  EXPECT_EQ(BlendSurfaceRect(kDest, kFrom, 555, 0, 0, 0, 0, 0, 0, kW, 2, 0, nullptr, 0), 0);
  EXPECT_EQ(BlendSurfaceRect(kDest, kFrom, 99999, 0, 0, 0, 0, 0, 0, kW, 2, 0, nullptr, 0), 0);
  EXPECT_EQ(GetPixel(kDest, 0, 0), green);
  // Partly left: the sources move right with it.
  SetPixel(kFrom, 2, 0, PixelOf(0x808080));
  EXPECT_EQ(BlendSurfaceRect(kDest, kFrom, kTo, -2, 0, 0, 0, 0, 0, kW, 1, 0, nullptr, 0), 1);
  EXPECT_EQ(Split(GetPixel(kDest, 0, 0)), Split(PixelOf(0x808080)));
  EXPECT_EQ(Split(GetPixel(kDest, 2, 0)), Split(PixelOf(0x0000FF)));
  EXPECT_EQ(GetPixel(kDest, 3, 0), green);
  // Source rectangles reaching outside their slots are cut to them.
  FillSlot(kDest, PixelOf(0x00FF00));
  EXPECT_EQ(BlendSurfaceRect(kDest, kFrom, kTo, 0, 0, 3, 0, 0, 0, kW, 2, 0, nullptr, 0), 1);
  EXPECT_EQ(Split(GetPixel(kDest, 1, 1)), Split(PixelOf(0x0000FF)));
  EXPECT_EQ(GetPixel(kDest, 2, 1), green);
  EXPECT_EQ(BlendSurfaceRect(kDest, kFrom, kTo, 0, 0, 0, -7, 0, 100, kW, 2, 0, nullptr, 0), 1);
}

TEST_P(BlendKernels, FailedLockDrawsNothing) {
  FillSlot(kFrom, PixelOf(0x0000FF));
  FillSlot(kTo, PixelOf(0xFF0000));
  FillSlot(kDest, PixelOf(0x00FF00));
  const uint32_t green = GetPixel(kDest, 0, 0);
  for (int32_t failing : {kFrom, kTo, kDest}) {
    SlotSurface(failing)->failLocks = true;
    EXPECT_EQ(BlendSurfaceRect(kDest, kFrom, kTo, 0, 0, 0, 0, 0, 0, kW, 2, 128, nullptr, 0), 0);
    SlotSurface(failing)->failLocks = false;
    EXPECT_EQ(GetPixel(kDest, 0, 0), green);
    for (int32_t s : {kFrom, kTo, kDest}) EXPECT_EQ(SlotSurface(s)->lockCount, 0);
  }
}

TEST_P(BlendKernels, InPlaceOnTheFromSlot) {
  FillSlot(kFrom, PixelOf(0x000000));
  FillSlot(kTo, PixelOf(0xFFFFFF));
  ASSERT_EQ(BlendSurfaceRect(kFrom, kFrom, kTo, 0, 0, 0, 0, 0, 0, kW, 2, 300, nullptr, 0), 1);
  EXPECT_EQ(Split(GetPixel(kFrom, 4, 1)), std::get<0>(GetParam()) == 16 ? (Channels{30, 62, 30}) : (Channels{254, 254, 254}));
  EXPECT_EQ(SlotSurface(kFrom)->lockCount, 0);
}

INSTANTIATE_TEST_SUITE_P(DepthsAndVariants, BlendKernels,
                         ::testing::Combine(::testing::Values(16, 24, 32), ::testing::Values(0, 1)));

// The vector variants give the reference pixels on any data, width and
// option, with the AVX2 step (where the processor has it) and with the SSE2
// step alone.
class BlendVariantsAgree : public ::testing::TestWithParam<std::tuple<int32_t, bool>> {
 protected:
  void SetUp() override { SetBlendAvx2Allowed(std::get<1>(GetParam())); }
  void TearDown() override { SetBlendAvx2Allowed(true); }
};

TEST_P(BlendVariantsAgree, OnRandomPictures) {
  const int32_t bpp = std::get<0>(GetParam());
  std::mt19937 rng(1234);
  for (int32_t width = 1; width <= 19; ++width) {
    for (uint32_t flags = 0; flags < 8; ++flags) {
      render_test::SetUpDevice(bpp);
      const int32_t h = 3;
      ASSERT_EQ(CreateSurfaceSlot(kFrom, width, h), 1);
      ASSERT_EQ(CreateSurfaceSlot(kTo, width, h), 1);
      ASSERT_EQ(CreateSurfaceSlot(kDest, width, h), 1);
      ASSERT_EQ(CreateSurfaceSlot(kDest + 1, width, h), 1);
      std::vector<uint8_t> mask(static_cast<size_t>(width) * h);
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < width; ++x) {
          SetPixel(kFrom, x, y, PixelOf(rng() & 0xFFFFFF));
          // A few "to" pixels take the key colour.
          SetPixel(kTo, x, y, (rng() % 4 == 0) ? PixelOf(0x203040) : PixelOf(rng() & 0xFFFFFF));
          uint32_t r = rng() % 6;
          mask[static_cast<size_t>(y) * width + x] = r == 0 ? 0 : r == 1 ? 255 : static_cast<uint8_t>(rng());
        }
      }
      // Whole zero and whole full groups of four.
      if (width >= 16) {
        for (int x = 0; x < 8; ++x) mask[x] = 0, mask[8 + x] = 255;
      } else if (width >= 8) {
        for (int x = 0; x < 4; ++x) mask[x] = 0, mask[4 + x] = 255;
      }
      SlotSurface(kTo)->colorKey = PixelOf(0x203040);
      int32_t alpha = static_cast<int32_t>(rng() % 256);
      gRendererState.HasMmx = 0;
      ASSERT_EQ(BlendSurfaceRect(kDest, kFrom, kTo, 0, 0, 0, 0, 0, 0, width, h, alpha, mask.data(), flags), 1);
      gRendererState.HasMmx = 1;
      ASSERT_EQ(BlendSurfaceRect(kDest + 1, kFrom, kTo, 0, 0, 0, 0, 0, 0, width, h, alpha, mask.data(), flags), 1);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < width; ++x)
          ASSERT_EQ(Split(GetPixel(kDest, x, y)), Split(GetPixel(kDest + 1, x, y)))
              << "width " << width << " flags " << flags << " at " << x << "," << y;
      render_test::TearDownDevice();
    }
  }
}

// Every byte of the 32-bit vector blend, row by row from the formula: the
// fourth byte is 0 except where the key shows the "from" pixel whole.
// Masks with long zero runs (aligned and not), full runs and values, "from"
// pixels with and without a fourth byte, in place and into another slot,
// at every width to 40 so each row ends in every possible remainder; with
// the AVX2 step (where the processor has it) and with the SSE2 step alone.
TEST(BlendRows32, MatchTheFormulaInEveryByte) {
  std::mt19937 rng(77);
  const uint32_t key = 0x203040;
  for (bool avx2 : {true, false}) {
    for (int32_t width = 1; width <= 40; ++width) {
      for (uint32_t flags : {uint32_t{kBlendMask}, kBlendMask | kBlendAdditive, kBlendMask | kBlendColourKey,
                             kBlendMask | kBlendAdditive | kBlendColourKey, 0u, uint32_t{kBlendAdditive}}) {
        for (bool inPlace : {true, false}) {
          SCOPED_TRACE(testing::Message() << "width " << width << " flags " << flags << (inPlace ? " in place" : "")
                                          << (avx2 ? "" : " without AVX2"));
          SetBlendAvx2Allowed(avx2);
          render_test::SetUpDevice(32);
          gRendererState.HasMmx = 1;
          const int32_t h = 6;
          ASSERT_EQ(CreateSurfaceSlot(kFrom, width, h), 1);
          ASSERT_EQ(CreateSurfaceSlot(kTo, width, h), 1);
          ASSERT_EQ(CreateSurfaceSlot(kDest, width, h), 1);
          SlotSurface(kTo)->colorKey = key;
          std::vector<uint8_t> mask(static_cast<size_t>(width) * h);
          std::vector<uint32_t> from(mask.size()), to(mask.size());
          for (int32_t y = 0; y < h; ++y) {
            // Row 0 all zeros, row 1 zeros with a fourth byte set in one pixel,
            // row 2 all full, rows 3..5 runs of zeros, of 255 and of values.
            const int32_t zeroFrom = static_cast<int32_t>(rng() % 9);
            const int32_t zeroTo = zeroFrom + 8 + static_cast<int32_t>(rng() % 12);
            for (int32_t x = 0; x < width; ++x) {
              const size_t i = static_cast<size_t>(y) * width + x;
              uint8_t m = static_cast<uint8_t>(rng());
              if (y == 0 || y == 1) m = 0;
              else if (y == 2) m = 255;
              else if (x >= zeroFrom && x < zeroTo) m = 0;
              else if (rng() % 3 == 0) m = 255;
              mask[i] = m;
              uint32_t fourth = (y == 1 && x == width / 2) || (y >= 3 && rng() % 4 == 0) ? (rng() | 1) << 24 : 0;
              if (y == 0) fourth = 0;
              from[i] = (rng() & 0xFFFFFF) | fourth;
              to[i] = (rng() % 5 == 0 ? key : rng() & 0xFFFFFF) | (rng() << 24);
              SetPixel(kFrom, x, y, from[i]);
              SetPixel(kTo, x, y, to[i]);
            }
          }
          const int32_t dest = inPlace ? kFrom : kDest;
          const uint8_t* m = (flags & kBlendMask) ? mask.data() : nullptr;
          const int32_t alpha = 100;
          ASSERT_EQ(BlendSurfaceRect(dest, kFrom, kTo, 0, 0, 0, 0, 0, 0, width, h, alpha, m, flags), 1);
          for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < width; ++x) {
              const size_t i = static_cast<size_t>(y) * width + x;
              const int32_t a = m ? (mask[i] > 0 ? mask[i] + 1 : 0) : alpha;
              const uint32_t want = (flags & kBlendColourKey) && (to[i] & 0xFFFFFF) == key
                                        ? from[i]
                                        : BlendFormula(from[i], to[i], a, flags);
              ASSERT_EQ(GetPixel(dest, x, y), want) << "at " << x << "," << y;
            }
          render_test::TearDownDevice();
          SetBlendAvx2Allowed(true);
        }
      }
    }
  }
}

// The single-pixel blend that callers drawing a pixel at a time use gives
// the kernels' formula for every alpha, the fourth byte cleared.
TEST(BlendScreenPixel32, MatchesTheFormulaAtEveryAlpha) {
  std::mt19937 rng(31);
  for (uint32_t flags : {uint32_t{kBlendMask}, kBlendMask | kBlendAdditive}) {
    for (uint32_t a = 0; a <= 256; ++a) {
      SCOPED_TRACE(testing::Message() << "alpha " << a << ((flags & kBlendAdditive) ? " additive" : ""));
      for (int32_t k = 0; k < 64; ++k) {
        uint32_t from = rng(), to = rng();
        if (k == 0) from = 0xFFFFFFFF, to = 0xFFFFFFFF;
        if (k == 1) from = 0, to = 0xFFFFFFFF;
        ASSERT_EQ(BlendScreenPixel32(from, to, a, flags & kBlendAdditive), BlendFormula(from, to, int32_t(a), flags))
            << std::hex << from << " " << to;
      }
    }
  }
}

// A blend in place told which pixels hold a zero fourth byte: the result is
// the formula's, every pixel blended becomes known (a keyed blend forgets
// them instead) and nothing outside the rectangle changes in the map. A row
// whose map claims pixels that do hold a fourth byte shows that zero steps
// over known pixels are not read or written: the AVX2 step leaves the whole
// row so, the SSE2 step its steps of eight. The rectangle starts one pixel
// in, so that its bits start inside a byte.
TEST(BlendRows32, KnownClearPixelsAreTrustedAndLearnt) {
  std::mt19937 rng(91);
  const uint32_t key = 0x203040;
  constexpr int32_t kStride = 16, kH = 6;
  for (bool avx2 : {true, false}) {
    for (int32_t width = 1; width <= 40; ++width) {
      for (uint32_t flags : {uint32_t{kBlendMask}, kBlendMask | kBlendAdditive, kBlendMask | kBlendColourKey}) {
        SCOPED_TRACE(testing::Message() << "width " << width << " flags " << flags << (avx2 ? "" : " without AVX2"));
        SetBlendAvx2Allowed(avx2);
        render_test::SetUpDevice(32);
        gRendererState.HasMmx = 1;
        const int32_t w = width + 2;
        ASSERT_EQ(CreateSurfaceSlot(kFrom, w, kH), 1);
        ASSERT_EQ(CreateSurfaceSlot(kTo, w, kH), 1);
        SlotSurface(kTo)->colorKey = key;
        std::vector<uint8_t> mask(static_cast<size_t>(w) * kH), bits(kStride * kH);
        std::vector<uint32_t> from(mask.size()), to(mask.size());
        for (uint8_t& b : bits) b = static_cast<uint8_t>(rng());
        auto known = [&](int32_t x, int32_t y) { return (bits[y * kStride + x / 8] >> (x % 8)) & 1; };
        auto setKnown = [&](int32_t x, int32_t y, bool on) {
          const uint8_t bit = static_cast<uint8_t>(1 << (x % 8));
          bits[y * kStride + x / 8] = on ? bits[y * kStride + x / 8] | bit : bits[y * kStride + x / 8] & ~bit;
        };
        // Rows 0 and 1: zeros over pixels without a fourth byte, all known
        // and half known; rows 2..4: zero runs, full runs and values over
        // pixels with and without one, known only where it is 0; row 5:
        // zeros over pixels with a fourth byte that the map calls known.
        for (int32_t y = 0; y < kH; ++y) {
          const int32_t zeroFrom = static_cast<int32_t>(rng() % 9);
          const int32_t zeroTo = zeroFrom + 8 + static_cast<int32_t>(rng() % 12);
          for (int32_t x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            uint8_t m = static_cast<uint8_t>(rng());
            if (y <= 1 || y == 5 || (x >= zeroFrom && x < zeroTo)) m = 0;
            else if (rng() % 3 == 0) m = 255;
            mask[i] = m;
            const bool fourth = y == 5 || (y >= 2 && rng() % 3 == 0);
            from[i] = (rng() & 0xFFFFFF) | (fourth ? (rng() | 1) << 24 : 0);
            to[i] = (rng() % 5 == 0 ? key : rng() & 0xFFFFFF) | (rng() << 24);
            SetPixel(kFrom, x, y, from[i]);
            SetPixel(kTo, x, y, to[i]);
            if (y == 0 || y == 5) setKnown(x, y, true);
            else if (fourth) setKnown(x, y, false);
            else if (y == 1) setKnown(x, y, x % 2 == 0);
          }
        }
        const std::vector<uint8_t> bitsBefore = bits;
        ClearFourthByteMap map{bits.data(), kStride, w, kH};
        ASSERT_EQ(BlendSurfaceRect(kFrom, kFrom, kTo, 1, 0, 1, 0, 1, 0, width, kH, 0, mask.data(), flags, &map), 1);
        const bool keyed = flags & kBlendColourKey;
        for (int32_t y = 0; y < kH; ++y)
          for (int32_t x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            const bool inside = x >= 1 && x <= width;
            uint32_t want = from[i];
            if (inside && !(keyed && (to[i] & 0xFFFFFF) == key)) {
              want = BlendFormula(from[i], to[i], mask[i] > 0 ? mask[i] + 1 : 0, flags);
              // The claimed row keeps its fourth bytes under the zero steps
              // that trust the map.
              const bool trusted = !keyed && (avx2 || x - 1 < width / 8 * 8);
              if (y == 5 && trusted) want = from[i];
            }
            ASSERT_EQ(GetPixel(kFrom, x, y), want) << "at " << x << "," << y;
            const bool wantKnown = inside ? !keyed : (bitsBefore[y * kStride + x / 8] >> (x % 8)) & 1;
            ASSERT_EQ(known(x, y), wantKnown) << "known at " << x << "," << y;
          }
        render_test::TearDownDevice();
        SetBlendAvx2Allowed(true);
      }
    }
  }
}

// Rows longer than one group of 32 steps: thin streaks, zero runs across
// the groups' ends, zeros over fourth bytes, in place (with half the pixels
// known clear, or nothing known) and into another slot.
TEST(BlendRows32, LongRowsMatchTheFormulaAcrossGroupsOfSteps) {
  std::mt19937 rng(13);
  constexpr int32_t kH = 3, kStride = 168;
  for (bool avx2 : {true, false}) {
    for (int32_t width : {256, 257, 263, 600, 1280}) {
      for (uint32_t flags : {uint32_t{kBlendMask}, kBlendMask | kBlendAdditive}) {
        for (int32_t mode : {0, 1, 2}) {  // in place with the map, in place, into another slot
          SCOPED_TRACE(testing::Message() << "width " << width << " flags " << flags << " mode " << mode
                                          << (avx2 ? "" : " without AVX2"));
          SetBlendAvx2Allowed(avx2);
          render_test::SetUpDevice(32, 1280, 720);
          gRendererState.HasMmx = 1;
          ASSERT_EQ(CreateSurfaceSlot(kFrom, width, kH), 1);
          ASSERT_EQ(CreateSurfaceSlot(kTo, width, kH), 1);
          ASSERT_EQ(CreateSurfaceSlot(kDest, width, kH), 1);
          std::vector<uint8_t> mask(static_cast<size_t>(width) * kH), bits(kStride * kH, 0);
          std::vector<uint32_t> from(mask.size()), to(mask.size());
          for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < width; ++x) {
              const size_t i = static_cast<size_t>(y) * width + x;
              uint8_t m = static_cast<uint8_t>(rng() | 1);
              if (y == 0 && x % 30 != 7) m = 0;
              if (y == 1 && ((x >= 250 && x < 270) || (x >= 500 && x < 530) || x % 97 < 9)) m = 0;
              if (y == 2) m = 0;
              mask[i] = m;
              const bool fourth = rng() % 4 == 0;
              from[i] = (rng() & 0xFFFFFF) | (fourth ? (rng() | 1) << 24 : 0);
              to[i] = rng();
              SetPixel(kFrom, x, y, from[i]);
              SetPixel(kTo, x, y, to[i]);
              if (!fourth && x % 2 == 0) bits[y * kStride + x / 8] |= static_cast<uint8_t>(1 << (x % 8));
            }
          ClearFourthByteMap map{bits.data(), kStride, 1280, 720};
          const int32_t dest = mode == 2 ? kDest : kFrom;
          ASSERT_EQ(BlendSurfaceRect(dest, kFrom, kTo, 0, 0, 0, 0, 0, 0, width, kH, 0, mask.data(), flags,
                                     mode == 0 ? &map : nullptr),
                    1);
          for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < width; ++x) {
              const size_t i = static_cast<size_t>(y) * width + x;
              const uint32_t want = BlendFormula(from[i], to[i], mask[i] > 0 ? mask[i] + 1 : 0, flags);
              ASSERT_EQ(GetPixel(dest, x, y), want) << "at " << x << "," << y;
            }
          render_test::TearDownDevice();
          SetBlendAvx2Allowed(true);
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(DepthsAndSteps, BlendVariantsAgree,
                         ::testing::Combine(::testing::Values(16, 24, 32), ::testing::Bool()));

}  // namespace
