/*
 * Keeps the glossary's list and page records and works out from them which keyword a row shows,
 * which controls respond and what the page counter reads. The list queries compute their answers
 * afresh from the current tab and scroll position. SetGlossaryPage fills the page record that the
 * hit filter and the counter read afterwards.
 */
#include "screens/glossary_state.h"

#include <cstdio>
#include <cstring>

#include "screens/tips_table.h"
#include "text/keyword_states.h"

GlossaryListState gGlossaryList;
GlossaryPageState gGlossaryPage;

int32_t GlossaryTabCount(int32_t tab) {
  if (tab < 0 || tab >= kGlossaryTabCount) return 0;
  return static_cast<int32_t>(gTipsTable.tabs[tab].size());
}

int32_t GlossaryListRowKeyword(int32_t row) {
  const GlossaryListState& l = gGlossaryList;
  // Added in 64 bits so that a large scroll cannot overflow before the range test; scroll 20 and
  // row 3 ask for entry 23 of the tab.
  const int64_t index = int64_t{l.scroll} + row;
  if (row < 0 || row >= kGlossaryListRows || index < 0 || index >= GlossaryTabCount(l.tab)) return -1;
  return static_cast<int32_t>(gTipsTable.tabs[l.tab][static_cast<size_t>(index)]);
}

int32_t IsGlossaryListItemEnabled(int32_t id) {
  const GlossaryListState& l = gGlossaryList;
  if (id == kGlossaryListScrollUp) return l.scroll != 0;
  // The list scrolls until its last keyword is the top row.
  if (id == kGlossaryListScrollDown) return l.scroll < GlossaryTabCount(l.tab) - 1;
  // The open tab's own button is disabled: with tab 2 open, id 8 gives 8 - 6 = 2.
  if (id >= kGlossaryListFirstTab && id < kGlossaryListFirstTab + kGlossaryTabCount)
    return id - kGlossaryListFirstTab != l.tab;
  if (id >= kGlossaryListFirstRow && id < kGlossaryListFirstRow + kGlossaryListRows)
    return GlossaryListRowKeyword(id - kGlossaryListFirstRow) >= 0;
  return 1;
}

int32_t FilterGlossaryPageHit(int32_t id) {
  const GlossaryPageState& p = gGlossaryPage;
  if (id == kGlossaryPagePrevious && p.page <= 0) return 0;
  // With a page count of 0 the limit is -1, so page 0 blocks the next button too.
  if (id == kGlossaryPageNext && p.page >= p.pageCount - 1) return 0;
  return id;
}

int32_t SetGlossaryPage(int32_t keyword, int32_t page) {
  if (keyword < 0 || keyword >= kKeywordCount) return 0;
  GlossaryPageState& p = gGlossaryPage;
  KeywordStates[keyword] = 2;
  p.keyword = keyword;
  p.page = page;
  FindKeywordTab(keyword, &p.tab, &p.row);
  p.pageCount = p.tab >= 0 ? static_cast<int32_t>(gTipsTable.pageCounts[keyword]) : 0;
  char text[kGlossaryPageTextBytes] = {};
  if (const char* source = GetKeywordText(p.tab, p.row, page))
    std::snprintf(text, sizeof text, "%s", source);  // a bounded copy
  NarrowGlossaryText(text, sizeof text);
  ParseGlossaryMarkup(text, &p.text);
  return 1;
}

void FormatGlossaryPageCounter(char* out, size_t outSize) {
  std::snprintf(out, outSize, "%d/%d", gGlossaryPage.page + 1, gGlossaryPage.pageCount);
}

void ResetGlossaryState() {
  gGlossaryList = GlossaryListState{};
  gGlossaryPage = GlossaryPageState{};
  // Zeroing alone would leave 0, which is a valid keyword id.
  gGlossaryPage.keyword = -1;
}
