/*
 * Checks text drawing into a memory target and into a surface slot, using fake glyphs with known
 * boxes so that single pixels can be predicted. A draw decodes the string, places one cell per
 * byte, writes colour into the pixels and glyph strength into a separate coverage buffer, and
 * returns the height reached. AntialiasedText is shared state that the renderer itself clears when
 * a font or outline call fails, so the fixture sets it again around each test. Later tests add the
 * glyph cache and locked surfaces to the same path.
 */
#include "text/glyph_renderer.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/settings_block.h"
#include "fake_glyph_source.h"
#include "platform/soft_surface.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"
#include "text/glyph_cache.h"

namespace {

using fake_glyphs::ScopedFakeGlyphs;
using fake_glyphs::State;

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// A target with guard bytes after its pixels and its coverage buffer.
struct Canvas {
  static constexpr int kGuard = 64;
  int width, height, bpp, pitch;
  std::vector<uint8_t> pixels, coverage;
  TextTarget target;

  // Rows are packed without padding, so the pitch is the width times the bytes per pixel. The 64
  // guard bytes of 0xEE follow directly after the last row, where a write past the bottom border
  // lands. The target points into this object's own pixel vector.
  Canvas(int w, int h, int bitsPerPixel = 32, uint8_t fill = 0x11)
      : width(w), height(h), bpp(bitsPerPixel), pitch(w * bitsPerPixel / 8),
        pixels(static_cast<size_t>(pitch * h + kGuard), fill), coverage(static_cast<size_t>(w * h + kGuard), 0) {
    for (int i = 0; i < kGuard; ++i) {
      pixels[static_cast<size_t>(pitch * h + i)] = 0xEE;
      coverage[static_cast<size_t>(w * h + i)] = 0xEE;
    }
    target = {pixels.data(), w, h, pitch, bitsPerPixel};
  }
  int Draw(int colour, int x, int y, const char* text, bool withCoverage = true, const uint8_t* colours = nullptr,
           int w = 12, int h = 24) {
    return DrawTextToTarget(&target, colour, x, y, w, h, "face", text, withCoverage ? coverage.data() : nullptr,
                            colours);
  }
  uint8_t Cov(int x, int y) const { return coverage[static_cast<size_t>(y * width + x)]; }
  Rgb Pixel(int x, int y) const {
    const uint8_t* p = &pixels[static_cast<size_t>(y * pitch + x * bpp / 8)];
    if (bpp == 16) {
      // 16-bit pixels are 5-6-5 with red on top. The channels come back unscaled, so red and blue
      // run to 31 and green to 63.
      int v = p[0] | (p[1] << 8);
      return {v >> 11, (v >> 5) & 63, v & 31};
    }
    return {p[2], p[1], p[0]};
  }
  bool GuardsIntact() const {
    for (int i = 0; i < kGuard; ++i)
      if (pixels[static_cast<size_t>(pitch * height + i)] != 0xEE || coverage[static_cast<size_t>(width * height + i)] != 0xEE)
        return false;
    return true;
  }
};

class GlyphRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A test that provokes a font failure leaves this at 0, which would send the following tests
    // down the plain path.
    AntialiasedText = 1;
    gSettingsBlock.fontEdge = 0;
  }
  void TearDown() override {
    AntialiasedText = 1;
    gSettingsBlock.fontEdge = 0;
  }
  ScopedFakeGlyphs fake;
};

constexpr Rgb kBackground{0x11, 0x11, 0x11};

