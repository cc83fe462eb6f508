// The fog: its strength swing and drift, the tiles covering the screen,
// the colour blended through the mask, FOG and FOG-OFF.
#include "scene/fog.h"

#include <gtest/gtest.h>

#include "core/surface_roles.h"
#include "render/surface_slots.h"
#include "scene_script_fixture.h"

namespace {

using render_test::GetPixel;

class FogTest : public SceneScriptTest {
 protected:
  // A mask of 800x600 in "chip.arc": column c holds (c * 7 + row) & 0xFF.
  static uint8_t MaskAt(int32_t c, int32_t r) { return static_cast<uint8_t>((c * 7 + r) & 0xFF); }
  // The mask value steps by 7 per column and by 1 per row, so a tile shifted by a pixel gives
  // different values.
  void WriteFogMask(uint32_t w, uint32_t h) {
    ImageWriterFrame f;
    f.width = w;
    f.height = h;
    f.planes.resize(static_cast<size_t>(w) * h);
    for (uint32_t r = 0; r < h; ++r) {
      for (uint32_t c = 0; c < w; ++c) f.planes[r * w + c] = MaskAt(c, r);
    }
    WriteImageArchive("chip.arc", {{"fog.msk", Container(ImageContainerKind::kIndexed8, {f})}});
  }
  void SetUp() override {
    SceneScriptTest::SetUp();
    ASSERT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
    FillSurfaceSlot(FrameSlot, 0);
  }
};

TEST_F(FogTest, StrengthSwingsBetweenItsTwoValues) {
  StartFogEffect(0, 200, 1000, 0, 0, 0, 0, 0, 0, 0);
  struct Row {
    // The times are advances and add up to one cycle of 1000 ms: the strength peaks at half of it
    // and is back at 0 at its end.
    uint32_t ms;
    int32_t alpha;
  } rows[] = {{0, 0}, {250, 100}, {250, 200}, {250, 100}, {250, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.ms);
    AdvanceFogEffect(row.ms);
    EXPECT_EQ(FogAlpha(), row.alpha);
  }
}

TEST_F(FogTest, ACycleOfZeroKeepsItsValueAtTheStart) {
  StartFogEffect(40, 200, 0, 0, 0, 0, 100, 0, 50, 0);
  // With zero cycles the time passed has no effect: the strength stays at its first value of 40,
  // and the travels of 100 and 50 give no offset.
  AdvanceFogEffect(300);
  EXPECT_EQ(gFogEffect.alphaTween.active, 0);
  EXPECT_EQ(FogAlpha(), 40);
  // Starting from -1 shows that the zeros were really written.
  int32_t ox = -1, oy = -1;
  FogOffsets(&ox, &oy);
  EXPECT_EQ(ox, 0);
  EXPECT_EQ(oy, 0);
}

TEST_F(FogTest, DriftKeepsEachAxisOnItsOwnCycleAndWrapsIntoTheSurface) {
  StartFogEffect(0, 0, 0, 0, 0, 0, -200, 1000, 100, 400);
  // A quarter of a cycle covers half the travel. For x, a tenth covers a fifth: -200 * 0.2 is -40,
  // and adding the surface width of 800 gives 760.
  AdvanceFogEffect(100);  // x: p 0.1 -> -40 -> 760; y: p 0.25 -> 50
  int32_t ox = 0, oy = 0;
  FogOffsets(&ox, &oy);
  EXPECT_EQ(ox, 760);
  EXPECT_EQ(oy, 50);
  StopFogEffect();
  EXPECT_EQ(gFogEffect.active, 0);
  EXPECT_EQ(gFogEffect.xTween.total, 0u);
}

TEST_F(FogTest, TilesCoverTheScreenWithTheColourThroughTheMask) {
  WriteFogMask(800, 600);
  CreateFogEffect();
  ASSERT_FALSE(gFogEffect.mask.empty());
  // Colour red 0x80, green 0x40, blue 0xFF, alpha 200 steady, the x drift
  // 100 a quarter into its pass.
  StartFogEffect(200, 200, 0, 0x80, 0x40, 0xFF, 200, 1000, 0, 0);
  AdvanceFogEffect(250);  // ox = 100
  DrawFogEffect(FrameSlot);
  // For the first probe the mask at column 100, row 0 is 700 & 0xFF = 188. Scaled by 200 / 256 it
  // is 146, so a is 147, and red 0x80 comes out as 128 * 147 >> 8 = 73.
  auto expected = [](int32_t c, int32_t r, int32_t channel) {
    const int32_t m = MaskAt(c, r) * 200 / 256;
    const int32_t a = m > 0 ? m + 1 : 0;
    return static_cast<uint32_t>((channel * a) >> 8);
  };
  // The mask column is (x + 100) mod 800 and the row is y mod 600. The probes at 699 and 700 and
  // at 599 and 600 sit on both sides of a tile seam.
  struct Probe {
    int32_t x, y, maskX, maskY;
  } probes[] = {{0, 0, 100, 0}, {699, 3, 799, 3}, {700, 3, 0, 3}, {1279, 719, 579, 119}, {1000, 599, 300, 599},
                {1000, 600, 300, 0}};
  for (const Probe& p : probes) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    const uint32_t px = GetPixel(FrameSlot, p.x, p.y);
    EXPECT_EQ((px >> 16) & 0xFF, expected(p.maskX, p.maskY, 0x80));
    EXPECT_EQ((px >> 8) & 0xFF, expected(p.maskX, p.maskY, 0x40));
    EXPECT_EQ(px & 0xFF, expected(p.maskX, p.maskY, 0xFF));
  }
}

TEST_F(FogTest, WithoutAFittingMaskNothingIsDrawn) {
  // A 320x200 mask is refused and left empty; the effect can still be started, but drawing leaves
  // the frame black.
  WriteFogMask(320, 200);
  CreateFogEffect();
  EXPECT_TRUE(gFogEffect.mask.empty());
  StartFogEffect(255, 255, 0, 255, 255, 255, 0, 0, 0, 0);
  DrawFogEffect(FrameSlot);
  EXPECT_EQ(GetPixel(FrameSlot, 10, 10) & 0xFFFFFF, 0u);
}

TEST_F(FogTest, FogInstructionsStartAndStopIt) {
  // The instruction names the colour first and the strengths after it, whereas StartFogEffect
  // takes the strengths and their cycle before the colour.
  Start("s", {"FOG 1, 2, 3, 10, 20, 1000, 30, 2000, 40, 3000", "YIELD", "FOG-OFF", "YIELD"});
  Step();
  // A reference to the live record, so the check after the second step sees the stop.
  const FogEffect& f = gFogEffect;
  EXPECT_EQ(f.active, 1);
  // c0, c1 and c2 fill the colour from its third byte down.
  EXPECT_EQ(f.color[2], 1);
  EXPECT_EQ(f.color[1], 2);
  EXPECT_EQ(f.color[0], 3);
  EXPECT_EQ(f.alphaFrom, 10);
  EXPECT_EQ(f.alphaTo, 20);
  EXPECT_EQ(f.alphaTween.total, 1000u);
  EXPECT_EQ(f.xTravel, 30);
  EXPECT_EQ(f.xTween.total, 2000u);
  EXPECT_EQ(f.yTravel, 40);
  EXPECT_EQ(f.yTween.total, 3000u);
  Step();
  EXPECT_EQ(f.active, 0);
}

}  // namespace
