// Weather particles: spawning by the clock, moving by frames, the sway
// tables, the clip mask file and the cutting of particles by the clip
// bits and the sprites in front.
#include "scene/weather.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "core/engine_records.h"
#include "core/screen_mode_flags.h"
#include "core/surface_roles.h"
#include "core/variable_table.h"
#include "core/work_buffers.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "render/blend_kernels_avx2.h"
#include "render/surface_slots.h"
#include "render/transition_state.h"
#include "scene/layer_motion.h"
#include "scene/layer_records.h"
#include "tests/render/render_fixture.h"
#include "tests/resources/archive_fixture.h"
#include "tests/support/test_support.h"
#include "tools/lib/image_writer.h"

namespace {

int32_t ActiveCount(int32_t depth) {
  int32_t n = 0;
  for (const WeatherParticle& p : gWeatherState.particles[depth]) n += p.active;
  return n;
}

TEST(WeatherSway, TablesPeakAndReturnToZero) {
  const int32_t peaks[3] = {8, 6, 4};
  for (int32_t d = 0; d < kWeatherDepthCount; ++d) {
    SCOPED_TRACE(d);
    int32_t high = 0, low = 0, sum = 0;
    for (int32_t i = 0; i < kSwayTableLength; ++i) {
      const int32_t v = WeatherSway(d, i);
      high = std::max(high, v);
      low = std::min(low, v);
      sum += v;
    }
    EXPECT_EQ(high, peaks[d]);
    EXPECT_EQ(low, -peaks[d]);
    EXPECT_EQ(WeatherSway(d, 0), 0);
    EXPECT_EQ(WeatherSway(d, kSwayTableLength - 1), 0);
    EXPECT_EQ(WeatherSway(d, kSwayTableLength), 0);  // outside the table
  }
  // Depth 0 rises to 1 after its first ten zeros; depth 2 reaches its peak
  // at index 20 + 20 + 25 + 55.
  EXPECT_EQ(WeatherSway(0, 10), 1);
  EXPECT_EQ(WeatherSway(2, 120), 4);
  EXPECT_EQ(WeatherSway(2, 121), 3);
}

TEST(WeatherSpawn, OneParticlePerDepthAndIntervalThenTheyFall) {
  testing_support::ManualClock clock;
  platform::SeedRandom(7);
  StartWeather(1, 0, 0);
  ASSERT_EQ(gWeatherState.on, 1);
  gWeatherState.lastSpawn[0] = gWeatherState.lastSpawn[1] = gWeatherState.lastSpawn[2] = clock.Now();
  clock.Advance(100);  // past depth 2's 60 ms only
  EXPECT_EQ(DrawWeatherEffect(1), 1);
  EXPECT_EQ(ActiveCount(0), 0);
  EXPECT_EQ(ActiveCount(1), 0);
  EXPECT_EQ(ActiveCount(2), 1);
  const WeatherParticle first = gWeatherState.particles[2][0];
  // Spawned at y -7, then moved by (1 + variant) x 1 in the same call.
  EXPECT_EQ(first.y, -7 + 1 + first.variant);
  clock.Advance(61);  // 161 ms: depths 0 (150) and 1 (120) spawn, depth 2 again
  EXPECT_EQ(DrawWeatherEffect(3), 1);
  EXPECT_EQ(ActiveCount(0), 1);
  EXPECT_EQ(ActiveCount(1), 1);
  EXPECT_EQ(ActiveCount(2), 2);
  EXPECT_EQ(gWeatherState.particles[2][0].y, first.y + 3 * (1 + first.variant));
  EXPECT_EQ(gWeatherState.particles[2][0].x, first.x);
}

TEST(WeatherSpawn, RainLevelAboveOneBurstsAtTheFastIntervals) {
  const struct {
    int32_t level, wantLevel, burst;
  } rows[] = {{0, 0, 1}, {1, 1, 1}, {3, 1, 3}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.level);
    ResetEngineRecords();
    testing_support::ManualClock clock;
    StartWeather(2, row.level, 0);
    EXPECT_EQ(gWeatherState.level, row.wantLevel);
    EXPECT_EQ(gWeatherState.burst, row.burst);
    for (uint32_t& t : gWeatherState.lastSpawn) t = clock.Now();
    clock.Advance(9);  // past level 1's 8 ms at depth 0, short of level 0's 24
    DrawWeatherEffect(1);
    EXPECT_EQ(ActiveCount(0), row.wantLevel == 1 ? row.burst : 0);
  }
}

