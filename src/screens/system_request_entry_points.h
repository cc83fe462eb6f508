// Operations of the sound, save and system-screen parts that the requests
// and the dialog carry out. Each one stands in for its owner's operation
// and does nothing until that owner is in place; the answering ones report
// the quiet state (nothing open, nothing loaded, success).
#pragma once

#include <cstdint>

namespace platform {
struct Window;
}

// Sound.
void SetAllSoundsPausedEntry(int32_t paused);
// Fades the system-voice channel (sound slot 18) out when it sounds and is
// not already fading.
void FadeOutSystemVoiceEntry(int32_t ms);

// 3D chip mode.
int32_t IsChipModeOnEntry();

// System menu.
int32_t LoadedSystemMenuSetEntry();
int32_t FocusedSystemMenuItemEntry();

// Return to title.
void FreeGlossaryListEntry();
void FreeGlossaryPageEntry();
void FreeSaveLoadScreenEntry();
void ClearSaveLoadModeFlagsEntry();
void CloseSettingsScreenEntry(int32_t ms);
void CloseShortcutMenuSilentlyEntry();
// 1 when the title script was started.
int32_t ReturnToTitleEntry(int32_t fromScreen);

// Save/load screen.
int32_t SaveLoadScreenPageEntry();
int32_t SaveLoadScreenSlotInPageEntry();  // 1..10
void MarkSystemScreenRedrawEntry();       // full redraw and redraw
void DrawSaveLoadScreenEntry();
void CloseSaveLoadScreenEntry(int32_t ms);

// Loading and settings.
int32_t LoadGameFromSlotEntry(int32_t slot);
int32_t LoadGameFromAutosaveEntry(int32_t number);
void ResetSettingsToDefaultsEntry(platform::Window* window);

// The system backdrop is marked stale.
void MarkSystemBackdropStaleEntry();

// Each operation calls its hook when the owner has installed one.
struct SystemRequestEntryHooks {
  void (*setAllSoundsPaused)(int32_t paused) = nullptr;
  void (*fadeOutSystemVoice)(int32_t ms) = nullptr;
  int32_t (*isChipModeOn)() = nullptr;
  int32_t (*loadedSystemMenuSet)() = nullptr;
  int32_t (*focusedSystemMenuItem)() = nullptr;
  void (*freeGlossaryList)() = nullptr;
  void (*freeGlossaryPage)() = nullptr;
  void (*freeSaveLoadScreen)() = nullptr;
  void (*clearSaveLoadModeFlags)() = nullptr;
  void (*closeSettingsScreen)(int32_t ms) = nullptr;
  void (*closeShortcutMenuSilently)() = nullptr;
  int32_t (*returnToTitle)(int32_t fromScreen) = nullptr;
  int32_t (*saveLoadScreenPage)() = nullptr;
  int32_t (*saveLoadScreenSlotInPage)() = nullptr;
  void (*markSystemScreenRedraw)() = nullptr;
  void (*drawSaveLoadScreen)() = nullptr;
  void (*closeSaveLoadScreen)(int32_t ms) = nullptr;
  int32_t (*loadGameFromSlot)(int32_t slot) = nullptr;
  int32_t (*loadGameFromAutosave)(int32_t number) = nullptr;
  void (*resetSettingsToDefaults)(platform::Window* window) = nullptr;
  void (*markSystemBackdropStale)() = nullptr;
};

extern SystemRequestEntryHooks gSystemRequestEntryHooks;
void ResetSystemRequestEntryHooks();