TEST_F(GlyphRendererTest, CoverageHoldsLevelsTimesFourInsideTheBox) {
  Canvas c(40, 30);
  // The box follows from the fake glyph: x is 5 + 1 = 6, and y is 3 + 24 - 6 - 16 = 5 with a
  // descent of 6. Levels run from 0 to 64, so 32 gives 128, and 64 gives 256, which is capped at
  // 255.
  EXPECT_EQ(c.Draw(2, 5, 3, "A"), 24);
  // Box 3x2 at (6, 5): x + originX, y + h - descent - originY.
  const uint8_t expected[2][3] = {{0, 128, 255}, {64, 255, 32}};
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool inBox = x >= 6 && x < 9 && y >= 5 && y < 7;
      EXPECT_EQ(c.Cov(x, y), inBox ? expected[y - 5][x - 6] : 0) << x << "," << y;
      // The whole box gets the text colour, even the pixel with level 0. The shape lives in the
      // coverage buffer alone.
      EXPECT_EQ(c.Pixel(x, y), (inBox ? Rgb{255, 255, 255} : kBackground)) << x << "," << y;
    }
}

TEST_F(GlyphRendererTest, SpacesOnlyAdvance) {
  Canvas c(40, 30);
  // The copy serves only as a snapshot: its target still points at the pixels of c, so drawing
  // through it would change c.
  Canvas before = c;
  // The two single-byte spaces take 12 pixels each and the double-byte space 0x8140 takes 24. None
  // of them asks the font for a glyph.
  EXPECT_EQ(c.Draw(2, 0, 0, " \x81\x40 "), 24);
  EXPECT_EQ(c.pixels, before.pixels);
  EXPECT_EQ(c.coverage, before.coverage);
  EXPECT_TRUE(State().codes.empty());
}

TEST_F(GlyphRendererTest, CellsAndDecoding) {
  // Cells start at x 0 for E, 12 for B, 24 for the double-byte character, 48 for the second B and
  // 60 for the lone lead byte. The literal is split because a hex escape would otherwise swallow
  // the B after it.
  Canvas c(80, 30);
  // Empty black box advances; a double-byte character takes two cells; a
  // lead byte at the very end is a single-byte character.
  c.Draw(2, 0, 0, "EB\x82\xa0" "B\x82");
  EXPECT_EQ(c.Cov(12, 0), 255);
  EXPECT_EQ(c.Cov(24, 0), 160);
  // Column 47 and row 23 are the last of the double cell: 24 + 2 * 12 - 1 and 24 - 1.
  EXPECT_EQ(c.Cov(47, 23), 160);
  EXPECT_EQ(c.Cov(48, 0), 255);
  EXPECT_EQ(c.Cov(60, 0), 255);
  EXPECT_EQ(State().codes, (std::vector<uint32_t>{'B', 0x82A0, 'B', 0x82}));
}

