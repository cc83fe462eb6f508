/*
 * Turns keyboard, controller and pointer input into actions on the settings and save/load screens.
 * Keys and hovering move a focus id, and a decide press or a click then acts on the id that holds
 * the focus, so the click functions ignore their coordinates and depend on the focus already
 * stored. Settings decisions go to applySettingsControl, while save/load decisions are sorted here
 * by id range in DecideSaveLoad. Loading, overwriting and quitting are not carried out here: the
 * code sets request flags and opens a dialog through AskForRequest.
 */
#include "input/system_screen_reactions.h"

#include "core/call_entry.h"
#include "core/screen_mode_flags.h"
#include "core/variable_table.h"
#include "input/cursor_glide.h"
#include "input/input_dispatcher.h"
#include "input/key_pass.h"
#include "input/system_sound.h"
#include "render/render_entry_points.h"
#include "save/save_entry_points.h"
#include "scene/scene_entry_points.h"
#include "scene/scene_redraw.h"
#include "screens/confirm_dialog.h"
#include "screens/screen_pattern.h"
#include "screens/screens_entry_points.h"
#include "screens/settings_screen.h"
#include "screens/system_requests.h"
#include "screens/system_screen_redraw.h"
#include "script/script_links.h"

namespace {

constexpr int32_t kSettingsClose = 109;
constexpr int32_t kSaveTransition = 25;
constexpr int32_t kLastPage = 9;
constexpr int32_t kDialogYesX = 728;
constexpr int32_t kDialogYesY = 356;
constexpr uint32_t kDialogGlideMs = 250;
// Controller bits 8 and 9 turn the save/load pages, with latch slots 12
// and 13.
constexpr int kPreviousPageLatch = 12;
constexpr int kNextPageLatch = 13;

// Both ends are inclusive. Table entries left out of the initializer are zero, and first == 0
// marks them as unused.
struct Range {
  int32_t first, last;
};
// The settings pages' gauges: moving along one of them is silent.
constexpr Range kGaugeGroups[2][6] = {{{15, 25}, {38, 48}, {49, 59}},
                                      {{3, 13}, {16, 26}, {29, 39}, {43, 53}, {57, 67}, {87, 97}}};

// Dereferences both records, so the callers test them for null first.
KeyPass Keys(const KeyboardStateRecord* keyboard, const JoystickStateRecord* joystick) {
  return KeyPass{*keyboard, *joystick};
}

bool CloseDisabled() { return CallEntry(gScreensEntryPoints.isSettingsCloseDisabled) != 0; }
int32_t SettingsPage() { return CallEntry(gScreensEntryPoints.settingsScreenPage); }

// The focus of a screen on the pattern moved: stored, with the move sound
// when it changed.
void StoreMovedFocus(int32_t id) {
  ScreenFocus& f = gSystemScreen.focus;
  if (id == f.id) return;
  f.id = id;
  PlaySystemSound(kSoundMove);
}

void LeaveSettings() {
  PlaySystemSound(kSoundCancel);
  CallEntry(gScreensEntryPoints.closeSettingsScreen, 300);
  TransitionBackToScene();
}

// Autosaves arrive as kAutosaveSlotBase plus their number, so the one loadSlot field serves both
// kinds of save.
void AskToLoad(int32_t slot, bool byMouse) {
  PlaySystemSound(kSoundDecide);
  gSystemRequestFlags.loadRequest = 1;
  gSystemRequestFlags.loadSlot = slot;
  if (byMouse) gSystemRequestFlags.cursorGlideBackPending = 1;
  AskForRequest(kConfirmLoad, byMouse);
}

void LeaveSaveLoad() {
  PlaySystemSound(kSoundCancel);
  CallEntry(gSaveEntryPoints.closeSaveLoadScreen, 300);
  TransitionBackToScene();
}

// A slot position 1..10 of the shown page.
void DecideSlot(int32_t id, int32_t page, bool byMouse) {
  const SaveEntryPoints& e = gSaveEntryPoints;
  if (CallEntry(e.saveLoadScreenMode) == kSaveLoadSave) {
    // In save mode the last page takes no saves: a decision there ends without a sound.
    if (page >= kLastPage) return;
    // Positions count from 1 and pages from 0: position 3 on page 2 is slot 23, and pages 0 to 8
    // cover slots 1 to 90.
    const int32_t slot = id + 10 * page;
    PlaySystemSound(kSoundDecide);
    if (CallEntry(e.saveSlotExists, slot)) {
      gSystemRequestFlags.saveRequest = 1;
      if (byMouse) gSystemRequestFlags.cursorGlideBackPending = 1;
      AskForRequest(kConfirmOverwrite, byMouse);
      return;
    }
    // An empty slot is written at once, without a question. The thumbnail call takes the position
    // on the page, not the slot number.
    CallEntry(e.saveGame, slot);
    CallEntry(e.showNewSaveThumbnail, id);
    CallEntry(gRenderEntryPoints.startTransition, kSaveTransition, 300);
    return;
  }
  if (page < kLastPage) {
    const int32_t slot = id + 10 * page;
    if (CallEntry(e.saveSlotExists, slot)) AskToLoad(slot, byMouse);
    return;
  }
  // On the last page the position does not give the slot by arithmetic, so page9Slot looks it up.
  // Positions 1 to 5 yield autosave numbers, the rest ordinary slot numbers, and each kind has its
  // own existence test.
  const int32_t shown = CallEntry(e.page9Slot, id);
  if (id <= 5) {
    if (CallEntry(e.autosaveExists, shown)) AskToLoad(kAutosaveSlotBase + shown, byMouse);
  } else if (CallEntry(e.saveSlotExists, shown)) {
    AskToLoad(shown, byMouse);
  }
}

// An id outside 1..28, such as the 0 that hovering can store, matches no branch and does nothing.
void DecideSaveLoad(int32_t id, bool byMouse) {
  const SaveEntryPoints& e = gSaveEntryPoints;
  const int32_t page = CallEntry(e.saveLoadScreenPage);
  const bool restricted = CallEntry(e.isSaveLoadRestricted) != 0;
  const bool fromTitle = GetVariable(kVarScreensAsFromTitle) != 0;
  if (id >= 1 && id <= 10) {
    DecideSlot(id, page, byMouse);
  } else if (id >= 11 && id <= 20) {
    // Clicking the button of the page already shown is ignored; the keys select it again. Id 14,
    // for example, stands for page 3.
    if (byMouse && id - 11 == page) return;
    PlaySystemSound(kSoundDecide);
    CallEntry(e.selectSaveLoadPage, id - 11, byMouse ? 0 : 1);
  } else if (id == 21 || id == 22) {
    PlaySystemSound(kSoundDecide);
    CallEntry(e.closeSaveLoadScreen, 0);
    CallEntry(gScreensEntryPoints.openSettingsScreen, id - 20, fromTitle ? 1 : 0);
  } else if (id == 23 || id == 24) {
    if (restricted) return;
    PlaySystemSound(kSoundDecide);
    const int32_t other = CallEntry(e.saveLoadScreenMode) == kSaveLoadSave ? kSaveLoadLoad : kSaveLoadSave;
    CallEntry(e.openSaveLoadScreen, other, byMouse ? kOpenedByMouse : kOpenedByKeys);
  } else if (id == 25) {
    PlaySystemSound(kSoundDecide);
    CallEntry(e.closeSaveLoadScreen, 0);
    CallEntry(gScreensEntryPoints.openShortcutMenu);
  } else if (id == 26) {
    PlaySystemSound(kSoundDecide);
    gInputLink.quitRequest = 1;
    AskForRequest(kConfirmQuit, byMouse);
  } else if (id == 27) {
    PlaySystemSound(kSoundDecide);
    // In this state the title request and its dialog are skipped: the screen closes, the scene is
    // composed and the transition starts directly. Otherwise the return waits for the dialog.
    if (restricted && fromTitle) {
      CallEntry(e.closeSaveLoadScreen, 300);
      CallEntry(gSceneEntryPoints.composeScene, 0);
      CallEntry(gRenderEntryPoints.startTransition, kScreenTransitionType, kScreenTransitionMs);
    } else {
      gSystemRequestFlags.returnToTitleRequest = 1;
      AskForRequest(kConfirmReturnToTitle, byMouse);
    }
  } else if (id == 28) {
    if (restricted && fromTitle) return;
    PlaySystemSound(kSoundDecide);
    CallEntry(e.closeSaveLoadScreen, 300);
    TransitionBackToScene();
  }
}

}  // namespace

