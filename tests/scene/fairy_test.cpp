// The fairy effect: how many particles a flight makes and when, where they
// start on the path with their jitter, their drift and fade, the cell drawn
// through the dimmed mask (and mirrored), the refusals, FAIRY and FAIRY-OFF.
#include "scene/fairy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/surface_roles.h"
#include "core/variable_table.h"
#include "platform/random.h"
#include "render/surface_slots.h"
#include "scene_script_fixture.h"

namespace {

using render_test::GetPixel;

// Four points stored as x, y pairs: (100, 400), (300, 200), (700, 250) and (1000, 500).
constexpr int32_t kPath[8] = {100, 400, 300, 200, 700, 250, 1000, 500};

class FairyTest : public SceneScriptTest {
 protected:
  void SetUp() override {
    SceneScriptTest::SetUp();
    ASSERT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
    // The expected colours are blends over black, so the frame must start out cleared.
    FillSurfaceSlot(FrameSlot, 0);
  }
  // A picture of four 8x8 cells: red, green, blue, white; its mask of one
  // value (or none, or of another width).
  void WriteFairy(uint8_t maskValue, uint32_t maskWidth = 32, bool withMask = true) {
    constexpr uint32_t w = 32, h = 8;
    ImageWriterFrame f;
    f.width = w;
    f.height = h;
    // The planes lie one after another, 32 * 8 = 256 bytes each: blue from 0, green from 256, red
    // from 512. A pixel has the same index in each plane.
    f.planes.assign(static_cast<size_t>(w) * h * 3, 0);
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < w; ++x) {
        const uint32_t cell = x / 8;
        const size_t at = y * w + x;
        if (cell == 2 || cell == 3) f.planes[at] = 0xFF;              // blue
        if (cell == 1 || cell == 3) f.planes[w * h + at] = 0xFF;      // green
        if (cell == 0 || cell == 3) f.planes[2 * w * h + at] = 0xFF;  // red
      }
    }
    std::vector<ArchiveInputMember> members{{"fairy.vip", Container(ImageContainerKind::kColour24, {f})}};
    if (withMask) members.push_back({"fairy.msk", Mask(maskWidth, h, maskValue)});
    archive_testing::WriteArchive(dir_.File("effect.arc"), members);
  }
  // The blend of a full-value channel over black through mask value m
  // dimmed by alpha.
  static uint32_t Channel(int32_t m, int32_t alpha) {
    // The added 1 lets a full 255 act as 256, so it passes a channel unchanged, while 0 stays
    // fully transparent. For mask 200 at alpha 255: 51000 >> 8 is 199, a is 200, and the channel
    // comes out as 199.
    const int32_t dimmed = (alpha * m) >> 8;
    const int32_t a = dimmed > 0 ? dimmed + 1 : 0;
    return static_cast<uint32_t>((255 * a) >> 8);
  }
  static uint32_t At(int32_t x, int32_t y) { return GetPixel(FrameSlot, x, y) & 0xFFFFFF; }
};

// The nodes are spaced unevenly, at 0, 0.25, 0.7 and 1, so the values have to be matched to these
// positions and not to thirds.
TEST_F(FairyTest, TheLagrangePathPassesThroughItsFourNodes) {
  const double values[4] = {10.0, -40.0, 125.0, 7.0};
  const struct {
    double t, value;
  } rows[] = {{0.0, 10.0}, {0.25, -40.0}, {0.7, 125.0}, {1.0, 7.0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.t);
    EXPECT_NEAR(InterpolateLagrange4(values, row.t), row.value, 1e-9);
  }
  // Points on a straight line give the line between the nodes too.
  const double line[4] = {100.0, 200.0, 380.0, 500.0};
  // The four values lie on 100 + 400 * t, hence 300 at the middle.
  EXPECT_NEAR(InterpolateLagrange4(line, 0.5), 300.0, 1e-9);
}

