/*
 * Runs the shortcut menu on top of the shared system screen. Opening clears the choice and hands
 * the menu's descriptor to OpenSystemScreen; drawing picks each row's picture from the focus and
 * the enable rule. Closing reads gShortcutMenuState.chosenItem, so the choice must be stored
 * before CloseShortcutMenu is called, and then leads on to the settings, the save/load screen or
 * the scene.
 */
#include "screens/shortcut_menu.h"

#include "core/call_entry.h"
#include "core/screen_mode_flags.h"
#include "core/variable_table.h"
#include "input/system_sound.h"
#include "render/blend_blit.h"
#include "save/save_entry_points.h"
#include "save/slot_save.h"
#include "scene/scene_redraw.h"
#include "screens/screen_descriptors.h"
#include "screens/screens_entry_points.h"
#include "screens/system_menu.h"

ShortcutMenuState gShortcutMenuState = {};

namespace {

constexpr int32_t kRows = 7;
// Rows count from 0 and items from 1, so row 4 is item 5, kShortcutQuit.
constexpr int32_t kQuitRow = 4;
// The quit row's picture while the screens behave as opened from the
// title.
constexpr int32_t kQuitRowFromTitleFrame = 16;
// A row whose entry cannot be chosen shows its picture half faded into
// the base, so that it reads as unavailable.
constexpr int32_t kDisabledRowAlpha = 128;

bool FromTitle() { return GetVariable(kVarScreensAsFromTitle) != 0; }

void CloseSilently() { CloseShortcutMenu(1, 0); }

void DrawFadedPart(int32_t slot, int32_t frame) {
  const SystemScreenState& s = gSystemScreen;
  // Frame numbers start at 1 and frame 1 is not a row picture, so it is refused along with numbers
  // past the end.
  if (frame < 2 || frame > s.frameCount) return;
  const ImageInfo& part = s.frames[frame - 1];
  BlendSurfaceRect(slot, slot, ScreenFrameSlot(frame), part.offsetX, part.offsetY, part.offsetX, part.offsetY, 0, 0,
                   static_cast<int32_t>(part.width), static_cast<int32_t>(part.height), kDisabledRowAlpha, nullptr, 0);
}

}  // namespace

int32_t OpenShortcutMenu() {
  gShortcutMenuState = ShortcutMenuState{};
  return OpenSystemScreen(kShortcutMenuDescriptor);
}

void DrawShortcutMenu(int32_t slot) {
  DrawScreenBase(slot);
  const int32_t focus = gSystemScreen.focus.id;
  for (int32_t r = 0; r < kRows; ++r) {
    // Each row has a pair of frames, normal then focused: row 0 uses 2 and 3, row 6 uses 14 and
    // 15.
    int32_t frame = focus == r + 1 ? 2 * r + 3 : 2 * r + 2;
    // Replaces both pictures of the pair, so this row shows no focus in that mode.
    if (r == kQuitRow && FromTitle()) frame = kQuitRowFromTitleFrame;
    if (IsShortcutItemEnabled(r + 1)) {
      DrawScreenPart(slot, frame);
    } else {
      DrawFadedPart(slot, 2 * r + 2);
    }
  }
}

int32_t IsShortcutItemEnabled(int32_t item) {
  if ((item == kShortcutSaveScreen || item == kShortcutBackToScene) && FromTitle()) return 0;
  if (item == kShortcutLoadScreen && !gSlotSaveState.anySaveExists) return 0;
  if ((item == kShortcutSaveScreen || item == kShortcutLoadScreen) && SystemMenuRestricted) return 0;
  return 1;
}

void CloseShortcutMenu(int32_t silent, int32_t cancelled) {
  // Makes a repeated close, or one while another system screen is up, do nothing.
  if (!gScreenModeFlags.ShortcutMenuOpen || gSystemScreen.screen != &kShortcutMenuDescriptor) return;
  int32_t item = gShortcutMenuState.chosenItem;
  if (!silent) PlaySystemSound(item == 0 && cancelled ? kSoundCancel : kSoundDecide);
  CloseSystemScreen(1);
  if (silent) return;
  // The game controller's load button can choose the load screen without
  // any save: it opens the settings' second page instead.
  if (item == kShortcutLoadScreen && !gSlotSaveState.anySaveExists) item = kShortcutSettingsPage2;
  const int32_t closeDisabled = FromTitle() ? 1 : 0;
  switch (item) {
    case kShortcutBack:
      TransitionBackToScene();
      break;
    case kShortcutSettingsPage1:
    case kShortcutSettingsPage2:
      // The item is passed on as the page number, so these two enum values must stay 1 and 2.
      CallEntry(gScreensEntryPoints.openSettingsScreen, item, closeDisabled);
      break;
    case kShortcutSaveScreen:
    case kShortcutLoadScreen:
      // The mark is set before the screen is opened.
      if (FromTitle()) CallEntry(gSaveEntryPoints.markSaveLoadScreenRestricted);
      CallEntry(gSaveEntryPoints.openSaveLoadScreen, item == kShortcutSaveScreen ? kSaveLoadSave : kSaveLoadLoad,
                kOpenedByKeys);
      break;
    default:
      break;
  }
}

void InstallShortcutMenu() {
  gScreensEntryPoints.openShortcutMenu = [] { OpenShortcutMenu(); };
  gScreensEntryPoints.closeShortcutMenuSilently = CloseSilently;
}
