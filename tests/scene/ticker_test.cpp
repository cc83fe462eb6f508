// The ticker: its window and strip sizes, the text entering from the right,
// repeating without a gap or leaving once, the fading edges and the
// rectangles it reports; TICKER and TICKER-OFF.
#include "scene/ticker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/surface_roles.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"
#include "scene_script_fixture.h"

namespace {

using render_test::GetPixel;
using render_test::SetPixel;

class TickerTest : public SceneScriptTest {
 protected:
  void SetUp() override {
    SceneScriptTest::SetUp();
    ASSERT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
    FillSurfaceSlot(FrameSlot, 0);
  }
  // Ten bytes at 16x16 pixels: a 164x20 strip, at (100, 200).
  void Set(int32_t once, int32_t width, const char* text = "ABCDEFGHIJ") {
    gTicker.x = 100;
    gTicker.y = 200;
    ASSERT_EQ(SetTickerText(text, 16, 16, 0, 0, 1, once, width), 1);
  }
  // Instead of the text, strip column c shows red c & 0xFF and green c >> 8
  // (or white) at full coverage.
  static void PaintStrip(bool white) {
    Ticker& t = gTicker;
    for (int32_t y = 0; y < t.textHeight; ++y) {
      for (int32_t c = 0; c < t.textWidth; ++c) SetPixel(TickerSlot, c, y, white ? 0xFFFFFF : ColumnColour(c));
    }
    std::fill(t.coverage.begin(), t.coverage.end(), 255);
    t.renderPending = 0;
  }
  static uint32_t ColumnColour(int32_t c) { return ((c & 0xFF) << 16) | ((c >> 8) << 8); }
  static uint32_t At(int32_t x) { return GetPixel(FrameSlot, x, 205) & 0xFFFFFF; }
  static void ScrollTo(int32_t s) {
    gTicker.scroll = 0;
    AdvanceTicker(s);  // speed 1
  }
};

TEST_F(TickerTest, WindowWidthsAndStripSize) {
  struct Row {
    int32_t requested, window;
  } rows[] = {{40, 65}, {64, 65}, {65, 65}, {300, 300}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.requested);
    Set(0, row.requested);
    EXPECT_EQ(gTicker.visibleWidth, row.window);
    EXPECT_EQ(gTicker.textWidth, 164);
    EXPECT_EQ(gTicker.textHeight, 20);
    EXPECT_EQ(gTicker.active, 1);
    EXPECT_EQ(gTicker.entering, 1);
  }
  ResetTicker();
  EXPECT_EQ(gTicker.visibleWidth, 1280);
}