TEST(WeatherMove, SideDriftOfTypes4And5IsPerCallNotPerFrame) {
  const struct {
    int32_t type, frames, dx;
  } rows[] = {{4, 1, -2}, {4, 8, -2}, {5, 3, 2}, {3, 5, 0}, {4, 0, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.type << "/" << row.frames);
    ResetEngineRecords();
    testing_support::ManualClock clock;
    StartWeather(row.type, 0, 0);
    for (uint32_t& t : gWeatherState.lastSpawn) t = clock.Now();
    WeatherParticle& p = gWeatherState.particles[1][0];
    p = WeatherParticle{};
    p.active = 1;
    p.x = 600;
    p.y = 100;
    DrawWeatherEffect(row.frames);
    EXPECT_EQ(p.x, 600 + row.dx);
    EXPECT_EQ(p.y, 100 + 6 * row.frames);
  }
}

TEST(WeatherStart, TypeChangesClearOrKeepTheParticles) {
  const struct {
    int32_t running, next, scatter;
    bool kept;
  } rows[] = {{4, 3, 1, true}, {1, 1, 1, true}, {1, 2, 0, false}, {5, 14, 1, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.running << "->" << row.next);
    ResetEngineRecords();
    StartWeather(row.running, 0, 0);
    gWeatherState.particles[0][50].active = 1;
    gWeatherState.particles[0][50].x = 12345;
    StartWeather(row.next, 0, row.scatter);
    EXPECT_EQ(gWeatherState.particles[0][50].x == 12345, row.kept);
    EXPECT_EQ(gWeatherState.type, row.next);
  }
}

TEST(WeatherStart, ScatterCountsAndOutsideOperands) {
  StartWeather(1, 0, 1);
  EXPECT_EQ(ActiveCount(0), 17);
  EXPECT_EQ(ActiveCount(1), 11);
  EXPECT_EQ(ActiveCount(2), 8);
  StartWeather(14, 1, 1);
  EXPECT_EQ(ActiveCount(0), 1);
  EXPECT_EQ(ActiveCount(1), 5);
  EXPECT_EQ(ActiveCount(2), 7);
  for (int32_t type : {17, -1}) {
    StartWeather(type, 0, 1);
    EXPECT_EQ(gWeatherState.type, 14);
  }
  StartWeather(1, -3, 1);
  EXPECT_EQ(gWeatherState.type, 14);
  StartWeather(0, 0, 0);
  EXPECT_EQ(gWeatherState.on, 0);
  EXPECT_EQ(DrawWeatherEffect(1), 0);
}

// ---- Cutting particles: BlitParticle ----

class WeatherCut : public ::testing::Test {
 protected:
  void SetUp() override { render_test::SetUpDevice(32, 1280, 720); }
  void TearDown() override { render_test::TearDownDevice(); }

  // Sprite layer 1 at (100, 0)-(200, 720), fully opaque.
  void PlaceSprite() {
    ASSERT_EQ(CreateSurfaceSlot(LayerBaseSlot(1), 100, 720), 1);
    spriteMask_.assign(100 * 720, 255);
    gLayerMasks[1].mask = spriteMask_.data();
    layers[1].visible = 1;
    layers[1].src = {0, 0, 100, 720};
    layers[1].dst = {100, 0, 200, 720};
  }
  void TearDownSprite() { gLayerMasks[1].mask = nullptr; }
  // Sprite layer 1 half way through a fade-out move (opacity 128) at the
  // clock's time `now`, or shown whole.
  static void FadeSpriteHalfWay(bool fading, uint32_t now) {
    gScreenModeFlags.LayerMotionWait = fading ? 1 : 0;
    layers[1].moveActive = fading ? 1 : 0;
    layers[1].moveEndAction = -1;
    layers[1].moveFadeDuration = 1000;
    layers[1].moveDelay = 0;
    MoveTrackClock.startTime = now - 500;
  }

  std::vector<uint8_t> spriteMask_;
  std::vector<uint8_t> sheetMask_ = std::vector<uint8_t>(28 * 14, 200);
  std::vector<uint8_t> work_ = std::vector<uint8_t>(28 * 14, 7);
};

TEST_F(WeatherCut, WithoutClipBitsOnlyTheBackDepthsGoBehindSprites) {
  PlaceSprite();
  for (int32_t depth : {0, 1, 2}) {
    SCOPED_TRACE(depth);
    ParticleCell cell{150, 10, 14, 0, 14, 14};
    ASSERT_EQ(BlitParticle(&cell, nullptr, 1280, 720, 0, work_.data(), sheetMask_.data(), 28, depth, 0, 0, 0), 1);
    // (255 - 255) x v / 256 behind the sprite; the sheet's value in front.
    EXPECT_EQ(work_[14 + 3 * 28], depth == 0 ? 200 : 0);
  }
  TearDownSprite();
}

