/*
 * Forwards each call through a function pointer in one shared hook table, passing the arguments on
 * unchanged. Every pointer is tested first, so a call without a hook does nothing or returns a
 * fixed answer. The owners fill gSystemRequestEntryHooks, and resetting it brings those fixed
 * answers back.
 */
#include "screens/system_request_entry_points.h"

// All pointers start as null by constant initialization, so the functions below can be called even
// while other globals are still being constructed.
SystemRequestEntryHooks gSystemRequestEntryHooks;

// Assigning a fresh table clears every hook at once, including any added to the struct later with
// a null default.
void ResetSystemRequestEntryHooks() { gSystemRequestEntryHooks = SystemRequestEntryHooks{}; }

void SetAllSoundsPausedEntry(int32_t paused) {
  if (gSystemRequestEntryHooks.setAllSoundsPaused) gSystemRequestEntryHooks.setAllSoundsPaused(paused);
}
void FadeOutSystemVoiceEntry(int32_t ms) {
  if (gSystemRequestEntryHooks.fadeOutSystemVoice) gSystemRequestEntryHooks.fadeOutSystemVoice(ms);
}
int32_t IsChipModeOnEntry() {
  return gSystemRequestEntryHooks.isChipModeOn ? gSystemRequestEntryHooks.isChipModeOn() : 0;
}
int32_t LoadedSystemMenuSetEntry() {
  // Without a hook the answer is 0, the value the menu's record uses for nothing loaded.
  return gSystemRequestEntryHooks.loadedSystemMenuSet ? gSystemRequestEntryHooks.loadedSystemMenuSet() : 0;
}
int32_t FocusedSystemMenuItemEntry() {
  return gSystemRequestEntryHooks.focusedSystemMenuItem ? gSystemRequestEntryHooks.focusedSystemMenuItem() : 0;
}
void FreeGlossaryListEntry() {
  if (gSystemRequestEntryHooks.freeGlossaryList) gSystemRequestEntryHooks.freeGlossaryList();
}
void FreeGlossaryPageEntry() {
  if (gSystemRequestEntryHooks.freeGlossaryPage) gSystemRequestEntryHooks.freeGlossaryPage();
}
void FreeSaveLoadScreenEntry() {
  if (gSystemRequestEntryHooks.freeSaveLoadScreen) gSystemRequestEntryHooks.freeSaveLoadScreen();
}
void ClearSaveLoadModeFlagsEntry() {
  if (gSystemRequestEntryHooks.clearSaveLoadModeFlags) gSystemRequestEntryHooks.clearSaveLoadModeFlags();
}
void CloseSettingsScreenEntry(int32_t ms) {
  if (gSystemRequestEntryHooks.closeSettingsScreen) gSystemRequestEntryHooks.closeSettingsScreen(ms);
}
void CloseShortcutMenuSilentlyEntry() {
  if (gSystemRequestEntryHooks.closeShortcutMenuSilently) gSystemRequestEntryHooks.closeShortcutMenuSilently();
}
int32_t ReturnToTitleEntry(int32_t fromScreen) {
  // This one falls back to 1, not 0: a caller that treats 0 as a failed start of the title must
  // not see a failure just because no hook is set.
  return gSystemRequestEntryHooks.returnToTitle ? gSystemRequestEntryHooks.returnToTitle(fromScreen) : 1;
}
int32_t SaveLoadScreenPageEntry() {
  return gSystemRequestEntryHooks.saveLoadScreenPage ? gSystemRequestEntryHooks.saveLoadScreenPage() : 0;
}
int32_t SaveLoadScreenSlotInPageEntry() {
  // The fallback 0 lies outside the slots 1..10, so it cannot be taken for a real slot, whereas
  // page 0 above is an ordinary page number.
  return gSystemRequestEntryHooks.saveLoadScreenSlotInPage ? gSystemRequestEntryHooks.saveLoadScreenSlotInPage() : 0;
}
void MarkSystemScreenRedrawEntry() {
  if (gSystemRequestEntryHooks.markSystemScreenRedraw) gSystemRequestEntryHooks.markSystemScreenRedraw();
}
void DrawSaveLoadScreenEntry() {
  if (gSystemRequestEntryHooks.drawSaveLoadScreen) gSystemRequestEntryHooks.drawSaveLoadScreen();
}
void CloseSaveLoadScreenEntry(int32_t ms) {
  if (gSystemRequestEntryHooks.closeSaveLoadScreen) gSystemRequestEntryHooks.closeSaveLoadScreen(ms);
}
int32_t LoadGameFromSlotEntry(int32_t slot) {
  // With no hook nothing is loaded, so the answer is 0 and the caller can tell that the game state
  // has not changed.
  return gSystemRequestEntryHooks.loadGameFromSlot ? gSystemRequestEntryHooks.loadGameFromSlot(slot) : 0;
}
int32_t LoadGameFromAutosaveEntry(int32_t number) {
  return gSystemRequestEntryHooks.loadGameFromAutosave ? gSystemRequestEntryHooks.loadGameFromAutosave(number) : 0;
}
void ResetSettingsToDefaultsEntry(platform::Window* window) {
  // The window pointer is only handed on; it is neither checked nor kept here.
  if (gSystemRequestEntryHooks.resetSettingsToDefaults) gSystemRequestEntryHooks.resetSettingsToDefaults(window);
}
void MarkSystemBackdropStaleEntry() {
  if (gSystemRequestEntryHooks.markSystemBackdropStale) gSystemRequestEntryHooks.markSystemBackdropStale();
}
