// The keyboard and controller focus of the system screens: a grid of 25
// rows by 16 columns of control ids (0 an empty cell; a wide control fills
// several cells with its id) and the moves of the focus across it.
#pragma once

#include <cstdint>

constexpr int32_t kGridRows = 25;
constexpr int32_t kGridColumns = 16;

struct NavigationGrid {
  uint8_t cells[kGridRows][kGridColumns];
};

// The focus of one screen: the focused id (0: none yet) and its cell.
struct ScreenFocus {
  int32_t id;
  int32_t row;
  int32_t column;
};

// How Up and Down look for the next cell. Row by row: each row in the
// direction of the move, the cell in the focus column first, else the
// row's first acceptable cell from column 0. Column first: the focus
// column in every row in that direction first, then the rows in turn,
// scanned from column 15 down (Up) and from column 0 up (Down), or the
// other way round for the selection maps.
enum class GridVariant : int32_t {
  kRowByRow,
  kColumnFirst,
  kColumnFirstReversed,
};

// What a screen's grid accepts as a cell to move to.
struct GridRules {
  GridVariant variant;
  // The cell holding the focused id is passed over, so that a wide
  // control is left with one press.
  bool skipsCurrent;
  // Select first only asks for an id that is enabled (the settings
  // screen), not for the whole acceptable test.
  bool selectFirstEnabledOnly;
  // The screen's enable rule; null enables every id.
  int32_t (*enabled)(int32_t id);
  // An id refused to the moves besides the enable rule (the settings
  // screen's close button while it is disabled); may be null.
  int32_t (*refused)(int32_t id);
};

// Each operation returns the id that should have the focus now and updates
// the focus row and column; the focus id itself is the caller's to store.
// Every move acts as select first while the focus id is 0; a move that
// finds nothing keeps the position and returns the id in the grid there.
int32_t SelectFirstGridCell(const NavigationGrid& grid, const GridRules& rules, ScreenFocus* focus);
int32_t MoveGridFocusUp(const NavigationGrid& grid, const GridRules& rules, ScreenFocus* focus);
int32_t MoveGridFocusLeft(const NavigationGrid& grid, const GridRules& rules, ScreenFocus* focus);
int32_t MoveGridFocusDown(const NavigationGrid& grid, const GridRules& rules, ScreenFocus* focus);
int32_t MoveGridFocusRight(const NavigationGrid& grid, const GridRules& rules, ScreenFocus* focus);

// The fixed grids.
extern const NavigationGrid kSettingsGrids[2];  // page 1, page 2
extern const NavigationGrid kGlossaryPageGrid;
extern const NavigationGrid kGlossaryListGrid;
extern const NavigationGrid kShortcutMenuGrid;