TEST_F(WeatherCut, ClipBitsHideEveryDepthAndTheCellIsCutAtTheEdges) {
  // A 1280-wide clip mask whose column 1276 is set.
  std::vector<uint8_t> bits(160 * 720, 0);
  for (int32_t y = 0; y < 720; ++y) bits[y * 160 + 1276 / 8] = 0x80 >> (1276 % 8);
  ParticleCell cell{1275, -4, 0, 0, 14, 14};
  ASSERT_EQ(BlitParticle(&cell, bits.data(), 1280, 720, 160, work_.data(), sheetMask_.data(), 28, 0, 0, 0, 0), 1);
  EXPECT_EQ(cell.x, 1275);
  EXPECT_EQ(cell.width, 5);  // cut at the right edge
  EXPECT_EQ(cell.y, 0);
  EXPECT_EQ(cell.cellY, 4);
  EXPECT_EQ(cell.height, 10);
  EXPECT_EQ(work_[4 * 28 + 0], 200);  // x 1275
  EXPECT_EQ(work_[4 * 28 + 1], 0);    // x 1276: clip bit
  EXPECT_EQ(work_[4 * 28 + 5], 7);    // past the cut: untouched
  EXPECT_EQ(work_[3 * 28 + 0], 7);    // above the cut: untouched

  ParticleCell gone{1280, 0, 0, 0, 14, 14};
  EXPECT_EQ(BlitParticle(&gone, bits.data(), 1280, 720, 160, work_.data(), sheetMask_.data(), 28, 0, 0, 0, 0), 0);
}

TEST_F(WeatherCut, ClipBitsAlsoPutTheFrontDepthBehindSprites) {
  PlaceSprite();
  std::vector<uint8_t> bits(160 * 720, 0);
  ParticleCell cell{150, 10, 0, 0, 14, 14};
  ASSERT_EQ(BlitParticle(&cell, bits.data(), 1280, 720, 160, work_.data(), sheetMask_.data(), 28, 0, 0, 0, 0), 1);
  EXPECT_EQ(work_[0], 0);
  TearDownSprite();
}

TEST_F(WeatherCut, SpriteMaskValuesCutByTheFormulaOnlyWhereTheMaskReaches) {
  // A 40x30 sprite of varied mask values (every seventh one 0), shown from
  // (5, 3) at (100, 20) in a place wider and taller than its mask.
  ASSERT_EQ(CreateSurfaceSlot(LayerBaseSlot(1), 40, 30), 1);
  spriteMask_.resize(40 * 30);
  for (size_t i = 0; i < spriteMask_.size(); ++i) spriteMask_[i] = i % 7 == 0 ? 0 : uint8_t(i * 37 + 11);
  gLayerMasks[1].mask = spriteMask_.data();
  layers[1].visible = 1;
  layers[1].src = {5, 3, 40, 30};
  layers[1].dst = {100, 20, 150, 60};
  for (size_t i = 0; i < sheetMask_.size(); ++i) sheetMask_[i] = uint8_t(i * 13 + 90);
  testing_support::ManualClock clock;
  // A fade-out move half way gives the sprite opacity 255 - 127 = 128.
  const struct {
    int32_t x, y;
    bool fading;
    int32_t opacity;
  } rows[] = {{90, 10, false, 256}, {120, 40, false, 256}, {90, 10, true, 128}, {120, 40, true, 128}};
  // With the AVX2 step of the cut (where the processor has it) and without.
  for (bool avx2 : {true, false}) {
    SetBlendAvx2Allowed(avx2);
    for (const auto& row : rows) {
      SCOPED_TRACE(testing::Message() << row.x << "," << row.y << (row.fading ? " fading" : "")
                                    << (avx2 ? "" : " without AVX2"));
      FadeSpriteHalfWay(row.fading, clock.Now());
      ParticleCell cell{row.x, row.y, 0, 0, 28, 14};
      ASSERT_EQ(BlitParticle(&cell, nullptr, 1280, 720, 0, work_.data(), sheetMask_.data(), 28, 1, 0, 0, 0), 1);
      for (int32_t j = 0; j < 14; ++j)
        for (int32_t i = 0; i < 28; ++i) {
          const int32_t x = row.x + i, y = row.y + j;
          const int32_t mx = x - 100 + 5, my = y - 20 + 3;
          int32_t want = sheetMask_[j * 28 + i];
          if (x >= 100 && y >= 20 && mx < 40 && my < 30 && spriteMask_[my * 40 + mx] != 0) {
            const int32_t m = spriteMask_[my * 40 + mx] * row.opacity / 256;
            want = (255 - m) * want / 256;
          }
          ASSERT_EQ(work_[j * 28 + i], want) << i << "," << j;
        }
    }
  }
  SetBlendAvx2Allowed(true);
  TearDownSprite();
}

