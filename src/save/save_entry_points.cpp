/*
 * Fills the table through which the rest of the engine reaches the save operations. The slot
 * functions are wrapped to fit the one-argument entries, with the second argument 0 for a slot and
 * 1 for an autosave.
 */
#include "save/save_entry_points.h"

#include "save/save_finding.h"
#include "save/save_load_screen.h"
#include "save/slot_load.h"
#include "save/slot_save.h"

SaveEntryPoints gSaveEntryPoints;

void InstallSaveEntryPoints() {
  // Clearing comes first, so entries not filled below are null even on a second call; the screen's
  // own entries must therefore be added after it.
  gSaveEntryPoints = SaveEntryPoints{};
  gSaveEntryPoints.saveGame = [](int32_t slot) { return SaveGame(slot, 0); };
  // A load gives up the save/load screen only once its file is accepted.
  gSaveEntryPoints.loadGameFromSlot = [](int32_t slot) { return LoadGame(slot, 0, CloseSaveLoadScreenForLoad); };
  gSaveEntryPoints.loadGameFromAutosave = [](int32_t number) {
    return LoadGame(number, 1, CloseSaveLoadScreenForLoad);
  };
  gSaveEntryPoints.captureHeldThumbnail = CaptureHeldThumbnail;
  gSaveEntryPoints.freeHeldThumbnail = FreeHeldThumbnail;
  gSaveEntryPoints.anySaveExists = AnySaveExists;
  gSaveEntryPoints.saveSlotExists = SaveSlotExists;
  gSaveEntryPoints.chooseNextQuickSaveSlot = ChooseNextQuickSaveSlot;
  gSaveEntryPoints.findNewestQuickSave = FindNewestQuickSave;
  InstallSaveLoadScreenEntryPoints(&gSaveEntryPoints);
}