TEST_F(GlyphRendererTest, PerByteColours) {
  Canvas c(40, 30);
  const uint8_t colours[] = {2, 8};
  // The array has one entry per text byte and wins over the colour argument 0.
  c.Draw(0, 0, 0, "BB", true, colours);
  EXPECT_EQ(c.Pixel(0, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(c.Pixel(12, 0), (Rgb{0, 0, 0}));
}

TEST_F(GlyphRendererTest, GradientRunsOverTheGlyphBox) {
  Canvas c(20, 40);
  EXPECT_EQ(c.Draw(3, 0, 2, "T"), 28);  // the box reaches 4 rows below the cell
  // The colour runs in 14-bit fixed point. The step divides by the row count, not by one less, so
  // the end colour is never quite reached: green climbs 105 / 28 = 3.75 a row and stands at 150 +
  // 27 * 3.75 = 251 after cutting in the last row.
  const int rows = 28;
  const int stepR = static_cast<int>(50.0 / rows * 16384), stepG = static_cast<int>(105.0 / rows * 16384),
            stepB = static_cast<int>(55.0 / rows * 16384);
  for (int r = 0; r < rows; ++r) {
    Rgb want{(150 * 16384 + r * stepR) >> 14, (150 * 16384 + r * stepG) >> 14, (200 * 16384 + r * stepB) >> 14};
    EXPECT_EQ(c.Pixel(0, 2 + r), want) << r;
  }
  EXPECT_EQ(c.Pixel(0, 2), (Rgb{150, 150, 200}));
  EXPECT_EQ(c.Pixel(0, 29).g, 251);
}

TEST_F(GlyphRendererTest, EdgeRingIsOpaqueAndEdgeColoured) {
  gSettingsBlock.fontEdge = 1;
  Canvas c(40, 30);
  c.Draw(0, 5, 3, "A");
  // Every neighbour of a glyph pixel holds at least that pixel's value.
  const uint8_t levels[2][3] = {{0, 128, 255}, {64, 255, 32}};
  for (int gy = 0; gy < 2; ++gy)
    for (int gx = 0; gx < 3; ++gx)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) EXPECT_GE(c.Cov(6 + gx + dx, 5 + gy + dy), levels[gy][gx]);
  EXPECT_EQ(c.Pixel(5, 4), (Rgb{255, 255, 255}));  // the ring takes the edge colour
  EXPECT_EQ(c.Pixel(8, 5), (Rgb{78, 50, 28}));     // full coverage keeps the text colour
  // Coverage 128 blends with alpha 129 from the edge towards the text.
  EXPECT_EQ(c.Pixel(7, 5), (Rgb{(255 * 256 + (78 - 255) * 129) >> 8, (255 * 256 + (50 - 255) * 129) >> 8,
                                (255 * 256 + (28 - 255) * 129) >> 8}));
  // The box covers x 6 to 8, so the ring ends at column 9 and column 10 stays untouched.
  EXPECT_EQ(c.Pixel(10, 3), kBackground);
  // No edge for "_" and for the 9x18 size.
  Canvas u(40, 30);
  u.Draw(0, 5, 3, "_");
  EXPECT_EQ(u.Cov(6, 3 + 1), 0);
  Canvas small(40, 30);
  small.Draw(0, 5, 3, "B", true, nullptr, 9, 18);
  EXPECT_EQ(small.Cov(5, 3), 255);
  // The fake B is one pixel at the top left of its cell. With an edge, its right neighbour would
  // be covered as well.
  EXPECT_EQ(small.Cov(6, 3), 0);
}

TEST_F(GlyphRendererTest, GlyphsAreClippedAtEveryBorder) {
  gSettingsBlock.fontEdge = 1;
  Canvas c(10, 10);
  c.Draw(3, -1, -5, "T");
  c.Draw(3, 8, 5, "T\x82\xa0");
  // The boxes start at row 8 + 2 = 10, just below the canvas, so only the ring at row 9 can show.
  // The cells also run from far left of the canvas to far right of it.
  c.Draw(3, -30, 8, "AAAAAA");
  EXPECT_TRUE(c.GuardsIntact());
  EXPECT_EQ(c.Cov(0, 0), 255);
  EXPECT_EQ(c.Cov(9, 9), 255);
}

TEST_F(GlyphRendererTest, CopyGlyphToAlphaDecodesTheOffset) {
  std::vector<uint8_t> target(6 * 4 + 8, 0);
  // Bitmap rows are padded to four bytes, so the second row starts at index 4. The offset passed
  // below is row times width plus column: 11 means row 1, column 5.
  const uint8_t bitmap[] = {64, 10, 0, 0, 0, 70, 0, 0};  // 2x2
  CopyGlyphToAlpha(2, 2, target.data(), bitmap, 1 * 6 + 5, 6, 4);
  EXPECT_EQ(target[11], 255);
  EXPECT_EQ(target[12], 0);  // column 6 would wrap into the next row
  EXPECT_EQ(target[17], 0);  // level 0 leaves the byte
  CopyGlyphToAlpha(2, 2, target.data(), bitmap, 3 * 6, 6, 4);
  EXPECT_EQ(target[18], 255);
  EXPECT_EQ(target[19], 40);
  for (size_t i = 24; i < target.size(); ++i) EXPECT_EQ(target[i], 0);  // row 4 is outside
  // A null target must return without writing.
  CopyGlyphToAlpha(2, 2, nullptr, bitmap, 0, 6, 4);
}

TEST_F(GlyphRendererTest, PlainModeWhenAntialiasingIsOff) {
  AntialiasedText = 0;
  gSettingsBlock.fontEdge = 1;
  Canvas c(20, 30);
  c.Draw(5, 2, 2, "B");
  for (uint8_t v : std::vector<uint8_t>(c.coverage.begin(), c.coverage.begin() + 600)) ASSERT_EQ(v, 0);
  EXPECT_EQ(c.Pixel(2, 2), (Rgb{255, 135, 163}));
  // Plain mode puts the edge on the four direct neighbours only; the diagonal pixel stays
  // background. It goes straight into the pixels, which is why the coverage stays 0.
  for (auto [x, y] : {std::pair{1, 2}, {3, 2}, {2, 1}, {2, 3}}) EXPECT_EQ(c.Pixel(x, y), (Rgb{255, 167, 0}));
  EXPECT_EQ(c.Pixel(3, 3), kBackground);
  // Without a coverage buffer there is no edge.
  Canvas d(20, 30);
  AntialiasedText = 1;
  EXPECT_EQ(d.Draw(5, 2, 2, "B", false), 24);
  EXPECT_EQ(d.Pixel(2, 2), (Rgb{255, 135, 163}));
  EXPECT_EQ(d.Pixel(3, 2), kBackground);
}

TEST_F(GlyphRendererTest, FontFailures) {
  Canvas c(40, 30);
  // When the smoothed font cannot be had, the same call goes on in plain mode: the text appears,
  // the coverage stays empty and AntialiasedText keeps the result for later calls.
  State().failClearType = true;
  EXPECT_EQ(c.Draw(2, 0, 0, "B"), 24);
  EXPECT_EQ(AntialiasedText, 0);
  EXPECT_EQ(c.Cov(0, 0), 0);
  EXPECT_EQ(c.Pixel(0, 0), (Rgb{255, 255, 255}));
  State().failAll = true;
  // With no font at all nothing is drawn, and the height is 0.
  EXPECT_EQ(c.Draw(2, 0, 0, "B"), 0);
}

TEST_F(GlyphRendererTest, OutlineFailureSwitchesToPlainModeForTheRest) {
  Canvas c(40, 30);
  // The first B is finished before F fails and keeps its coverage and gradient. The last B is
  // drawn plain, in one flat colour, without redoing what came before.
  c.Draw(6, 0, 0, "BFB");
  EXPECT_EQ(AntialiasedText, 0);
  EXPECT_EQ(c.Cov(0, 0), 255);
  EXPECT_EQ(c.Pixel(0, 0), (Rgb{112, 255, 112}));
  EXPECT_EQ(c.Cov(24, 0), 0);
  EXPECT_EQ(c.Pixel(24, 0), (Rgb{64, 154, 255}));
  // A failing fill ends the call with the height reached.
  AntialiasedText = 1;
  Canvas d(40, 40);
  // T has already reached 28 rows when G fails, so 28 comes back and the B at x 24 is not drawn.
  EXPECT_EQ(d.Draw(2, 0, 0, "TGB"), 28);
  EXPECT_EQ(d.Cov(24, 0), 0);
}

TEST_F(GlyphRendererTest, OtherDepths) {
  Canvas c24(20, 30, 24);
  c24.Draw(3, 0, 0, "B");
  EXPECT_EQ(c24.Pixel(0, 0), (Rgb{150, 150, 200}));
  Canvas c16(20, 30, 16);
  c16.Draw(3, 0, 0, "B");
  EXPECT_EQ(c16.Pixel(0, 0), (Rgb{150 >> 3, 150 >> 2, 200 >> 3}));
}

TEST_F(GlyphRendererTest, MessageFaceGlyphsComeFromTheCache) {
  GlyphCacheNode head{nullptr, nullptr};
  GlyphCache = &head;
  AddGlyphCacheFont("face");
  Canvas c(80, 30);
  c.Draw(2, 0, 0, "AB");
  c.Draw(2, 0, 0, "AB");
  // The first call renders A and B, the second takes both from the cache.
  EXPECT_EQ(State().renders, 2);
  platform::TextMetrics tm = {};
  EXPECT_EQ(GetCachedTextMetrics("face", 12, 24, &tm), 1);
  EXPECT_EQ(tm.tmDescent, 6);
  // Other sizes are rendered on every call.
  c.Draw(2, 0, 0, "AB", true, nullptr, 10, 20);
  c.Draw(2, 0, 0, "AB", true, nullptr, 10, 20);
  EXPECT_EQ(State().renders, 6);
  // A cached glyph draws exactly as a fresh one.
  Canvas fresh(80, 30), cached(80, 30);
  FlushGlyphCacheBitmaps();
  EXPECT_EQ(GetCachedTextMetrics("face", 12, 24, &tm), 0);
  fresh.Draw(3, 0, 0, "AB\x82\xa0");
  cached.Draw(3, 0, 0, "AB\x82\xa0");
  EXPECT_EQ(fresh.pixels, cached.pixels);
  EXPECT_EQ(fresh.coverage, cached.coverage);
  // Three glyphs were rendered for the fresh canvas after the flush, 6 + 3 = 9, and none for the
  // cached one.
  EXPECT_EQ(State().renders, 9);
  FreeGlyphCache(&head);
  // The head is a local variable, so the global pointer must not outlive this test.
  GlyphCache = nullptr;
}

}  // namespace

