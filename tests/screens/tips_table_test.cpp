// The glossary's "tips.dat": keywords by tab and row, their titles and
// pages, and files that do not hold together refused as an empty glossary.
#include "screens/tips_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/byte_order.h"
#include "core/settings_block.h"
#include "platform/message_box.h"
#include "tests/support/test_support.h"
#include "tools/lib/tips_writer.h"

namespace {

// Three keywords on ten tabs: tab 1 lists 9 and then 4, so keyword 4 sits in row 1, and tab 9
// lists keyword 200, which has a title but no pages.
std::string Sample() {
  return BuildTipsFile({{4, "Lamp", {"first page", "second page"}}, {9, "Bridge", {"only page"}}, {200, "Far", {}}},
                       {{}, {9, 4}, {}, {}, {}, {}, {}, {}, {}, {200}});
}

// Fills the global table, since the lookups take no table and read that one.
int32_t Parse(const std::string& bytes) {
  return ParseTipsTable(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &gTipsTable);
}

TEST(TipsTable, KeywordsByTabRowAndPage) {
  ASSERT_EQ(Parse(Sample()), 1);
  int32_t tab = 0, row = 0;
  FindKeywordTab(4, &tab, &row);
  EXPECT_EQ(tab, 1);
  EXPECT_EQ(row, 1);
  FindKeywordTab(5, &tab, &row);
  EXPECT_EQ(tab, -1);
  EXPECT_EQ(row, -1);
  EXPECT_STREQ(GetKeywordTitle(4), "Lamp");
  EXPECT_STREQ(GetKeywordText(1, 1, 0), "first page");
  EXPECT_STREQ(GetKeywordText(1, 1, 1), "second page");
  EXPECT_EQ(GetKeywordText(1, 1, 2), nullptr);
  EXPECT_STREQ(GetKeywordText(1, 0, 0), "only page");
  EXPECT_EQ(GetKeywordText(0, 0, 0), nullptr);  // a tab without a list
  EXPECT_EQ(GetKeywordText(9, 0, 0), nullptr);  // a keyword without pages
  EXPECT_STREQ(GetKeywordTitle(200), "Far");
}

// Overwrites the u32 at `at` (from the end when negative).
std::string Patched(std::string bytes, int64_t at, uint32_t value) {
  // A negative position counts from the end: -4 is the last u32, which holds the pool size.
  const size_t pos = at < 0 ? bytes.size() + at : static_cast<size_t>(at);
  std::vector<uint8_t> v(bytes.begin(), bytes.end());
  ByteWriter w(v.data() + pos, 4);
  w.WriteU32(value);
  return std::string(v.begin(), v.end());
}

TEST(TipsTable, CorruptFilesAreRefusedAsAnEmptyGlossary) {
  const std::string good = Sample();
  // Each string takes its length plus a terminator: 5 + 11 + 12 + 7 + 10 + 4 = 49 bytes of pool at
  // the start of the file.
  const uint32_t pool = static_cast<uint32_t>(std::string("Lamp").size() + 1 + 11 + 12 + 7 + 10 + 4);
  // The tab lists follow the pool at 49 and end at 49 + 40 + 12 = 101. Tab 1's count is at pool +
  // 4 and its first id at pool + 8. After the lists come 257 title offsets, one for each id from 0
  // to 256, and then the page counts, which is why 257 is the first id refused.
  const size_t tabsEnd = pool + 4 * 10 + 4 * 3;  // ten counts and three ids
  std::string unterminated = good;
  unterminated[pool - 1] = 'x';  // the last string runs into the tables
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"shorter than its pool size", good.substr(0, 3)},
      {"pool size past the end", Patched(good, -4, 0xFFFFFF00u)},
      {"tab count beyond the file", Patched(good, pool + 4, 0x40000000u)},
      {"keyword id 257", Patched(good, pool + 8, 257)},
      {"trailing offset not at the tables' end", good.substr(0, good.size() - 8) + good.substr(good.size() - 4)},
      {"string offset outside the pool", Patched(good, tabsEnd + 4 * 9, pool)},
      {"page count past the pool", Patched(good, tabsEnd + 4 * 257 + 4 * 4, 1000000)},
      {"unterminated string", unterminated},
      {"bytes between the tables and the pool size",
       good.substr(0, good.size() - 4) + std::string(4, '\0') + good.substr(good.size() - 4)},
      {"empty file", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A good table is loaded before each bad one, so the empty pool proves that a refusal clears
    // what was there.
    ASSERT_EQ(Parse(good), 1);
    EXPECT_EQ(Parse(c.bytes), 0);
    EXPECT_TRUE(gTipsTable.pool.empty());
    int32_t tab = 0, row = 0;
    FindKeywordTab(4, &tab, &row);
    EXPECT_EQ(tab, -1);
    EXPECT_EQ(GetKeywordTitle(4), nullptr);
  }
}

// An absent file is a normal state and shows nothing, while a damaged one shows one box. Both
// return 0, and a good file put in its place afterwards loads as usual.
TEST(TipsTable, MissingFileIsQuietCorruptFileWarns) {
  testing_support::TempDir dir;
  std::snprintf(gSettingsBlock.installDir, sizeof gSettingsBlock.installDir, "%s", dir.path().c_str());
  testing_support::MessageCapture boxes(platform::kIdOk);
  EXPECT_EQ(LoadTipsTable(&gTipsTable), 0);
  EXPECT_EQ(boxes.messages().size(), 0u);
  testing_support::WriteFile(dir.File("tips.dat"), "garbage");
  EXPECT_EQ(LoadTipsTable(&gTipsTable), 0);
  EXPECT_EQ(boxes.messages().size(), 1u);
  testing_support::WriteFile(dir.File("tips.dat"), Sample());
  EXPECT_EQ(LoadTipsTable(&gTipsTable), 1);
  EXPECT_STREQ(GetKeywordTitle(9), "Bridge");
}

}  // namespace
