#include "text/line_breaking.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "text/markup.h"
#include "text/message_state.h"
#include "text/novel_page_state.h"

namespace {

const char kOpen[] = "\x81\x75";    // 「
const char kPeriod[] = "\x81\x42";  // 。
const char kA[] = "\x82\xa0";       // あ

// Loads a message the way the text opcodes do (parser included).
void Load(const std::string& source) {
  std::memset(&gMessageState, 0, sizeof gMessageState);
  for (auto& g : gMessageState.charGlossary) g = -1;
  gMessageState.sizePercent = 100;
  gMessageState.motionTriggerPos = -1;
  gNovelPageState = {};
  std::strncpy(gMessageState.text, source.c_str(), kMessageTextMaxLength);
  ParseMessageMarkup(gMessageState.text, 0, 0, 0);
}

std::string Wrap(const std::string& source, int32_t* result = nullptr) {
  Load(source);
  int32_t r = WrapMessageLines(gMessageState.text);
  if (result) *result = r;
  return gMessageState.text;
}

TEST(LineBreaking, CharsPerLine) {
  const std::pair<int, int> cases[] = {{100, 52}, {50, 104}, {99, 54}, {150, 34}, {0, 1248}, {2, 1248}};
  for (auto [size, cols] : cases) EXPECT_EQ(ComputeCharsPerLine(size), cols) << size;
}

TEST(LineBreaking, PlainLongLinesGetNoBreak) {
  const std::string sixty(60, 'a');
  EXPECT_EQ(Wrap(sixty), sixty);
  const std::string cut = std::string(51, 'a') + kA + "b";
  EXPECT_EQ(Wrap(cut), cut);
  const std::string withBreak = std::string(10, 'a') + "\\n" + std::string(60, 'b');
  EXPECT_EQ(Wrap(withBreak), withBreak);
}

TEST(LineBreaking, OpeningBracketMovesToTheNextLine) {
  const std::string text = std::string(50, 'a') + kOpen + "bc";
  Load(text + "%CFFFF");
  gMessageState.charColour[50] = gMessageState.charColour[51] = 9;
  gMessageState.charColour[52] = 4;
  EXPECT_EQ(WrapMessageLines(gMessageState.text), 1);
  EXPECT_EQ(std::string(gMessageState.text), std::string(50, 'a') + "\\n" + kOpen + "bc");
  // The attributes follow their characters; the break gets the gap values.
  EXPECT_EQ(gMessageState.charColour[50], 0);
  EXPECT_EQ(gMessageState.charGlossary[50], -1);
  EXPECT_EQ(gMessageState.charLayout[51], 0u);
  EXPECT_EQ(gMessageState.charColour[52], 9);
  EXPECT_EQ(gMessageState.charColour[53], 9);
  EXPECT_EQ(gMessageState.charColour[54], 4);
  EXPECT_EQ(gMessageState.charLayout[52], 100u);
}

TEST(LineBreaking, ForbiddenLineStartTakesThePreviousCharacterAlong) {
  EXPECT_EQ(Wrap(std::string(51, 'a') + "b" + kPeriod + "c"), std::string(51, 'a') + "\\nb" + kPeriod + "c");
  EXPECT_EQ(Wrap(std::string(51, 'a') + "b)c"), std::string(51, 'a') + "\\nb)c");
  // A run of forbidden starts moves with the character before it.
  EXPECT_EQ(Wrap(std::string(48, 'a') + "b" + "\x81\x76" + "!!" + kPeriod),
            std::string(48, 'a') + "\\nb\x81\x76!!" + kPeriod);
}

TEST(LineBreaking, UnbreakableLineKeepsTheText) {
  std::string brackets;
  for (int i = 0; i < 26; ++i) brackets += kOpen;
  Load(brackets + "ab");
  gMessageState.charColour[52] = 7;
  int32_t r = WrapMessageLines(gMessageState.text);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(std::string(gMessageState.text), brackets + "ab");
  EXPECT_EQ(gMessageState.charColour[52], 7);
}

TEST(LineBreaking, RubyFollowsTheInsertedBreak) {
  Load(std::string(51, 'a') + "b" + kPeriod + "{c:d}");
  // Reload with the ruby group extracted first.
  std::memset(&gMessageState, 0, sizeof gMessageState);
  gMessageState.sizePercent = 100;
  std::string s = std::string(51, 'a') + "b" + kPeriod + "{c:d}";
  std::strcpy(gMessageState.text, s.c_str());
  ExtractRubyAnnotations(gMessageState.text, 0);
  ParseMessageMarkup(gMessageState.text, 0, 0, 0);
  ASSERT_EQ(gMessageState.rubyCount, 1);
  EXPECT_EQ(gMessageState.ruby[0].start, 54);
  WrapMessageLines(gMessageState.text);
  EXPECT_EQ(gMessageState.text[gMessageState.ruby[0].start], 'c');
}

TEST(LineBreaking, BreaksNeverPushTheTextPastTheBuffer) {
  std::string text = std::string(50, 'a') + kOpen + std::string(971, 'b');  // 1023 bytes
  EXPECT_EQ(Wrap(text), text);
}

TEST(LineBreaking, Helpers) {
  EXPECT_EQ(IsLineStartForbidden(")"), 1);
  EXPECT_EQ(IsLineStartForbidden("\xa1"), 1);
  EXPECT_EQ(IsLineStartForbidden(kPeriod), 1);
  EXPECT_EQ(IsLineStartForbidden("\x83\x62"), 1);  // ッ
  EXPECT_EQ(IsLineStartForbidden(kA), 0);
  EXPECT_EQ(IsLineStartForbidden("a"), 0);
  EXPECT_EQ(IsLineStartForbidden(""), 0);
  EXPECT_EQ(EndsWithSingleByteChar("ab", 2), 1);
  EXPECT_EQ(EndsWithSingleByteChar("a\x82\xa0", 3), 0);
  EXPECT_EQ(EndsWithSingleByteChar("a\x82\xa0", 2), 1);  // a lead byte alone
  EXPECT_EQ(EndsWithSingleByteChar("\x83\x5c", 2), 0);    // trail byte 0x5C

  char line[16] = "ab(";
  int32_t moved = 0;
  EXPECT_EQ(AdjustLineBreakForKinsoku(line, &moved, 0), 1);
  EXPECT_STREQ(line, "ab\\n");
  EXPECT_EQ(moved, 1);
  char all[16] = "((";
  EXPECT_EQ(AdjustLineBreakForKinsoku(all, &moved, 0), 0);
  EXPECT_STREQ(all, "((");
  char one[16] = "a";
  EXPECT_EQ(AdjustLineBreakForKinsoku(one, &moved, 1), 0);
  EXPECT_STREQ(one, "a");
}

TEST(LineBreaking, ShiftOpensAGapAndDropsTheTail) {
  std::memset(&gMessageState, 0, sizeof gMessageState);
  for (int i = 0; i < kMessageTextBytes; ++i) {
    gMessageState.charWait[i] = i;
    gMessageState.charGlossary[i] = static_cast<int16_t>(i);
  }
  gMessageState.rubyCount = 2;
  gMessageState.ruby[0].start = 3;
  gMessageState.ruby[1].start = 10;
  ShiftCharAttributes(12, 4, 2);  // gap at 10
  EXPECT_EQ(gMessageState.charWait[9], 9);
  EXPECT_EQ(gMessageState.charWait[10], 0);
  EXPECT_EQ(gMessageState.charGlossary[11], -1);
  EXPECT_EQ(gMessageState.charWait[12], 10);
  EXPECT_EQ(gMessageState.charWait[1023], 1021);
  EXPECT_EQ(gMessageState.ruby[0].start, 3);
  EXPECT_EQ(gMessageState.ruby[1].start, 12);
  ShiftCharAttributes(1023, 0, 0);  // at the last entry: only the gap
  EXPECT_EQ(gMessageState.charWait[1023], 0);
  ShiftCharAttributes(5000, 0, 0);  // outside: nothing
}

}  // namespace
