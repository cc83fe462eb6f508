/*
 * Tests how a save is summed up for display: ReadSaveSlotTexts takes the texts out of a file,
 * SaveSlotInfoLines turns them into lines, and TruncateWithEllipsis shortens a line that is too
 * long. The first tests call the text functions directly. The fixture's tests write real saves
 * with SaveGame, overwrite bytes in some, and read them back; the date and time texts are checked
 * against a fixed file time. Lengths are counted in bytes of double-byte text, so a cut must not
 * part the two bytes of a character.
 */
#include "save/save_slot_info.h"

#include <gtest/gtest.h>

#include <utime.h>

#include <cstddef>
#include <cstring>
#include <ctime>
#include <string>

#include "app/save_folder.h"
#include "core/screen_mode_flags.h"
#include "save/save_finding.h"
#include "save/slot_save.h"
#include "save/slot_save_blocks.h"
#include "script/text_instructions.h"
#include "test_support.h"
#include "text/message_state.h"

namespace {

const std::string kEllipsis = "\x81\x63";
const std::string kKana = "\x82\xA0";  // one double-byte character

// Copies at most one byte less than the buffer holds, so the zeroed struct still ends the text.
// The kind stays 0, a message.
SaveSlotInfo MessageInfo(const std::string& text) {
  SaveSlotInfo info{};
  info.present = 1;
  std::memcpy(info.text, text.data(), std::min(text.size(), sizeof info.text - 1));
  return info;
}

TEST(TruncateWithEllipsis, CutsLongLinesAtACharacterBoundary) {
  // A shortened line takes up to 32 bytes: 30 of text and 2 of the ellipsis. In the fourth row the
  // character covers bytes 30 and 31, so it is dropped and 29 + 2 bytes remain; in the fifth it
  // ends at byte 30 and stays.
  struct Case {
    const char* name;
    std::string line, shown;
  } cases[] = {
      {"32 bytes stay", std::string(32, 'a'), std::string(32, 'a')},
      {"33 bytes are cut", std::string(33, 'a'), std::string(30, 'a') + kEllipsis},
      {"40 bytes are cut", std::string(40, 'b'), std::string(30, 'b') + kEllipsis},
      {"a character over byte 30 goes whole",
       std::string(29, 'c') + kKana + std::string(10, 'd'), std::string(29, 'c') + kEllipsis},
      {"a character ending at byte 30 stays", std::string(28, 'c') + kKana + "xyz",
       std::string(28, 'c') + kKana + kEllipsis},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TruncateWithEllipsis(c.line), c.shown);
  }
}

TEST(SaveSlotInfoLines, MessagesSplitAtLineMarksAndAt52Bytes) {
  const std::string sixty(60, 'm');
  // A line mark is a backslash followed by n, not a newline character. The text is split first and
  // shortened after: 60 bytes give pieces of 52 and 8, and the 52 are then cut to 30 and an
  // ellipsis. After 51 letters a character would lie across byte 52, so it moves to the second
  // line. Byte 0x95 opens a double-byte character whose second byte equals a backslash.
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"two of three lines", "first\\nsecond\\nthird", {"first", "second"}},
      {"one line", "only", {"only"}},
      {"a 60-byte piece gives two lines", sixty,
       {std::string(30, 'm') + kEllipsis, std::string(8, 'm')}},
      {"the cut keeps a character whole", std::string(51, 'p') + kKana + "q",
       {std::string(30, 'p') + kEllipsis, kKana + "q"}},
      {"a backslash as a second byte is no mark", "\x95\\n" + std::string("x"), {"\x95\\nx"}},
      {"an empty line stays a line", "\\nsecond", {"", "second"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SaveSlotInfoLines(MessageInfo(c.text)), c.lines);
  }
}

