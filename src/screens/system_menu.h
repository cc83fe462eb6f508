// The system menu: a panel that slides in at the right edge of the picture
// over the darkened scene. Its pictures come in up to ten sets; set 1 has
// seven items, the other sets four. The script chooses the set.
#pragma once

#include <cstdint>

#include "core/surface_roles.h"
#include "resources/image_container.h"
#include "screens/hit_map.h"

// Frame k of the loaded set lies in slot SystemMenuFirstSlot - 1 + k.
constexpr int32_t kSystemMenuMaxFrames = SystemScreenFrameSlot - SystemMenuFirstSlot;
constexpr int32_t kSystemMenuLeft = 848;
constexpr int32_t kSystemMenuSlideSteps = 20;

// Items, by the numbers the reactions act on.
enum SystemMenuItem : int32_t {
  kMenuQuickSave = 1,
  kMenuQuickLoad = 2,
  kMenuSaveScreen = 3,
  kMenuLoadScreen = 4,
  kMenuSettings = 5,
  kMenuReturnToTitle = 6,
  kMenuQuit = 7,
  kMenuReturnToTitleAsked = 8,  // sets other than 1: asked with dialog type 4
};

struct SystemMenuSet {
  int32_t loadedSet;  // 0 nothing loaded
  int32_t frameCount;
  int32_t focusedItem;  // 0 none
  int32_t slideStep;    // 0..20
  int32_t sliding;
  ImageInfo frames[kSystemMenuMaxFrames];
  int32_t maskCount;
  uint8_t* maskRaw[kSystemMenuMaxFrames];
  uint8_t* mask[kSystemMenuMaxFrames];
  HitMap hitMap;  // the size of frame 1
};

extern SystemMenuSet gSystemMenuSet;

// The system-menu mode the script chose (0 normal, else restricted: no
// saving or loading from the menus and the window buttons). Saved with
// the game.
extern int32_t SystemMenuRestricted;

// Loads "sysmnu<n>.vip", its masks and "sysmnip<n>.msk"; 1 when set n is
// loaded (also when it already was), 0 when a file failed (what was loaded
// stays).
int32_t LoadSystemMenuSet(int32_t n);
void FreeSystemMenuSet();

void OpenSystemMenu();
void CloseSystemMenu();
// Ends the menu at once after an item acted: no slide, no redraw of the
// scene; the screen or dialog the item opened takes over.
void FreeSystemMenuObjects();
// Per pass over the frame surface: the slide or the open panel.
void DrawSystemMenu(int32_t frames);
// The item under the point: -1 off the panel, 0 none or disabled.
int32_t HitTestSystemMenu(int32_t x, int32_t y);
int32_t MoveSystemMenuFocusUp();
int32_t MoveSystemMenuFocusDown();
void PlayCursorMoveSound();

// The centre of the first item, where the pointer glides as the menu opens.
int32_t SystemMenuFirstItemCentre(int32_t* x, int32_t* y);
int32_t IsSystemMenuSliding();

// Fills the menu's entries and its step of the frame update.
void InstallSystemMenu();
// Frees the set and clears the record (engine start, tests).
void ResetSystemMenu();
