/*
 * Checks how the keyboard focus travels over grids of control ids, where 0 is an empty cell and a
 * wide control repeats its id in neighbouring cells. A table of cases runs the moves and the
 * select-first function through one shared signature, each with a grid, a set of rules and a
 * starting focus. The rules choose the scan order and ask a callback whether an id may take the
 * focus. That callback reads a global set, which has to be filled before each move. The returned
 * id and the row and column written back to the focus are compared together.
 */
#include "screens/navigation_grid.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Ids the enable rule of the case refuses.
std::set<int32_t> gDisabled;
int32_t EnabledUnlessListed(int32_t id) { return gDisabled.count(id) ? 0 : 1; }

// The first flag makes a move pass the cells that repeat the id it starts from. The two callbacks
// at the end differ in reach: the first refuses an id to moves and to select first alike, the
// second to moves only.
const GridRules kSettings{GridVariant::kRowByRow, true, true, EnabledUnlessListed, nullptr};
const GridRules kColumnFirst{GridVariant::kColumnFirst, false, false, EnabledUnlessListed, nullptr};
const GridRules kSelectMap{GridVariant::kColumnFirstReversed, true, false, EnabledUnlessListed, nullptr};

using Move = int32_t (*)(const NavigationGrid&, const GridRules&, ScreenFocus*);

// Rows fill from column 0, so a gap has to be written as 0, and an empty list still uses up a row.
// Cells not named stay 0 from the value initialisation. The lists must fit the grid, as no bound
// is checked here.
NavigationGrid Grid(std::initializer_list<std::initializer_list<uint8_t>> rows) {
  NavigationGrid g{};
  int32_t r = 0;
  for (const auto& row : rows) {
    int32_t c = 0;
    for (uint8_t id : row) g.cells[r][c++] = id;
    ++r;
  }
  return g;
}

