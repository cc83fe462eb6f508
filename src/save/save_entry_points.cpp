#include "save/save_entry_points.h"

#include "save/save_finding.h"
#include "save/slot_load.h"
#include "save/slot_save.h"

SaveEntryPoints gSaveEntryPoints;

void InstallSaveEntryPoints() {
  gSaveEntryPoints = SaveEntryPoints{};
  gSaveEntryPoints.saveGame = [](int32_t slot) { return SaveGame(slot, 0); };
  gSaveEntryPoints.loadGameFromSlot = [](int32_t slot) { return LoadGame(slot, 0); };
  gSaveEntryPoints.loadGameFromAutosave = [](int32_t number) { return LoadGame(number, 1); };
  gSaveEntryPoints.captureHeldThumbnail = CaptureHeldThumbnail;
  gSaveEntryPoints.freeHeldThumbnail = FreeHeldThumbnail;
  gSaveEntryPoints.anySaveExists = AnySaveExists;
  gSaveEntryPoints.saveSlotExists = SaveSlotExists;
  gSaveEntryPoints.chooseNextQuickSaveSlot = ChooseNextQuickSaveSlot;
  gSaveEntryPoints.findNewestQuickSave = FindNewestQuickSave;
}
