/*
 * Holds the save/load screen's state and takes it through opening, paging, focus moves and
 * closing. Opening settles mode, page and focus in gSaveLoadScreen first, then hands the form's
 * descriptor to OpenSystemScreen, since the loading of the extras depends on them. Each position
 * is resolved to a save number, whose file supplies thumbnail, caption and summary; a redraw
 * renders the texts again only when textDirty is set. Closing keeps page and focus for the next
 * opening. Other modules reach the screen through the function table filled at the end.
 */
#include "save/save_load_screen.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/clock_pause.h"
#include "core/screen_mode_flags.h"
#include "core/surface_roles.h"
#include "core/variable_table.h"
#include "platform/text_codec.h"
#include "render/image_to_slot.h"
#include "render/screen_transitions.h"
#include "render/surface_slots.h"
#include "save/save_entry_points.h"
#include "save/save_finding.h"
#include "save/slot_load.h"
#include "save/slot_save.h"
#include "save/slot_save_file.h"
#include "scene/scene_redraw.h"
#include "screens/screen_descriptors.h"
#include "screens/screen_pattern.h"

// Starts with newestSave 0, while ResetSaveLoadScreen sets -1; the drawing code takes both as no
// save to mark.
SaveLoadScreenState gSaveLoadScreen = {};

namespace {

constexpr int32_t kScreenWidth = 1280;
constexpr int32_t kScreenHeight = 720;
// Also half of page 9: five autosaves and then five quick saves fill the ten entries of
// page9Slots.
constexpr int32_t kAutosaveRotation = 5;

bool FromTitle() { return GetVariable(kVarScreensAsFromTitle) != 0; }

// Compares descriptor addresses, so it is false both with no system screen open and with a
// different one open. Drawing, hit-testing and page reloading depend on it, because the surfaces
// belong to whichever screen is open.
bool ScreenIsOurs() {
  const ScreenDescriptor* shown = gSystemScreen.screen;
  return shown && (shown == &SaveLoadScreenDescriptor(kSaveLoadSave) || shown == &SaveLoadScreenDescriptor(kSaveLoadLoad));
}

int32_t ShownTab() { return kFirstPageTabId + gSaveLoadScreen.page; }

// page9Slots: the five newest of a rotation, newest first, wrapping below
// its first number.
void FillRotation(int32_t newest, int32_t first, int32_t none, int32_t* out) {
  // With first 1 and newest 2 the entries become 2, 1, 5, 4, 3. Only the numbers are worked out
  // here; whether each has a file shows later, when it is read.
  for (int32_t k = 0; k < kAutosaveRotation; ++k) {
    if (newest < 0) {
      out[k] = none;
      continue;
    }
    int32_t n = newest - k;
    // One addition is enough: k is at most 4, so a newest number inside the rotation falls less
    // than one full turn below first.
    if (n < first) n += kAutosaveRotation;
    out[k] = n;
  }
}

// A position's thumbnail, caption and summary, read again from its file.
void LoadPosition(int32_t position) {
  SaveLoadScreenState& s = gSaveLoadScreen;
  // The old picture and texts go first, so an empty place or an unreadable file cannot keep
  // showing the save of the page before.
  ReleaseSurfaceSlot(SaveThumbnailFirstSlot + position);
  s.summaries[position] = SaveSlotInfo{};
  std::memset(s.captions[position], 0, sizeof s.captions[position]);
  int32_t number = 0, autosave = 0;
  if (!SaveLoadPositionFile(position, &number, &autosave)) return;
  // The file opens with its thumbnail chunk; a file without one leaves the
  // slot unloaded.
  std::vector<uint8_t> planes(kThumbnailPlaneBytes);
  const int32_t slot = SaveThumbnailFirstSlot + position;
  // The steps run in order and stop at the first failure. Only a failed upload leaves a created
  // slot behind, and that one is released so that the drawing code finds no surface and skips it.
  if (ReadSaveSlotThumbnail(number, autosave, planes.data()) &&
      CreateSurfaceSlot(slot, kThumbnailWidth, kThumbnailHeight) &&
      !UploadPlanarImage(planes.data(), slot, kThumbnailWidth, kThumbnailHeight, 1, "", "", 0)) {
    ReleaseSurfaceSlot(slot);
  }
  // Read whatever became of the thumbnail, so a save without a picture still gets its texts.
  ReadSaveSlotTexts(number, autosave, &s.summaries[position], s.captions[position]);
}

void LoadPositions() {
  for (int32_t i = 0; i < kSaveLoadPositions; ++i) LoadPosition(i);
}

void ReleaseThumbnails() {
  for (int32_t i = 0; i < kSaveLoadPositions; ++i) ReleaseSurfaceSlot(SaveThumbnailFirstSlot + i);
}

// Shared by the five focus functions: the current mode picks the grid and its rules, and the grid
// function passed in changes the focus in place.
int32_t Move(int32_t (*move)(const NavigationGrid&, const GridRules&, ScreenFocus*)) {
  SaveLoadScreenState& s = gSaveLoadScreen;
  const ScreenDescriptor& form = SaveLoadScreenDescriptor(s.mode);
  return move(*form.grid(), form.rules, &s.focus);
}

// Row 0 holds the buttons 21, 22, the switch to the other form and 25; row
// r from 1 to 10 the tab of page r - 1 in column 0, then the slot positions
// spanning two rows and two (left) or three (right) columns; row 11 the
// buttons 26 to 28.
constexpr NavigationGrid SaveLoadGrid(bool load) {
  // Cells not set below stay 0, which stands for no control.
  NavigationGrid g{};
  const uint8_t top[6] = {21, 22, uint8_t(load ? kSwitchToSaveId : 0), uint8_t(load ? 0 : kSwitchToLoadId), 25, 0};
  for (int32_t c = 0; c < 6; ++c) g.cells[0][c] = top[c];
  for (int32_t r = 1; r <= 10; ++r) {
    // Rows 1 and 2 give position 1, rows 9 and 10 give 5; adding 5 gives the right column's 6 to
    // 10.
    const uint8_t left = uint8_t(1 + (r - 1) / 2);
    const uint8_t row[6] = {uint8_t(10 + r), left, left, uint8_t(left + 5), uint8_t(left + 5), uint8_t(left + 5)};
    for (int32_t c = 0; c < 6; ++c) g.cells[r][c] = row[c];
  }
  g.cells[11][4] = 26;
  g.cells[11][5] = 27;
  g.cells[11][6] = kBackToSceneId;
  return g;
}

}  // namespace

