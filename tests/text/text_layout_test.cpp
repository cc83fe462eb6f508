/*
 * Checks how message text is split into lines and measured, by sending source text through markup
 * parsing, line wrapping and the line metrics and then reading the results. These steps share the
 * global message state, so Load rebuilds it before each text. Fake glyphs replace a real font, and
 * the expected numbers follow from them: at size 24 an 'a' is 12 wide and a double-byte character
 * 24, on lines of 624. Layout words are indexed by byte of the parsed text.
 */
#include "text/text_layout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fake_glyph_source.h"
#include "text/line_breaking.h"
#include "text/markup.h"
#include "text/message_state.h"
#include "text/novel_page_state.h"

namespace {

class TextLayoutTest : public ::testing::Test {
 protected:
  // Wrapping works on the text that parsing leaves in the buffer, and the metrics on the wrapped
  // layout, so the three calls keep this order.
  void Load(const std::string& source) {
    std::memset(&gMessageState, 0, sizeof gMessageState);
    for (auto& g : gMessageState.charGlossary) g = -1;
    gMessageState.sizePercent = 100;
    gNovelPageState = {};
    std::strncpy(gMessageState.text, source.c_str(), kMessageTextMaxLength);
    ParseMessageMarkup(gMessageState.text, 0, 0, 0);
    WrapMessageLines(gMessageState.text);
    ComputeMessageLineMetrics();
  }
  uint32_t Word(int i) const { return gMessageState.charLayout[i]; }
  int Run(int line, int* width = nullptr, int* height = nullptr) {
    int w = 0, h = 0;
    int n = MeasureLineRun(gMessageState.text, line, &w, &h, gMessageState.charLayout);
    if (width) *width = w;
    if (height) *height = h;
    return n;
  }
  fake_glyphs::ScopedFakeGlyphs fake;
};

TEST_F(TextLayoutTest, LongLineBreaksAtTheLineWidth) {
  Load(std::string(60, 'a'));
  int w = 0, h = 0;
  EXPECT_EQ(Run(0, &w, &h), 52);
  EXPECT_EQ(w, 624);
  EXPECT_EQ(h, 24);
  EXPECT_EQ(Run(1, &w, &h), 8);
  EXPECT_EQ(w, 96);
  EXPECT_EQ(Word(0), PackLayoutWord(24, 0, 0, 100));
  EXPECT_EQ(Word(52), PackLayoutWord(24, 0, 1, 100));
  EXPECT_EQ(ComputeLineWidth(1, 3), 36);
}

TEST_F(TextLayoutTest, DoubleByteCharacterThatOverflowsStartsTheNextLine) {
  Load(std::string(51, 'a') + "\x82\xa0" + "b");
  EXPECT_EQ(Run(0), 51);
  int w = 0;
  EXPECT_EQ(Run(1, &w), 3);
  EXPECT_EQ(w, 36);
  EXPECT_EQ(LayoutLine(Word(51)), 1u);
  EXPECT_EQ(LayoutLine(Word(52)), 1u);
}

TEST_F(TextLayoutTest, BreaksEndTheirLineAndEmptyLinesDoNotCount) {
  Load("ab\\n\\ncd%Nef");
  EXPECT_EQ(Word(2), PackLayoutWord(0, 0, 0, 0));
  EXPECT_EQ(Word(3), PackLayoutWord(0, 0, 0, 0));
  EXPECT_EQ(Word(4), PackLayoutWord(0, 0, 1, 0));  // the second break ends no line
  EXPECT_EQ(LayoutLine(Word(6)), 1u);
  EXPECT_EQ(LayoutLine(Word(10)), 2u);
  int w = 0;
  EXPECT_EQ(Run(0, &w), 4);  // the break bytes count, with no width
  EXPECT_EQ(w, 24);
}

TEST_F(TextLayoutTest, MixedSizesShareTheBaseline) {
  // The size codes are gone from the parsed text, so b is at byte 1.
  Load("a%050b%XEc");
  const uint32_t small = Word(1);
  EXPECT_EQ(LayoutSize(small), 50u);
  EXPECT_EQ(LayoutLineHeight(small), 24u);
  // 12 rows lower, less the difference of the descents (6 at 24, 3 at 12).
  EXPECT_EQ(LayoutOffset(small), 12u + 3u - 6u);
  EXPECT_EQ(LayoutOffset(Word(0)), 0u);
  int w = 0;
  EXPECT_EQ(Run(0, &w), 3);
  EXPECT_EQ(w, 12 + 6 + 12);
}

TEST_F(TextLayoutTest, ExactLineWidthStartsAnEmptyLine) {
  Load(std::string(52, 'a') + "b");
  EXPECT_EQ(Run(0), 52);
  EXPECT_EQ(LayoutLine(Word(52)), 1u);
  EXPECT_EQ(Run(1), 1);
}

TEST_F(TextLayoutTest, LineNumbersWrapAfterEight) {
  std::string text;
  for (int i = 0; i < 9; ++i) text += "x\\n";
  Load(text + "y");
  // Nine breaks of three bytes put y at byte 27. The layout word keeps the line modulo 8, so 9
  // reads as 1.
  EXPECT_EQ(LayoutLine(Word(27)), 1u);  // line 9
  // Each line's width is its own, line 8 and later included.
  Load(std::string("x\\n").append(7, 'x').append("\\n") + "x\\nx\\nx\\nx\\nx\\nx\\nyz\\na%050bc");
  EXPECT_EQ(ComputeLineWidth(0, 1), 12);
  EXPECT_EQ(ComputeLineWidth(1, 8), 84);
  EXPECT_EQ(ComputeLineWidth(8, 2), 24);
  EXPECT_EQ(ComputeLineWidth(9, 3), 24);
  EXPECT_EQ(ComputeLineWidth(10, 3), 0);
}

TEST_F(TextLayoutTest, FontMetricsFromTheFontWhenNotCached) {
  platform::TextMetrics tm = {};
  GetFontTextMetrics(12, 24, "face", &tm);
  EXPECT_EQ(tm.tmDescent, 6);
  fake_glyphs::State().failAll = true;
  // tm still holds the first call's result, so a height of 0 shows that a failing font clears the
  // struct.
  GetFontTextMetrics(12, 24, "face", &tm);
  EXPECT_EQ(tm.tmHeight, 0);
}

}  // namespace
