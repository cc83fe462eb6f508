// "pan.dat": records as the file gives them, the count bounded by the
// file's size, names cut within their fields, and the lookup by picture.
#include <gtest/gtest.h>

#include <string>

#include "sound/pan_table.h"
#include "tests/resources/archive_fixture.h"
#include "tests/support/test_support.h"
#include "tools/lib/pan_table_writer.h"

namespace {

PanTable Parse(const std::string& bytes) {
  PanTable table;
  ParsePanTable(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &table);
  return table;
}

TEST(PanTableTest, RecordsAreReadAsTheFileGivesThemAndBoundedByItsSize) {
  // The names of the third row fill their fields completely, 13 and 15 characters, which leaves no
  // room for a terminator in the file.
  const std::vector<PanTableRow> rows = {{640, "stnd01a", "aris"}, {-12, "stnd02", ""}, {300, "abcdefghijklm", "0123456789abcde"}};
  const std::string full = BuildPanTable(rows);
  struct Row {
    const char* name;
    std::string bytes;
    uint32_t count;
  };
  // The stored count is only an upper limit. It is lowered to the records that the bytes can hold,
  // where a record that has merely begun still counts: with the last 20 bytes gone there are still
  // 3. With nothing behind the count there are none.
  const Row cases[] = {
      {"whole file", full, 3},
      {"count above the records", BuildPanTable(rows, 1000000), 3},
      {"count of 4 billion", BuildPanTable(rows, 0xFFFFFFFFu), 3},
      {"count below the records", BuildPanTable(rows, 2), 2},
      {"last record cut short", full.substr(0, full.size() - 20), 3},
      {"only the count", full.substr(0, 4), 0},
      {"shorter than the count", full.substr(0, 3), 0},
      {"empty", "", 0},
  };
  for (const Row& c : cases) {
    SCOPED_TRACE(c.name);
    const PanTable t = Parse(c.bytes);
    ASSERT_EQ(t.count, c.count);
    // Count and entries must agree before the loop indexes the entries, so a mismatch ends the
    // test here.
    ASSERT_EQ(t.entries.size(), c.count);
    // The third record is left out because the shortened file changes it; it is checked on its own
    // below.
    for (uint32_t i = 0; i < c.count && i < 2; ++i) {
      EXPECT_EQ(t.entries[i].offset, rows[i].offset);
      EXPECT_STREQ(t.entries[i].pictureName, rows[i].pictureName.c_str());
      EXPECT_STREQ(t.entries[i].voicePrefix, rows[i].voicePrefix.c_str());
    }
  }
  // Names that fill their fields are cut at the field's end; the bytes a
  // short file lacks read as zero.
  const PanTable whole = Parse(full);
  EXPECT_STREQ(whole.entries[2].pictureName, "abcdefghijklm");
  EXPECT_STREQ(whole.entries[2].voicePrefix, "0123456789abcde");
  const PanTable cut = Parse(full.substr(0, full.size() - 20));
  EXPECT_EQ(cut.entries[2].offset, 300);
  // The missing 20 bytes are the 15 of the voice prefix and the last 5 of the picture name, so 8
  // of its 13 characters remain.
  EXPECT_STREQ(cut.entries[2].pictureName, "abcdefgh");
  EXPECT_STREQ(cut.entries[2].voicePrefix, "");
}

TEST(PanTableTest, TheFirstEntryOfAPictureIsFoundWithoutRegardToCase) {
  const PanTable t = Parse(BuildPanTable({{1, "stnd01", "aris"}, {2, "STND01", "mina"}, {3, "stnd02", "mina"}}));
  struct Row {
    const char* picture;
    int32_t offset;  // 0: none
  };
  // "stnd01" and "STND01" are the same name to the lookup, so the earlier entry wins with offset
  // 1. The beginning of a name, such as "stnd0", does not match.
  for (const Row& r : {Row{"stnd01", 1}, Row{"Stnd01", 1}, Row{"STND02", 3}, Row{"stnd0", 0}, Row{"", 0}}) {
    SCOPED_TRACE(r.picture);
    const PanEntry* e = FindPanEntryByName(t, r.picture);
    // No entry has the offset 0, so 0 can stand for a null result.
    EXPECT_EQ(e ? e->offset : 0, r.offset);
  }
}

TEST(PanTableTest, TheFileIsReadFromTheInstallationFolderAndMayBeMissing) {
  testing_support::TempDir dir;
  // Declared after the folder and therefore destroyed before it: the old current directory is back
  // before the folder is removed.
  archive_testing::ScopedCurrentDir cwd(dir.path());
  LoadPanTable(&gPanTable);
  // A missing file gives an empty table and no failure.
  EXPECT_EQ(gPanTable.count, 0u);
  EXPECT_TRUE(gPanTable.entries.empty());

  // The name is written in capitals on purpose; the file must be found all the same.
  testing_support::WriteFile(dir.File("PAN.DAT"), BuildPanTable({{640, "stnd01", "aris"}}));
  LoadPanTable(&gPanTable);
  ASSERT_EQ(gPanTable.count, 1u);
  EXPECT_EQ(gPanTable.entries[0].offset, 640);
}

}  // namespace