const NavigationGrid kSaveLoadGrids[2] = {SaveLoadGrid(false), SaveLoadGrid(true)};

void BuildPage9Slots() {
  SaveLoadScreenState& s = gSaveLoadScreen;
  // Autosaves take entries 0 to 4, quick saves 5 to 9. SaveLoadPositionFile relies on this split
  // to tell the two kinds apart.
  FillRotation(FindNewestSave(0, 1), 1, kNoAutosave, s.page9Slots);
  FillRotation(FindNewestSave(1, 0), kFirstQuickSaveSlot, kNoQuickSave, s.page9Slots + kAutosaveRotation);
}

void ResetSaveLoadScreen() {
  // Must come before the assignment, which would overwrite the only pointer to the buffer.
  FreeAlignedBuffer(&gSaveLoadScreen.textCoverage);
  gSaveLoadScreen = SaveLoadScreenState{};
  gSaveLoadScreen.newestSave = -1;
}

void ChooseStartUpSaveLoadPage() {
  const int32_t newest = FindNewestSave(0, 0);
  // With no save found the page stays as it is.
  if (newest < 1) return;
  // Slot 23 gives page 2. The cap is for quick saves: 106 would give 10 and becomes page 9.
  gSaveLoadScreen.page = std::min((newest - 1) / kSaveLoadPositions, kAutosavePage);
}

void MarkSaveLoadScreenRestricted() { gSaveLoadScreen.restricted = 1; }

bool SaveLoadPositionFile(int32_t position, int32_t* number, int32_t* autosave) {
  const SaveLoadScreenState& s = gSaveLoadScreen;
  // A position out of range leaves both outputs untouched, whereas an empty place of page 9
  // returns false with them written.
  if (position < 0 || position >= kSaveLoadPositions) return false;
  if (s.page < kAutosavePage) {
    *number = s.page * kSaveLoadPositions + position + 1;
    *autosave = 0;
    // True here does not mean that the file exists. Page 2, position 3 names slot 24 even if
    // nothing was ever saved there.
    return true;
  }
  *number = s.page9Slots[position];
  *autosave = position < kAutosaveRotation ? 1 : 0;
  // The two halves mark an empty place differently: 0 among the autosaves, 999 among the quick
  // saves.
  return *autosave ? *number != kNoAutosave : *number != kNoQuickSave;
}

int32_t SaveLoadIdEnabled(int32_t id) {
  const SaveLoadScreenState& s = gSaveLoadScreen;
  if (id == ShownTab()) return 0;
  if ((id == kSwitchToSaveId || id == kBackToSceneId) && s.restricted && FromTitle()) return 0;
  if (id == kSwitchToLoadId && !s.anySave) return 0;
  return 1;
}