int32_t AskForRequest(int32_t type, bool byMouse) {
  const int32_t shown = OpenConfirmDialog(byMouse ? kConfirmNoAnswer : kConfirmYes, type);
  // The pointer moves only if the dialog really opened; the keys need no glide because yes is
  // preselected for them.
  if (shown && byMouse) StartCursorGlide(kDialogYesX, kDialogYesY, kDialogGlideMs);
  return shown;
}

// On page 0, id 40 lies in 38..48 and gives group 1, while id 30 lies between gauges and gives -1.
// The page is checked first because it indexes the table.
int32_t SettingsGaugeGroup(int32_t page, int32_t id) {
  if (page < 0 || page > 1) return -1;
  for (int32_t g = 0; g < 6; ++g) {
    const Range& r = kGaugeGroups[page][g];
    if (r.first != 0 && id >= r.first && id <= r.last) return g;
  }
  return -1;
}

int32_t SettingsCloseRefused(int32_t id) { return id == kSettingsClose && CloseDisabled() ? 1 : 0; }

void SettingsScreenKeys(platform::Window*, uint32_t, const KeyboardStateRecord* keyboard,
                        const JoystickStateRecord* joystick) {
  if (!keyboard || !joystick) return;
  const KeyPass keys = Keys(keyboard, joystick);
  // Mouse mode switches off the focus moves only; decide and cancel below still work. Directions
  // held together are handled one after another, each storing its focus before the next.
  if (!MouseMode) {
    if (keys.UpHeld()) StoreMovedFocus(MoveSystemScreenFocus(FocusMove::kUp));
    if (keys.LeftHeld()) StoreMovedFocus(MoveSystemScreenFocus(FocusMove::kLeft));
    if (keys.DownHeld()) StoreMovedFocus(MoveSystemScreenFocus(FocusMove::kDown));
    if (keys.RightHeld()) StoreMovedFocus(MoveSystemScreenFocus(FocusMove::kRight));
  }
  if (keys.Decide()) {
    CallEntry(gScreensEntryPoints.applySettingsControl, gSystemScreen.focus.id, 1);
  } else if (keys.Cancel()) {
    LeaveSettings();
  }
}

