// The shortcut menu: a full-screen screen of seven entries (settings page
// 1 and 2, save screen, load screen, quit, return to title, back to the
// scene), opened by F12 or from the save/load screen.
#pragma once

#include <cstdint>

enum ShortcutItem : int32_t {
  kShortcutBack = 0,
  kShortcutSettingsPage1 = 1,
  kShortcutSettingsPage2 = 2,
  kShortcutSaveScreen = 3,
  kShortcutLoadScreen = 4,
  kShortcutQuit = 5,
  kShortcutReturnToTitle = 6,
  kShortcutBackToScene = 7,
};

struct ShortcutMenuState {
  int32_t chosenItem;  // 0..7
};

extern ShortcutMenuState gShortcutMenuState;

// 1 when open; 0 when a picture, mask or the hit map could not be had.
int32_t OpenShortcutMenu();
// Plays the decide or cancel sound unless `silent`, frees the menu and,
// unless `silent`, carries out the chosen item (0: back to the scene).
void CloseShortcutMenu(int32_t silent, int32_t cancelled);
// The base and each row's picture, focused or not, into the screen slot.
void DrawShortcutMenu(int32_t slot);
int32_t IsShortcutItemEnabled(int32_t item);

void InstallShortcutMenu();