TEST_F(FairyTest, ParticleCountsAndStartDelaysFollowDurationAndInterval) {
  WriteFairy(255);
  CreateFairyEffect();
  ASSERT_EQ(gFairyEffect.status, 0);
  // The count is the duration divided by the interval, rounded down, and an interval of 0 is taken
  // as 15: 1000 / 15 gives 66. An interval longer than the duration gives no particles, yet the
  // start still succeeds. The last row would give billions and is capped.
  const struct {
    uint32_t duration, interval;
    int32_t count;
    uint32_t step;
  } rows[] = {{1000, 100, 10, 100},
              {1000, 0, 66, 15},
              {50, 100, 0, 100},
              {0, 100, 0, 100},
              {0xFFFFFFFFu, 1, kFairyMaxParticles, 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.duration << "/" << row.interval);
    ASSERT_EQ(StartFairyEffect(0, row.duration, row.interval, kPath, 0), 1);
    const FairyEffect& f = gFairyEffect;
    EXPECT_EQ(f.active, 1);
    EXPECT_EQ(f.interval, row.step);
    EXPECT_EQ(f.count, row.count);
    ASSERT_EQ(f.particles.size(), static_cast<size_t>(row.count));
    // Only the first and the last particle are looked at: for a count of 10 the stride is 9, so i
    // is 0 and 9. The stride never falls below 1, which keeps the loop finite.
    for (int32_t i = 0; i < row.count; i += row.count - 1 > 0 ? row.count - 1 : 1) {
      const Tween& t = f.particles[i].tween;
      EXPECT_EQ(t.delay, static_cast<uint32_t>(i) * row.step);
      // Only the first particle has no delay, so it alone counts as started right away.
      EXPECT_EQ(t.started, i == 0 ? 1 : 0);
      EXPECT_EQ(t.total, kFairyLife);
      EXPECT_EQ(t.active, 1);
      EXPECT_EQ(t.loops, 0);
    }
  }
}

TEST_F(FairyTest, ParticlesStartOnThePathWithTheirJitter) {
  WriteFairy(255);
  CreateFairyEffect();
  // The draws are recorded and the generator is seeded again, so the start below sees the same
  // numbers. This ties the test to the order of use: two draws per particle, x before y, with no
  // other draw in between.
  platform::SeedRandom(11);
  std::vector<int32_t> draws;
  for (int i = 0; i < 20; ++i) draws.push_back(platform::Random());
  platform::SeedRandom(11);
  ASSERT_EQ(StartFairyEffect(0, 1000, 100, kPath, 0), 1);
  const double xs[4] = {100, 300, 700, 1000}, ys[4] = {400, 200, 250, 500};
  for (int32_t i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    // A particle's place on the path is its start delay over the flight's duration, so particle 3
    // sits at 0.3.
    const double t = i * 100 / 1000.0;
    const FairyParticle& p = gFairyEffect.particles[i];
    EXPECT_EQ(p.alive, 1);
    EXPECT_EQ(p.x, static_cast<int32_t>(InterpolateLagrange4(xs, t)) + draws[2 * i] % 50);
    // The x jitter only adds, 0 to 49, while the y jitter is centred, -25 to 24.
    EXPECT_EQ(p.y, static_cast<int32_t>(InterpolateLagrange4(ys, t)) + draws[2 * i + 1] % 50 - 25);
  }
  // The first one starts at the first point.
  EXPECT_GE(gFairyEffect.particles[0].x, 100);
  EXPECT_LT(gFairyEffect.particles[0].x, 150);
}

TEST_F(FairyTest, AParticleDriftsLeftAndDownAndFadesOverItsLife) {
  WriteFairy(255);
  CreateFairyEffect();
  // 200 / 100 gives two particles, and the second carries the delay of 100 ms needed here.
  ASSERT_EQ(StartFairyEffect(0, 200, 100, kPath, 0), 1);
  FairyParticle& second = gFairyEffect.particles[1];
  second.x = 300;
  second.y = 100;
  FairyPose pose{};
  // Not before its start delay of 100 ms.
  EXPECT_FALSE(GetFairyParticlePose(second, &pose));
  // The advances add up. The first 100 ms only use up the delay; after 1000 ms more, half the life
  // is gone: 50 left, 150 down, alpha 127. At three quarters it is 75 left, 225 down, alpha 63,
  // and at 2000 ms the particle has no pose.
  const struct {
    uint32_t advance;
    bool posed;
    int32_t x, y, alpha;
  } rows[] = {{100, true, 300, 100, 255}, {1000, true, 250, 250, 127}, {500, true, 225, 325, 63},
              {500, false, 0, 0, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.advance);
    AdvanceTween(&second.tween, row.advance);
    ASSERT_EQ(GetFairyParticlePose(second, &pose), row.posed);
    if (!row.posed) continue;
    EXPECT_EQ(pose.x, row.x);
    EXPECT_EQ(pose.y, row.y);
    EXPECT_EQ(pose.alpha, row.alpha);
  }
}