TEST_F(TickerTest, OnceStopsWhenTheTextHasLeftTheWindow) {
  Set(1, 300);
  PaintStrip(false);
  ScrollTo(463);
  EXPECT_EQ(DrawTicker(nullptr, nullptr, nullptr), 0);  // no rectangle given
  EXPECT_EQ(gTicker.active, 1);
  AdvanceTicker(1);
  EXPECT_EQ(gTicker.scroll, 464);
  EXPECT_EQ(DrawTicker(nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(gTicker.active, 0);
}

TEST_F(TickerTest, WhileEnteringOnlyTheLastPixelsOfTheWindowShowTheHead) {
  Set(0, 300);
  PaintStrip(false);
  ScrollTo(100);
  DrawTicker(nullptr, nullptr, nullptr);
  EXPECT_EQ(gTicker.entering, 1);
  EXPECT_EQ(At(299), 0u);                  // left of the head: untouched
  EXPECT_EQ(At(300 + 50), ColumnColour(50));  // screen x = 100 + 300 - 100 shows column 0
  ScrollTo(300);
  DrawTicker(nullptr, nullptr, nullptr);
  EXPECT_EQ(gTicker.entering, 0);
}

TEST_F(TickerTest, WithoutOnceTheTextRepeatsRightBehindTheStripsEnd) {
  Set(0, 300);
  PaintStrip(false);
  ScrollTo(300 + 164 + 10);  // the first piece starts at strip column 10
  DrawTicker(nullptr, nullptr, nullptr);
  for (int32_t k : {32, 100, 153, 154, 155, 200, 267}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(At(100 + k), ColumnColour((10 + k) % 164));
  }
}

TEST_F(TickerTest, ScrollStaysWithinOnePeriodWhileRepeating) {
  Set(0, 300);
  gTicker.speed = 1000000;
  for (int i = 0; i < 5000; ++i) AdvanceTicker(8);
  EXPECT_GE(gTicker.scroll, 300);
  EXPECT_LT(gTicker.scroll, 300 + 164);
  EXPECT_EQ(gTicker.scroll, 300 + static_cast<int32_t>((5000LL * 8 * 1000000 - 300) % 164));
}

TEST_F(TickerTest, EdgesFadeFromAQuarterOfTheCoverage) {
  Set(0, 300);
  PaintStrip(true);
  ScrollTo(300 + 164 * 3);
  DrawTicker(nullptr, nullptr, nullptr);
  // A 32-pixel ramp: factor 64 + (191 / 32) i = 64 + 5i.
  auto expected = [](int32_t factor) {
    const int32_t m = 255 * factor / 256;
    return static_cast<uint32_t>((255 * (m + 1)) >> 8) * 0x010101u;
  };
  EXPECT_EQ(At(100), expected(64));        // leftmost column of the rising ramp
  EXPECT_EQ(At(101), expected(69));
  EXPECT_EQ(At(131), expected(64 + 5 * 31));
  EXPECT_EQ(At(132), 0xFFFFFFu);           // inside: unscaled
  EXPECT_EQ(At(367), 0xFFFFFFu);
  EXPECT_EQ(At(368), expected(64 + 5 * 31));  // the falling ramp
  EXPECT_EQ(At(399), expected(64));
  EXPECT_EQ(At(400), 0u);                  // right of the window
  // The coverage is restored after drawing.
  EXPECT_TRUE(std::all_of(gTicker.coverage.begin(), gTicker.coverage.end(), [](uint8_t b) { return b == 255; }));
}

TEST_F(TickerTest, ReportsTheRectanglesTheWindowTouches) {
  Set(0, 300);
  PaintStrip(false);
  ScrollTo(10);
  const Rect32 over{390, 210, 500, 300}, apart{0, 0, 100, 200}, region{0, 0, 1280, 545};
  EXPECT_EQ(DrawTicker(&over, &apart, &region), 1 | 4);
  EXPECT_EQ(DrawTicker(&apart, nullptr, &over), 4);
}

TEST_F(TickerTest, LongTextIsCutWithoutSplittingADoubleByteCharacter) {
  const std::string plain(300, 'a');
  Set(0, 300, plain.c_str());
  EXPECT_EQ(std::string(gTicker.text).size(), 255u);
  std::string pairs = std::string(253, 'a') + "\x82\xA0\x82\xA0";  // a pair would end at byte 256
  Set(0, 300, pairs.c_str());
  EXPECT_EQ(std::string(gTicker.text).size(), 253u + 2u);
  std::string late = std::string(254, 'a') + "\x82\xA0";
  Set(0, 300, late.c_str());
  EXPECT_EQ(std::string(gTicker.text).size(), 254u);
}

TEST_F(TickerTest, ZeroGlyphSizeIsRefused) {
  EXPECT_EQ(SetTickerText("abc", 0, 16, 0, 0, 1, 0, 300), 0);
  EXPECT_EQ(gTicker.active, 0);
  EXPECT_EQ(DrawTicker(nullptr, nullptr, nullptr), 0);
}

TEST_F(TickerTest, TickerInstructionsSetAndStopIt) {
  Start("s", {"TICKER 40, 600, 16, 18, 3, 2, 1, 500, \"news\"", "YIELD", "TICKER-OFF", "YIELD"});
  Step();
  EXPECT_EQ(gTicker.active, 1);
  EXPECT_EQ(gTicker.x, 40);
  EXPECT_EQ(gTicker.y, 600);
  EXPECT_EQ(gTicker.charWidth, 16);
  EXPECT_EQ(gTicker.charHeight, 18);
  EXPECT_EQ(gTicker.colorIndex, 3);
  EXPECT_EQ(gTicker.speed, 2);
  EXPECT_EQ(gTicker.once, 1);
  EXPECT_EQ(gTicker.visibleWidth, 500);
  EXPECT_STREQ(gTicker.text, "news");
  Step();
  EXPECT_EQ(gTicker.active, 0);
  EXPECT_FALSE(SlotSurface(TickerSlot));
}

}  // namespace