TEST_F(WeatherCut, WideCellsAreCutByTheFormulaInEveryColumn) {
  // A 150-wide cell (the slanted rain's) under a 200x40 sprite of varied
  // values at (60, 20): whole vector steps and the ends of each row.
  ASSERT_EQ(CreateSurfaceSlot(LayerBaseSlot(1), 200, 40), 1);
  spriteMask_.resize(200 * 40);
  for (size_t i = 0; i < spriteMask_.size(); ++i) spriteMask_[i] = i % 11 == 0 ? 0 : uint8_t(i * 53 + 7);
  gLayerMasks[1].mask = spriteMask_.data();
  layers[1].visible = 1;
  layers[1].src = {0, 0, 200, 40};
  layers[1].dst = {60, 20, 260, 60};
  std::vector<uint8_t> sheet(151 * 6), work(151 * 6);
  for (size_t i = 0; i < sheet.size(); ++i) sheet[i] = uint8_t(i * 29 + 1);
  // Shown whole, and half way through a fade-out move (opacity 128).
  testing_support::ManualClock clock;
  for (bool avx2 : {true, false}) {
    for (bool fading : {false, true}) {
      SCOPED_TRACE(testing::Message() << (avx2 ? "with AVX2" : "without AVX2") << (fading ? ", fading" : ""));
      SetBlendAvx2Allowed(avx2);
      FadeSpriteHalfWay(fading, clock.Now());
      const int32_t opacity = fading ? 128 : 256;
      ParticleCell cell{47, 17, 1, 0, 150, 6};
      ASSERT_EQ(BlitParticle(&cell, nullptr, 1280, 720, 0, work.data(), sheet.data(), 151, 2, 0, 0, 0), 1);
      for (int32_t j = 0; j < 6; ++j)
        for (int32_t i = 0; i < 150; ++i) {
          const int32_t x = 47 + i, y = 17 + j, at = j * 151 + 1 + i;
          int32_t want = sheet[at];
          const int32_t m = x >= 60 && y >= 20 ? spriteMask_[(y - 20) * 200 + (x - 60)] : 0;
          if (m != 0) want = (255 - m * opacity / 256) * want / 256;
          ASSERT_EQ(work[at], want) << i << "," << j;
        }
    }
  }
  SetBlendAvx2Allowed(true);
  TearDownSprite();
}

// ---- Drawing: a snow particle added over the frame ----

class WeatherDraw : public WeatherCut {
 protected:
  void SetUp() override {
    WeatherCut::SetUp();
    // A snow sheet of 172x116 white pixels and a mask of 255.
    ASSERT_EQ(CreateSurfaceSlot(SnowParticleSlot, 172, 116), 1);
    FillSurfaceSlot(SnowParticleSlot, 0xFFFFFF);
    ASSERT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
    FillSurfaceSlot(FrameSlot, 0x000000);
    snowMask_.assign(172 * 116, 255);
    gStartupMasks.snow = {snowMask_.data(), snowMask_.data(), 172, 116};
    snowWork_.assign(kWeatherWorkBufferBytes[0], 0);
    gWorkBuffers.weather[0] = {snowWork_.data(), snowWork_.data(), 0, 0};
  }
  void TearDown() override {
    gStartupMasks.snow = {};
    gWorkBuffers.weather[0] = {};
    WeatherCut::TearDown();
  }
  // One type-1 particle at depth 2 with phase and variant 0, y 100.
  void OneFlake(int32_t x) {
    StartWeather(1, 0, 0);
    for (uint32_t& t : gWeatherState.lastSpawn) t = platform::TimeGetTime();
    WeatherParticle& p = gWeatherState.particles[2][0];
    p = WeatherParticle{};
    p.active = 1;
    p.x = x;
    p.y = 100;
  }
  std::vector<uint8_t> snowMask_, snowWork_;
};

TEST_F(WeatherDraw, FlakeIsAddedWhereItFallsAndTheControlVariableHidesIt) {
  testing_support::ManualClock clock;
  const struct {
    int32_t control;
    bool shown;
  } rows[] = {{0, true}, {1, true}, {2, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.control);
    FillSurfaceSlot(FrameSlot, 0x000000);
    OneFlake(640);
    SetVariable(kVarWeatherControl, static_cast<int16_t>(row.control));
    ASSERT_EQ(DrawWeatherEffect(0), 1);
    // y 100: sway index 100 of depth 2 is 3 (odd), so x 641 and cell (84, 0).
    EXPECT_EQ(render_test::GetPixel(FrameSlot, 641 + 3, 103) & 0xFFFFFF, row.shown ? 0xFFFFFFu : 0u);
    EXPECT_EQ(render_test::GetPixel(FrameSlot, 641 - 1, 103) & 0xFFFFFF, 0u);
    EXPECT_EQ(render_test::GetPixel(FrameSlot, 641 + 14, 103) & 0xFFFFFF, 0u);
  }
}