TEST_F(FairyTest, TheCellIsDrawnThroughTheDimmedMaskAndMirrored) {
  WriteFairy(200);
  CreateFairyEffect();
  ASSERT_EQ(StartFairyEffect(1, 100, 100, kPath, 1), 1);  // the green cell, one particle
  FairyParticle& p = gFairyEffect.particles[0];
  p.x = 300;
  p.y = 100;
  // A copy, because drawing dims the mask in place and must put the old values back.
  const std::vector<uint8_t> mask = gFairyEffect.mask;
  ASSERT_EQ(DrawFairyEffect(1000), 1);  // drawn at its start, then advanced half-way
  // The mirrored cell starts at 1280 - 300 = 980 and is 8 wide, so 980 and 987 are its outer
  // columns.
  for (int32_t x : {300, 307, 980, 987}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(At(x, 100), Channel(200, 255) << 8);
    EXPECT_EQ(At(x, 107), Channel(200, 255) << 8);
  }
  // The pixels just outside the cell stay black, so no neighbouring cell is drawn along with it.
  EXPECT_EQ(At(308, 100), 0u);
  EXPECT_EQ(At(299, 100), 0u);
  EXPECT_EQ(At(300, 108), 0u);
  EXPECT_EQ(gFairyEffect.mask, mask);  // the dimming is undone
  // Half-way through its life, at alpha 127; the composition's redraw does
  // not advance it.
  FillSurfaceSlot(FrameSlot, 0);
  ASSERT_EQ(DrawFairyEffect(0), 1);
  EXPECT_EQ(p.tween.value, 1000u);
  // The pose has moved from (300, 100) to (250, 250), and the mirrored cell to 1280 - 250 = 1030.
  EXPECT_EQ(At(250, 250), Channel(200, 127) << 8);
  EXPECT_EQ(At(1030, 250), Channel(200, 127) << 8);
  EXPECT_EQ(At(300, 100), 0u);
  EXPECT_EQ(gFairyEffect.mask, mask);
}

TEST_F(FairyTest, ACellPastThePictureOrAMissingFileIsRefused) {
  WriteFairy(255);
  CreateFairyEffect();
  // The picture holds cells 0 to 3. INT32_MAX times the cell width of 8 does not fit in 32 bits,
  // so a cell whose pixel offset would overflow is covered too.
  for (int32_t cell : {4, -1, 127, INT32_MAX}) {
    SCOPED_TRACE(cell);
    EXPECT_EQ(StartFairyEffect(cell, 1000, 100, kPath, 0), 0);
    EXPECT_EQ(gFairyEffect.active, 0);
    EXPECT_TRUE(gFairyEffect.particles.empty());
  }
  // The last cell is still accepted, and the refusals before it have not spoiled the loaded
  // picture.
  EXPECT_EQ(StartFairyEffect(3, 1000, 100, kPath, 0), 1);

  const struct {
    const char* name;
    bool archive, withMask;
    uint32_t maskWidth;
    int32_t status;
  } rows[] = {{"no archive", false, false, 32, -1},
              {"no mask", true, false, 32, -2},
              {"mask of another width", true, true, 40, -2}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The archive of the row before must go first, or the row without an archive would find it.
    std::remove(dir_.File("effect.arc").c_str());
    if (row.archive) WriteFairy(255, row.maskWidth, row.withMask);
    // Creating again replaces the earlier good state: the status turns negative, and both starting
    // and drawing then return 0.
    CreateFairyEffect();
    EXPECT_EQ(gFairyEffect.status, row.status);
    EXPECT_EQ(StartFairyEffect(0, 1000, 100, kPath, 0), 0);
    EXPECT_EQ(DrawFairyEffect(16), 0);
  }
}

TEST_F(FairyTest, FairyInstructionsStartAndClearTheFlight) {
  WriteFairy(255);
  CreateFairyEffect();
  std::string source;
  // FAIRY takes its path from eight consecutive variables, so they have to be set before the
  // instruction runs.
  for (int32_t i = 0; i < 8; ++i) {
    source += "VAR 1, " + std::to_string(kVarFairyPathFirst + i) + ", 0, " + std::to_string(kPath[i]) + "\n";
  }
  // The option value 5 turns mirroring on, and the interval of 0 falls back to 15, which gives the
  // 66 particles below.
  source += "VAR 1, " + std::to_string(kVarFairyOption) + ", 0, 5\nFAIRY 2, 1000, 0\nYIELD\nFAIRY-OFF\nYIELD\n";
  Start("s", source);
  Step();
  const FairyEffect& f = gFairyEffect;
  EXPECT_EQ(f.active, 1);
  EXPECT_EQ(f.cell, 2);
  EXPECT_EQ(f.count, 66);
  EXPECT_EQ(f.mirrored, 1);
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(f.points[i], kPath[i]) << i;
  Step();
  EXPECT_EQ(f.active, 0);
  EXPECT_EQ(f.count, 0);
  EXPECT_TRUE(f.particles.empty());
}

}  // namespace
