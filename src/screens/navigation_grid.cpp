/*
 * Moves a screen's focus over a grid of control ids. A move clamps the recorded position, scans
 * outward for a cell that passes the screen's rules, and records that cell's row and column. The
 * moves read the focused id but do not write it, so the caller must store the returned id before
 * the next move. The fixed grids of several screens stand at the end.
 */
#include "screens/navigation_grid.h"

#include <algorithm>

namespace {

// A focus row or column read from a record that may hold anything: kept on
// the grid.
int32_t RowOf(const ScreenFocus& f) { return std::clamp(f.row, 0, kGridRows - 1); }
int32_t ColumnOf(const ScreenFocus& f) { return std::clamp(f.column, 0, kGridColumns - 1); }

// Empty cells are turned away first, so the screen's rule is never called with 0.
bool Enabled(const GridRules& rules, int32_t id) { return id != 0 && (!rules.enabled || rules.enabled(id)); }

bool Acceptable(const NavigationGrid& grid, const GridRules& rules, const ScreenFocus& focus, int32_t row,
                int32_t column) {
  const int32_t id = grid.cells[row][column];
  if (!Enabled(rules, id)) return false;
  // On the first settings grid, id 102 fills columns 0 and 1 of the top row; Right from column 0
  // passes over column 1 and reaches 103 in column 2, if that is enabled.
  if (rules.skipsCurrent && id == focus.id) return false;
  return !(rules.refused && rules.refused(id));
}

int32_t Take(const NavigationGrid& grid, ScreenFocus* focus, int32_t row, int32_t column) {
  focus->row = row;
  focus->column = column;
  return grid.cells[row][column];
}

// The first acceptable column of the row in the scan order; -1 for none.
int32_t ScanRow(const NavigationGrid& grid, const GridRules& rules, const ScreenFocus& focus, int32_t row,
                bool fromRight) {
  for (int32_t k = 0; k < kGridColumns; ++k) {
    const int32_t column = fromRight ? kGridColumns - 1 - k : k;
    if (Acceptable(grid, rules, focus, row, column)) return column;
  }
  return -1;
}

// Applies no rule, so the id returned may be disabled, or 0 for an empty cell. The clamped
// position is not written back.
int32_t Stay(const NavigationGrid& grid, const ScreenFocus& focus) {
  return grid.cells[RowOf(focus)][ColumnOf(focus)];
}

// Up (step -1) or Down (step 1).
int32_t MoveVertically(const NavigationGrid& grid, const GridRules& rules, ScreenFocus* focus, int32_t step) {
  if (focus->id == 0) return SelectFirstGridCell(grid, rules, focus);
  const int32_t row = RowOf(*focus), column = ColumnOf(*focus);
  if (rules.variant == GridVariant::kRowByRow) {
    // The nearest row wins here, even off the focus column. On the second settings grid with all
    // ids enabled, Down from id 1 finds column 0 of the next row empty and takes 40 there; the
    // column-first variants go one row further and take 27.
    for (int32_t r = row + step; r >= 0 && r < kGridRows; r += step) {
      if (Acceptable(grid, rules, *focus, r, column)) return Take(grid, focus, r, column);
      const int32_t c = ScanRow(grid, rules, *focus, r, false);
      if (c >= 0) return Take(grid, focus, r, c);
    }
    return Stay(grid, *focus);
  }
  for (int32_t r = row + step; r >= 0 && r < kGridRows; r += step) {
    if (Acceptable(grid, rules, *focus, r, column)) return Take(grid, focus, r, column);
  }
  // Up scans from the right and Down from the left, or the other way round.
  const bool fromRight = (step < 0) == (rules.variant == GridVariant::kColumnFirst);
  // Reached only when the focus column holds nothing acceptable in that direction. On the first
  // settings grid, Down from id 9 in column 8 then takes 10 scanning from the left, or 15 scanning
  // from the right, if those are enabled.
  for (int32_t r = row + step; r >= 0 && r < kGridRows; r += step) {
    const int32_t c = ScanRow(grid, rules, *focus, r, fromRight);
    if (c >= 0) return Take(grid, focus, r, c);
  }
  return Stay(grid, *focus);
}

// Left (step -1) or Right (step 1): along the focus row, then the rows
// above (from column 0) or below (from column 15).
int32_t MoveHorizontally(const NavigationGrid& grid, const GridRules& rules, ScreenFocus* focus, int32_t step) {
  if (focus->id == 0) return SelectFirstGridCell(grid, rules, focus);
  const int32_t row = RowOf(*focus), column = ColumnOf(*focus);
  for (int32_t c = column + step; c >= 0 && c < kGridColumns; c += step) {
    if (Acceptable(grid, rules, *focus, row, c)) return Take(grid, focus, row, c);
  }
  // The row ran out, so the move wraps to another row's near end. On the glossary page grid, Right
  // from 6 scans the row below from column 15 and takes 3; Left from 4 scans the row above from
  // column 0 and takes 5, if enabled.
  for (int32_t r = row + step; r >= 0 && r < kGridRows; r += step) {
    const int32_t c = ScanRow(grid, rules, *focus, r, step > 0);
    if (c >= 0) return Take(grid, focus, r, c);
  }
  return Stay(grid, *focus);
}

}  // namespace