TEST_F(WeatherDraw, EveryDepthAddsItsCellThroughTheMaskAndOnlyTheBackDepthsGoBehindSprites) {
  // A snow mask of varied values (every fifth one 0) over a white sheet on a
  // black frame, and an opaque sprite at x 100..199 that the cells straddle.
  PlaceSprite();
  for (size_t i = 0; i < snowMask_.size(); ++i) snowMask_[i] = i % 5 == 0 ? 0 : uint8_t(i * 29 + 3);
  const std::vector<uint8_t> sheetBefore = snowMask_;
  testing_support::ManualClock clock;
  const struct {
    int32_t depth;
    bool fading;  // a transition runs with variable 987 at 1, at its end
  } rows[] = {{0, false}, {1, false}, {2, false}, {0, true}, {1, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "depth " << row.depth << (row.fading ? " fading" : ""));
    FillSurfaceSlot(FrameSlot, 0x000000);
    std::fill(snowWork_.begin(), snowWork_.end(), uint8_t{0x5A});
    StartWeather(1, 0, 0);
    for (uint32_t& t : gWeatherState.lastSpawn) t = platform::TimeGetTime();
    for (auto& depth : gWeatherState.particles)
      for (WeatherParticle& q : depth) q = WeatherParticle{};
    WeatherParticle& p = gWeatherState.particles[row.depth][0];
    p.active = 1;
    p.x = 190;
    p.y = 100;
    gScreenModeFlags.TransitionActive = row.fading ? 1 : 0;
    gTransitionState.type = -1;  // no steps: the transition counts as done
    SetVariable(kVarWeatherControl, static_cast<int16_t>(row.fading ? 1 : 0));
    ASSERT_EQ(DrawWeatherEffect(0), 1);
    const int32_t sway = WeatherSway(row.depth, 100);
    const int32_t cellX = (sway & 1) ? 56 + 14 * row.depth : 14 * row.depth;
    const int32_t left = 190 + sway / 2;
    for (int32_t y = 99; y <= 114; ++y)
      for (int32_t x = left - 1; x <= left + 14; ++x) {
        uint32_t want = 0;
        const bool inCell = x >= left && x < left + 14 && y >= 100 && y < 114;
        const bool behind = row.depth > 0 && x >= 100 && x < 200;
        if (inCell && !behind) {
          int32_t m = snowMask_[(y - 100) * 172 + cellX + (x - left)];
          if (row.fading) m = (255 * m) >> 8;
          const int32_t a = m > 0 ? m + 1 : 0;
          const uint32_t c = uint32_t((255 * a) >> 8);
          want = c | c << 8 | c << 16;
        }
        ASSERT_EQ(render_test::GetPixel(FrameSlot, x, y) & 0xFFFFFF, want) << x << "," << y;
      }
    // The fade dims the working mask, never the sheet's own.
    ASSERT_EQ(snowMask_, sheetBefore);
  }
  TearDownSprite();
}

