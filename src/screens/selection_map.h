// Selection maps: a picture-based choice the script offers. A ".tbl" file
// names an 8-bit hit mask whose pixels are choice ids 1..255, binds every id
// to a script variable that switches it on or off, and carries the grid the
// keyboard and controller focus moves on.
#pragma once

#include <cstdint>

#include "screens/hit_map.h"
#include "screens/navigation_grid.h"

constexpr int32_t kSelectMapIds = 255;
constexpr int32_t kSelectMapNameBytes = 18;
constexpr int32_t kSelectMapMaskNameBytes = 13;
// value, mask name, the variable of every id, the grid.
constexpr int32_t kSelectMapFileBytes = 4 + kSelectMapMaskNameBytes + kSelectMapIds * 4 + kGridRows * kGridColumns;

// The record slot saves keep whole. The mask itself lives beside it
// (gSelectMapMask) and is loaded again by name.
struct SelectMap {
  int32_t loaded;
  char fileName[kSelectMapNameBytes];
  int16_t chosenId;  // the input event of the pass: 1 decide, -1 cancel, 2..5 pad buttons, 0 none
  int16_t focusId;   // 0 none
  uint8_t reserved[2];
  uint32_t value;
  int32_t maskWidth;
  int32_t maskHeight;
  int32_t focusColumn;
  int32_t focusRow;
  uint32_t variables[kSelectMapIds];  // variable bound to id 1..255
  uint32_t maskPointers[2];           // stands for the mask in a save; not used
  NavigationGrid grid;
};
static_assert(sizeof(SelectMap) == 1476, "the selection map is saved byte for byte");

extern SelectMap gSelectMap;
extern HitMap gSelectMapMask;

// Loads "name" (a ".tbl" file) from the archive, or as a loose file when the
// archive name is empty. 1 when loaded; 0 otherwise (after a failure with
// the mask the record keeps the name and the tables, not marked loaded).
int32_t LoadSelectMap(const char* fileName, const char* archiveName);
void FreeSelectMap();
int32_t IsSelectMapLoaded();
// The focus id and the input event of the pass (1 decide, -1 cancel, 2..5
// the controller's buttons, 0 none), as the input reactions set them.
void SetSelectMapFocus(int32_t id);
void SetSelectMapInputEvent(int32_t event);
// The enabled id under the point, else 0.
int32_t HitTestSelectMap(int32_t x, int32_t y);
// 1 when id is 1..255 and its bound variable is not 0.
int32_t IsSelectMapIdEnabled(int32_t id);

// Each returns the id to focus; the caller stores it as the focus id.
int32_t SelectFirstSelectMapItem();
int32_t MoveSelectMapFocusUp();
int32_t MoveSelectMapFocusLeft();
int32_t MoveSelectMapFocusDown();
int32_t MoveSelectMapFocusRight();

