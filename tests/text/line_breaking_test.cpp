/*
 * Checks where message lines break under the rules for characters that may not start or end a
 * line. A text is loaded and parsed first, so that each byte has its attributes, then
 * WrapMessageLines inserts a two-byte break only where the plain break by width would violate a
 * rule. Ordinary overflow is left to the layout. Everything works on the global gMessageState,
 * whose attribute arrays and ruby positions must move along with the text. The last test sweeps
 * patterns across line ends and measures the finished lines in pixels.
 */
#include "text/line_breaking.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fake_glyph_source.h"
#include "text/markup.h"
#include "text/message_state.h"
#include "text/novel_page_state.h"
#include "text/sjis.h"
#include "text/text_layout.h"

namespace {

const char kOpen[] = "\x81\x75";    // 「
const char kPeriod[] = "\x81\x42";  // 。
const char kA[] = "\x82\xa0";       // あ

// Loads a message the way the text opcodes do (parser included).
void Load(const std::string& source) {
  // Clearing the record also supplies the terminator, since strncpy writes none when the source
  // fills the limit. The fields set below are those whose neutral value is not 0.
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
  // The figures agree with 1248 divided by a byte width of 24 * size / 100 in whole numbers. Size
  // 99 gives width 23 and 54 columns; sizes 0 and 2 both give width 0, which has to count as 1 to
  // avoid a division by zero.
  const std::pair<int, int> cases[] = {{100, 52}, {50, 104}, {99, 54}, {150, 34}, {0, 1248}, {2, 1248}};
  for (auto [size, cols] : cases) EXPECT_EQ(ComputeCharsPerLine(size), cols) << size;
}

TEST(LineBreaking, PlainLongLinesGetNoBreak) {
  const std::string sixty(60, 'a');
  EXPECT_EQ(Wrap(sixty), sixty);
  // The double-byte character would need columns 52 and 53, so it wraps by itself. No rule is hurt
  // and no break is inserted.
  const std::string cut = std::string(51, 'a') + kA + "b";
  EXPECT_EQ(Wrap(cut), cut);
  // An explicit break starts the column count again: ten characters before it do not shorten the
  // next line.
  const std::string withBreak = std::string(10, 'a') + "\\n" + std::string(60, 'b');
  EXPECT_EQ(Wrap(withBreak), withBreak);
}

TEST(LineBreaking, OpeningBracketMovesToTheNextLine) {
  // The bracket fills columns 51 and 52 exactly, so by width alone it would end the line.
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
  // The b is the 52nd column and the period would open the next line. Moving only the period is
  // impossible, so the break goes in front of b.
  EXPECT_EQ(Wrap(std::string(51, 'a') + "b" + kPeriod + "c"), std::string(51, 'a') + "\\nb" + kPeriod + "c");
  EXPECT_EQ(Wrap(std::string(51, 'a') + "b)c"), std::string(51, 'a') + "\\nb)c");
  // A run of forbidden starts moves with the character before it.
  EXPECT_EQ(Wrap(std::string(48, 'a') + "b" + "\x81\x76" + "!!" + kPeriod),
            std::string(48, 'a') + "\\nb\x81\x76!!" + kPeriod);
}

TEST(LineBreaking, UnbreakableLineKeepsTheText) {
  std::string brackets;
  // 26 opening brackets fill all 52 columns. None may end the line, so no position is left for a
  // break, and the result 0 comes with text and attributes unchanged.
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
  // 51 + 1 + 2 bytes stand before the base. The break inserted in front of b adds two, so the
  // start must move from 54 to 56 to keep pointing at c.
  EXPECT_EQ(gMessageState.ruby[0].start, 54);
  WrapMessageLines(gMessageState.text);
  EXPECT_EQ(gMessageState.text[gMessageState.ruby[0].start], 'c');
}

TEST(LineBreaking, BreaksNeverPushTheTextPastTheBuffer) {
  // 50 + 2 + 971 is 1023 bytes, with one byte left for the terminator. The bracket calls for a
  // break, but two more bytes have no room, so it is left out.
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
  // 0x5C is the backslash in ASCII, but here it belongs to the character opened by 0x83. The text
  // must be read from its start to tell the two apart.
  EXPECT_EQ(EndsWithSingleByteChar("\x83\x5c", 2), 0);    // trail byte 0x5C

  // The line is edited in place and can grow: one bracket goes and two break bytes come, so the
  // buffer needs spare room.
  char line[16] = "ab(";
  int32_t moved = 0;
  EXPECT_EQ(AdjustLineBreakForKinsoku(line, &moved, 0), 1);
  EXPECT_STREQ(line, "ab\\n");
  EXPECT_EQ(moved, 1);
  char all[16] = "((";
  // A line without a possible break is handed back as it was, with 0.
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
  // Entries from 10 on move up by two. Those at 1022 and 1023 fall off the end, so the last entry
  // now holds 1021.
  ShiftCharAttributes(12, 4, 2);  // gap at 10
  EXPECT_EQ(gMessageState.charWait[9], 9);
  EXPECT_EQ(gMessageState.charWait[10], 0);
  EXPECT_EQ(gMessageState.charGlossary[11], -1);
  EXPECT_EQ(gMessageState.charWait[12], 10);
  EXPECT_EQ(gMessageState.charWait[1023], 1021);
  EXPECT_EQ(gMessageState.ruby[0].start, 3);
  // A group that starts right at the gap moves with its text; one in front of it stays.
  EXPECT_EQ(gMessageState.ruby[1].start, 12);
  ShiftCharAttributes(1023, 0, 0);  // at the last entry: only the gap
  EXPECT_EQ(gMessageState.charWait[1023], 0);
  ShiftCharAttributes(5000, 0, 0);  // outside: nothing
}

// One character of a laid-out text.
struct LaidChar {
  size_t at;
  int width;  // bytes: 1 or 2
  int pixels;
};
struct DisplayLine {
  std::vector<LaidChar> chars;
  bool endsAtBreak = false;
};

// The display lines of the message text after wrap and layout.
std::vector<DisplayLine> DisplayLines() {
  const MessageState& m = gMessageState;
  const size_t len = std::strlen(m.text);
  std::vector<DisplayLine> lines;
  int current = 0;
  for (size_t i = 0; i < len;) {
    const bool isBreak = i + 1 < len && m.text[i] == '\\' && m.text[i + 1] == 'n';
    const int ln = static_cast<int>(LayoutLine(m.charLayout[i]));
    current += (ln - current) & 7;
    if (lines.size() <= static_cast<size_t>(current)) lines.resize(static_cast<size_t>(current) + 1);
    if (isBreak) {
      // The break belongs to the line it ends. It has no width, so it is noted there and not
      // listed as a character.
      lines[static_cast<size_t>(current)].endsAtBreak = true;
      i += 2;
      continue;
    }
    const int width = IsDoubleByteAt(m.text, i, len) ? 2 : 1;
    const int pixels = width * ByteWidthAtSize(static_cast<int>(LayoutSize(m.charLayout[i])));
    lines[static_cast<size_t>(current)].chars.push_back({i, width, pixels});
    i += static_cast<size_t>(width);
  }
  return lines;
}

bool InList(const char* list, const char* c, int width) {
  // The step equals the character width, so a double-byte match cannot begin on a trail byte.
  for (const char* p = list; *p; p += width)
    if (std::memcmp(p, c, static_cast<size_t>(width)) == 0) return true;
  return false;
}
bool MayNotEnd(const char* c, int width) {
  return InList(width == 2 ? gKinsokuTables.fullNoLineEnd : gKinsokuTables.halfNoLineEnd, c, width);
}
bool MayNotStart(const char* c, int width) {
  return InList(width == 2 ? gKinsokuTables.fullNoLineStart : gKinsokuTables.halfNoLineStart, c, width);
}

int Pixels(const DisplayLine& line) {
  int sum = 0;
  for (const LaidChar& c : line.chars) sum += c.pixels;
  return sum;
}

// What a line ended by a rule gave to the next one at least: its leading
// characters up to the first that may end a line, and the characters after
// it that may not start one.
int GivenPixels(const DisplayLine& next) {
  const char* text = gMessageState.text;
  size_t k = 0;
  int sum = 0;
  while (k < next.chars.size() && MayNotEnd(text + next.chars[k].at, next.chars[k].width)) sum += next.chars[k++].pixels;
  // For a next line that begins with "(a)b" this adds the bracket, then a, then the closing
  // bracket: the smallest piece the rule could have moved.
  if (k < next.chars.size()) sum += next.chars[k++].pixels;
  while (k < next.chars.size() && MayNotStart(text + next.chars[k].at, next.chars[k].width)) sum += next.chars[k++].pixels;
  return sum;
}

TEST(LineBreaking, RulesHoldAtEverySize) {
  fake_glyphs::ScopedFakeGlyphs glyphs;
  const char kI[] = "\x82\xa2";      // い
  const char kClose[] = "\x81\x76";  // 」
  const char kLong[] = "\x81\x5b";   // ー
  const std::string patterns[] = {
      std::string(kOpen) + kA, std::string(kA) + kPeriod, "(a", "a)", std::string(kA) + kClose + kPeriod,
      std::string("a") + kLong + kI,
  };
  // The size tags in force: one for the whole text, or a change every few
  // characters ending in a larger size.
  struct Row {
    const char* name;
    std::vector<std::string> tags;
  } rows[] = {
      {"49", {"%XS12"}}, {"74", {"%XS18"}}, {"99", {"%XS24"}}, {"100", {""}}, {"149", {"%XS36"}}, {"150", {"%150"}},
      {"mixed", {"%XS36", "%XE", "%XS12", "%150", "%XS18", "%XE"}},
  };
  auto filler = [&](const Row& row, int count, int* tag) {
    std::string f;
    for (int j = 0; j < count; ++j) {
      // The tag counter is shared by both fillers of a text, so the second carries on in the cycle
      // where the first stopped. Rows with one tag set it once, at the start of the source.
      if (row.tags.size() > 1 && j % 4 == 0) f += row.tags[static_cast<size_t>((*tag)++) % row.tags.size()];
      f += j % 3 == 2 ? "a" : kA;
    }
    return f;
  };
  for (const Row& row : rows) {
    for (size_t p = 0; p < std::size(patterns); ++p) {
      const std::string& pattern = patterns[p];
      // Each step pushes the pattern one filler character further, so it meets the line end at
      // varying columns. 89 filler characters are 149 bytes, nearly three lines of 52 at size 100.
      for (int k = 0; k < 90; ++k) {
        int tag = 0;
        std::string source = row.tags[0] + filler(row, k, &tag) + pattern + filler(row, 60, &tag);
        // This tag has no character after it. It changes the running size only, so wrapping must
        // take sizes from the characters and not from sizePercent.
        if (row.tags.size() > 1) source += "%150";
        SCOPED_TRACE(std::string(row.name) + "%, pattern " + std::to_string(p) + " after " + std::to_string(k));
        Load(source);
        ASSERT_EQ(WrapMessageLines(gMessageState.text), 1);
        ComputeMessageLineMetrics();
        const std::vector<DisplayLine> lines = DisplayLines();
        const char* text = gMessageState.text;
        // Lines are checked in pairs, so the last one may be short.
        for (size_t n = 1; n < lines.size(); ++n) {
          const DisplayLine& line = lines[n - 1];
          const DisplayLine& next = lines[n];
          // back() and front() below need at least one character, and a skipped line number would
          // also show up here as an empty line.
          ASSERT_FALSE(line.chars.empty() || next.chars.empty()) << n;
          const LaidChar& last = line.chars.back();
          const LaidChar& first = next.chars.front();
          EXPECT_FALSE(MayNotEnd(text + last.at, last.width)) << "line " << n - 1 << " ends with a may-not-end";
          EXPECT_FALSE(MayNotStart(text + first.at, first.width)) << "line " << n << " starts with a may-not-start";
          // No line is broken early: a full line is one the next character
          // (or, for a rule's break, what the rule moved on) no longer fits.
          const int given = line.endsAtBreak ? GivenPixels(next) : first.pixels;
          EXPECT_GT(Pixels(line) + given, kMessageLineWidth) << "line " << n - 1 << " of " << Pixels(line) << " pixels";
        }
      }
    }
  }
}

}  // namespace