TEST_F(WeatherDraw, OverlappingCellsOverFourthBytesAddInTheirOrderAndClearThemWhereTheyFall) {
  // Flakes of three depths over one another, through a mask whose first
  // eight rows are zeros (whole zero steps and zero ends of rows, learnt by
  // the first cell and passed over by the next), over a frame whose pixels
  // hold fourth bytes; each pixel takes every cell over it in turn.
  for (size_t i = 0; i < snowMask_.size(); ++i) snowMask_[i] = i / 172 < 8 || i % 5 == 0 ? 0 : uint8_t(i * 29 + 3);
  testing_support::ManualClock clock;
  const struct {
    int32_t depth, index, x, y;
  } flakes[] = {{2, 0, 600, 100}, {2, 1, 605, 103}, {1, 0, 598, 98}, {0, 0, 603, 101}};
  for (bool avx2 : {true, false}) {
    SCOPED_TRACE(avx2 ? "with AVX2" : "without AVX2");
    SetBlendAvx2Allowed(avx2);
    std::mt19937 rng(5);
    std::vector<uint32_t> want(40 * 40);
    for (int32_t y = 90; y < 130; ++y)
      for (int32_t x = 590; x < 630; ++x) {
        const uint32_t px = (rng() & 0x3F3F3F) | (rng() % 3 == 0 ? 0 : (rng() | 1) << 24);
        render_test::SetPixel(FrameSlot, x, y, px);
        want[(y - 90) * 40 + (x - 590)] = px;
      }
    StartWeather(1, 0, 0);
    for (uint32_t& t : gWeatherState.lastSpawn) t = platform::TimeGetTime();
    for (auto& depth : gWeatherState.particles)
      for (WeatherParticle& q : depth) q = WeatherParticle{};
    for (const auto& f : flakes) {
      WeatherParticle& p = gWeatherState.particles[f.depth][f.index];
      p.active = 1;
      p.x = f.x;
      p.y = f.y;
    }
    // The cells in drawing order: depth 2 first, each depth's particles in
    // turn; additive white through the mask.
    for (const auto& f : flakes) {
      const int32_t sway = WeatherSway(f.depth, f.y);
      const int32_t cellX = (sway & 1) ? 56 + 14 * f.depth : 14 * f.depth;
      const int32_t left = f.x + sway / 2;
      for (int32_t j = 0; j < 14; ++j)
        for (int32_t i = 0; i < 14; ++i) {
          const int32_t m = snowMask_[j * 172 + cellX + i];
          const int32_t a = m > 0 ? m + 1 : 0;
          uint32_t& px = want[(f.y + j - 90) * 40 + (left + i - 590)];
          uint32_t out = 0;
          for (int32_t shift : {0, 8, 16})
            out |= uint32_t(std::min<int32_t>(((px >> shift) & 0xFF) + ((255 * a) >> 8), 255)) << shift;
          px = out;
        }
    }
    ASSERT_EQ(DrawWeatherEffect(0), 1);
    for (int32_t y = 90; y < 130; ++y)
      for (int32_t x = 590; x < 630; ++x)
        ASSERT_EQ(render_test::GetPixel(FrameSlot, x, y), want[(y - 90) * 40 + (x - 590)]) << x << "," << y;
  }
  SetBlendAvx2Allowed(true);
}

TEST_F(WeatherDraw, ASheetWhoseMaskDiffersInSizeIsNotDrawn) {
  gStartupMasks.snow.width = 100;
  OneFlake(640);
  ASSERT_EQ(DrawWeatherEffect(0), 1);
  EXPECT_EQ(render_test::GetPixel(FrameSlot, 644, 103) & 0xFFFFFF, 0u);
}

// ---- The clip mask file ----

class WeatherClipFile : public ::testing::Test {
 protected:
  void Write(uint32_t width, uint32_t height, const std::vector<uint8_t>& body) {
    testing_support::WriteFile(dir_.File("clip.fil"), BuildLzssFile(width, height, body));
  }
  testing_support::TempDir dir_;
  archive_testing::ScopedCurrentDir cwd_{dir_.path()};
};

TEST_F(WeatherClipFile, LoadsRowsAndRefusesBrokenSizes) {
  std::vector<uint8_t> body(2 * 3, 0);
  body[0] = 0x80;  // (0, 0)
  body[5] = 0x01;  // (15, 2)
  Write(10, 3, body);
  ASSERT_EQ(LoadWeatherClipMask("clip", nullptr), 1);
  EXPECT_EQ(gWeatherState.clipWidth, 10);
  EXPECT_EQ(gWeatherState.clipHeight, 3);
  EXPECT_EQ(gWeatherState.clipStride, 2);
  EXPECT_STREQ(gWeatherState.clipName, "clip");
  ASSERT_NE(gWeatherClip.clipBits, nullptr);
  EXPECT_EQ(gWeatherClip.clipBits[0], 0x80);
  EXPECT_EQ(gWeatherClip.clipBits[5], 0x01);

  // The zoomed map of the left half of a 2x view: screen x 0..639 read
  // source column 0.
  BuildZoomedClipMap({0, 0, 2, 3});
  ASSERT_NE(gWeatherClip.zoomClipBits, nullptr);
  EXPECT_EQ(gWeatherClip.zoomClipBits[0], 0xFF);
  EXPECT_EQ(gWeatherClip.zoomClipBits[639 / 8], 0xFF);
  EXPECT_EQ(gWeatherClip.zoomClipBits[640 / 8], 0x00);
  EXPECT_EQ(gWeatherClip.zoomClipBits[240 * kZoomClipStride], 0x00);  // row 1 of the mask

  const struct {
    uint32_t width, height;
    const char* name;
  } refused[] = {{0, 3, "clip"}, {10, 0, "clip"}, {70000, 3, "clip"}, {10, 70000, "clip"},
                 {10, 3, "missing"}, {10, 3, "thirteen_char"}};
  for (const auto& row : refused) {
    SCOPED_TRACE(testing::Message() << row.width << "x" << row.height << " " << row.name);
    Write(row.width, row.height, body);
    EXPECT_EQ(LoadWeatherClipMask(row.name, nullptr), 0);
    EXPECT_EQ(gWeatherClip.clipBits, nullptr);
    EXPECT_EQ(gWeatherClip.zoomClipBits, nullptr);
    EXPECT_EQ(gWeatherState.clipWidth, 0);
  }
}

