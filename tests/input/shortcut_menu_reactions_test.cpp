// The shortcut menu's reactions: the focus moves on its grid, the function
// keys and the controller's buttons choose entries, decide carries out or
// asks, the pointer focuses the enabled entries, the right button cancels.
#include "input/shortcut_menu_reactions.h"

#include "core/screen_mode_flags.h"
#include "core/variable_table.h"
#include "input/key_bits.h"
#include "save/slot_save.h"
#include "screens/confirm_dialog.h"
#include "screens/screens_entry_points.h"
#include "screens/shortcut_menu.h"
#include "screens/system_requests.h"
#include "screens/system_screen_redraw.h"
#include "tests/screens/system_menu_fixture.h"

namespace {

using menu_test::MenuTest;
using namespace menu_test;

using ShortcutReactionTest = MenuTest;

// Opens the shortcut menu and sends it key, pointer and button events, then checks the focus, the
// screen flags, the sounds and the requests raised. The settings screen is replaced by a hook that
// stores the requested page in this variable, so 0 means it was not opened since the last Open().
// A test calls Open() again after an entry has closed the menu.
int32_t gSettingsPage = 0;

// Sends one pass in which the given bits are both newly pressed and down.
void Keys(uint32_t keys, uint32_t pad = 0) {
  KeyboardStateRecord keyboard;
  keyboard.down = keyboard.pressed = keys;
  JoystickStateRecord joystick;
  joystick.down = joystick.pressed = pad;
  ShortcutMenuKeys(nullptr, 0, &keyboard, &joystick);
}

// A failed ASSERT here leaves only this helper, not the calling test. Resetting the page lets a
// later value be traced to the keys that follow.
void Open() {
  ASSERT_EQ(OpenShortcutMenu(), 1);
  gSettingsPage = 0;
  gScreensEntryPoints.openSettingsScreen = [](int32_t page, int32_t) { gSettingsPage = page; };
}

TEST_F(ShortcutReactionTest, TheLoadKeysWithoutASave) {
  Open();
  Keys(kKeyF3);
  EXPECT_EQ(gScreenModeFlags.ShortcutMenuOpen, 1);
  Keys(0, kPad12);  // the controller's load button opens the settings' second page
  EXPECT_EQ(gScreenModeFlags.ShortcutMenuOpen, 0);
  EXPECT_EQ(gSettingsPage, 2);
  Open();
  SetVariable(kVarScreensAsFromTitle, 1);
  // With the from-title variable set, F2 leaves the menu open, while F1 still opens the settings
  // at page 1.
  Keys(kKeyF2);
  EXPECT_EQ(gScreenModeFlags.ShortcutMenuOpen, 1);
  Keys(kKeyF1);
  EXPECT_EQ(gSettingsPage, 1);
}

TEST_F(ShortcutReactionTest, FocusMovesOnTheGridWithTheMoveSound) {
  Open();
  // Entry 4 is the load entry and needs a save before it can be focused.
  gSlotSaveState.anySaveExists = 1;
  Keys(kKeyRight);
  EXPECT_EQ(gSystemScreen.focus.id, 1);  // the first entry when nothing had the focus
  SystemScreenRedraw = 0;
  Keys(kKeyRight);
  EXPECT_EQ(gSystemScreen.focus.id, 2);
  EXPECT_EQ(SystemScreenRedraw, 1);
  Keys(kKeyRight);
  Keys(kKeyRight);
  EXPECT_EQ(gSystemScreen.focus.id, 4);
  Keys(kKeyDown);
  EXPECT_EQ(gSystemScreen.focus.id, 5);
  // One move sound for each of the five key presses, including the first, which only gave entry 1
  // the focus.
  EXPECT_EQ(sounds_.size(), 5u);
  EXPECT_EQ(sounds_[0], "sysse01.ogg@6");
}

TEST_F(ShortcutReactionTest, TheTitleEntryAsksUnlessSeenFromTheTitle) {
  Open();
  gSystemScreen.focus.id = kShortcutReturnToTitle;
  Keys(kKeyEnter);
  EXPECT_EQ(gSystemRequestFlags.returnToTitleRequest, 1);
  EXPECT_EQ(gScreenModeFlags.ConfirmDialogOpen, 1);
  EXPECT_EQ(gConfirmDialogState.answer, kConfirmYes);
  EXPECT_EQ(gScreenModeFlags.ShortcutMenuOpen, 1);  // under the question
  // The question and its request are cleared so that the second Enter, on the entry still focused,
  // is judged alone: it asks nothing and returns to the scene.
  ResetConfirmDialog();
  gSystemRequestFlags.returnToTitleRequest = 0;
  SetVariable(kVarScreensAsFromTitle, 1);
  Keys(kKeyEnter);
  EXPECT_EQ(gSystemRequestFlags.returnToTitleRequest, 0);
  EXPECT_EQ(gScreenModeFlags.ShortcutMenuOpen, 0);
  EXPECT_EQ(gScreenModeFlags.returnToSceneTransition, 1);
}

TEST_F(ShortcutReactionTest, PointerFocusesEnabledEntriesAndTheRightButtonCancels) {
  Open();
  ShortcutMenuHover(ShortcutX(4) + 1, ShortcutY(4) + 1, 0);  // load, without a save
  EXPECT_EQ(gSystemScreen.focus.id, 0);
  EXPECT_TRUE(sounds_.empty());
  ShortcutMenuHover(ShortcutX(2) + 1, ShortcutY(2) + 1, 0);
  EXPECT_EQ(gSystemScreen.focus.id, 2);
  // The click point is 0,0, yet focused entry 2 is carried out. Both decide sounds come from this
  // click, since opening the menu was silent.
  ShortcutMenuClick(nullptr, 0, 0);
  EXPECT_EQ(gSettingsPage, 2);
  EXPECT_EQ(sounds_, (std::vector<std::string>{"sysse01.ogg@6", "sysse02.ogg@5", "sysse02.ogg@5"}));
  Open();
  sounds_.clear();
  ShortcutMenuRightClick();
  EXPECT_EQ(gScreenModeFlags.ShortcutMenuOpen, 0);
  EXPECT_EQ(sounds_, std::vector<std::string>{"sysse03.ogg@5"});
}

}  // namespace
