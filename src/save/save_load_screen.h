// The save/load screen: one full-screen screen in two forms, save and
// load, showing a page of ten saves (thumbnail, date and time, summary, the
// mark of the newest save), ten page tabs and eight buttons. Pages 0 to 8
// hold the manual slots, page 9 the autosaves and the quick saves, newest
// first. It opens, draws and is hit-tested on the screen pattern; its
// reactions to clicks and keys are the system-screen reactions'.
#pragma once

#include <cstdint>

#include "core/work_buffers.h"
#include "save/save_slot_info.h"
#include "screens/navigation_grid.h"

constexpr int32_t kSaveLoadPositions = 10;
constexpr int32_t kSaveLoadPages = 10;
constexpr int32_t kAutosavePage = 9;
// page9Slots: autosave numbers (0 none) and quick-save slots (999 none).
constexpr int32_t kNoAutosave = 0;
constexpr int32_t kNoQuickSave = 999;

// Control ids: 1..10 the positions, 11..20 the page tabs, 21..28 buttons.
constexpr int32_t kFirstPageTabId = 11;
constexpr int32_t kSettingsPage1Id = 21;
constexpr int32_t kSwitchToSaveId = 23;
constexpr int32_t kSwitchToLoadId = 24;
constexpr int32_t kBackToSceneId = 28;

struct SaveLoadScreenState {
  int32_t mode;  // kSaveLoadSave or kSaveLoadLoad
  int32_t saveShown;
  int32_t loadShown;
  int32_t restricted;
  int32_t page;  // kept between openings
  ScreenFocus focus;
  int32_t textDirty;
  int32_t page9Slots[kSaveLoadPositions];
  char captions[kSaveLoadPositions][kSlotCaptionBytes + 1];
  SaveSlotInfo summaries[kSaveLoadPositions];
  int32_t newestSave;  // FindNewestSave over 1..106, -1 none
  int32_t anySave;     // whether any save exists, for button 24
  AlignedBuffer textCoverage;  // 1280x720 coverage of the text layer
};

extern SaveLoadScreenState gSaveLoadScreen;

void ResetSaveLoadScreen();

// The page of the newest save, at start-up: slot n gives page (n - 1) / 10,
// a quick save page 9.
void ChooseStartUpSaveLoadPage();

// The opener marks the screen restricted before it opens it: the script
// while system variable 997 is 0, the settings screen and the shortcut
// menu while 994 is set. Cleared when the screen closes.
void MarkSaveLoadScreenRestricted();

// Opens the form (kSaveLoadSave, kSaveLoadLoad) over the scene, or over the
// other form. 1 when open; 0 when a picture, mask, map or buffer cannot be
// had (the screen is then freed and closed).
int32_t OpenSaveLoadScreen(int32_t mode, int32_t resetFocus);
// Frees the screen and the held thumbnail and clears the form flags; with
// keepPaused 0 the clocks run again.
void CloseSaveLoadScreen(int32_t keepPaused);
// Releases the screen's surfaces and buffers and clears its open flag.
void FreeSaveLoadScreen();
void SelectSaveLoadPage(int32_t page, int32_t moveTabFocus);
// After a save into position `id` (1..10): its thumbnail and texts read
// again, the newest-save mark moved, the screen drawn.
void ShowNewSaveThumbnail(int32_t id);

// Draws the open screen into the current screen slot.
void DrawSaveLoadScreen();
void DrawSaveLoadScreenInto(int32_t slot);

int32_t HitTestSaveLoadScreen(int32_t x, int32_t y);
int32_t SelectFirstSaveLoadItem();
int32_t MoveSaveLoadFocusUp();
int32_t MoveSaveLoadFocusLeft();
int32_t MoveSaveLoadFocusDown();
int32_t MoveSaveLoadFocusRight();

// page9Slots from the newest autosave and the newest quick save.
void BuildPage9Slots();

// The save a page position (0..9) of the shown page names: false for an
// empty place of page 9.
bool SaveLoadPositionFile(int32_t position, int32_t* number, int32_t* autosave);

// What a load does once its file has passed the checks: the screen is
// given up (the clocks run again). A refused load leaves it open.
void CloseSaveLoadScreenForLoad();

// The descriptor's parts.
int32_t LoadSaveLoadScreenExtras();
void FreeSaveLoadScreenExtras();
// After the display was made anew: the thumbnails read again from their
// files and the texts rendered again at the next draw.
void RestoreSaveLoadScreenExtras();
int32_t SaveLoadIdEnabled(int32_t id);
int32_t SaveLoadIdRefused(int32_t id);
extern const NavigationGrid kSaveLoadGrids[2];  // save form, load form

// Fills the screen's entries of gSaveEntryPoints.
struct SaveEntryPoints;
void InstallSaveLoadScreenEntryPoints(SaveEntryPoints* e);
