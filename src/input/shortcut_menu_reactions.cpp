/*
 * Moves the shortcut menu's focus and carries out its entries for keys, controller and mouse.
 * Hover and the direction keys both go through StoreFocus, and a decide or click then acts on the
 * stored focus. Most outcomes set chosenItem and close the menu, while quit and return to title
 * raise a request flag and ask first.
 */
#include "input/shortcut_menu_reactions.h"

#include "core/variable_table.h"
#include "input/input_dispatcher.h"
#include "input/key_bits.h"
#include "input/key_pass.h"
#include "input/system_screen_reactions.h"
#include "input/system_sound.h"
#include "save/slot_save.h"
#include "screens/confirm_dialog.h"
#include "screens/screen_pattern.h"
#include "screens/shortcut_menu.h"
#include "screens/system_menu.h"
#include "screens/system_requests.h"
#include "screens/system_screen_redraw.h"
#include "script/script_links.h"

namespace {

bool FromTitle() { return GetVariable(kVarScreensAsFromTitle) != 0; }

void Choose(int32_t item) {
  // Has to be set before closing, since the choice is carried out as the menu closes.
  gShortcutMenuState.chosenItem = item;
  CloseShortcutMenu(0, 0);
}

// A negative id means no entry and becomes 0. An unchanged id neither redraws nor sounds, and
// losing the focus redraws silently.
void StoreFocus(int32_t id) {
  ScreenFocus& f = gSystemScreen.focus;
  if (id < 0) id = 0;
  if (id == f.id) return;
  f.id = id;
  SystemScreenRedraw = 1;
  if (id != 0) PlaySystemSound(kSoundMove);
}

// The decide on the focused (or hovered) entry: 1..4 and 7 are chosen and
// carried out as the menu closes; quit and the return to the title ask
// first, over the menu.
void Decide(int32_t id, bool byMouse) {
  // Only the mouse form sounds here; quit and the return to the title play theirs below for both
  // forms.
  if (byMouse && ((id >= kShortcutSettingsPage1 && id <= kShortcutLoadScreen) || id == kShortcutBackToScene)) {
    PlaySystemSound(kSoundDecide);
  }
  if (id >= kShortcutSettingsPage1 && id <= kShortcutLoadScreen) {
    Choose(id);
  } else if (id == kShortcutQuit) {
    PlaySystemSound(kSoundDecide);
    gInputLink.quitRequest = 1;
    AskForRequest(kConfirmQuit, byMouse);
  } else if (id == kShortcutReturnToTitle) {
    // Opened from the title, this entry simply acts as Back, without a question.
    if (FromTitle()) {
      Choose(kShortcutBack);
      return;
    }
    PlaySystemSound(kSoundDecide);
    gSystemRequestFlags.returnToTitleRequest = 1;
    AskForRequest(kConfirmReturnToTitle, byMouse);
  } else if (id == kShortcutBackToScene) {
    Choose(kShortcutBack);
  }
}

}  // namespace

void ShortcutMenuKeys(platform::Window*, uint32_t, const KeyboardStateRecord* keyboard,
                      const JoystickStateRecord* joystick) {
  if (!keyboard || !joystick) return;
  const KeyPass keys{*keyboard, *joystick};
  // In mouse mode held directions are ignored, so the focus stays with the hover.
  if (!MouseMode) {
    if (keys.UpHeld()) StoreFocus(MoveSystemScreenFocus(FocusMove::kUp));
    if (keys.LeftHeld()) StoreFocus(MoveSystemScreenFocus(FocusMove::kLeft));
    if (keys.DownHeld()) StoreFocus(MoveSystemScreenFocus(FocusMove::kDown));
    if (keys.RightHeld()) StoreFocus(MoveSystemScreenFocus(FocusMove::kRight));
  }
  // One action at most per pass, the first match winning. F3 without a save falls through to the
  // later tests.
  if (keys.PadPressed(kPad12) || (keys.KeyPressed(kKeyF3) && gSlotSaveState.anySaveExists)) {
    Choose(kShortcutLoadScreen);
  } else if (keys.PadPressed(kPadSkip) || keys.KeyPressed(kKeyF1)) {
    Choose(kShortcutSettingsPage1);
  } else if (keys.KeyPressed(kKeyF2)) {
    // A blocked F2 still ends the chain, so a decide in the same pass is dropped.
    if (!FromTitle() && !SystemMenuRestricted) Choose(kShortcutSaveScreen);
  } else if (keys.Decide()) {
    Decide(gSystemScreen.focus.id, false);
  } else if (keys.Cancel()) {
    gShortcutMenuState.chosenItem = kShortcutBack;
    CloseShortcutMenu(0, 1);
  }
}

void ShortcutMenuHover(int32_t x, int32_t y, int32_t) { StoreFocus(HitTestSystemScreen(x, y)); }

// The click position is not tested again: the entry last stored by hover or keys decides, and
// focus 0 does nothing.
void ShortcutMenuClick(platform::Window*, int32_t, int32_t) { Decide(gSystemScreen.focus.id, true); }

void ShortcutMenuRightClick() {
  gShortcutMenuState.chosenItem = kShortcutBack;
  CloseShortcutMenu(0, 1);
}
