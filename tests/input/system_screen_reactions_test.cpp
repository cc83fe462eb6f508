/*
 * Drives the settings and save/load screens with one hover, pad button or key at a time and
 * compares what they called. Each test walks a table: a row starts the fixture afresh, plants the
 * screen's state in globals, sends its input, and then checks the calls recorded in gCalls as
 * strings. Because the state is global, the planting has to follow the fresh SetUp and precede the
 * input.
 */
#include "input/system_screen_reactions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/screen_mode_flags.h"
#include "input/game_screen_reactions.h"
#include "input/key_latches.h"
#include "reaction_fixture.h"
#include "save/save_entry_points.h"
#include "screens/confirm_dialog.h"
#include "screens/screen_descriptors.h"
#include "screens/system_requests.h"

namespace reaction_test {
namespace {

ScreenModeFlags& F() { return gScreenModeFlags; }

using SystemScreenReactions = ReactionTest;

const std::string kMove = "sound:sysse01.ogg:6:800";
const std::string kDecide = "sound:sysse02.ogg:5:800";

// The settings screen open on the pattern with a hit map that holds `id`
// under (5, 5).
struct SettingsMap {
  // One byte is set, at 5 * 1280 + 5 = 6405, so a hover at (5, 5) finds `id` and other points find
  // 0. Ids are stored as bytes and must stay within 255. The hit map only points into `pixels`, so
  // this object has to live until the hover is done.
  explicit SettingsMap(int32_t id) : pixels(1280 * 720, 0) {
    pixels[5 * 1280 + 5] = static_cast<uint8_t>(id);
    gSystemScreen.screen = &kSettingsScreenDescriptor;
    gSystemScreen.hitMap = HitMap{nullptr, pixels.data(), 1280, 720, 0, 0};
    gScreenModeFlags.SettingsScreenOpen = 1;
  }
  // Clears the screen state before `pixels` is freed, so no hit map is left pointing at released
  // memory when the row ends.
  ~SettingsMap() { gSystemScreen = SystemScreenState{}; }
  std::vector<uint8_t> pixels;
};

// `from` is planted as the focused id and `to` is the id under the pointer. One gauge covers a run
// of ids, so 49 to 59 is silent while 48 to 49 crosses into another gauge and sounds.
TEST_F(SystemScreenReactions, SettingsHoverIsSilentAlongAGauge) {
  struct Case {
    const char* name;
    int32_t page, from, to, closeDisabled;
    bool sound;
  } cases[] = {
      {"page 1 along the first gauge", 0, 16, 17, 0, false},
      {"page 1 from a gauge to its neighbour", 0, 25, 26, 0, true},
      {"page 1 from one gauge to the next", 0, 48, 49, 0, true},
      {"page 1 along the third gauge", 0, 49, 59, 0, false},
      {"page 2 along the first gauge", 1, 3, 13, 0, false},
      {"page 2 along its last gauge", 1, 87, 97, 0, false},
      {"page 2 off a gauge", 1, 13, 14, 0, true},
      {"onto no control", 0, 16, 0, 0, false},
      {"off the disabled close button", 0, 109, 108, 1, false},
      {"off the close button", 0, 109, 108, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework runs SetUp once per test, so it is called again here to keep one row's state
    // and recorded calls out of the next.
    SetUp();
    SettingsMap map(c.to);
    gWorld.settingsPage = c.page;
    gWorld.settingsCloseDisabled = c.closeDisabled;
    gSystemScreen.focus.id = c.from;
    HandleMouseHover(5, 5, 0);
    EXPECT_EQ(gSystemScreen.focus.id, c.to);
    EXPECT_EQ(Called(kMove), c.sound);
    // The redraw is expected in the silent rows as well; only the sound depends on the kind of
    // change.
    EXPECT_TRUE(Called("redrawSettings"));
  }
}

// A `latchHeld` of -1 leaves the latches alone. Stepping wraps at both ends: back from 0 selects
// 9, and on from 9 selects 0.
TEST_F(SystemScreenReactions, SaveLoadPagesWrapAroundPageNine) {
  struct Case {
    const char* name;
    int32_t page;
    uint32_t button;
    int latchHeld;
    std::vector<std::string> calls;
  } cases[] = {
      {"previous from page 0", 0, PadBit(8), -1, {kDecide, "selectPage:9:1"}},
      {"next from page 9", 9, PadBit(9), -1, {kDecide, "selectPage:0:1"}},
      {"previous from page 4", 4, PadBit(8), -1, {kDecide, "selectPage:3:1"}},
      {"next from page 4", 4, PadBit(9), -1, {kDecide, "selectPage:5:1"}},
      {"previous while its latch holds", 4, PadBit(8), 12, {}},
      {"next while its latch holds", 4, PadBit(9), 13, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    F().SaveLoadScreenOpen = 1;
    gWorld.saveLoadPage = c.page;
    // Latch 12 goes with button 8 and latch 13 with button 9. A held latch swallows the button
    // completely, the decide sound included.
    if (c.latchHeld >= 0) KeyLatchTable[c.latchHeld].down = 1;
    Pad(0, c.button);
    EXPECT_EQ(gCalls, c.calls);
  }
}

// The slot number is page * 10 + focus: page 2 with focus 3 saves to 23, and page 1 with focus 10
// loads 20. The thumbnail takes the position on the page, 3, instead.
TEST_F(SystemScreenReactions, SaveLoadDecideOnASlotPosition) {
  struct Case {
    const char* name;
    int32_t mode, page, focus, exists;
    std::vector<std::string> calls;
    int32_t dialog, loadSlot;  // the question asked (0 none) and the slot to load
  } cases[] = {
      {"save on page 9 does nothing", kSaveLoadSave, 9, 3, 0, {}, 0, 0},
      {"save into an empty slot", kSaveLoadSave, 2, 3, 0,
       {kDecide, "saveGame:23", "thumbnail:3", "startTransition:25:300"}, 0, 0},
      {"save over a slot asks", kSaveLoadSave, 2, 3, 1, {kDecide}, kConfirmOverwrite, 0},
      {"load a slot that exists asks", kSaveLoadLoad, 1, 10, 1, {kDecide}, kConfirmLoad, 20},
      {"load a missing slot does nothing", kSaveLoadLoad, 0, 10, 0, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    F().SaveLoadScreenOpen = 1;
    gWorld.saveLoadMode = c.mode;
    gWorld.saveLoadPage = c.page;
    gWorld.saveLoadFocus = c.focus;
    // Whatever its name, this flag settles here whether the addressed slot counts as filled:
    // saving over a filled slot asks first, and loading an empty one is ignored.
    gWorld.quickSaveExists = c.exists;
    Keys(kEnter);
    EXPECT_EQ(gCalls, c.calls);
    EXPECT_EQ(gConfirmDialogState.type, c.dialog);
    // A request is left pending only when the overwrite question is asked; an empty slot is saved
    // at once and leaves it 0.
    EXPECT_EQ(gSystemRequestFlags.saveRequest, c.dialog == kConfirmOverwrite ? 1 : 0);
    EXPECT_EQ(gSystemRequestFlags.loadSlot, c.loadSlot);
  }
}

}  // namespace
}  // namespace reaction_test
