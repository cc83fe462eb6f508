// The operations of the system screens that are not built yet, grouped by
// screen. Each entry stays empty (it does nothing and answers 0) until
// InstallScreensEntryPoints fills it; the screen's own change fills its
// group.
#pragma once

#include <cstdint>

namespace platform {
struct Window;
}

struct ScreensEntryPoints {
  // Settings screen.
  void (*openSettingsScreen)(int32_t page, int32_t arg) = nullptr;
  int32_t (*settingsScreenPage)() = nullptr;  // the current page, 0-based
  void (*redrawSettingsScreen)() = nullptr;
  void (*clearSettingsCloseDisabled)() = nullptr;
  void (*closeSettingsScreen)(int32_t ms) = nullptr;
  // The settings screen was opened with its close button disabled.
  int32_t (*isSettingsCloseDisabled)() = nullptr;
  // Carries out the control `id` (`byKeys`: chosen with the keys).
  void (*applySettingsControl)(int32_t id, int32_t byKeys) = nullptr;

  // System menu, shortcut menu and the window buttons.
  void (*openSystemMenu)() = nullptr;
  int32_t (*isSystemMenuSliding)() = nullptr;
  int32_t (*isSystemMenuRestricted)() = nullptr;
  // The centre of the system menu's first item, in picture coordinates.
  int32_t (*systemMenuFirstItemCentre)(int32_t* x, int32_t* y) = nullptr;
  int32_t (*loadedSystemMenuSet)() = nullptr;
  int32_t (*focusedSystemMenuItem)() = nullptr;
  void (*openShortcutMenu)() = nullptr;
  void (*closeShortcutMenuSilently)() = nullptr;
  void (*resetWindowButtons)() = nullptr;
  void (*updateWindowButtons)(int32_t frames) = nullptr;

  // Backlog. RecordBacklog: operations 0 and 4 store a voice into the
  // pending entry, 1 commits the current message, 2 the current choice
  // (value = the chosen row), 3 adds appended text to the previous entry.
  void (*tryOpenBacklog)() = nullptr;
  int32_t (*backlogEntryCount)() = nullptr;
  void (*recordBacklog)(int32_t operation, const char* voice, int32_t value, int32_t pan, int32_t reverb) = nullptr;
  int32_t (*hasNewestBacklogPageBreak)() = nullptr;
  // 1 when the backlog holds an entry and its newest one is not a choice.
  int32_t (*newestBacklogIsMessage)() = nullptr;
  // The pending backlog entry's first voice is marked absent.
  void (*markBacklogVoiceAbsent)() = nullptr;
  int32_t (*countMessageLines)(const char* text, int32_t* lineBytes) = nullptr;
  int32_t (*canReplayNewestVoice)() = nullptr;
  void (*replayBacklogVoice)(int32_t useSubVoice, int32_t chooseAutomatically) = nullptr;
  // The newest entry laid into the message window again while a choice is
  // shown: the window background into slot 2 and, with `redrawText`, the
  // entry's name and lines over it.
  void (*layOutNewestBacklogEntry)(int32_t redrawText) = nullptr;

  // Glossary.
  void (*openGlossaryPage)(int32_t keyword, int32_t fromList) = nullptr;
  int32_t (*glossaryListHoveredId)() = nullptr;
  void (*freeGlossaryList)() = nullptr;
  void (*freeGlossaryPage)() = nullptr;

  // Return to title and the defaults.
  // 1 when the title script was started.
  int32_t (*returnToTitle)(int32_t fromScreen) = nullptr;
  void (*resetSettingsToDefaults)(platform::Window* window) = nullptr;

  // Screen pattern: the darkened backdrop the screens open over. The draw
  // answers 1 when it drew into the compose slot.
  void (*markSystemBackdropStale)() = nullptr;
  int32_t (*drawSystemBackdrop)() = nullptr;
};

extern ScreensEntryPoints gScreensEntryPoints;

// Fills the table with the system screens' operations built so far: the
// backdrop the screens open over (the scene's, DrawSystemBackdrop), the
// backlog's, the settings screen's and the glossary's.
void InstallScreensEntryPoints();
