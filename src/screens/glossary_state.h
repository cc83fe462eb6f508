// The records of the glossary's list and page screens and the rules that do
// not depend on their pictures: which list controls are enabled, which page
// buttons the hit test lets through, and the page bookkeeping (the keyword
// viewed, its tab and row, the page's text parsed).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "screens/glossary_text.h"

constexpr int32_t kGlossaryListRows = 11;

// List control ids.
enum GlossaryListId : int32_t {
  kGlossaryListBack = 1,
  kGlossaryListTitle = 2,
  kGlossaryListQuit = 3,
  kGlossaryListScrollUp = 4,
  kGlossaryListScrollDown = 5,
  kGlossaryListFirstTab = 6,   // 6..15: tabs 0..9
  kGlossaryListFirstRow = 16,  // 16..26: the eleven rows
};

// Page control ids.
enum GlossaryPageId : int32_t {
  kGlossaryPageBack = 1,
  kGlossaryPageTitle = 2,
  kGlossaryPageQuit = 3,
  kGlossaryPageList = 4,
  kGlossaryPagePrevious = 5,
  kGlossaryPageNext = 6,
};

// The focus of either screen is the screen pattern's (gSystemScreen.focus).
struct GlossaryListState {
  int32_t tab;     // 0..9
  int32_t scroll;  // index of the keyword in the top row
  std::vector<uint8_t> coverage;  // of the text slot, while the list is open
};

struct GlossaryPageState {
  int32_t keyword;
  int32_t tab, row;
  int32_t page;  // 0-based
  int32_t pageCount;
  int32_t fromList;
  GlossaryPageText text;
  std::vector<uint8_t> coverage;  // of the text slot, while the page is open
};

extern GlossaryListState gGlossaryList;
extern GlossaryPageState gGlossaryPage;

// Keywords in the tab (0 for a tab outside 0..9).
int32_t GlossaryTabCount(int32_t tab);
// The keyword of a visible list row (0..10), or -1 past the tab's end.
int32_t GlossaryListRowKeyword(int32_t row);
int32_t IsGlossaryListItemEnabled(int32_t id);
// What the page's hit map byte means on the current page: the previous
// button reads 0 on the first page, the next button on the last.
int32_t FilterGlossaryPageHit(int32_t id);

// The page's bookkeeping for page `page` of the keyword: it becomes viewed,
// its tab, row and page count are looked up and the page's text is narrowed
// and parsed. 0 when the keyword is outside 0..256.
int32_t SetGlossaryPage(int32_t keyword, int32_t page);
// "page/count" as the counter shows it.
void FormatGlossaryPageCounter(char* out, size_t outSize);

void ResetGlossaryState();
