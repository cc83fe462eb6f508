/*
 * Loads a selection map's table file with its hit mask, and answers which choice lies under a
 * point or which one the grid focus reaches next. LoadSelectMap starts from a cleared record and
 * sets the loaded flag last; the hit test and the focus moves answer 0 until it is set. Both rely
 * on IsSelectMapIdEnabled, which reads the bound variable at each call, so a script can switch a
 * choice while the map is up.
 */
#include "screens/selection_map.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/byte_order.h"
#include "core/settings_block.h"
#include "core/variable_table.h"
#include "resources/archive.h"

SelectMap gSelectMap;
HitMap gSelectMapMask;

namespace {

// The whole file, or as much of it as there is (a short file leaves the
// rest cleared); false when it cannot be opened.
bool ReadTableFile(const char* fileName, const char* archiveName, std::vector<uint8_t>* out) {
  FILE* f = nullptr;
  uint32_t size = kSelectMapFileBytes;
  if (archiveName && archiveName[0]) {
    f = OpenArchiveEntry(archiveName, fileName, gSettingsBlock.installType != 0, &size);
  } else {
    f = std::fopen(fileName, "rb");
  }
  if (!f) return false;
  // The buffer has the full table size even for a short file, so such a file does not run the
  // reader out. One cut off before the mask name leaves that name empty, and LoadSelectMap refuses
  // it there.
  out->assign(kSelectMapFileBytes, 0);
  const size_t want = std::min<size_t>(size, kSelectMapFileBytes);
  const size_t got = std::fread(out->data(), 1, want, f);
  std::fclose(f);
  (void)got;
  return true;
}

ScreenFocus Focus() { return ScreenFocus{gSelectMap.focusId, gSelectMap.focusRow, gSelectMap.focusColumn}; }

// Runs a grid move on the map's own focus; the moved-to id is the caller's.
int32_t Move(int32_t (*move)(const NavigationGrid&, const GridRules&, ScreenFocus*)) {
  if (!gSelectMap.loaded) return 0;
  const GridRules rules{GridVariant::kColumnFirstReversed, true, false, IsSelectMapIdEnabled, nullptr};
  // The moves work on a copy. Row and column are written back below but the id is not, so focusId
  // lags behind the cell until the caller stores the returned id.
  ScreenFocus focus = Focus();
  const int32_t id = move(gSelectMap.grid, rules, &focus);
  gSelectMap.focusRow = focus.row;
  gSelectMap.focusColumn = focus.column;
  return id;
}

}  // namespace

int32_t IsSelectMapLoaded() { return gSelectMap.loaded; }
void SetSelectMapFocus(int32_t id) { gSelectMap.focusId = static_cast<int16_t>(id); }
void SetSelectMapInputEvent(int32_t event) { gSelectMap.chosenId = static_cast<int16_t>(event); }

int32_t LoadSelectMap(const char* fileName, const char* archiveName) {
  // Clearing first means that a failed load leaves no older map in use.
  FreeSelectMap();
  // The record keeps at most 17 characters and the terminator; the file is opened by the full
  // name.
  std::snprintf(gSelectMap.fileName, sizeof gSelectMap.fileName, "%s", fileName ? fileName : "");
  std::vector<uint8_t> file;
  if (!fileName || !ReadTableFile(fileName, archiveName, &file)) return 0;

  ByteReader r(file.data(), file.size());
  gSelectMap.value = r.ReadU32();
  char maskName[kSelectMapMaskNameBytes + 1] = {};
  for (int32_t i = 0; i < kSelectMapMaskNameBytes; ++i) maskName[i] = static_cast<char>(r.ReadU8());
  for (uint32_t& v : gSelectMap.variables) v = r.ReadU32();
  for (auto& row : gSelectMap.grid.cells)
    for (uint8_t& cell : row) cell = r.ReadU8();
  // A mask name that fills its field without an end names no picture.
  if (r.Failed() || std::memchr(maskName, 0, kSelectMapMaskNameBytes) == nullptr || maskName[0] == 0) return 0;

  const std::string mask = std::string(maskName) + ".msk";
  // The mask brings its own size, which is why 0 x 0 is passed; the size copied below bounds the
  // hit test.
  if (!LoadHitMap(mask.c_str(), HitMapKind::kOwnSize, 0, 0, &gSelectMapMask)) return 0;
  gSelectMap.maskWidth = gSelectMapMask.width;
  gSelectMap.maskHeight = gSelectMapMask.height;
  gSelectMap.loaded = 1;
  return 1;
}

void FreeSelectMap() {
  FreeHitMap(&gSelectMapMask);
  gSelectMap = SelectMap{};
}

int32_t IsSelectMapIdEnabled(int32_t id) {
  if (id < 1 || id > kSelectMapIds) return 0;
  // The bound index is outside data: GetVariable reads 0 outside the table.
  const uint32_t index = gSelectMap.variables[id - 1];
  // Id 1 reads variables[0]. The comparison is unsigned, so an index such as 0xFFFFFFFF is turned
  // away before the cast could make it negative.
  return index < static_cast<uint32_t>(kVariableCount) && GetVariable(static_cast<int32_t>(index)) != 0 ? 1 : 0;
}

int32_t HitTestSelectMap(int32_t x, int32_t y) {
  if (!gSelectMap.loaded || x < 0 || y < 0 || x >= gSelectMap.maskWidth || y >= gSelectMap.maskHeight) return 0;
  const int32_t id = HitMapIdAt(gSelectMapMask, x, y, 0);
  // Pixels with id 0 also end here, because the enable test refuses ids below 1.
  return IsSelectMapIdEnabled(id) ? id : 0;
}

int32_t SelectFirstSelectMapItem() { return Move(SelectFirstGridCell); }
int32_t MoveSelectMapFocusUp() { return Move(MoveGridFocusUp); }
int32_t MoveSelectMapFocusLeft() { return Move(MoveGridFocusLeft); }
int32_t MoveSelectMapFocusDown() { return Move(MoveGridFocusDown); }
int32_t MoveSelectMapFocusRight() { return Move(MoveGridFocusRight); }
