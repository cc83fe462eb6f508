#include "input/system_menu_reactions.h"

#include "app/clock_pause.h"
#include "core/call_entry.h"
#include "core/screen_mode_flags.h"
#include "input/game_screen_reactions.h"
#include "input/key_pass.h"
#include "input/system_screen_reactions.h"
#include "input/system_sound.h"
#include "save/save_entry_points.h"
#include "save/slot_save.h"
#include "scene/scene_entry_points.h"
#include "scene/scene_redraw.h"
#include "screens/confirm_dialog.h"
#include "screens/screens_entry_points.h"
#include "screens/system_menu.h"
#include "screens/system_requests.h"
#include "script/frame_driver.h"
#include "script/script_links.h"

namespace {

// The question opened from the menu keeps the menu's backdrop and its
// paused clocks: every answer gives them back.
void Ask(int32_t type, bool byMouse) {
  if (AskForRequest(type, byMouse)) gConfirmDialogState.backdropComposed = 1;
}

int32_t NewestQuickSave() {
  const int32_t slot = CallEntry(gSaveEntryPoints.findNewestQuickSave);
  if (slot < 0 || !CallEntry(gSaveEntryPoints.saveSlotExists, slot)) return -1;
  return slot;
}

// Carries out an item; false when it did nothing (blocked while the menu is
// restricted, or nothing to act on), so that the menu stays open.
bool ActOn(int32_t item, bool byMouse) {
  const bool restricted = SystemMenuRestricted != 0;
  switch (item) {
    case kMenuQuickSave:
      if (restricted) return false;
      QuickSave();
      return true;
    case kMenuQuickLoad: {
      if (restricted) return false;
      const int32_t slot = NewestQuickSave();
      if (slot < 0) return false;
      gSystemRequestFlags.loadRequest = 1;
      gSystemRequestFlags.loadSlot = slot;
      Ask(kConfirmLoad, byMouse);
      return true;
    }
    case kMenuSaveScreen:
    case kMenuLoadScreen:
      if (restricted) return false;
      if (byMouse && item == kMenuLoadScreen && !gSlotSaveState.anySaveExists) return false;
      CallEntry(gSaveEntryPoints.openSaveLoadScreen, item == kMenuSaveScreen ? kSaveLoadSave : kSaveLoadLoad,
                byMouse ? kOpenedByMouse : kOpenedByKeys);
      return true;
    case kMenuSettings:
      CallEntry(gScreensEntryPoints.openSettingsScreen, CallEntry(gScreensEntryPoints.settingsScreenPage) + 1, 0);
      return true;
    case kMenuQuit:
      gInputLink.quitRequest = 1;
      Ask(kConfirmQuit, byMouse);
      return true;
    case kMenuReturnToTitle:
    case kMenuReturnToTitleAsked:
      gSystemRequestFlags.returnToTitleRequest = 1;
      Ask(kConfirmReturnToTitle, byMouse);
      return true;
    default:
      return false;
  }
}

// The item acted: the menu goes at once. When nothing took the picture over
// (a quick save, or a screen or question that could not be shown) the
// scene comes back with its clocks.
void Decide(int32_t item, bool byMouse) {
  if (!ActOn(item, byMouse)) return;
  FreeSystemMenuObjects();
  if (!SystemScreenShown()) {
    ResumeClocks(0);
    MarkSystemBackdropStale();
    CallEntry(gSceneEntryPoints.composeFrame, 0, 0);
  }
}

void StoreFocus(int32_t item) {
  SystemMenuSet& s = gSystemMenuSet;
  if (item < 0) item = 0;  // off the panel nothing is focused
  if (item == s.focusedItem) return;
  s.focusedItem = item;
  PlayCursorMoveSound();
}

}  // namespace

void SystemMenuKeys(platform::Window*, uint32_t, const KeyboardStateRecord* keyboard,
                    const JoystickStateRecord* joystick) {
  if (!keyboard || !joystick) return;
  const KeyPass keys{*keyboard, *joystick};
  if (keys.UpHeld() || keys.LeftHeld()) StoreFocus(MoveSystemMenuFocusUp());
  if (keys.DownHeld() || keys.RightHeld()) StoreFocus(MoveSystemMenuFocusDown());
  const int32_t item = gSystemMenuSet.focusedItem;
  if (keys.Decide()) {
    if (item != 0) PlaySystemSound(kSoundDecide);
    Decide(item, false);
  } else if (keys.Cancel() && !gScreenModeFlags.TransitionActive && !IsSystemMenuSliding()) {
    CloseSystemMenu();
  }
}

void SystemMenuHover(int32_t x, int32_t y, int32_t) { StoreFocus(HitTestSystemMenu(x, y)); }

void SystemMenuClick(platform::Window*, int32_t, int32_t) {
  const int32_t item = gSystemMenuSet.focusedItem;
  if (item == 0) return;
  PlaySystemSound(kSoundDecide);
  Decide(item, true);
}

void SystemMenuRightClick() {
  PlaySystemSound(kSoundCancel);
  CloseSystemMenu();
}