namespace {

class DrawTextToSlotTest : public GlyphRendererTest {
 protected:
  void SetUp() override {
    GlyphRendererTest::SetUp();
    saved_ = gRendererState;
    gRendererState.Initialised = 1;
    gRendererState.BitsPerPixel = 32;
  }
  void TearDown() override {
    // The slot goes first, while the renderer state it was created under is still in place.
    ReleaseSurfaceSlot(kSlot);
    gRendererState = saved_;
    platform::SetAllSurfaceLocksFail(false);
    GlyphRendererTest::TearDown();
  }
  static constexpr int32_t kSlot = 3;
  RendererState saved_;
};

TEST_F(DrawTextToSlotTest, DrawsIntoTheSlotSurface) {
  ASSERT_EQ(CreateSurfaceSlot(kSlot, 40, 30), 1);
  std::vector<uint8_t> coverage(40 * 30, 0);
  EXPECT_EQ(DrawTextToSlot(kSlot, 2, 5, 3, 12, 24, "face", "A", coverage.data(), nullptr), 24);
  platform::SoftSurface* s = SlotSurface(kSlot);
  // Column 8 of row 5 is the top right pixel of the box, with full coverage. The surface is
  // addressed by its own pitch, the coverage buffer by the surface width of 40.
  const uint8_t* p = s->pixels + 5 * s->pitch + 8 * 4;
  EXPECT_EQ(p[0], 255);
  EXPECT_EQ(p[2], 255);
  EXPECT_EQ(coverage[5 * 40 + 8], 255);
  EXPECT_EQ(s->pixels[0], 0);
}

TEST_F(DrawTextToSlotTest, MissingOrUnlockableSlotsSkipEveryCharacter) {
  std::vector<uint8_t> coverage(40 * 30, 0);
  EXPECT_EQ(DrawTextToSlot(kSlot, 2, 0, 0, 12, 24, "face", "AB", coverage.data(), nullptr), 24);
  ASSERT_EQ(CreateSurfaceSlot(kSlot, 40, 30), 1);
  platform::SetAllSurfaceLocksFail(true);
  // The height is 24 just as for a real draw, so the result does not show that the characters were
  // skipped.
  EXPECT_EQ(DrawTextToSlot(kSlot, 2, 0, 0, 12, 24, "face", "AB", coverage.data(), nullptr), 24);
  for (uint8_t v : coverage) ASSERT_EQ(v, 0);
  EXPECT_EQ(State().renders, 0);
}

}  // namespace