TEST_F(WeatherClipFile, ALongerBodyIsCutAtTheMasksSize) {
  Write(8, 2, std::vector<uint8_t>(4096, 0xFF));
  ASSERT_EQ(LoadWeatherClipMask("clip", nullptr), 1);
  EXPECT_EQ(gWeatherClip.clipBits[0], 0xFF);
  EXPECT_EQ(gWeatherClip.clipBits[1], 0xFF);
  FreeWeatherClipMask();
  EXPECT_EQ(gWeatherClip.clipBits, nullptr);
  EXPECT_EQ(gWeatherState.clipName[0], '\0');
}

}  // namespace

// ---- Drawing through the points of a sheet of thin streaks ----

// The slanted rain's sheet (452x518, not additive) with a mask of thin
// streaks of varied values, and the snow sheet's mask made as thin, over a
// frame of random pixels, some with a fourth byte. Each row draws the same
// particles twice, through the masks' points and through the working masks
// over whole cells, and every byte of the frame must agree.
class WeatherPoints : public WeatherDraw {
 protected:
  void SetUp() override {
    WeatherDraw::SetUp();
    ASSERT_EQ(CreateSurfaceSlot(Rain3ParticleSlot, 452, 518), 1);
    std::mt19937 rng(11);
    for (int32_t y = 0; y < 518; ++y)
      for (int32_t x = 0; x < 452; ++x) render_test::SetPixel(Rain3ParticleSlot, x, y, rng() & 0xFFFFFF);
    rainMask_.assign(452 * 518, 0);
    for (int32_t y = 0; y < 518; ++y)
      for (int32_t line = 0; line < 12; ++line) {
        const int32_t x = (37 * line + y / 4 + (line % 3 == 0 ? y % 2 : 0)) % 452;
        rainMask_[y * 452 + x] = uint8_t(1 + (y * 7 + line * 31) % 255);
        if (line % 4 == 1 && x + 1 < 452) rainMask_[y * 452 + x + 1] = 255;  // runs of two
      }
    gStartupMasks.rain3 = {rainMask_.data(), rainMask_.data(), 452, 518};
    rainWork_.assign(kWeatherWorkBufferBytes[2], 0);
    gWorkBuffers.weather[2] = {rainWork_.data(), rainWork_.data(), 452, 518};
    // Scattered values, and every seventh row six in a row in each cell.
    std::fill(snowMask_.begin(), snowMask_.end(), uint8_t{0});
    for (size_t i = 0; i < snowMask_.size(); i += 23) snowMask_[i] = uint8_t(i * 13 + 5) | 1;
    for (int32_t y = 0; y < 116; y += 7)
      for (int32_t x = 0; x < 172; ++x)
        if (x % 14 >= 2 && x % 14 < 8) snowMask_[y * 172 + x] = uint8_t(x * 19 + y) | 1;
    for (int32_t y = 0; y < 116; ++y)
      for (int32_t x = 0; x < 172; ++x) render_test::SetPixel(SnowParticleSlot, x, y, rng() & 0xFFFFFF);
    for (int32_t y = 0; y < 720; ++y)
      for (int32_t x = 0; x < 1280; ++x) {
        const uint32_t px = rng();
        frame_.push_back(px % 3 == 0 ? px : px & 0xFFFFFF);
      }
  }
  void TearDown() override {
    gStartupMasks.rain3 = {};
    gWorkBuffers.weather[2] = {};
    WeatherDraw::TearDown();
  }
  void PutFrame() {
    for (int32_t y = 0; y < 720; ++y)
      for (int32_t x = 0; x < 1280; ++x) render_test::SetPixel(FrameSlot, x, y, frame_[size_t(y) * 1280 + x]);
  }
  // Particles of every depth, some over the frame's edges.
  void PlaceParticles(int32_t type) {
    StartWeather(type, 0, 0);
    for (uint32_t& t : gWeatherState.lastSpawn) t = platform::TimeGetTime();
    const int32_t spots[][2] = {{-60, 100}, {1200, 300}, {600, -100}, {300, 600}, {640, 360}, {645, 362},
                                {90, 20},   {1270, 700}, {150, 250}, {800, 500}, {-140, 650}, {400, 120}};
    int32_t k = 0;
    for (int32_t d = 0; d < kWeatherDepthCount; ++d)
      for (int32_t i = 0; i < 4; ++i, ++k) {
        WeatherParticle& p = gWeatherState.particles[d][i];
        p = WeatherParticle{};
        p.active = 1;
        p.x = spots[k][0];
        p.y = spots[k][1];
        p.phase = 17 * k;
      }
  }
  std::vector<uint8_t> rainMask_, rainWork_;
  std::vector<uint32_t> frame_;
};

