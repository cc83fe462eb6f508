/*
 * Checks the picture that each kind of transition step leaves in the frame, by drawing one step
 * and reading single pixels back. The sweeps run from a black old picture to a white new one, so a
 * probe tells which of the two it shows or how far they are mixed. Effects that move or stretch
 * pixels use a marker picture instead, whose colours depend on the position, and the expected
 * source position is worked out again in the test with the same integer rounding. A second fixture
 * repeats the copying effects at 16, 24 and 32 bits, where no blending is involved.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/random.h"
#include "render/blend_kernels_avx2.h"
#include "render/transition_primitives.h"
#include "render/transition_sweeps.h"
#include "transition_fixture.h"

namespace {

using transition_test::kBlack;
using transition_test::kH;
using transition_test::kW;
using transition_test::kWhite;
using transition_test::TransitionTest;

using TransitionSteps = TransitionTest;

// The fixture fills the first slot black and the second white. The sweeps take the new picture
// before the old one, so swapping these arguments would invert the expected results.
constexpr int32_t kOld = ScreenSlotA, kNew = ScreenSlotB;

// A picture whose every pixel tells its place: red x / 5, green y / 3,
// blue (x + y) & 255.
uint32_t Marker(int32_t x, int32_t y) {
  // At 1280x720 the red value reaches 255 and the green 239, so neither spills into the next byte.
  // A shift by a single column or row changes the blue byte, which the coarser red and green can
  // miss.
  return static_cast<uint32_t>(x / 5) << 16 | static_cast<uint32_t>(y / 3) << 8 | static_cast<uint32_t>((x + y) & 255);
}
void FillMarkers(int32_t slot) {
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) render_test::SetPixel(slot, x, y, Marker(x, y));
}

// The wanted colour is a 0xRRGGBB word, the form that At returns after masking off the top byte.
struct Probe {
  int32_t x, y;
  uint32_t want;
};

struct SweepCase {
  const char* name;
  TransitionStepFunction sweep;
  int32_t step;
  std::vector<Probe> probes;
};

TEST_F(TransitionSteps, SweepsAtOldBlackNewWhite) {
  const uint32_t B = kBlack, Wh = kWhite;
  // In the band cascade at step 10, each 16-row band is one step behind the one above: band 0
  // shows 10 new rows, band 1 shows 9 and band 10 none. The soft sweeps trail 11 blended lines in
  // front of the edge, 20 more alpha per line towards the old picture: at step 100, row 101 has
  // alpha 20 and grey 235, row 111 has alpha 220 and grey 35, and row 112 is wholly old. Probes
  // sit on both sides of an edge to catch a shift by one.
  const SweepCase cases[] = {
      {"bands down, step 5", SweepBandsDown, 5, {{0, 4, Wh}, {0, 5, B}, {9, 16 * 44 + 4, Wh}, {9, 16 * 44 + 5, B}}},
      {"bands down beyond its limit", SweepBandsDown, 20, {{0, 15, Wh}, {1279, 719, Wh}}},
      {"bands up, step 3", SweepBandsUp, 3, {{0, 12, B}, {0, 13, Wh}, {0, 15, Wh}}},
      {"columns right, step 2", SweepColumnsRight, 2, {{16, 7, Wh}, {17, 7, Wh}, {18, 7, B}}},
      {"columns left, step 2", SweepColumnsLeft, 2, {{13, 0, B}, {14, 0, Wh}, {15, 0, Wh}}},
      {"zoom out at step 0 shows the old", SweepZoomOut, 0, {{640, 360, B}}},
      {"zoom out at step 32 shows the new", SweepZoomOut, 32, {{0, 0, Wh}}},
      // g = min(row + column, 40) at step 0; alpha 256 - 6.4 g from new to old.
      {"growing squares, step 0",
       SweepGrowingSquares,
       0,
       {{0, 0, B}, {40, 0, Grey(Fade(255, 0, 250))}, {41, 0, B}, {31 * 40, 17 * 40 + 39, Wh}, {31 * 40 - 1, 0, B}}},
      {"growing squares, step 40", SweepGrowingSquares, 40, {{0, 0, Wh}, {39, 39, Wh}}},
      {"curtain rows, step 3", SweepCurtainRows, 3, {{0, 4, Wh}, {0, 5, B}, {0, 6, B}, {0, 719, Wh}, {0, 714, B}, {0, 715, Wh}}},
      // Phase (3 - 1) / 2 = 1: row 0 every 4th from 0, row 1 none, row 2 every 4th from 2.
      {"ordered dissolve, step 3", SweepOrderedDissolve, 3, {{0, 0, Wh}, {1, 0, B}, {4, 0, Wh}, {0, 1, B}, {2, 2, Wh}, {0, 2, B}}},
      {"ordered dissolve, step 13", SweepOrderedDissolve, 13, {{0, 0, Wh}, {3, 1, Wh}, {0, 1, B}, {3, 3, Wh}, {4, 3, B}, {0, 3, B}}},
      // Row 3: parts start at 13, 29, ..; of the part at 0, 5 - 3 pixels.
      {"slanted columns, step 5", SweepSlantedColumns, 5, {{1, 3, Wh}, {2, 3, B}, {13, 3, Wh}, {17, 3, Wh}, {18, 3, B}}},
      {"split quarters, step 127",
       SweepSplitQuarters,
       127,
       {{1275, 0, B}, {1274, 0, Wh}, {0, 105, B}, {0, 106, Wh}, {4, 719, B}, {5, 719, Wh}, {1279, 614, B}, {1279, 613, Wh}}},
      {"band cascade, step 10", SweepBandCascade, 10, {{0, 9, Wh}, {0, 10, B}, {0, 16 + 8, Wh}, {0, 16 + 9, B}, {0, 16 * 10, B}}},
      {"band cascade up, step 2", SweepBandCascadeUp, 2, {{0, 718, Wh}, {0, 717, B}, {0, 703, Wh}, {0, 702, B}}},
      {"column cascade, step 3", SweepColumnCascade, 3, {{2, 0, Wh}, {3, 0, B}, {17, 0, Wh}, {18, 0, B}, {32, 0, Wh}, {33, 0, B}}},
      {"column cascade left, step 1", SweepColumnCascadeLeft, 1, {{1279, 0, Wh}, {1278, 0, B}, {1263, 0, B}}},
      {"checker cells, step 40",
       SweepCheckerCells,
       40,
       {{0, 0, Wh}, {0, 35, Wh}, {64, 3, Wh}, {64, 4, B}, {64, 36, Wh}}},
      {"checker cells, step 10", SweepCheckerCells, 10, {{0, 25, B}, {0, 26, Wh}, {64, 0, B}, {64, 35, B}}},
      {"from the sides, step 7", SweepFromSides, 7, {{6, 9, Wh}, {7, 9, B}, {1272, 9, B}, {1273, 9, Wh}}},
      {"soft sweep down, step 100",
       SweepAlphaTrailVertical,
       100,
       {{0, 99, Wh}, {0, 100, Wh}, {0, 101, Grey(Fade(255, 0, 20))}, {0, 111, Grey(Fade(255, 0, 220))}, {0, 112, B}}},
      {"soft sweep up, step 100",
       SweepAlphaTrailVerticalReverse,
       100,
       {{0, 620, Wh}, {0, 619, Wh}, {0, 618, Grey(Fade(255, 0, 20))}, {0, 607, B}}},
      {"soft sweep right, step 1280", SweepAlphaTrailHorizontal, 1280, {{1279, 0, Wh}}},
      {"soft sweep left, step 10",
       SweepAlphaTrailHorizontalReverse,
       10,
       {{1270, 0, Wh}, {1268, 5, Grey(Fade(255, 0, 20))}, {1258, 0, Grey(Fade(255, 0, 220))}, {1257, 0, B}}},
  };
  for (const SweepCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The grey is neither of the two pictures, so a pixel that a sweep forgets to write can't pass
    // for old or new and can't keep the result of the case before.
    FillSurfaceSlot(FrameSlot, 0x404040);
    ASSERT_EQ(c.sweep(FrameSlot, kNew, kOld, c.step), 1);
    for (const Probe& p : c.probes) EXPECT_EQ(At(FrameSlot, p.x, p.y), p.want) << p.x << "," << p.y;
  }
}

TEST_F(TransitionSteps, SweepsDrawNothingWithoutTheirSlots) {
  ReleaseSurfaceSlot(kOld);
  FillSurfaceSlot(FrameSlot, 0x404040);
  // Types 1 to 20 are called through the table with one source missing. Each has to return 0
  // before it draws, which the untouched grey confirms.
  for (int32_t type = 1; type <= 20; ++type) EXPECT_EQ(TransitionTable[type](FrameSlot, kNew, kOld, 5), 0) << type;
  EXPECT_EQ(At(FrameSlot, 0, 0), 0x404040u);
}

TEST_F(TransitionSteps, MosaicBlocksTakeTheirTopLeftColour) {
  FillMarkers(kNew);
  FillSurfaceSlot(FrameTextureSlot, 0);
  // Pixel (50, 3) lies in the block from column 48 and row 0. The last block is narrower, since
  // 1280 / 48 leaves 32 columns, but it still takes its colour from its own corner: 1279 / 48 = 26
  // gives 1248 and 719 / 48 = 14 gives 672.
  ASSERT_EQ(SweepMosaic(FrameSlot, kNew, kOld, 8), 1);  // block 48
  EXPECT_EQ(At(FrameSlot, 50, 3), Marker(48, 0));
  EXPECT_EQ(At(FrameSlot, 95, 95), Marker(48, 48));
  EXPECT_EQ(At(FrameSlot, 1279, 719), Marker(1248, 672));
  // The blocks are smaller again at step 10, and 36 doesn't divide 1280 either. Pixel (71, 40) is
  // in the second block both ways, hence the corner (36, 36).
  ASSERT_EQ(SweepMosaic(FrameSlot, kNew, kOld, 10), 1);  // block 36
  EXPECT_EQ(At(FrameSlot, 71, 40), Marker(36, 36));
  // The ends of the range have no blocks: step 0 gives the old picture and step 18 the new one
  // pixel for pixel.
  ASSERT_EQ(SweepMosaic(FrameSlot, kNew, kOld, 0), 1);
  EXPECT_EQ(At(FrameSlot, 71, 40), kBlack);
  ASSERT_EQ(SweepMosaic(FrameSlot, kNew, kOld, 18), 1);
  EXPECT_EQ(At(FrameSlot, 71, 40), Marker(71, 40));
}

TEST_F(TransitionSteps, ZoomBlendSamplesTheNearestPixel) {
  FillMarkers(kNew);
  // Margins 16 x 20 and 720 x 16 / 64: the centre 640x360 stretched twice.
  ASSERT_EQ(ApplyZoomBlendEffect(kNew, kOld, 16), 1);
  // Halving drops the fraction: (101, 33) reads source (370, 196), whose marker is 74, 65, 54.
  // Alpha 128 over black halves each channel to 37, 32, 27. The two corners show that the stretch
  // reaches the whole frame without reading outside the centre part.
  for (auto [x, y] : {std::pair{0, 0}, {101, 33}, {1279, 719}}) {
    const uint32_t m = Marker(320 + x / 2, 180 + y / 2);
    const uint32_t want = Fade(0, m >> 16, 128) << 16 | Fade(0, (m >> 8) & 255, 128) << 8 | Fade(0, m & 255, 128);
    EXPECT_EQ(At(FrameSlot, x, y), want) << x << "," << y;
  }
  ASSERT_EQ(ApplyZoomBlendEffect(kNew, kOld, 0), 1);  // nothing to stretch: the old picture
  EXPECT_EQ(At(FrameSlot, 7, 7), kBlack);
}

TEST_F(TransitionSteps, HardRuleByTheMaskBytes) {
  MakeMask(&gScriptRuleMask.mask, kW, kH, 0);
  // Only the first row gets a ramp, with each column's byte equal to its number modulo 256. The
  // first 256 pixels of the frame therefore show the decision for each possible mask byte.
  for (int32_t x = 0; x < kW; ++x) gScriptRuleMask.mask.data[x] = static_cast<uint8_t>(x);
  // Direction 0 shows the new picture where the byte is below the threshold, direction 1 where it
  // is above. A byte equal to the threshold stays old in both, so the directions are not exact
  // opposites.
  ASSERT_EQ(ApplyRuleThreshold(RuleMask(0), kNew, kOld, 100, 0), 1);
  EXPECT_EQ(At(FrameSlot, 99, 0), kWhite);
  EXPECT_EQ(At(FrameSlot, 100, 0), kBlack);
  ASSERT_EQ(ApplyRuleThreshold(RuleMask(0), kNew, kOld, 100, 1), 1);
  EXPECT_EQ(At(FrameSlot, 100, 0), kBlack);
  EXPECT_EQ(At(FrameSlot, 101, 0), kWhite);
  EXPECT_EQ(ApplyRuleThreshold(nullptr, kNew, kOld, 100, 0), 0);

  // Every mask byte against thresholds at and beyond the bytes' ends.
  for (int32_t direction : {0, 1}) {
    // The thresholds go past the byte range on purpose. Cut to a byte, 300 would become 44 and 256
    // would become 0, while direction 0 has to show the new picture for all bytes at both; -1 has
    // to do the same for direction 1.
    for (int32_t t : {-1, 0, 1, 128, 254, 255, 256, 300}) {
      SCOPED_TRACE(testing::Message() << "direction " << direction << ", threshold " << t);
      ASSERT_EQ(ApplyRuleThreshold(RuleMask(0), kNew, kOld, t, direction), 1);
      // Mistakes are counted instead of reported singly, so a broken threshold gives one failure
      // and not up to 256.
      int32_t wrong = 0;
      for (int32_t m = 0; m < 256; ++m) {
        const bool isNew = direction == 0 ? m < t : m > t;
        if (At(FrameSlot, m, 0) != (isNew ? kWhite : kBlack)) ++wrong;
      }
      EXPECT_EQ(wrong, 0);
    }
  }
}

TEST_F(TransitionSteps, LineJitterShiftsRowsByTheGenerator) {
  // A black column in the new picture marks each row's shift.
  for (int32_t y = 0; y < kH; ++y) render_test::SetPixel(kNew, 640, y, 0);
  platform::SeedRandom(7);
  ASSERT_EQ(ApplyLineJitterEffect(128, FrameSlot, kNew, kOld), 1);
  // Seeding again replays the numbers the effect used. This holds as long as the effect draws one
  // number per row, from the top down, and none before the first row; another call to the
  // generator would shift the sequence.
  platform::SeedRandom(7);
  for (int32_t y = 0; y < 3; ++y) {
    // The remainder 0 to 127 minus 64 gives a shift of -64 to 63 columns. The black column moves
    // with its row, and the white pixel beside it, blended at 128 over black, becomes 127.
    const int32_t shift = platform::Random() % 128 - 64;
    EXPECT_EQ(At(FrameSlot, 640 + shift, y), kBlack) << y;
    EXPECT_EQ(At(FrameSlot, 640 + shift + 1, y), Grey(Fade(0, 255, 128))) << y;
  }
  // At alpha 255 no row moves.
  ASSERT_EQ(ApplyLineJitterEffect(255, FrameSlot, kNew, kOld), 1);
  EXPECT_EQ(At(FrameSlot, 640, 9), kBlack);
  // The blend divides by 256, so alpha 255 gives 65025 >> 8 = 254 and not full white.
  EXPECT_EQ(At(FrameSlot, 641, 9), Grey(Fade(0, 255, 255)));
  FillSurfaceSlot(FrameSlot, 0x404040);
  // Alpha 0 is refused with 0 and the frame stays as it was, so a caller can't count on this call
  // to show the old picture.
  EXPECT_EQ(ApplyLineJitterEffect(0, FrameSlot, kNew, kOld), 0);
  EXPECT_EQ(At(FrameSlot, 0, 0), 0x404040u);
}

TEST_F(TransitionSteps, RotationInFixedPoint) {
  FillMarkers(kNew);
  ASSERT_EQ(CreateSurfaceSlot(TransitionWorkSlot, kW, kH), 1);
  // A full turn has to copy the picture exactly, so it also checks that the fixed-point factors
  // don't shift a pixel.
  ASSERT_EQ(RotateSurfaceDegrees(TransitionWorkSlot, kNew, 360, 0), 1);
  EXPECT_EQ(At(TransitionWorkSlot, 3, 700), Marker(3, 700));
  // The factors are cut to integers at a scale of 1024, so the cosine of 30 degrees becomes 886.
  // The test has to truncate in the same way, as a rounded factor could pick a neighbouring pixel.
  const int32_t c = static_cast<int32_t>(1024 * std::cos(30 * std::numbers::pi / 180));
  const int32_t n = static_cast<int32_t>(1024 * std::sin(30 * std::numbers::pi / 180));
  // Works backwards from a target pixel to the source pixel it reads, turning about (640, 360).
  // The right shift rounds down for negative values too: for (700, 300) the row term is about
  // -21.9 and becomes -22, giving source (721, 338).
  auto source = [&](int32_t x, int32_t y, int32_t* sx, int32_t* sy) {
    const int32_t dx = x - 640, dy = y - 360;
    *sx = 640 + ((c * dx - n * dy) >> 10);
    *sy = 360 + ((n * dx + c * dy) >> 10);
  };
  ASSERT_EQ(RotateSurfaceDegrees(TransitionWorkSlot, kNew, 30, 0), 1);
  int32_t sx, sy;
  source(700, 300, &sx, &sy);
  EXPECT_EQ(At(TransitionWorkSlot, 700, 300), Marker(sx, sy));
  EXPECT_EQ(At(TransitionWorkSlot, 0, 0), kBlack);  // uncovered corner
  // With the last argument 1, a source position outside the picture comes back in at the opposite
  // edge. The corner (0, 0) maps about 270 rows above the picture; it was black with 0 and now
  // reads the row 720 further down.
  ASSERT_EQ(RotateSurfaceDegrees(TransitionWorkSlot, kNew, 30, 1), 1);
  source(0, 0, &sx, &sy);
  EXPECT_EQ(At(TransitionWorkSlot, 0, 0), Marker(sx < 0 ? sx + kW : sx, sy < 0 ? sy + kH : sy));
}

TEST_F(TransitionSteps, ScrollsAndWave) {
  // The new picture enters from the right and covers as many columns as the first argument says:
  // 100 of them start at column 1180. Vertically it enters from below, so 20 rows start at row
  // 700, and 0 shows just the old picture.
  ASSERT_EQ(ScrollSurfaceHorizontally(100, kNew, kOld), 1);
  EXPECT_EQ(At(FrameSlot, 1179, 0), kBlack);
  EXPECT_EQ(At(FrameSlot, 1180, 0), kWhite);
  ASSERT_EQ(ScrollSurfaceVertically(0, kNew, kOld), 1);
  EXPECT_EQ(At(FrameSlot, 0, 719), kBlack);
  ASSERT_EQ(ScrollSurfaceVertically(20, kNew, kOld), 1);
  EXPECT_EQ(At(FrameSlot, 0, 699), kBlack);
  EXPECT_EQ(At(FrameSlot, 0, 700), kWhite);

  FillMarkers(kNew);
  ASSERT_EQ(ApplySineWaveEffect(FrameSlot, kNew, 0, 100, 7), 1);
  for (int32_t y : {0, 50, 500}) {
    // A row keeps the part of its source from a to b and stretches it over the full width. For row
    // 0, sin(28 pi / 720) * 100 gives h = 12, so columns 12 to 1279 are spread out and column 333
    // reads 12 + 333 * 1268 / 1280 = 341. A negative h would cut the right end instead.
    const int32_t h = static_cast<int32_t>(std::sin((7 + y) * 4.0 * std::numbers::pi / kH) * 100) % kW;
    const int32_t a = std::max(h, 0), b = std::min(kW + h, kW);
    for (int32_t x : {0, 333, 1279}) EXPECT_EQ(At(FrameSlot, x, y), Marker(a + x * (b - a) / kW, y)) << x << "," << y;
  }
  ASSERT_EQ(ApplySineWaveEffect(FrameSlot, kNew, 1, 300, 11), 1);
  for (int32_t x : {0, 900}) {
    const int32_t h = static_cast<int32_t>(std::sin((11 + x) * 4.0 * std::numbers::pi / kW) * 300) % kH;
    const int32_t a = std::max(h, 0), b = std::min(kH + h, kH);
    for (int32_t y : {0, 400, 719}) EXPECT_EQ(At(FrameSlot, x, y), Marker(x, a + y * (b - a) / kH)) << x << "," << y;
  }
}

TEST_F(TransitionSteps, WaveStretchesEveryLineByTheFormula) {
  FillMarkers(kNew);
  const struct {
    int32_t onColumns, amplitude, phase;
    // The last two rows repeat earlier settings with AVX2 switched off, so the vector and the
    // plain code are held to the same pixels. An amplitude of 0 has to reproduce the picture.
    bool avx2;
  } rows[] = {{0, 100, 7, true},    {0, 719, 300, true},  {1, 300, 11, true}, {1, 1279, 640, true},
              {1, 0, 0, true},      {0, 100, 7, false},   {1, 300, 11, false}};
  struct Avx2Back {
    // The switch is global, and a failing ASSERT leaves the test at once. The destructor turns
    // AVX2 back on in that case too, so later tests aren't affected.
    ~Avx2Back() { SetBlendAvx2Allowed(true); }
  } back;
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "columns " << row.onColumns << ", amplitude " << row.amplitude
                                    << (row.avx2 ? ", AVX2" : ", plain"));
    SetBlendAvx2Allowed(row.avx2);
    ASSERT_EQ(ApplySineWaveEffect(FrameSlot, kNew, row.onColumns, row.amplitude, row.phase), 1);
    const int32_t lines = row.onColumns ? kW : kH, length = row.onColumns ? kH : kW;
    for (int32_t i = 0; i < lines; ++i) {
      // On columns the amplitude 1279 exceeds the length 720, so the remainder matters: a peak of
      // 1279 becomes 559, and the 161 rows from 559 on fill the column. The remainder keeps its
      // sign, so a trough becomes -559 and cuts the other end.
      const int32_t h =
          static_cast<int32_t>(std::sin((row.phase + i) * 4.0 * std::numbers::pi / lines) * row.amplitude) % length;
      const int32_t a = std::max(h, 0), b = std::min(length + h, length);
      for (int32_t j = 0; j < length; ++j) {
        const int32_t from = a + j * (b - a) / length;
        const int32_t x = row.onColumns ? i : j, y = row.onColumns ? j : i;
        const uint32_t want = row.onColumns ? Marker(x, from) : Marker(from, y);
        // This ends the test at the first wrong pixel, since one setting compares 921600 of them.
        ASSERT_EQ(At(FrameSlot, x, y), want) << x << "," << y;
      }
    }
  }
}

}  // namespace

namespace {

// The whole-pixel copies at every depth: a pixel of the source lands whole
// where the step puts it.
class TransitionDepths : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override {
    render_test::SetUpDevice(GetParam(), kW, kH);
    for (int32_t slot : {FrameSlot, kOld, kNew, TransitionWorkSlot}) ASSERT_EQ(CreateSurfaceSlot(slot, kW, kH), 1);
    FillSurfaceSlot(kOld, 0x000000);
    // These are raw pixel words, not colours. The largest is 18300, so the same values fit at 16,
    // 24 and 32 bits and each depth can be held to the same positions.
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) render_test::SetPixel(kNew, x, y, static_cast<uint32_t>(x * 7 + y * 13) & 0xFFFF);
  }
  void TearDown() override { render_test::TearDownDevice(); }
  // Returns the word unmasked, unlike At, so source and target are compared in full at the depth
  // under test.
  static uint32_t P(int32_t slot, int32_t x, int32_t y) { return render_test::GetPixel(slot, x, y); }
};

TEST_P(TransitionDepths, PixelsMoveWhole) {
  // Angle 360, amplitude 0 and a mask of 10 under threshold 11 each reduce their effect to a plain
  // copy of the new picture, so whatever differs comes from the handling of the pixel size.
  ASSERT_EQ(RotateSurfaceDegrees(TransitionWorkSlot, kNew, 360, 1), 1);
  EXPECT_EQ(P(TransitionWorkSlot, 1279, 5), P(kNew, 1279, 5));
  ASSERT_EQ(ApplySineWaveEffect(FrameSlot, kNew, 0, 0, 3), 1);
  EXPECT_EQ(P(FrameSlot, 640, 700), P(kNew, 640, 700));
  std::vector<uint8_t> mask(static_cast<size_t>(kW) * kH, 10);
  ASSERT_EQ(ApplyRuleThreshold(mask.data(), kNew, kOld, 11, 0), 1);
  EXPECT_EQ(P(FrameSlot, 1279, 719), P(kNew, 1279, 719));
  ASSERT_EQ(SweepOrderedDissolve(FrameSlot, kNew, kOld, 3), 1);
  EXPECT_EQ(P(FrameSlot, 4, 0), P(kNew, 4, 0));
  EXPECT_EQ(P(FrameSlot, 5, 0), 0u);
  ASSERT_EQ(SweepZoomOut(FrameSlot, kNew, kOld, 16), 1);  // the centre 640x360 twice its size
  EXPECT_EQ(P(FrameSlot, 101, 33), P(kNew, 320 + 50, 180 + 16));
  ASSERT_EQ(SweepMosaic(FrameSlot, kNew, kOld, 1), 1);  // block 12
  // Column 13 and row 23 both fall in the second block of 12, so the pixel comes from (12, 12).
  EXPECT_EQ(P(FrameSlot, 13, 23), P(kNew, 12, 12));
  ASSERT_EQ(ScrollSurfaceHorizontally(1, kNew, kOld), 1);
  // After a scroll by 1, the last column of the frame holds the first column of the new picture,
  // which shows that it slides in by its left edge.
  EXPECT_EQ(P(FrameSlot, 1279, 9), P(kNew, 0, 9));
}

INSTANTIATE_TEST_SUITE_P(Depths, TransitionDepths, ::testing::Values(16, 24, 32));

}  // namespace