// Unlike SaveLoadIdEnabled this does not ask about the title, so in a restricted screen opened
// from elsewhere button 23 stays enabled and is still refused.
int32_t SaveLoadIdRefused(int32_t id) { return id == kSwitchToSaveId && gSaveLoadScreen.restricted ? 1 : 0; }

int32_t LoadSaveLoadScreenExtras() {
  SaveLoadScreenState& s = gSaveLoadScreen;
  if (!CreateSurfaceSlot(SaveLoadTextSlot, kScreenWidth, kScreenHeight)) return 0;
  if (!AllocateAlignedBuffer(&s.textCoverage, kScreenWidth * kScreenHeight, true)) {
    ReleaseSurfaceSlot(SaveLoadTextSlot);
    return 0;
  }
  // Has to precede LoadPositions, which on page 9 looks its save numbers up in page9Slots.
  BuildPage9Slots();
  LoadPositions();
  // The thumbnail of the next save: the scene as it stood, with its window.
  if (!gSlotSaveState.thumbnail && (s.mode == kSaveLoadSave || !s.restricted)) CaptureFrameThumbnail();
  s.newestSave = FindNewestSave(0, 0);
  s.anySave = AnySaveExists();
  s.textDirty = 1;
  return 1;
}

// The numbers in page9Slots are used as they stand; only what they name is read again.
void RestoreSaveLoadScreenExtras() {
  LoadPositions();
  gSaveLoadScreen.textDirty = 1;
}

void FreeSaveLoadScreenExtras() {
  ReleaseThumbnails();
  ReleaseSurfaceSlot(SaveLoadTextSlot);
  FreeAlignedBuffer(&gSaveLoadScreen.textCoverage);
}

int32_t OpenSaveLoadScreen(int32_t mode, int32_t resetFocus) {
  SaveLoadScreenState& s = gSaveLoadScreen;
  // Any value other than kSaveLoadLoad opens the save form.
  mode = mode == kSaveLoadLoad ? kSaveLoadLoad : kSaveLoadSave;
  const int32_t focus = s.focus.id;
  if (resetFocus || (mode == kSaveLoadSave && focus == kSwitchToLoadId) ||
      (mode == kSaveLoadLoad && focus == kSwitchToSaveId) || (focus == kBackToSceneId && FromTitle())) {
    s.focus = ScreenFocus{};
  }
  s.page = std::clamp(s.page, 0, kSaveLoadPages - 1);
  // Taken before the attempt, so that a failed switch between forms can be told from a failed
  // first opening; only the former needs the transition back to the scene.
  const bool wasOpen = gScreenModeFlags.SaveLoadScreenOpen != 0;
  s.mode = mode;
  s.saveShown = mode == kSaveLoadSave ? 1 : 0;
  s.loadShown = mode == kSaveLoadLoad ? 1 : 0;
  if (OpenSystemScreen(SaveLoadScreenDescriptor(mode))) return 1;
  // Nothing is shown; a form that was open before has been freed with it.
  s.saveShown = s.loadShown = s.restricted = 0;
  gScreenModeFlags.SaveLoadScreenOpen = 0;
  if (wasOpen) TransitionBackToScene();
  return 0;
}

// The form flags and the held thumbnail are left alone here; CloseSaveLoadScreen sees to those.
void FreeSaveLoadScreen() {
  // The screen's surfaces exist only while it is the open screen.
  if (ScreenIsOurs()) CloseSystemScreen(1);
  gScreenModeFlags.SaveLoadScreenOpen = 0;
}

void CloseSaveLoadScreen(int32_t keepPaused) {
  SaveLoadScreenState& s = gSaveLoadScreen;
  FreeSaveLoadScreen();
  FreeHeldThumbnail();
  s.restricted = s.saveShown = s.loadShown = 0;
  if (!keepPaused) ResumeClocks(0);
}

void CloseSaveLoadScreenForLoad() { CloseSaveLoadScreen(0); }

