// The glossary screens' rules: the list's enabled controls as it scrolls,
// the page buttons the hit test lets through, and the page bookkeeping.
#include "screens/glossary_state.h"

#include <gtest/gtest.h>

#include <string>

#include "screens/tips_table.h"
#include "text/keyword_states.h"
#include "tools/lib/tips_writer.h"

namespace {

// The fixture loads three keywords of 3, 1 and 1 pages, and only the third tab lists them, in the
// order 10, 11, 12. With tab 2 current, row n of the list is keyword 10 + n, which the
// expectations of the tests rest on.
class GlossaryStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string bytes =
        BuildTipsFile({{10, "Ten", {"p1", "p2", "p3"}}, {11, "Eleven", {"%TS012x%TE"}}, {12, "Twelve", {"only"}}},
                      {{}, {}, {10, 11, 12}});
    ASSERT_EQ(ParseTipsTable(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &gTipsTable), 1);
    gGlossaryList.tab = 2;
  }
};

// With three rows in the tab, the last scroll position puts the last keyword on top, not a full
// page: scroll down is enabled at 1 and refused at 2. A row control is enabled while scroll plus
// row is below 3, so the second row at scroll 2 gives 2 + 1 = 3 and is refused.
TEST_F(GlossaryStateTest, ListControlsFollowTheScroll) {
  struct Case {
    const char* name;
    int32_t scroll, id, enabled;
  } cases[] = {
      {"scroll up at the top", 0, kGlossaryListScrollUp, 0},
      {"scroll down at the top", 0, kGlossaryListScrollDown, 1},
      {"scroll down with the second keyword on top", 1, kGlossaryListScrollDown, 1},
      {"scroll down with the last keyword on top", 2, kGlossaryListScrollDown, 0},
      {"scroll up below the top", 2, kGlossaryListScrollUp, 1},
      {"the current tab", 0, kGlossaryListFirstTab + 2, 0},
      {"another tab", 0, kGlossaryListFirstTab + 3, 1},
      {"third row of three", 0, kGlossaryListFirstRow + 2, 1},
      {"fourth row of three", 0, kGlossaryListFirstRow + 3, 0},
      {"second row scrolled by two", 2, kGlossaryListFirstRow + 1, 0},
      {"back", 2, kGlossaryListBack, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gGlossaryList.scroll = c.scroll;
    EXPECT_EQ(IsGlossaryListItemEnabled(c.id), c.enabled);
  }
}

TEST_F(GlossaryStateTest, PageButtonsAndCounterByPage) {
  // Opening a page marks the keyword as viewed, state 2. The page index counts from 0, while the
  // counter shows it from 1, so page 0 of 3 reads "1/3".
  ASSERT_EQ(SetGlossaryPage(10, 0), 1);
  EXPECT_EQ(KeywordStates[10], 2);
  EXPECT_EQ(gGlossaryPage.tab, 2);
  EXPECT_EQ(gGlossaryPage.row, 0);
  EXPECT_EQ(gGlossaryPage.pageCount, 3);
  EXPECT_STREQ(gGlossaryPage.text.text, "p1");
  char counter[16];
  FormatGlossaryPageCounter(counter, sizeof counter);
  EXPECT_STREQ(counter, "1/3");
  struct Case {
    const char* name;
    int32_t page, id, seen;
  } cases[] = {{"previous on the first page", 0, kGlossaryPagePrevious, 0},
               {"next on the first page", 0, kGlossaryPageNext, kGlossaryPageNext},
               {"previous on the last page", 2, kGlossaryPagePrevious, kGlossaryPagePrevious},
               {"next on the last page", 2, kGlossaryPageNext, 0},
               {"back to the list", 2, kGlossaryPageList, kGlossaryPageList}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The page is set directly, so its text stays "p1"; the filter needs only the index and the
    // count of 3 kept from the opening. It answers the id itself when the hit passes and 0 when
    // not.
    gGlossaryPage.page = c.page;
    EXPECT_EQ(FilterGlossaryPageHit(c.id), c.seen);
  }
}

// Keyword 11's text names 12 in a span, so opening 11 makes 12 met (1) but not viewed. The tag
// takes up no character, hence id 12 belongs to index 0, the "x". Ids outside the table, on either
// side, are refused with 0.
TEST_F(GlossaryStateTest, PageSpanRaisesItsKeyword) {
  ASSERT_EQ(SetGlossaryPage(11, 0), 1);
  EXPECT_EQ(KeywordStates[12], 1);
  EXPECT_EQ(gGlossaryPage.text.keywordIds[0], 12);
  EXPECT_EQ(SetGlossaryPage(257, 0), 0);
  EXPECT_EQ(SetGlossaryPage(-1, 0), 0);
}

}  // namespace
