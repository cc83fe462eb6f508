// The glossary's two full-screen screens on the screen pattern: the list
// (ten tabs, eleven rows of titles, the "new" badge of keywords met but not
// read yet, scroll buttons) and the page (title, page text with its keyword
// hot spots, page counter, previous and next page).
#pragma once

#include <cstdint>

// Where the list's rows, the page's title, counter and lines are drawn.
constexpr int32_t kGlossaryRowTitleX = 140;
constexpr int32_t kGlossaryRowTop = 48;
constexpr int32_t kGlossaryRowPitch = 42;
constexpr int32_t kGlossaryBadgeX = 108;
constexpr int32_t kGlossaryPageTitleX = 82;
constexpr int32_t kGlossaryPageTitleY = 50;
constexpr int32_t kGlossaryCounterRight = 700;
constexpr int32_t kGlossaryLineX = 52;
constexpr int32_t kGlossaryLineTop = 138;
constexpr int32_t kGlossaryLinePitch = 30;
constexpr int32_t kGlossaryLineLastTop = 467;
constexpr int32_t kGlossaryLineBytes = 52;

// Opens the list on the tab (0..9) with the keyword `scroll` in the top
// row; an open list or page goes first. 1 when open, 0 when its pictures
// could not be loaded (nothing is shown).
int32_t OpenGlossaryList(int32_t tab, int32_t scroll);
void FreeGlossaryList();
void DrawGlossaryList(int32_t slot);
// The enabled control under the point; 0 off the list's frame.
int32_t HitTestGlossaryList(int32_t x, int32_t y);
// The control the pointer is over while the list is open, else 0.
int32_t GlossaryListHoveredId();

// Opens page 0 of the keyword, which becomes viewed; an open page or list
// goes first. 1 when open; 0 for a keyword outside 0..256 or when the
// pictures could not be loaded.
int32_t OpenGlossaryPage(int32_t keyword, int32_t fromList);
// Shows page `page` of the keyword on the open page screen.
void TurnGlossaryPage(int32_t keyword, int32_t page);
void FreeGlossaryPage();
void DrawGlossaryPage(int32_t slot);
// The enabled control under the point: the previous button reads 0 on the
// first page, the next button on the last; 0 off the page's frame.
int32_t HitTestGlossaryPage(int32_t x, int32_t y);

// The screens' text slots and coverage, loaded and freed with the screens.
int32_t LoadGlossaryListText();
void FreeGlossaryListText();
int32_t LoadGlossaryPageText();
void FreeGlossaryPageText();
// The page's enable rule for the hit test and the focus moves.
int32_t IsGlossaryPageItemEnabled(int32_t id);

// Fills the glossary's entries of the screens' table.
void InstallGlossaryScreenEntryPoints();
