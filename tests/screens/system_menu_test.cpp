// The system menu: its sets, the slide, the drawing of the items with their
// focused and disabled frames, the hit test and the focus order.
#include "screens/system_menu.h"

#include "app/clock_pause.h"
#include "core/screen_mode_flags.h"
#include "render/blend_blit.h"
#include "save/slot_save.h"
#include "script/interpreter.h"
#include "system_menu_fixture.h"

namespace {

using menu_test::MenuTest;
using namespace menu_test;
using render_test::GetPixel;

// A scratch slot that lives just within one call of ExpectedItemPixel.
constexpr int32_t kRefSlot = 100;

// FrameSlot at (x, y) after the panel (through kPanelAlpha x f) and then
// frame `index` of an item (through 255 x f) are blended over black, each
// mask byte truncated.
uint32_t ExpectedItemPixel(int32_t index, int32_t item, double f) {
  // The source pictures are read from the menu's own slots, so a set must be loaded before this is
  // called. The factor f is the slide step over 20. At step 5 it is 0.25, which gives a panel mask
  // of 50 and an item mask of 63, cut down from 63.75.
  EXPECT_EQ(CreateSurfaceSlot(kRefSlot, 1280, 720), 1);
  FillSurfaceSlot(kRefSlot, 0);
  std::vector<uint8_t> panel(size_t(kPanelW) * kPanelH, uint8_t(kPanelAlpha * f));
  std::vector<uint8_t> part(size_t(kItemW) * kItemH, uint8_t(255 * f));
  BlendSurfaceRect(kRefSlot, kRefSlot, SystemMenuFirstSlot, kSystemMenuLeft, 0, kSystemMenuLeft, 0, 0, 0, kPanelW,
                   kPanelH, 255, panel.data(), kBlendMask);
  // An item's slot holds just its own 20x6 rectangle, so it is read from (0, 0), and the item's
  // place in the panel goes into the target position.
  const int32_t x = kSystemMenuLeft + kItemX, y = ItemY(item);
  BlendSurfaceRect(kRefSlot, kRefSlot, SystemMenuFirstSlot + index, x, y, x, y, 0, 0, kItemW, kItemH, 255,
                   part.data(), kBlendMask);
  const uint32_t v = GetPixel(kRefSlot, x + 1, y + 1);
  // Releasing the slot lets the next call create it anew.
  ReleaseSurfaceSlot(kRefSlot);
  return v;
}

// This is the same pixel that ExpectedItemPixel reads, one step inside the item's corner. The
// panel starts at the top of the screen, so y needs no offset.
uint32_t ItemPixel(int32_t item) { return GetPixel(FrameSlot, kSystemMenuLeft + kItemX + 1, ItemY(item) + 1); }

TEST_F(MenuTest, LoadingASetFillsItsSlotsAndTheSameSetAgainDoesNothing) {
  ASSERT_EQ(LoadSystemMenuSet(1), 1);
  const SystemMenuSet& s = gSystemMenuSet;
  EXPECT_EQ(s.loadedSet, 1);
  // Eighteen frames: the panel, seven items, seven focused items, two disabled ones and the title.
  EXPECT_EQ(s.frameCount, 18);
  EXPECT_EQ(s.maskCount, 18);
  EXPECT_EQ(s.hitMap.width, kPanelW);
  for (int32_t k = 0; k < 18; ++k) EXPECT_EQ(gSurfaceSlotSize[SystemMenuFirstSlot + k].Used, 1) << k;
  // The focus serves as a marker. A real load sets it back to 0, as set 2 does below, so a
  // surviving 3 shows that the second call changed nothing.
  gSystemMenuSet.focusedItem = 3;
  EXPECT_EQ(LoadSystemMenuSet(1), 1);
  EXPECT_EQ(gSystemMenuSet.focusedItem, 3);

  ASSERT_EQ(LoadSystemMenuSet(2), 1);
  // Ten frames: the panel, four positions, four focused ones and the title. They fill slots 0 to
  // 9, so slot 10, used by set 1, must have been released.
  EXPECT_EQ(gSystemMenuSet.frameCount, 10);
  EXPECT_EQ(gSystemMenuSet.focusedItem, 0);
  EXPECT_EQ(gSurfaceSlotSize[SystemMenuFirstSlot + 10].Used, 0);

  EXPECT_EQ(LoadSystemMenuSet(3), 0);  // no such pictures
  EXPECT_EQ(LoadSystemMenuSet(10), 0);
  FreeSystemMenuSet();
  EXPECT_EQ(gSystemMenuSet.loadedSet, 0);
  EXPECT_EQ(gSurfaceSlotSize[SystemMenuFirstSlot].Used, 0);
}

// Item 2 needs a quick save and item 4 any save. Without either, the order is 1, 3, 5, 6, 7, so
// moving down from 3 lands on 5. The ends do not wrap: 7 stays at 7 and 1 at 1. With nothing
// focused, both directions start at item 1.
TEST_F(MenuTest, FocusOrderSkipsTheDisabledItemsOfSetOne) {
  ASSERT_EQ(LoadSystemMenuSet(1), 1);
  struct Case {
    int32_t anySave, quickSave, from;
    bool down;
    int32_t to;
  } cases[] = {
      {0, 0, 0, true, 1}, {0, 0, 0, false, 1}, {0, 0, 1, true, 3}, {0, 0, 3, true, 5}, {0, 0, 5, false, 3},
      {0, 0, 3, false, 1}, {0, 0, 1, false, 1}, {0, 0, 7, true, 7}, {1, 1, 1, true, 2}, {1, 1, 5, false, 4},
      {1, 0, 3, true, 4}, {1, 0, 3, false, 1}, {0, 1, 3, true, 5}, {0, 1, 3, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "saves " << c.anySave << c.quickSave << " from " << c.from << " down "
                                    << c.down);
    gSlotSaveState.anySaveExists = c.anySave;
    gSlotSaveState.quickSaveExists = c.quickSave;
    gSystemMenuSet.focusedItem = c.from;
    EXPECT_EQ(c.down ? MoveSystemMenuFocusDown() : MoveSystemMenuFocusUp(), c.to);
  }
}

// The item numbers do not rise along the menu: positions 0 to 3 carry 5, 8, 6 and 7. A move
// therefore follows the positions and cannot just add or subtract one. Here too the ends hold, and
// an empty focus goes to the first position either way.
TEST_F(MenuTest, OtherSetsMoveAlongSettingsTitleAskedTitleQuit) {
  ASSERT_EQ(LoadSystemMenuSet(2), 1);
  struct Case {
    int32_t from;
    bool down;
    int32_t to;
  } cases[] = {{0, true, 5}, {0, false, 5}, {5, true, 8}, {8, true, 6}, {6, true, 7}, {7, true, 7},
               {7, false, 6}, {6, false, 8}, {8, false, 5}, {5, false, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << (c.down ? " down" : " up"));
    gSystemMenuSet.focusedItem = c.from;
    EXPECT_EQ(c.down ? MoveSystemMenuFocusDown() : MoveSystemMenuFocusUp(), c.to);
  }
}

// Outside the panel the answer is -1, and inside it but on no usable item it is 0. The right and
// lower edges are exclusive, so column 40 and row 64 of the panel already count as outside.
TEST_F(MenuTest, HitTestIsBoundedByThePanelAndReadsDisabledItemsAsNothing) {
  ASSERT_EQ(LoadSystemMenuSet(1), 1);
  gSlotSaveState.anySaveExists = 1;
  gSlotSaveState.quickSaveExists = 1;
  const int32_t x = kSystemMenuLeft + kItemX;
  EXPECT_EQ(HitTestSystemMenu(x, ItemY(3)), 3);
  EXPECT_EQ(HitTestSystemMenu(kSystemMenuLeft - 1, ItemY(3)), -1);
  EXPECT_EQ(HitTestSystemMenu(kSystemMenuLeft + kPanelW, ItemY(3)), -1);
  EXPECT_EQ(HitTestSystemMenu(x, kPanelH), -1);
  EXPECT_EQ(HitTestSystemMenu(x, -1), -1);
  // The panel's corner lies inside it, but the items begin at (10, 4).
  EXPECT_EQ(HitTestSystemMenu(kSystemMenuLeft, 0), 0);
  EXPECT_EQ(HitTestSystemMenu(x, ItemY(4)), 4);
  gSlotSaveState.anySaveExists = 0;
  gSlotSaveState.quickSaveExists = 0;
  EXPECT_EQ(HitTestSystemMenu(x, ItemY(4)), 0);
  EXPECT_EQ(HitTestSystemMenu(x, ItemY(2)), 0);
  EXPECT_EQ(HitTestSystemMenu(x, ItemY(5)), 5);
}

// A draw uses the current step for the strength and then advances by its argument. Opening sets
// step 1, so the first draw blends at 1/20 = 0.05 and leaves step 5. The next blends at 5/20 =
// 0.25 and moves to 21, past the last step, which ends the slide.
TEST_F(MenuTest, OpenSlidesInOverTwentyStepsWithTheMaskScaled) {
  ASSERT_EQ(LoadSystemMenuSet(1), 1);
  gSlotSaveState.anySaveExists = 1;
  gSlotSaveState.quickSaveExists = 1;
  OpenSystemMenu();
  EXPECT_EQ(gScreenModeFlags.SystemMenuOpen, 1);
  EXPECT_EQ(ClocksPaused, 1);
  EXPECT_EQ(IsSystemMenuSliding(), 1);
  EXPECT_EQ(gSystemMenuSet.slideStep, 1);
  gSystemMenuSet.focusedItem = 3;
  DrawSystemMenu(4);
  // The focused picture of an item in set 1 lies seven frames after its plain one, so item 3 shows
  // frame 10.
  EXPECT_EQ(ItemPixel(3), ExpectedItemPixel(3 + 7, 3, 0.05));
  EXPECT_EQ(gSystemMenuSet.slideStep, 5);
  // The menu is blended over what the slot already holds, so it is blackened before each measured
  // draw to match the black reference.
  FillSurfaceSlot(FrameSlot, 0);
  DrawSystemMenu(16);  // step 5 drawn, then 21: the slide ends
  EXPECT_EQ(ItemPixel(1), ExpectedItemPixel(1, 1, 0.25));
  EXPECT_EQ(IsSystemMenuSliding(), 0);
  FillSurfaceSlot(FrameSlot, 0);
  DrawSystemMenu(1);
  EXPECT_EQ(ItemPixel(1), ExpectedItemPixel(1, 1, 1.0));
  EXPECT_EQ(ItemPixel(3), ExpectedItemPixel(10, 3, 1.0));

  CloseSystemMenu();
  EXPECT_EQ(gScreenModeFlags.SystemMenuOpen, 0);
  EXPECT_EQ(ClocksPaused, 0);
  // Closing starts at the full step and counts down. The menu already counts as closed and the
  // clocks run again while it slides out, and a draw of 20 steps brings it to the end.
  EXPECT_EQ(gSystemMenuSet.slideStep, 20);
  DrawSystemMenu(20);
  EXPECT_EQ(IsSystemMenuSliding(), 0);
  FillSurfaceSlot(FrameSlot, 0);
  DrawSystemMenu(1);  // closed: nothing
  EXPECT_EQ(ItemPixel(1), 0u);
}

// No save is set up, so items 2 and 4 are disabled. Their pictures follow the panel and the two
// groups of seven, at frames 15 and 16. Item 2 shows frame 15 although it has the focus, and with
// effectSkip the first draw is already at full strength.
TEST_F(MenuTest, DisabledFramesWinOverFocusAndEffectSkipOpensWithoutSlide) {
  ASSERT_EQ(LoadSystemMenuSet(1), 1);
  gSettingsBlock.effectSkip = 1;
  InputLock = 0;
  OpenSystemMenu();
  EXPECT_EQ(IsSystemMenuSliding(), 0);
  gSystemMenuSet.focusedItem = 2;
  DrawSystemMenu(1);
  EXPECT_EQ(ItemPixel(2), ExpectedItemPixel(15, 2, 1.0));
  EXPECT_EQ(ItemPixel(4), ExpectedItemPixel(16, 4, 1.0));
  CloseSystemMenu();
  EXPECT_EQ(IsSystemMenuSliding(), 0);
}

TEST_F(MenuTest, OtherSetsDrawFourPositionsWithTheFocusedItem) {
  ASSERT_EQ(LoadSystemMenuSet(2), 1);
  gSettingsBlock.effectSkip = 1;
  OpenSystemMenu();
  // Item 6 sits at position 2, which is the third picture. Its focused frame comes four after the
  // plain one, 3 + 4 = 7, while the other positions keep frames 1 to 4.
  gSystemMenuSet.focusedItem = 6;  // position 2
  DrawSystemMenu(1);
  EXPECT_EQ(ItemPixel(1), ExpectedItemPixel(1, 1, 1.0));
  EXPECT_EQ(ItemPixel(3), ExpectedItemPixel(7, 3, 1.0));
  EXPECT_EQ(ItemPixel(4), ExpectedItemPixel(4, 4, 1.0));
}

TEST_F(MenuTest, CursorMoveSoundOnlyWhileAnItemIsFocused) {
  ASSERT_EQ(LoadSystemMenuSet(1), 1);
  PlayCursorMoveSound();
  EXPECT_TRUE(sounds_.empty());
  gSystemMenuSet.focusedItem = 1;
  PlayCursorMoveSound();
  EXPECT_EQ(sounds_, std::vector<std::string>{"sysse01.ogg@6"});
  int32_t x = 0, y = 0;
  ASSERT_EQ(SystemMenuFirstItemCentre(&x, &y), 1);
  // Item 1 starts at (10, 4) in the panel and is 20x6, so its centre is at (20, 7) from the
  // panel's corner.
  EXPECT_EQ(x, kSystemMenuLeft + kItemX + kItemW / 2);
  EXPECT_EQ(y, ItemY(1) + kItemH / 2);
}

}  // namespace
