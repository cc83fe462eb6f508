// The operations of the slot saves, the quick saves and the save/load
// screen that the rest of the engine calls before those parts are built.
// Each entry stays empty (it does nothing and answers 0) until
// InstallSaveEntryPoints fills it.
#pragma once

#include <cstdint>

// How openSaveLoadScreen shows the screen.
constexpr int32_t kSaveLoadSave = 0;
constexpr int32_t kSaveLoadLoad = 1;
constexpr int32_t kOpenedByKeys = 0;
constexpr int32_t kOpenedByMouse = 1;

struct SaveEntryPoints {
  // Slot saves.
  int32_t (*saveGame)(int32_t slot) = nullptr;
  int32_t (*loadGameFromSlot)(int32_t slot) = nullptr;  // 1 loaded
  int32_t (*loadGameFromAutosave)(int32_t number) = nullptr;
  int32_t (*captureHeldThumbnail)() = nullptr;  // 1 captured
  void (*freeHeldThumbnail)() = nullptr;

  // Finding saves and the quick-save rotation.
  int32_t (*anySaveExists)() = nullptr;
  int32_t (*saveSlotExists)(int32_t slot) = nullptr;
  int32_t (*chooseNextQuickSaveSlot)() = nullptr;
  int32_t (*findNewestQuickSave)() = nullptr;  // slot, or -1

  // The save/load screen.
  void (*openSaveLoadScreen)(int32_t mode, int32_t openedBy) = nullptr;
  // Called by an opener just before openSaveLoadScreen: the screen opens
  // restricted (the settings screen and the shortcut menu while the
  // screens behave as opened from the title).
  void (*markSaveLoadScreenRestricted)() = nullptr;
  int32_t (*isSaveScreenShown)() = nullptr;
  int32_t (*isLoadScreenShown)() = nullptr;
  int32_t (*saveLoadScreenPage)() = nullptr;
  int32_t (*saveLoadScreenSlotInPage)() = nullptr;  // 1..10
  // Draws the screen into the current screen slot.
  void (*drawSaveLoadScreen)() = nullptr;
  void (*closeSaveLoadScreen)(int32_t ms) = nullptr;
  void (*freeSaveLoadScreen)() = nullptr;
  void (*clearSaveLoadModeFlags)() = nullptr;
  // The screen's mode (kSaveLoadSave or kSaveLoadLoad), its restricted
  // flag (opened by the script without the other form), its focus id and
  // its controls.
  int32_t (*saveLoadScreenMode)() = nullptr;
  int32_t (*isSaveLoadRestricted)() = nullptr;
  int32_t (*saveLoadFocusId)() = nullptr;
  void (*setSaveLoadFocusId)(int32_t id) = nullptr;
  // Page 9: the autosave number a position 1..5 shows, the quick-save
  // slot a position 6..10 shows.
  int32_t (*page9Slot)(int32_t position) = nullptr;
  int32_t (*autosaveExists)(int32_t number) = nullptr;
  int32_t (*hitTestSaveLoadScreen)(int32_t x, int32_t y) = nullptr;
  int32_t (*moveSaveLoadFocusUp)() = nullptr;
  int32_t (*moveSaveLoadFocusDown)() = nullptr;
  int32_t (*moveSaveLoadFocusLeft)() = nullptr;
  int32_t (*moveSaveLoadFocusRight)() = nullptr;
  // Shows the page; `moveFocus` moves the focus to its tab.
  void (*selectSaveLoadPage)(int32_t page, int32_t moveFocus) = nullptr;
  // After a save into slot position `id`: the new thumbnail into its slot,
  // texts and picture marked, the screen drawn.
  void (*showNewSaveThumbnail)(int32_t id) = nullptr;
};

extern SaveEntryPoints gSaveEntryPoints;

// Fills the table with the save operations built so far.
void InstallSaveEntryPoints();