TEST(NavigationGrid, MovesFollowTheScreensRules) {
  // A small grid: 1 at the top left, 2 and 3 in row 2, 4 wide in row 4.
  const NavigationGrid small = Grid({{1}, {}, {0, 2, 0, 3}, {}, {0, 0, 4, 4}});
  // With 9 in column 15 nothing lies to its right, so the search goes on to row 2. There 10 and 11
  // tell the rightmost control from the first one: 11 at column 12 wins.
  NavigationGrid rightEdge{};
  rightEdge.cells[0][3] = 7;
  rightEdge.cells[0][9] = 8;
  rightEdge.cells[1][15] = 9;
  rightEdge.cells[2][2] = 10;
  rightEdge.cells[2][12] = 11;
  struct Case {
    const char* name;
    const NavigationGrid* grid;
    const GridRules* rules;
    Move move;
    // Id, row and column, in that order. An id of 0 means no focus: the move from {0, 4, 3}
    // ignores that position and selects 1 at the top left.
    ScreenFocus from;
    std::set<int32_t> disabled;
    // The column counts as well as the id, because a wide control has several cells: without the
    // skip, Right from 4 at column 2 ends on 4 at column 3. Left from the same cell finds nothing
    // beside it, crosses the empty row 3 and scans row 2 from column 0, so it takes 2 at column 1
    // and not 3 at column 3.
    int32_t id, row, column;
  } cases[] = {
      {"settings 1: Right from 102 passes its second cell", &kSettingsGrids[0], &kSettings, MoveGridFocusRight,
       {102, 0, 0}, {}, 103, 0, 2},
      {"settings 1: Down from 14 takes row 4 from column 0", &kSettingsGrids[0], &kSettings, MoveGridFocusDown,
       {14, 3, 2}, {}, 27, 4, 0},
      {"settings 1: ... or 28 while 27 is refused", &kSettingsGrids[0], &kSettings, MoveGridFocusDown, {14, 3, 2},
       {27}, 28, 4, 1},
      {"settings 2: Up from 40 keeps the column", &kSettingsGrids[1], &kSettings, MoveGridFocusUp, {40, 2, 2}, {}, 3,
       1, 2},
      {"glossary page: Up from 1 scans row 0 from the right", &kGlossaryPageGrid, &kColumnFirst, MoveGridFocusUp,
       {1, 1, 1}, {}, 6, 0, 3},
      {"glossary page: ... 5 while 6 is refused", &kGlossaryPageGrid, &kColumnFirst, MoveGridFocusUp, {1, 1, 1}, {6},
       5, 0, 0},
      {"glossary page: ... stays on 1 without either", &kGlossaryPageGrid, &kColumnFirst, MoveGridFocusUp, {1, 1, 1},
       {5, 6}, 1, 1, 1},
      {"shortcut: Down from 4 scans row 1 from the left", &kShortcutMenuGrid, &kColumnFirst, MoveGridFocusDown,
       {4, 0, 3}, {}, 5, 1, 4},
      {"glossary list: Down keeps the column first", &kGlossaryListGrid, &kColumnFirst, MoveGridFocusDown, {16, 0, 1},
       {17, 18}, 19, 3, 1},
      {"up from row 0 keeps the id", &small, &kColumnFirst, MoveGridFocusUp, {1, 0, 0}, {}, 1, 0, 0},
      {"left with nothing beside it takes the row above from column 0", &small, &kColumnFirst, MoveGridFocusLeft,
       {4, 4, 2}, {}, 2, 2, 1},
      {"left takes the leftmost of the row above", &small, &kColumnFirst, MoveGridFocusLeft, {2, 2, 1}, {}, 1, 0, 0},
      {"left from the top left keeps the id", &small, &kColumnFirst, MoveGridFocusLeft, {1, 0, 0}, {}, 1, 0, 0},
      {"right from column 15 takes the rightmost below", &rightEdge, &kColumnFirst, MoveGridFocusRight, {9, 1, 15},
       {}, 11, 2, 12},
      {"right along the row", &rightEdge, &kColumnFirst, MoveGridFocusRight, {7, 0, 3}, {}, 8, 0, 9},
      {"a wide control is kept without the skip", &small, &kColumnFirst, MoveGridFocusRight, {4, 4, 2}, {}, 4, 4, 3},
      {"a wide control is left with the skip", &small, &kSelectMap, MoveGridFocusRight, {4, 4, 2}, {}, 4, 4, 2},
      {"select map: Down scans the row from the right", &small, &kSelectMap, MoveGridFocusDown, {1, 0, 0}, {}, 3, 2,
       3},
      {"select map: Up scans the row from the left", &small, &kSelectMap, MoveGridFocusUp, {4, 4, 2}, {}, 2, 2, 1},
      {"a move without focus selects the first", &small, &kColumnFirst, MoveGridFocusDown, {0, 4, 3}, {}, 1, 0, 0},
      {"select first passes what is refused", &small, &kColumnFirst, SelectFirstGridCell, {0, 0, 0}, {1}, 2, 2, 1},
      {"nothing acceptable: 0 at row 0, column 0", &small, &kColumnFirst, SelectFirstGridCell, {0, 3, 3}, {1, 2, 3, 4},
       0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gDisabled = c.disabled;
    // The move writes its result into the focus, so it works on a copy and the case stays as
    // written.
    ScreenFocus focus = c.from;
    EXPECT_EQ(c.move(*c.grid, *c.rules, &focus), c.id);
    EXPECT_EQ(focus.row, c.row);
    EXPECT_EQ(focus.column, c.column);
  }
  gDisabled.clear();
}

// The settings screen's close button is refused to the moves while it is
// disabled, not to select first.
int32_t CloseRefused(int32_t id) { return id == 109; }

// Without an enable callback the ids count as enabled, so select first lands on 109. Left from 108
// then meets only 109, which is refused to moves, and the focus stays at column 2.
TEST(NavigationGrid, RefusedIdsAreLeftToSelectFirst) {
  const NavigationGrid g = Grid({{109, 0, 108}});
  const GridRules rules{GridVariant::kRowByRow, true, true, nullptr, CloseRefused};
  ScreenFocus focus{};
  EXPECT_EQ(SelectFirstGridCell(g, rules, &focus), 109);
  focus = ScreenFocus{108, 0, 2};
  EXPECT_EQ(MoveGridFocusLeft(g, rules, &focus), 108);
  EXPECT_EQ(focus.column, 2);
}

}  // namespace