TEST_F(WeatherPoints, DrawTheSamePixelsAsTheWholeCells) {
  // A sprite of varied values (every ninth 0) and a fully opaque one in
  // front, a clip mask whose columns 500..531 are set, a background wider
  // than the screen and scrolled.
  PlaceSprite();
  for (size_t i = 0; i < spriteMask_.size(); ++i) spriteMask_[i] = i % 9 == 0 ? 0 : uint8_t(i * 41 + 3);
  ASSERT_EQ(CreateSurfaceSlot(LayerBaseSlot(2), 200, 300), 1);
  std::vector<uint8_t> opaque(200 * 300, 255);
  gLayerMasks[2].mask = opaque.data();
  layers[2].visible = 1;
  layers[2].src = {0, 0, 200, 300};
  layers[2].dst = {560, 200, 760, 500};
  std::vector<uint8_t> bits(200 * 900, 0);
  for (int32_t y = 0; y < 900; ++y) bits[y * 200 + 500 / 8] = 0xFF, bits[y * 200 + 508 / 8] = 0xFF;
  testing_support::ManualClock clock;
  const struct {
    const char* name;
    int32_t type;
    bool clipBits, scrolled, fadingSprite, transition;
  } rows[] = {
      {"slanted rain", 12, false, false, false, false},
      {"slanted rain, sprite fading", 12, false, false, true, false},
      {"slanted rain, clip bits, scrolled", 12, true, true, false, false},
      {"slanted rain, transition fade", 12, false, false, false, true},
      {"slanted rain to the left, scrolled", 13, false, true, false, false},
      {"snow, additive", 1, false, false, false, false},
      {"snow, clip bits, transition fade", 1, true, false, false, true},
  };
  // Four points at a time with AVX2 (where the processor has it), and one by one.
  for (bool avx2 : {true, false}) {
    for (const auto& row : rows) {
      SCOPED_TRACE(testing::Message() << row.name << (avx2 ? "" : ", without AVX2"));
      SetBlendAvx2Allowed(avx2);
      if (row.scrolled) {
        ASSERT_EQ(CreateSurfaceSlot(LayerBaseSlot(0), 1600, 900), 1);
        layers[0].src = {200, 100, 1480, 820};
      } else {
        ReleaseSurfaceSlot(LayerBaseSlot(0));
        layers[0].src = {0, 0, 1280, 720};
      }
      gWeatherClip.clipBits = row.clipBits ? bits.data() : nullptr;
      gWeatherState.clipWidth = row.clipBits ? 1600 : 0;
      gWeatherState.clipHeight = row.clipBits ? 900 : 0;
      gWeatherState.clipStride = row.clipBits ? 200 : 0;
      FadeSpriteHalfWay(row.fadingSprite, clock.Now());
      gScreenModeFlags.TransitionActive = row.transition ? 1 : 0;
      gTransitionState.type = -1;  // no steps: the transition counts as done
      SetVariable(kVarWeatherControl, static_cast<int16_t>(row.transition ? 1 : 0));
      std::vector<uint8_t> drawn[2], before;
      for (bool points : {true, false}) {
        SetWeatherPointsAllowed(points);
        PutFrame();
        before = render_test::SlotPixels(FrameSlot);
        std::fill(rainWork_.begin(), rainWork_.end(), uint8_t{0xA5});
        PlaceParticles(row.type);
        platform::SeedRandom(9);
        ASSERT_EQ(DrawWeatherEffect(0), 1);
        drawn[points ? 0 : 1] = render_test::SlotPixels(FrameSlot);
        // Through points the working mask is not written at all.
        if (points && row.type != 1) {
          EXPECT_EQ(std::count(rainWork_.begin(), rainWork_.end(), uint8_t{0xA5}), ptrdiff_t(rainWork_.size()));
        }
      }
      ASSERT_EQ(drawn[0].size(), drawn[1].size());
      const auto differ = std::mismatch(drawn[0].begin(), drawn[0].end(), drawn[1].begin());
      ASSERT_TRUE(differ.first == drawn[0].end())
          << "first difference at byte " << (differ.first - drawn[0].begin()) << " (pixel "
          << (differ.first - drawn[0].begin()) / 4 % 1280 << "," << (differ.first - drawn[0].begin()) / 4 / 1280 << ")";
      EXPECT_NE(drawn[0], before);  // the particles drew something
    }
  }
  SetBlendAvx2Allowed(true);
  gWeatherClip.clipBits = nullptr;
  gLayerMasks[2].mask = nullptr;
  TearDownSprite();
}
