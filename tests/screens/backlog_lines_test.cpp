// The backlog screen's lines: entries oldest first, 5 lines an entry, the
// header lines, the cut of long lines, choices, and a full ring.
#include "screens/backlog_lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Writes straight into the ring at next, without RecordBacklog, then moves next on modulo the ring
// size while count stops at kBacklogEntries. The entry moved on to is not emptied, so after a wrap
// it still holds its old message. The returned reference lets a test alter the entry afterwards.
BacklogEntry& Add(const std::string& text, const char* name = nullptr) {
  BacklogRing& r = gBacklogRing;
  BacklogEntry& e = r.entries[r.next];
  e = BacklogEntry{};
  std::snprintf(e.text, sizeof e.text, "%s", text.c_str());
  e.hasSpeakerName = name ? 1 : 0;
  std::snprintf(e.speakerName, sizeof e.speakerName, "%s", name ? name : "");
  e.lineCount = CountMessageLines(e.text, nullptr);
  // -1 marks a character with no glossary entry.
  for (int16_t& g : e.charGlossary) g = -1;
  r.next = (r.next + 1) % kBacklogEntries;
  if (r.count < kBacklogEntries) ++r.count;
  return e;
}

// Add does the ring bookkeeping, then its empty message is turned into a choice. Option i starts
// at i * kBacklogOptionBytes in text, whatever the length of the option before it.
BacklogEntry& AddChoice(int32_t options, int32_t chosen) {
  BacklogEntry& e = Add("");
  e.choiceEntry = 1;
  e.choiceCount = e.lineCount = options;
  e.chosenIndex = chosen;
  for (int32_t i = 0; i < options; ++i) {
    e.optionIds[i] = i + 1;
    std::snprintf(e.text + kBacklogOptionBytes * i, kBacklogOptionBytes, "opt%d", i);
  }
  return e;
}

std::string Text(const BacklogLine& l) { return l.text; }

TEST(BacklogLinesTest, OneShortMessageIsPaddedToTheSeventeenRows) {
  BacklogEntry& e = Add("hello", "Arisa");
  e.voicePresent = 1;
  e.charGlossary[1] = 7;
  const std::vector<BacklogLine> lines = BuildBacklogLines(gBacklogRing);
  // The entry gives four lines (header, text and two blanks), so 13 blank ones go before it to
  // reach 17.
  ASSERT_EQ(lines.size(), 17u);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(Text(lines[i]), "") << i;
  // The literal is split because the hex escape would otherwise take the A of the name as one more
  // digit.
  EXPECT_EQ(Text(lines[13]), "\x81\x7a" "Arisa" "\x81\x79");
  EXPECT_TRUE(IsBacklogHeaderLine(lines[13]));
  EXPECT_EQ(lines[13].entry, -1);
  EXPECT_EQ(Text(lines[14]), "hello");
  EXPECT_EQ(lines[14].entry, 0);
  EXPECT_EQ(lines[14].colour, kBacklogVoicedColour);
  EXPECT_EQ(lines[14].glossary[1], 7);
  EXPECT_EQ(lines[14].glossary[0], -1);
  EXPECT_EQ(Text(lines[15]), "");
  EXPECT_EQ(Text(lines[16]), "");
}

// Five entries give 5 * 5 - 1 = 24 lines, as the last entry has one line fewer. A choice of 5
// takes 7 lines instead of 5, hence 26, and seven messages give 7 * 5 - 1 = 34.
TEST(BacklogLinesTest, EntriesTakeTheirLines) {
  struct Case {
    const char* name;
    void (*fill)();
    size_t lines;  // with four one-line messages after it
  } cases[] = {
      {"60-byte message", [] { Add(std::string(60, 'a')); }, 24},
      {"choice of 3", [] { AddChoice(3, 1); }, 24},
      {"choice of 5", [] { AddChoice(5, 4); }, 26},
      {"three messages", [] { Add("a"); Add("b"); Add("c"); }, 34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gBacklogRing = {};
    c.fill();
    for (int i = 0; i < 3; ++i) Add("filler");
    Add("last");
    const std::vector<BacklogLine> lines = BuildBacklogLines(gBacklogRing);
    EXPECT_EQ(lines.size(), c.lines);
    EXPECT_EQ(Text(lines.back()), "");
    EXPECT_EQ(Text(lines[lines.size() - 3]), "last");
  }
}

TEST(BacklogLinesTest, LongLinesAndChoicesAreShownAsTheyWereCut) {
  Add(std::string(60, 'a'));
  BacklogEntry& choice = AddChoice(3, 1);
  // One single-byte character, then double-byte ones past the line's end:
  // the line stops before the character that would not fit.
  std::string long3 = "x";
  for (int i = 0; i < 26; ++i) long3 += "\x82\xa0";
  std::snprintf(choice.text + kBacklogOptionBytes * 2, kBacklogOptionBytes, "%s", long3.c_str());
  for (int i = 0; i < 2; ++i) Add("filler");
  const std::vector<BacklogLine> lines = BuildBacklogLines(gBacklogRing);
  ASSERT_EQ(lines.size(), 19u);
  EXPECT_EQ(Text(lines[1]), std::string(52, 'a'));
  EXPECT_EQ(Text(lines[2]), std::string(8, 'a'));
  EXPECT_EQ(lines[2].lineNumber, 1);
  EXPECT_EQ(lines[2].spanStart, 52);
  EXPECT_EQ(Text(lines[5]), "\x81\x7a\x91\x49\x91\xf0\x81\x79");
  EXPECT_EQ(Text(lines[6]), "1.opt0");
  EXPECT_EQ(lines[6].colour, kBacklogPlainColour);
  EXPECT_EQ(Text(lines[7]), "2.opt1");
  EXPECT_EQ(lines[7].colour, kBacklogChosenColour);
  EXPECT_EQ(lines[7].entry, -1);
  // The label takes 2 bytes and the text 1 + 24 * 2 = 49, together 51; one more pair would end at
  // 53, past the 52 bytes of a line.
  EXPECT_EQ(Text(lines[8]), "3." + long3.substr(0, 49));
}

TEST(BacklogLinesTest, AFullRingShows255EntriesWithoutThePendingOne) {
  for (int i = 0; i < 300; ++i) Add("m" + std::to_string(i));
  const std::vector<BacklogLine> lines = BuildBacklogLines(gBacklogRing);
  // 300 % 256 = 44 is the pending index, so the other 255 entries, m45 to m299, are shown.
  ASSERT_EQ(lines.size(), 255u * 5 - 1);
  EXPECT_EQ(Text(lines[1]), "m45");  // m44 sits in the pending entry
  EXPECT_EQ(Text(lines[lines.size() - 3]), "m299");
}

}  // namespace