TEST(SaveSlotInfoLines, ChoicesNumberTheOfferedRows) {
  SaveSlotInfo info{};
  info.present = 1;
  info.kind = 1;
  // Three rows count, so east is left out although its flag is set. Rows that are not offered use
  // up no number: south is the third row but is shown as 2.
  info.rowCount = 3;
  const char* rows[] = {"north", "hidden", "south", "east"};
  const int32_t flags[] = {1, 0, 1, 1};
  for (int i = 0; i < 4; ++i) {
    info.rowFlags[i] = flags[i];
    std::strcpy(info.text + i * kSlotInfoRowBytes, rows[i]);
  }
  EXPECT_EQ(SaveSlotInfoLines(info), (std::vector<std::string>{"1.north", "2.south"}));
  EXPECT_TRUE(SaveSlotInfoLines(SaveSlotInfo{}).empty());
}

class SaveSlotTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateSaveFolder();
    ASSERT_TRUE(gSaveFolderPath.usable);
  }
  // Overwrites bytes of the body of save `slot` (saved without thumbnail).
  void Patch(int32_t slot, size_t offset, const std::string& bytes) {
    std::string file = testing_support::ReadFile(SlotSavePath(slot, 0));
    // Without a thumbnail the file is the body alone, so an offset in the body is also one in the
    // file. The replacement has the length of what it replaces, which keeps the size right.
    ASSERT_EQ(file.size(), kSlotSaveBodySize);
    file.replace(offset, bytes.size(), bytes);
    testing_support::WriteFile(SlotSavePath(slot, 0), file);
  }
  // Declared before data, which reads this path while it is built.
  testing_support::TempDir dir;
  testing_support::ScopedEnv data{"XDG_DATA_HOME", dir.path().c_str()};
  testing_support::ManualClock clock;
};

TEST_F(SaveSlotTextsTest, SummaryOfAMessageOrAChoiceAndTheCaption) {
  SaveSlotInfo info{};
  // One byte more than the saved field, for the terminator after a caption that fills it.
  char caption[kSlotCaptionBytes + 1];
  EXPECT_FALSE(ReadSaveSlotTexts(1, 0, &info, caption));
  EXPECT_EQ(info.present, 0);

  std::strcpy(ChapterTitle, "chapter one");
  gMessageState.messageActive = 1;
  std::strcpy(gMessageState.text, "hello\\nthere");
  ASSERT_EQ(SaveGame(1, 0), 1);
  ASSERT_TRUE(ReadSaveSlotTexts(1, 0, &info, caption));
  EXPECT_STREQ(caption, "chapter one");
  EXPECT_EQ(info.present, 1);
  EXPECT_EQ(info.kind, 0);
  EXPECT_EQ(SaveSlotInfoLines(info), (std::vector<std::string>{"hello", "there"}));

  // The message is still active here; the choice goes before it, and the summary becomes kind 1.
  gChoiceBlock.active = gScreenModeFlags.ChoiceActive = 1;  // a choice is shown
  gChoiceBlock.rowCount = 2;
  gChoiceBlock.rows[0].shown = 1;
  std::strcpy(gChoiceBlock.rows[0].text, "left");
  gChoiceBlock.rows[1].shown = 1;
  std::strcpy(gChoiceBlock.rows[1].text, "right");
  ASSERT_EQ(SaveGame(2, 0), 1);
  ASSERT_TRUE(ReadSaveSlotTexts(2, 0, &info, caption));
  EXPECT_EQ(info.kind, 1);
  EXPECT_EQ(info.rowCount, 2);
  EXPECT_EQ(SaveSlotInfoLines(info), (std::vector<std::string>{"1.left", "2.right"}));

  gChoiceBlock = {};
  gScreenModeFlags.ChoiceActive = 0;  // the choice is over
  gMessageState.messageActive = 0;
  ASSERT_EQ(SaveGame(3, 0), 1);
  // The file can be read, so the call succeeds, but with neither a message nor a choice there is
  // no summary.
  ASSERT_TRUE(ReadSaveSlotTexts(3, 0, &info, caption));
  EXPECT_EQ(info.present, 0);
}

