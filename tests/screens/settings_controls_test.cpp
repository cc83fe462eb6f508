// What the settings screen's controls change, by the keys and by the mouse,
// and the requests of its buttons.
#include "screens/settings_controls.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/variable_table.h"
#include "screens/confirm_dialog.h"
#include "screens/settings_screen.h"
#include "screens/system_requests.h"
#include "script/script_links.h"
#include "tests/screens/settings_fixture.h"

namespace {

using SettingsControls = settings_test::SettingsScreenFixture;
// Returns a reference, so the lambdas in the table change and read the live settings and not a
// copy.
SettingsBlock& B() { return gSettingsBlock; }

// Runs each control once from a fresh screen and compares the value, the focus, the recorded
// sounds and the changed flag. By the mouse the focus stays on the control; by the keys it may
// move on to the next choice of the group.
TEST_F(SettingsControls, KeysAndMouseApplyTheControls) {
  // The fixture records a sound as name, channel and volume. The 300 is the value the loop puts
  // into volume[2], so the two must be changed together.
  const std::string decide = "sound:sysse02.ogg:5:300";
  struct Case {
    const char* name;
    int32_t page;
    // Runs after the screen has opened, so it can also alter the state of the open screen, such as
    // the chosen character.
    std::function<void()> setUp;
    int32_t id, byKeys;
    std::function<int32_t()> value;
    int32_t expected;
    int32_t focus;  // the focus id afterwards
    std::vector<std::string> sounds;
  };
  // Ids 3..7 stand for speeds 0..4, so id 7 sets 4 and the keys then wrap the focus to 3. Volumes
  // step by 100 from where they are: 250 becomes 350, and 1000 goes back to 0. The skip type case
  // packs two fields into one number, where 10 means skipType 1 and skipOverChoice 0. Picking a
  // value already in force makes no sound.
  const Case cases[] = {
      {"speed 7 by the keys", 1, [] {}, 7, 1, [] { return B().msgSpeed; }, 4, 3, {decide}},
      {"speed 5 by the mouse", 1, [] {}, 5, 0, [] { return B().msgSpeed; }, 2, 5, {decide}},
      {"the speed in force again", 1, [] { B().msgSpeed = 2; }, 5, 0, [] { return B().msgSpeed; }, 2, 5, {}},
      {"text colour off by the keys", 1, [] { B().textColor = 1; }, 9, 1, [] { return B().textColor; }, 0, 8, {decide}},
      {"skip type on clears the skip over a choice", 1, [] { gMessageState.skipOverChoice = 1; }, 12, 0,
       [] { return B().skipType * 10 + gMessageState.skipOverChoice; }, 10, 12, {decide}},
      {"right button mode 63 wraps", 1, [] {}, 63, 1, [] { return B().rButtonMode; }, 3, 60, {decide}},
      {"cursor time", 1, [] {}, 35, 0, [] { return B().cursorTime; }, 2, 35, {decide}},
      {"check box", 1, [] {}, 14, 0, [] { return B().selSkip; }, 1, 14, {decide}},
      {"check box again", 1, [] { B().selAuto = 1; }, 26, 1, [] { return B().selAuto; }, 0, 26, {decide}},
      {"auto gauge by the mouse", 1, [] {}, 20, 0, [] { return B().autoMsg; }, 6, 20, {decide}},
      {"auto gauge by the keys wraps", 1, [] { B().autoMsg = 11; }, 17, 1, [] { return B().autoMsg; }, 1, 17, {decide}},
      {"window opacity by the keys", 1, [] { B().msgAlpha = 3; }, 40, 1, [] { return B().msgAlpha; }, 4, 40, {decide}},
      {"backlog opacity by the mouse", 1, [] {}, 59, 0, [] { return B().logAlpha; }, 11, 59, {decide}},
      {"music volume by the mouse", 2, [] {}, 8, 0, [] { return B().volume[0]; }, 500, 8, {decide}},
      {"music volume past 1000 wraps", 2, [] { B().volume[0] = 1000; }, 13, 1, [] { return B().volume[0]; }, 0, 13,
       {decide}},
      {"an odd volume steps from its place", 2, [] { B().volume[1] = 250; }, 29, 1, [] { return B().volume[1]; }, 350,
       29, {decide}},
      {"movie sound off", 2, [] {}, 15, 0, [] { return B().mute[3]; }, 1, 15, {decide}},
      {"effect test: no decide sound", 2, [] { B().volume[1] = 700; }, 40, 0, [] { return B().volume[1]; }, 700, 40,
       {"sound:TEST_SE.ogg:5:700"}},
      {"system sound test", 2, [] {}, 54, 1, [] { return 0; }, 0, 54, {"sound:TEST_SYSSE.ogg:5:300"}},
      {"voice test", 2, [] { B().volume[kSettingsAllVoicesEntry] = 400; }, 68, 0, [] { return 0; }, 0, 68,
       {"voice:TEST_VOICE.ogg:8:400"}},
      {"all voices off", 2, [] {}, 56, 0, [] { return B().mute[kSettingsVoiceEntry + 3]; }, 1, 56, {decide}},
      {"all voices volume", 2, [] {}, 60, 0, [] { return B().volume[kSettingsVoiceEntry + 7]; }, 300, 60, {decide}},
      {"choose character 3", 2, [] {}, 78, 0, [] { return gSettingsScreenState.character; }, 3, 78, {decide}},
      {"character 9 wraps to 0 by the keys", 2, [] { gSettingsScreenState.character = 9; }, 84, 1,
       [] { return gSettingsScreenState.character; }, 9, 75, {}},
      {"mute the chosen character", 2, [] { gSettingsScreenState.character = 4; }, 86, 0,
       [] { return B().mute[kSettingsVoiceEntry + 4]; }, 1, 86, {decide}},
      {"the chosen character's volume by the keys", 2,
       [] {
         // The character is chosen first because id 90 acts on the voice entry of whichever one is
         // chosen. From 900 one step reaches 1000, the top, without wrapping.
         gSettingsScreenState.character = 2;
         B().volume[kSettingsVoiceEntry + 2] = 900;
       },
       90, 1, [] { return B().volume[kSettingsVoiceEntry + 2]; }, 1000, 90, {decide}},
      {"voice skip", 2, [] {}, 74, 1, [] { return B().voiceSkip; }, 1, 73, {decide}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    // Has to follow Restart(), which resets the records and would wipe it.
    B().volume[2] = 300;
    // Open() empties the recorded calls, so what is compared below comes from the control alone.
    Open(c.page);
    c.setUp();
    gSystemScreen.focus.id = c.id;
    ApplySettingsControl(c.id, c.byKeys, nullptr);
    EXPECT_EQ(c.value(), c.expected);
    EXPECT_EQ(gSystemScreen.focus.id, c.focus);
    EXPECT_EQ(Calls(), c.sounds);
    // The flag is expected only where the decide sound is the single call. Sound tests and choices
    // already in force leave it at 0.
    EXPECT_EQ(gSettingsScreenState.changed, c.sounds == std::vector<std::string>{decide} ? 1 : 0);
  }
}

// A choice made by the keys has to move the focus's row and column together with its id. If they
// stayed behind, they would still name the cell of 61.
TEST_F(SettingsControls, KeysMoveTheFocusToTheGridCellOfTheNextChoice) {
  Open(1);
  gSystemScreen.focus = ScreenFocus{61, 18, 1};
  ApplySettingsControl(61, 1, nullptr);
  // 62 lies in the grid's next row, under 61's left neighbour.
  EXPECT_EQ(gSystemScreen.focus.id, 62);
  // Grids are counted from 0, so this is the one for page 1.
  const NavigationGrid& grid = kSettingsGrids[0];
  EXPECT_EQ(grid.cells[gSystemScreen.focus.row][gSystemScreen.focus.column], 62);
}

// The buttons either raise a request and leave the screen open, or close it themselves. Id 108
// does one or the other depending on whether the screens count as opened from the title.
TEST_F(SettingsControls, ButtonsRaiseTheRequestsOrClose) {
  struct Case {
    const char* name;
    int32_t id, fromTitle;
    // Yields 1 when the case went as expected. The last case subtracts the flag from 1, so there 1
    // means that the flag was not raised.
    std::function<int32_t()> raised;
    int32_t open;  // the screen stays open
  };
  const Case cases[] = {
      {"reset", 106, 0, [] { return gSystemRequestFlags.resetSettingsRequest; }, 1},
      {"quit", 107, 0, [] { return gInputLink.quitRequest; }, 1},
      {"title", 108, 0, [] { return gSystemRequestFlags.returnToTitleRequest; }, 1},
      {"back from the title's screens", 108, 1, [] { return gScreenModeFlags.returnToSceneTransition; }, 0},
      {"close", 109, 0, [] { return gScreenModeFlags.returnToSceneTransition; }, 0},
      {"close from the title: nothing", 109, 1, [] { return 1 - gScreenModeFlags.returnToSceneTransition; }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    // Set after Restart(), which puts everything back, and before the screen opens.
    SetVariable(kVarScreensAsFromTitle, c.fromTitle);
    Open(1);
    ApplySettingsControl(c.id, 0, nullptr);
    EXPECT_EQ(c.raised(), 1);
    EXPECT_EQ(gScreenModeFlags.SettingsScreenOpen, c.open);
    if (!c.open) {  // until the return transition ends
      EXPECT_EQ(ClocksPaused, 1);
    }
  }
}

// Turning the colour off while a message is shown must recolour it at once, both the current text
// colour and the characters already placed. Both start at 5 here, so a 0 proves that they were
// rewritten.
TEST_F(SettingsControls, TheTextColourFollowsTheReadStateOfTheShownMessage) {
  Open(1);
  gMessageState.messageActive = 1;
  gMessageState.textColour = 5;
  gMessageState.charColour[3] = 5;
  B().textColor = 1;
  ApplySettingsControl(9, 0, nullptr);  // off
  EXPECT_EQ(gMessageState.textColour, 0);
  EXPECT_EQ(gMessageState.charColour[3], 0);
}

}  // namespace
