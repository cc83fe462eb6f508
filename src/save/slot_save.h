// Saving a game into a slot file and the flags the menus read about saves.
// Slots 1 to 90 are the manual saves, 101 to 105 the quick saves;
// autosaves are numbered 1 to 5 in files of their own.
#pragma once

#include <cstdint>
#include <string>

constexpr int32_t kFirstQuickSaveSlot = 101;
constexpr int32_t kLastQuickSaveSlot = 105;
constexpr int32_t kAutosaveCount = 5;

// The flags and the held thumbnail of the slot saves.
struct SlotSaveState {
  int32_t anySaveExists;
  int32_t quickSaveExists;
  int32_t newestSave;          // FindNewestSave over slots 1 to 106, -1 none
  int32_t quickSaveIndicator;  // a quick save was made over a message or a choice
  uint8_t* thumbnail;          // 160x90 planes from CaptureThumbnail, or null
};
extern SlotSaveState gSlotSaveState;
// Frees the held thumbnail and clears the flags.
void ResetSlotSaveState();

// "<save folder>/save%03d.<save name>" or ".../asave%1d.<save name>"; empty
// for a number outside 1..106 (autosaves 1..5).
std::string SlotSavePath(int32_t number, int32_t autosave);

// Captures the frame as the thumbnail of the next save; 1 when held.
int32_t CaptureHeldThumbnail();
void FreeHeldThumbnail();
// The message text redrawn, the frame composed for the thumbnail (with the
// message window), captured as the held thumbnail, and composed again as
// the reader sees it; 1 when a thumbnail is held.
int32_t CaptureFrameThumbnail();

// Writes the running game into slot `number` (1..105) or autosave `number`
// (1..5). The global save is written first. The file is built whole in
// memory and written beside its target, then renamed over it, so that a
// failed write keeps the old save. 1 when saved, 0 when not (reported).
int32_t SaveGame(int32_t number, int32_t autosave);
