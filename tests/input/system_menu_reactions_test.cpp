// The system menu's reactions: the keys move the focus in the item order
// and decide, the pointer focuses and clicks, the right button and the
// cancel key close it; an item that acted ends the menu at once.
#include "input/system_menu_reactions.h"

#include "app/clock_pause.h"
#include "core/screen_mode_flags.h"
#include "input/key_bits.h"
#include "save/save_entry_points.h"
#include "save/slot_save.h"
#include "screens/confirm_dialog.h"
#include "screens/system_requests.h"
#include "script/script_links.h"
#include "tests/screens/system_menu_fixture.h"

namespace {

using menu_test::MenuTest;
using namespace menu_test;

using SystemMenuReactionTest = MenuTest;

// Sets the same bits as held and as newly pressed, so one call stands for a fresh key press; the
// pad record stays as constructed and the pointer position is not involved.
void Press(uint32_t keys) {
  KeyboardStateRecord keyboard;
  keyboard.down = keyboard.pressed = keys;
  JoystickStateRecord pad;
  SystemMenuKeys(nullptr, 0, &keyboard, &pad);
}

// A failed ASSERT_EQ returns from this helper only, so the test body would still run on, without
// an open menu.
void OpenMenu() {
  gSettingsBlock.effectSkip = 1;  // no slide
  ASSERT_EQ(LoadSystemMenuSet(1), 1);
  OpenSystemMenu();
}

// The lambdas put into gSaveEntryPoints capture nothing and report through this global: a screen
// mode in one test, a slot number in another. It outlives a test, so the test that expects no call
// sets it back to -1 first.
int32_t gSaveScreenOpened = -1;

TEST_F(SystemMenuReactionTest, KeysWalkToQuitAndDecideAsksWithYes) {
  OpenMenu();
  gSlotSaveState.anySaveExists = 1;
  gSlotSaveState.quickSaveExists = 1;
  for (int32_t i = 0; i < 7; ++i) Press(kKeyDown);
  EXPECT_EQ(gSystemMenuSet.focusedItem, kMenuQuit);
  // Drops whatever the walk recorded, so the list compared below holds only what Enter plays.
  sounds_.clear();
  Press(kKeyEnter);
  EXPECT_EQ(gInputLink.quitRequest, 1);
  EXPECT_EQ(gScreenModeFlags.ConfirmDialogOpen, 1);
  EXPECT_EQ(gConfirmDialogState.answer, kConfirmYes);
  EXPECT_EQ(gConfirmDialogState.backdropComposed, 1);
  EXPECT_EQ(gScreenModeFlags.SystemMenuOpen, 0);
  EXPECT_EQ(ClocksPaused, 1);  // until the answer
  EXPECT_EQ(sounds_, std::vector<std::string>{"sysse02.ogg@5"});
}

TEST_F(SystemMenuReactionTest, RestrictedItemsLeaveTheMenuOpen) {
  OpenMenu();
  gSaveScreenOpened = -1;
  gSaveEntryPoints.openSaveLoadScreen = [](int32_t mode, int32_t) { gSaveScreenOpened = mode; };
  SystemMenuRestricted = 1;
  for (int32_t item : {kMenuQuickSave, kMenuQuickLoad, kMenuSaveScreen, kMenuLoadScreen}) {
    SCOPED_TRACE(item);
    gSystemMenuSet.focusedItem = item;
    Press(kKeyEnter);
    EXPECT_EQ(gScreenModeFlags.SystemMenuOpen, 1);
  }
  EXPECT_EQ(gSaveScreenOpened, -1);
  // With the restriction lifted the same hook is reached, which shows that the -1 above came from
  // the restriction and not from a hook that was never wired.
  SystemMenuRestricted = 0;
  gSystemMenuSet.focusedItem = kMenuSaveScreen;
  Press(kKeyEnter);
  EXPECT_EQ(gSaveScreenOpened, kSaveLoadSave);
  EXPECT_EQ(gScreenModeFlags.SystemMenuOpen, 0);
}

TEST_F(SystemMenuReactionTest, PointerFocusesAndClickAsksWithoutAnAnswer) {
  OpenMenu();
  // Two pixels in and one down from the item's corner; the second hover moves one pixel right and
  // stays on the same item.
  SystemMenuHover(kSystemMenuLeft + kItemX + 2, ItemY(kMenuReturnToTitle) + 1, 0);
  EXPECT_EQ(gSystemMenuSet.focusedItem, kMenuReturnToTitle);
  EXPECT_EQ(sounds_, std::vector<std::string>{"sysse01.ogg@6"});
  SystemMenuHover(kSystemMenuLeft + kItemX + 3, ItemY(kMenuReturnToTitle) + 1, 0);
  EXPECT_EQ(sounds_.size(), 1u);  // no change, no sound
  // The click is passed (0, 0), yet the item focused by the hover acts: the focus, not the click
  // position, picks the item. The click at the end of this test, made with focus 0, therefore does
  // nothing.
  SystemMenuClick(nullptr, 0, 0);
  EXPECT_EQ(gSystemRequestFlags.returnToTitleRequest, 1);
  EXPECT_EQ(gConfirmDialogState.answer, kConfirmNoAnswer);
  EXPECT_EQ(gScreenModeFlags.SystemMenuOpen, 0);

  // Off the panel nothing is focused, silently.
  OpenSystemMenu();
  sounds_.clear();
  // A focus is planted so that the hover has something to clear; 0 means no item.
  gSystemMenuSet.focusedItem = 3;
  SystemMenuHover(10, 10, 0);
  EXPECT_EQ(gSystemMenuSet.focusedItem, 0);
  EXPECT_TRUE(sounds_.empty());
  SystemMenuClick(nullptr, 10, 10);
  EXPECT_EQ(gScreenModeFlags.SystemMenuOpen, 1);
}

TEST_F(SystemMenuReactionTest, AQuickSaveEndsTheMenuAndGivesTheClocksBack) {
  OpenMenu();
  gSaveEntryPoints.saveGame = [](int32_t slot) {
    gSaveScreenOpened = slot;
    return 1;
  };
  // The chooser's 101 must arrive in the save hook, which ties the two calls together: the menu
  // saves to the slot it was given.
  gSaveEntryPoints.chooseNextQuickSaveSlot = [] { return 101; };
  gSystemMenuSet.focusedItem = kMenuQuickSave;
  Press(kKeyEnter);
  EXPECT_EQ(gSaveScreenOpened, 101);
  EXPECT_EQ(gScreenModeFlags.SystemMenuOpen, 0);
  EXPECT_EQ(ClocksPaused, 0);
}

TEST_F(SystemMenuReactionTest, RightClickAndCancelClose) {
  OpenMenu();
  SystemMenuRightClick();
  EXPECT_EQ(gScreenModeFlags.SystemMenuOpen, 0);
  EXPECT_EQ(sounds_, std::vector<std::string>{"sysse03.ogg@5"});
  EXPECT_EQ(ClocksPaused, 0);
  OpenSystemMenu();
  // The same key is tried twice: while a transition runs it is ignored, and once the flag is
  // cleared it closes the menu.
  gScreenModeFlags.TransitionActive = 1;
  Press(kKeySpace);
  EXPECT_EQ(gScreenModeFlags.SystemMenuOpen, 1);
  gScreenModeFlags.TransitionActive = 0;
  Press(kKeySpace);
  EXPECT_EQ(gScreenModeFlags.SystemMenuOpen, 0);
}

}  // namespace
