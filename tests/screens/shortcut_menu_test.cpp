// The shortcut menu: its opening on the screen pattern, the rows' pictures
// (hovered, and the quit row seen from the title), the enabled entries, and
// the close with its sound and the entry it carries out.
#include "screens/shortcut_menu.h"

#include <functional>

#include "core/screen_mode_flags.h"
#include "core/variable_table.h"
#include "render/transition_state.h"
#include "save/save_entry_points.h"
#include "save/slot_save.h"
#include "screens/screens_entry_points.h"
#include "screens/system_screen_redraw.h"
#include "system_menu_fixture.h"

namespace {

using menu_test::MenuTest;
using namespace menu_test;
using render_test::GetPixel;

using ShortcutMenuTest = MenuTest;

// The recording lambdas below capture nothing, so they reach the running test's vector through
// this pointer. It has to be set before an entry point is called and is cleared at the end of the
// test, since the vector is a local.
std::vector<std::string>* gCalls = nullptr;

// The value must fit one colour byte, so the helper holds for frames up to 25. Frame 16, the
// highest used here, gives 160.
uint32_t Red(int32_t frame) { return render_test::Rgb(uint32_t(10 * frame), 0, 0); }

TEST_F(ShortcutMenuTest, OpensOnThePatternAndDrawsTheRowsPictures) {
  ASSERT_EQ(OpenShortcutMenu(), 1);
  EXPECT_EQ(gScreenModeFlags.ShortcutMenuOpen, 1);
  // Sixteen pictures: the black base and the frames numbered 2 to 16.
  EXPECT_EQ(gSystemScreen.frameCount, 16);
  EXPECT_EQ(SystemScreenRedraw, 1);
  EXPECT_EQ(gSystemScreen.focus.id, 0);

  const int32_t slot = gTransitionState.composeSlot;
  gSlotSaveState.anySaveExists = 1;
  // With entry 3 focused, its row shows the hovered frame 2 x 3 + 1 = 7, while rows 1, 4 and 5
  // keep their plain frames 2, 8 and 10. Each pixel is read one step inside the picture's corner.
  gSystemScreen.focus.id = 3;
  DrawShortcutMenu(slot);
  EXPECT_EQ(GetPixel(slot, ShortcutX(1) + 1, ShortcutY(1) + 1), Red(2));
  EXPECT_EQ(GetPixel(slot, ShortcutX(3) + 1, ShortcutY(3) + 1), Red(7));
  EXPECT_EQ(GetPixel(slot, ShortcutX(4) + 1, ShortcutY(4) + 1), Red(8));
  EXPECT_EQ(GetPixel(slot, ShortcutX(5) + 1, ShortcutY(5) + 1), Red(10));
  SetVariable(kVarScreensAsFromTitle, 1);
  // Nothing is focused now, so the change of entry 5 from frame 10 to frame 16 comes from the
  // title variable and not from hovering.
  gSystemScreen.focus.id = 0;
  DrawShortcutMenu(slot);
  EXPECT_EQ(GetPixel(slot, ShortcutX(5) + 1, ShortcutY(5) + 1), Red(16));

  // An entry that cannot be chosen shows its plain picture half faded into
  // the black base: the save and back entries from the title, the load
  // entry without a save.
  gSlotSaveState.anySaveExists = 0;
  // The slot still holds the last drawing, and the values below count on the black base being laid
  // down again first. Entry 3 is already faded to 30, and a second half blend over that would give
  // about 45.
  DrawShortcutMenu(slot);
  struct Case {
    int32_t entry;
    bool faded;
  } cases[] = {{1, false}, {3, true}, {4, true}, {6, false}, {7, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // The plain picture of entry k is frame 2k, so its red is 20k. For entry 3 that is 60, and
    // faded it is 60 x 128 / 255 = 30. The tolerance of 1 absorbs the rounding of the blend.
    const uint32_t plain = 20 * c.entry;
    const uint32_t red = (GetPixel(slot, ShortcutX(c.entry) + 1, ShortcutY(c.entry) + 1) >> 16) & 0xFF;
    EXPECT_NEAR(static_cast<int32_t>(red), static_cast<int32_t>(c.faded ? plain * 128 / 255 : plain), 1);
  }
}

TEST_F(ShortcutMenuTest, AfterTheDisplayIsMadeAnewTheRowsComeBack) {
  InstallScreensEntryPoints();
  ASSERT_EQ(OpenShortcutMenu(), 1);
  gSystemScreen.focus.id = 3;
  DrawShortcutMenu(gTransitionState.composeSlot);
  // The fixture replaces the start of a transition with an empty function, so the slots are
  // exchanged by hand. The picture just composed is then in the shown slot.
  ExchangeScreenSlots();  // the opening transition has ended
  const std::vector<uint8_t> before = render_test::SlotPixels(gTransitionState.shownSlot);
  ASSERT_EQ(render_test::MakeDisplayAnew(), 1);
  // The known pixel rules out a match between two blank pictures, and the comparison after it
  // covers the rest of the slot.
  EXPECT_EQ(GetPixel(gTransitionState.shownSlot, ShortcutX(3) + 1, ShortcutY(3) + 1), Red(7));
  EXPECT_TRUE(render_test::SlotPixels(gTransitionState.shownSlot) == before);
}

// The menu is opened once and the flags change underneath it, so this also shows that the enabled
// state is worked out at each query and not fixed on opening. A missing save turns off entry 4,
// the title turns off 3 and 7, and the restricted mode turns off 3 and 4 even though a save
// exists.
TEST_F(ShortcutMenuTest, EntriesAreEnabledByTitleSavesAndTheMenuMode) {
  struct Case {
    const char* name;
    std::function<void()> set;
    std::vector<int32_t> enabled;  // entries 1..7
  } cases[] = {
      {"saves", [] { gSlotSaveState.anySaveExists = 1; }, {1, 1, 1, 1, 1, 1, 1}},
      {"no save", [] {}, {1, 1, 1, 0, 1, 1, 1}},
      {"from the title", [] {
         gSlotSaveState.anySaveExists = 1;
         SetVariable(kVarScreensAsFromTitle, 1);
       },
       {1, 1, 0, 1, 1, 1, 0}},
      {"restricted", [] {
         gSlotSaveState.anySaveExists = 1;
         SystemMenuRestricted = 1;
       },
       {1, 1, 0, 0, 1, 1, 1}},
  };
  ASSERT_EQ(OpenShortcutMenu(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from the same three cleared values, so a flag set by one row cannot leak
    // into the next.
    gSlotSaveState.anySaveExists = 0;
    SystemMenuRestricted = 0;
    SetVariable(kVarScreensAsFromTitle, 0);
    c.set();
    for (int32_t k = 1; k <= 7; ++k) {
      EXPECT_EQ(IsShortcutItemEnabled(k), c.enabled[k - 1]) << k;
      // A disabled entry reads as 0, the same as the bare background, so the pointer cannot focus
      // it. The offset of 2 stays inside the 40x20 area of the hit picture.
      EXPECT_EQ(HitTestSystemScreen(ShortcutX(k) + 2, ShortcutY(k) + 2), c.enabled[k - 1] ? k : 0) << k;
    }
  }
  // Column 1280 is the first one past the right edge. Outside the screen the answer is -1, which
  // differs from the 0 of an empty spot inside.
  EXPECT_EQ(HitTestSystemScreen(1280, 10), -1);
}

// Item 0 goes back to the scene whether cancelled or not, and just the sound differs. Item 4 opens
// the load screen when a save exists and otherwise falls back to settings page 2. The second
// number of a settings call follows the title variable, and item 5 neither opens a screen nor asks
// for the way back.
TEST_F(ShortcutMenuTest, CloseSoundsAndCarriesOutTheChosenEntry) {
  struct Case {
    int32_t item, cancelled, anySave, fromTitle;
    const char* sound;
    const char* call;
  } cases[] = {
      {0, 1, 0, 0, "sysse03.ogg@5", "back"},
      {0, 0, 0, 0, "sysse02.ogg@5", "back"},
      {1, 0, 0, 1, "sysse02.ogg@5", "settings 1 1"},
      {2, 0, 0, 0, "sysse02.ogg@5", "settings 2 0"},
      {3, 0, 0, 0, "sysse02.ogg@5", "saveload 0"},
      {4, 0, 1, 0, "sysse02.ogg@5", "saveload 1"},
      {4, 0, 0, 0, "sysse02.ogg@5", "settings 2 0"},
      {5, 0, 0, 0, "sysse02.ogg@5", ""},
  };
  std::vector<std::string> calls;
  gCalls = &calls;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "item " << c.item << " save " << c.anySave);
    calls.clear();
    sounds_.clear();
    // Closing frees the menu's slots, so each row needs a newly opened menu. The recording entry
    // points are put in place before the close that calls them.
    ASSERT_EQ(OpenShortcutMenu(), 1);
    gScreensEntryPoints.openSettingsScreen = [](int32_t page, int32_t closeDisabled) {
      gCalls->push_back("settings " + std::to_string(page) + " " + std::to_string(closeDisabled));
    };
    gSaveEntryPoints.openSaveLoadScreen = [](int32_t mode, int32_t) {
      gCalls->push_back("saveload " + std::to_string(mode));
    };
    gSlotSaveState.anySaveExists = c.anySave;
    SetVariable(kVarScreensAsFromTitle, c.fromTitle);
    gShortcutMenuState.chosenItem = c.item;
    // The first two rows leave this flag at 1, so it is cleared here to keep the item 5 row's
    // check for 0 meaningful.
    gScreenModeFlags.returnToSceneTransition = 0;
    CloseShortcutMenu(0, c.cancelled);
    EXPECT_EQ(gScreenModeFlags.ShortcutMenuOpen, 0);
    EXPECT_EQ(gSurfaceSlotSize[ScreenFrameSlot(2)].Used, 0);
    EXPECT_EQ(sounds_, std::vector<std::string>{c.sound});
    const std::string call = c.call;
    if (call == "back") {
      EXPECT_TRUE(calls.empty());
      EXPECT_EQ(gScreenModeFlags.returnToSceneTransition, 1);
    } else if (call.empty()) {
      EXPECT_TRUE(calls.empty());
      EXPECT_EQ(gScreenModeFlags.returnToSceneTransition, 0);
    } else {
      EXPECT_EQ(calls, std::vector<std::string>{call});
    }
  }
  gCalls = nullptr;
}

TEST_F(ShortcutMenuTest, ASilentCloseOnlyFreesTheMenu) {
  ASSERT_EQ(OpenShortcutMenu(), 1);
  // Item 1 would sound and open the settings in an ordinary close. With it chosen, the empty sound
  // list shows that the silent path passes over the choice.
  gShortcutMenuState.chosenItem = 1;
  gScreensEntryPoints.closeShortcutMenuSilently();
  EXPECT_EQ(gScreenModeFlags.ShortcutMenuOpen, 0);
  EXPECT_TRUE(sounds_.empty());
  EXPECT_EQ(gScreenModeFlags.returnToSceneTransition, 0);
  gScreensEntryPoints.closeShortcutMenuSilently();  // closed already: nothing
}

}  // namespace