void SettingsScreenHover(int32_t x, int32_t y, int32_t) {
  ScreenFocus& f = gSystemScreen.focus;
  const int32_t id = HitTestSettingsScreen(x, y);
  if (id == f.id) return;
  const int32_t page = SettingsPage();
  const int32_t group = SettingsGaugeGroup(page, id);
  // The test for group >= 0 matters: two ids outside the gauges both give -1 and would otherwise
  // pass as one gauge. On page 1, going from id 5 to 9 is silent, from 13 to 16 is not. The old
  // focus is needed here, so f.id is overwritten only afterwards.
  const bool alongGauge = group >= 0 && group == SettingsGaugeGroup(page, f.id);
  const bool leftDisabledClose = f.id == kSettingsClose && CloseDisabled();
  if (id != 0 && !alongGauge && !leftDisabledClose) PlaySystemSound(kSoundMove);
  f.id = id;
  CallEntry(gScreensEntryPoints.redrawSettingsScreen);
}

void SettingsScreenClick(platform::Window*, int32_t, int32_t) {
  CallEntry(gScreensEntryPoints.applySettingsControl, gSystemScreen.focus.id, 0);
}

void SettingsScreenRightClick() { LeaveSettings(); }

void SaveLoadScreenKeys(platform::Window*, uint32_t, const KeyboardStateRecord* keyboard,
                        const JoystickStateRecord* joystick) {
  if (!keyboard || !joystick) return;
  const KeyPass keys = Keys(keyboard, joystick);
  const SaveEntryPoints& e = gSaveEntryPoints;
  if (!MouseMode) {
    // A direction that is not held becomes null and is skipped below. Held ones run in the order
    // up, down, left, right, each comparing the focus before and after so that a move without
    // effect stays silent.
    int32_t (*const moves[4])() = {keys.UpHeld() ? e.moveSaveLoadFocusUp : nullptr,
                                   keys.DownHeld() ? e.moveSaveLoadFocusDown : nullptr,
                                   keys.LeftHeld() ? e.moveSaveLoadFocusLeft : nullptr,
                                   keys.RightHeld() ? e.moveSaveLoadFocusRight : nullptr};
    for (auto move : moves) {
      if (!move) continue;
      const int32_t before = CallEntry(e.saveLoadFocusId);
      const int32_t id = move();
      CallEntry(e.setSaveLoadFocusId, id);
      if (id != before) PlaySystemSound(kSoundMove);
    }
  }
  // The page buttons wrap: before page 0 lies page 9, after it page 0.
  const int32_t page = CallEntry(e.saveLoadScreenPage);
  // -1 means that no page button was pressed, since 0 is a valid page. If both are held, the
  // previous page wins.
  int32_t turned = -1;
  if (keys.PadHeld(kPad8, kPreviousPageLatch)) {
    turned = page <= 0 ? kLastPage : page - 1;
  } else if (keys.PadHeld(kPad9, kNextPageLatch)) {
    turned = page >= kLastPage ? 0 : page + 1;
  }
  if (turned >= 0) {
    PlaySystemSound(kSoundDecide);
    CallEntry(e.selectSaveLoadPage, turned, 1);
    // Ends the pass, so that a decide or cancel in the same input does not also act on the newly
    // selected page.
    return;
  }
  if (keys.Decide()) {
    DecideSaveLoad(CallEntry(e.saveLoadFocusId), false);
  } else if (keys.Cancel()) {
    LeaveSaveLoad();
  }
}

void SaveLoadScreenHover(int32_t x, int32_t y, int32_t) {
  const SaveEntryPoints& e = gSaveEntryPoints;
  const int32_t id = CallEntry(e.hitTestSaveLoadScreen, x, y);
  if (id == CallEntry(e.saveLoadFocusId)) return;
  if (id != 0) PlaySystemSound(kSoundMove);
  CallEntry(e.setSaveLoadFocusId, id);
  // Leaves the drawing to whoever reads this flag, unlike the settings hover, which calls its
  // redraw directly.
  SystemScreenRedraw = 1;
}

void SaveLoadScreenClick(platform::Window*, int32_t, int32_t) {
  DecideSaveLoad(CallEntry(gSaveEntryPoints.saveLoadFocusId), true);
}

void SaveLoadScreenRightClick() { LeaveSaveLoad(); }