void SelectSaveLoadPage(int32_t page, int32_t moveTabFocus) {
  SaveLoadScreenState& s = gSaveLoadScreen;
  s.page = std::clamp(page, 0, kSaveLoadPages - 1);
  if (moveTabFocus && s.focus.id >= kFirstPageTabId && s.focus.id < kFirstPageTabId + kSaveLoadPages) {
    // The shown page's tab takes no focus: it goes to the next tab, and so
    // does the cell the arrows start from.
    const int32_t next = s.page + 1 < kSaveLoadPages ? s.page + 1 : 0;
    // Page p has its tab in row p + 1, column 0. Showing page 3 puts the focus on id 15 in row 5;
    // showing page 9 wraps to id 11 in row 1.
    s.focus = ScreenFocus{kFirstPageTabId + next, next + 1, 0};
  }
  // The new page and focus are kept even when the screen is not up, and count at its next opening.
  if (!ScreenIsOurs()) return;
  LoadPositions();
  s.textDirty = 1;
  DrawSaveLoadScreen();
  StartScreenTransition(0, 0);
}

void ShowNewSaveThumbnail(int32_t id) {
  SaveLoadScreenState& s = gSaveLoadScreen;
  // Ids count from 1 while LoadPosition counts from 0.
  if (!ScreenIsOurs() || id < 1 || id > kSaveLoadPositions) return;
  LoadPosition(id - 1);
  s.newestSave = FindNewestSave(0, 0);
  s.anySave = AnySaveExists();
  s.textDirty = 1;
  DrawSaveLoadScreen();
}

int32_t HitTestSaveLoadScreen(int32_t x, int32_t y) { return ScreenIsOurs() ? HitTestSystemScreen(x, y) : 0; }

int32_t SelectFirstSaveLoadItem() { return Move(SelectFirstGridCell); }
int32_t MoveSaveLoadFocusUp() { return Move(MoveGridFocusUp); }
int32_t MoveSaveLoadFocusLeft() { return Move(MoveGridFocusLeft); }
int32_t MoveSaveLoadFocusDown() { return Move(MoveGridFocusDown); }
int32_t MoveSaveLoadFocusRight() { return Move(MoveGridFocusRight); }

void DrawSaveLoadScreen() {
  if (ScreenIsOurs()) DrawOpenSystemScreen();
}

void InstallSaveLoadScreenEntryPoints(SaveEntryPoints* e) {
  e->openSaveLoadScreen = [](int32_t mode, int32_t openedBy) {
    // Opening by mouse drops the old focus; any other opener keeps it where the form allows.
    OpenSaveLoadScreen(mode, openedBy == kOpenedByMouse ? 1 : 0);
  };
  e->markSaveLoadScreenRestricted = MarkSaveLoadScreenRestricted;
  e->isSaveScreenShown = [] { return gSaveLoadScreen.saveShown; };
  e->isLoadScreenShown = [] { return gSaveLoadScreen.loadShown; };
  e->saveLoadScreenPage = [] { return gSaveLoadScreen.page; };
  e->saveLoadScreenSlotInPage = [] {
    const int32_t id = gSaveLoadScreen.focus.id;
    // 0 when the focus is on a tab, on a button or nowhere.
    return id >= 1 && id <= kSaveLoadPositions ? id : 0;
  };
  e->drawSaveLoadScreen = DrawSaveLoadScreen;
  e->closeSaveLoadScreen = CloseSaveLoadScreen;
  e->freeSaveLoadScreen = FreeSaveLoadScreen;
  // Clears flags only: surfaces, buffers and the held thumbnail stay as they are.
  e->clearSaveLoadModeFlags = [] {
    SaveLoadScreenState& s = gSaveLoadScreen;
    s.saveShown = s.loadShown = s.restricted = 0;
    gScreenModeFlags.SaveLoadScreenOpen = 0;
  };
  e->saveLoadScreenMode = [] { return gSaveLoadScreen.mode; };
  e->isSaveLoadRestricted = [] { return gSaveLoadScreen.restricted; };
  e->saveLoadFocusId = [] { return gSaveLoadScreen.focus.id; };
  // Changes the id alone; the cell the arrows start from is not moved with it.
  e->setSaveLoadFocusId = [](int32_t id) { gSaveLoadScreen.focus.id = id; };
  e->page9Slot = [](int32_t position) {
    return position >= 1 && position <= kSaveLoadPositions ? gSaveLoadScreen.page9Slots[position - 1] : 0;
  };
  e->autosaveExists = AutosaveExists;
  e->hitTestSaveLoadScreen = HitTestSaveLoadScreen;
  e->moveSaveLoadFocusUp = MoveSaveLoadFocusUp;
  e->moveSaveLoadFocusDown = MoveSaveLoadFocusDown;
  e->moveSaveLoadFocusLeft = MoveSaveLoadFocusLeft;
  e->moveSaveLoadFocusRight = MoveSaveLoadFocusRight;
  e->selectSaveLoadPage = SelectSaveLoadPage;
  e->showNewSaveThumbnail = ShowNewSaveThumbnail;
}