TEST_F(SaveSlotTextsTest, TextsOfACorruptFileAreEndedAndCapped) {
  gMessageState.messageActive = 1;
  ASSERT_EQ(SaveGame(4, 0), 1);
  // No terminator anywhere in the message text, the choice texts or the
  // caption; a row count outside 0..5.
  const size_t textOffset = kSavedMessageStateOffset + offsetof(MessageState, text);
  Patch(4, textOffset, std::string(kMessageTextBytes, 'z'));
  Patch(4, kSlotSaveCaptionOffset, std::string(kSlotCaptionBytes, 'c'));
  SaveSlotInfo info{};
  char caption[kSlotCaptionBytes + 1];
  ASSERT_TRUE(ReadSaveSlotTexts(4, 0, &info, caption));
  EXPECT_EQ(std::string(caption), std::string(kSlotCaptionBytes, 'c'));
  EXPECT_EQ(strnlen(info.text, sizeof info.text), sizeof info.text - 1);

  gChoiceBlock.active = gScreenModeFlags.ChoiceActive = 1;  // a choice is shown
  ASSERT_EQ(SaveGame(5, 0), 1);
  const size_t rows = kSavedChoiceBlockOffset + offsetof(ChoiceBlock, rows);
  // 0x40 asks for 64 rows. The length 4 is passed because the string would otherwise end at the
  // first zero byte.
  Patch(5, kSavedChoiceBlockOffset + offsetof(ChoiceBlock, rowCount), std::string("\x40\x00\x00\x00", 4));
  for (size_t i = 0; i < kChoiceRowCount; ++i) {
    Patch(5, rows + i * sizeof(ChoiceRow) + offsetof(ChoiceRow, text), std::string(kChoiceTextBytes, 'r'));
    // Sets the flag at the start of the row, so that the row counts as offered and gets a line.
    Patch(5, rows + i * sizeof(ChoiceRow), std::string("\x01\x00\x00\x00", 4));
  }
  ASSERT_TRUE(ReadSaveSlotTexts(5, 0, &info, caption));
  EXPECT_EQ(info.rowCount, kSlotInfoRows);
  for (int32_t i = 0; i < kSlotInfoRows; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(strnlen(info.text + i * kSlotInfoRowBytes, kSlotInfoRowBytes), kSlotInfoRowBytes - 1);
  }
  // The number counts towards the 30 bytes: 2 for the digit and the dot, and 28 of the text.
  EXPECT_EQ(SaveSlotInfoLines(info)[0], "1." + std::string(28, 'r') + kEllipsis);
}

TEST_F(SaveSlotTextsTest, DateAndTimeFromTheFileTimeInLocalTime) {
  ASSERT_EQ(SaveGame(6, 0), 1);
  // 2026-03-04 22:05:09 UTC is 2026/03/05 07:05 in Japan.
  const time_t seconds = 1772661909;
  struct utimbuf times{seconds, seconds};
  ASSERT_EQ(utime(SlotSavePath(6, 0).c_str(), &times), 0);
  int64_t mtime = 0;
  ASSERT_TRUE(SaveFileTime(6, 0, &mtime));
  {
    // The sign in a TZ value is reversed: JST-9 lies nine hours ahead of UTC, which carries 22:05
    // over to 07:05 on the next day. tzset makes the C library read the variable again.
    testing_support::ScopedEnv zone{"TZ", "JST-9"};
    tzset();
    EXPECT_EQ(SaveDateText(true, mtime), "2026/03/05");
    EXPECT_EQ(SaveTimeText(true, mtime), "07:05");
  }
  // The variable has its former value again; without this call the library could keep Japanese
  // time for later tests.
  tzset();
  // There is no save 7. The texts for a missing file are dashes as wide as a real date and time.
  EXPECT_FALSE(SaveFileTime(7, 0, &mtime));
  EXPECT_EQ(SaveDateText(false, 0), "----/--/--");
  EXPECT_EQ(SaveTimeText(false, 0), "--:--");
}

}  // namespace