// Scans row by row from the top left. Unless only enabling is asked for, skipsCurrent applies here
// too, so a control that already has the focus is passed over in favour of the next one.
int32_t SelectFirstGridCell(const NavigationGrid& grid, const GridRules& rules, ScreenFocus* focus) {
  for (int32_t r = 0; r < kGridRows; ++r) {
    for (int32_t c = 0; c < kGridColumns; ++c) {
      const bool ok = rules.selectFirstEnabledOnly ? Enabled(rules, grid.cells[r][c])
                                                   : Acceptable(grid, rules, *focus, r, c);
      if (ok) return Take(grid, focus, r, c);
    }
  }
  // Nothing could be selected: the position goes to the top left and 0 reports no focus.
  focus->row = 0;
  focus->column = 0;
  return 0;
}

int32_t MoveGridFocusUp(const NavigationGrid& grid, const GridRules& rules, ScreenFocus* focus) {
  return MoveVertically(grid, rules, focus, -1);
}
int32_t MoveGridFocusDown(const NavigationGrid& grid, const GridRules& rules, ScreenFocus* focus) {
  return MoveVertically(grid, rules, focus, 1);
}
int32_t MoveGridFocusLeft(const NavigationGrid& grid, const GridRules& rules, ScreenFocus* focus) {
  return MoveHorizontally(grid, rules, focus, -1);
}
int32_t MoveGridFocusRight(const NavigationGrid& grid, const GridRules& rules, ScreenFocus* focus) {
  return MoveHorizontally(grid, rules, focus, 1);
}

// Cells and rows not listed are 0, which the scans pass over. Ids must fit in a byte.
const NavigationGrid kSettingsGrids[2] = {
    {{{102, 102, 103, 103, 104, 104, 105, 105},
      {1, 2, 3, 4, 5, 6, 7, 8, 9},
      {10, 11, 12, 13, 15},
      {0, 0, 14, 0, 26},
      {27, 28},
      {29, 30},
      {31, 32},
      {33, 34, 35},
      {36, 37, 38, 49},
      {60, 61},
      {62, 63, 64, 65, 66},
      {106, 107, 108, 109}}},
    {{{101, 101, 103, 103, 104, 104, 105, 105},
      {1, 2, 3, 14, 15, 16},
      {0, 0, 40, 0, 0, 54},
      {27, 28, 29, 41, 42, 43},
      {0, 0, 68},
      {55, 56, 57, 69, 70, 71, 72, 73, 74},
      {75, 76, 77, 78, 79, 85, 86},
      {80, 81, 82, 83, 84, 87},
      {98, 99, 100},
      {106, 107, 108, 109}}},
};

// The ids are those of GlossaryPageId and must change together with it.
const NavigationGrid kGlossaryPageGrid = {{{5, 0, 0, 6}, {4, 1, 2, 3}}};

// Tabs stand in column 0, keyword rows in column 1 and the scroll buttons in column 2, with the
// ids of GlossaryListId. Since a tab and a row share each line, Right from tab id 6 reaches row id
// 16 when it is enabled.
const NavigationGrid kGlossaryListGrid = {{{6, 16, 4},
                                           {7, 17},
                                           {8, 18},
                                           {9, 19},
                                           {10, 20},
                                           {11, 21},
                                           {12, 22},
                                           {13, 23},
                                           {14, 24},
                                           {15, 25},
                                           {0, 26, 5},
                                           {1, 2, 3}}};

// The second row starts at column 4, so it shares no column with the first; Up and Down between
// them rely on the row scan.
const NavigationGrid kShortcutMenuGrid = {{{1, 2, 3, 4}, {0, 0, 0, 0, 5, 6, 7}}};
