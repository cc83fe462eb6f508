// Hover, wheel, left and right clicks: which screen takes them and what
// they do on the game screen.
#include <gtest/gtest.h>

#include <functional>

#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "input/cursor_glide.h"
#include "input/game_screen_reactions.h"
#include "input/hit_regions.h"
#include "reaction_fixture.h"
#include "screens/confirm_dialog.h"
#include "screens/screen_pattern.h"
#include "screens/system_menu.h"
#include "screens/glossary_state.h"
#include "screens/screen_descriptors.h"
#include "screens/selection_map.h"
#include "screens/system_requests.h"
#include "script/interpreter.h"
#include "script/script_state.h"
#include "script/text_instructions.h"
#include "script/tick_timers.h"
#include "text/message_state.h"
#include "text/message_window.h"
#include "text/text_fade_queue.h"

namespace reaction_test {
namespace {

// Drives HandleMouseHover, HandleLeftClick and HandleRightClick through global state and checks
// the recorded hook calls and the state left behind. The three order tests raise screen flags,
// send one event and infer from the calls or changed values which screen took it. The later tests
// stay on the game screen and cover window buttons, message clicks, choice rows, the wheel,
// background scrolling and the selection map. Table-driven tests run SetUp and TearDown around
// each row, so a row's own set-up has to come after that SetUp.
ScreenModeFlags& F() { return gScreenModeFlags; }
MessageState& M() { return gMessageState; }

using MouseReactions = ReactionTest;

// A row's expected list is either a marker or literal calls. "dialog" and "map" are markers too:
// the loops compare for them first, and any other list must equal gCalls exactly and in order. An
// empty list therefore means that no hook was called.
struct OrderCase {
  const char* name;
  std::function<void()> setUp;
  std::vector<std::string> expected;  // "game" marks the game screen's reaction
};

// The rows pair screens with and without a transition. An open save/load screen or backlog lets
// the hover through to the game screen once TransitionActive is set, while the confirm dialog and
// the shortcut menu keep it.
TEST_F(MouseReactions, HoverOrderAndFallThroughDuringTransitions) {
  const OrderCase cases[] = {
      {"confirm", [] { F().ConfirmDialogOpen = 1; F().TransitionActive = 1; }, {"dialog"}},
      {"input lock", [] { InputLock = 1; }, {}},
      {"save/load",
       [] {
         // Both screen flags are up, so the row also shows that save/load is asked before
         // settings. The fake's hit 3 differs from its focus 0, which is why a move sound and a
         // focus change are recorded.
         F().SaveLoadScreenOpen = 1;
         F().SettingsScreenOpen = 1;
         gWorld.saveLoadHit = 3;
       },
       {"sound:sysse01.ogg:6:800", "saveLoadFocus:3"}},
      {"save/load in a transition", [] { F().SaveLoadScreenOpen = 1; F().TransitionActive = 1; }, {"game"}},
      {"settings, off its controls", [] { F().SettingsScreenOpen = 1; }, {}},
      {"shortcut menu in a transition, off its entries",
       [] {
         F().ShortcutMenuOpen = 1;
         F().TransitionActive = 1;
         gSystemScreen.focus.id = 3;
       },
       {}},
      {"backlog, off its controls", [] { F().BacklogOpen = 1; }, {}},
      // A glossary screen takes the focus off its controls, silently.
      {"glossary page", [] { F().GlossaryPageOpen = 1; F().GlossaryListOpen = 1; gSystemScreen.focus.id = 5; }, {}},
      {"glossary list", [] { F().GlossaryListOpen = 1; gSystemScreen.focus.id = 5; }, {}},
      {"backlog in a transition", [] { F().BacklogOpen = 1; F().TransitionActive = 1; }, {"game"}},
      {"system menu, off its panel", [] { F().SystemMenuOpen = 1; gSystemMenuSet.focusedItem = 3; }, {}},
      {"sliding system menu", [] { F().SystemMenuOpen = 1; gSystemMenuSet.sliding = 1; }, {"game"}},
      {"game screen", [] {}, {"game"}},
  };
  for (const OrderCase& c : cases) {
    // gtest has already run SetUp once for the test itself; running it again for each row clears
    // the calls and flags of the row before.
    SetUp();
    M().messageActive = 1;
    gWorld.windowButton = 4;
    LoadFixtureSelectMap();
    // 9 is neither the 4 that the fake hit test answers nor the 0 of a cleared button, so both
    // outcomes show up as a write. The map's starting focus of -99 serves the same purpose.
    HoveredWindowButton = 9;
    // Runs last before the event so that a row can override the common values above.
    c.setUp();
    HandleMouseHover(250, 10, 0);
    // Glossary rows are picked by the start of their name: rfind with position 0 matches only a
    // prefix. Renaming such a row would silently drop this check.
    if (std::string(c.name).rfind("glossary", 0) == 0) {
      EXPECT_EQ(gSystemScreen.focus.id, 0) << c.name;
    }
    if (c.expected == std::vector<std::string>{"dialog"}) {
      EXPECT_EQ(gConfirmDialogState.answer, kConfirmNoAnswer) << c.name;  // no answer under the point
      EXPECT_EQ(HoveredWindowButton, 0) << c.name;
    } else if (c.expected == std::vector<std::string>{"game"}) {
      // Reaching the game screen writes both values: the button goes from 9 to 4, and x 250 falls
      // in the third 100-pixel column, where the grid row 1 1 2 2 3 3 holds id 2.
      EXPECT_EQ(HoveredWindowButton, 4) << c.name;
      EXPECT_EQ(gSelectMap.focusId, 2) << c.name;
      EXPECT_TRUE(gCalls.empty()) << c.name;
    } else {
      EXPECT_EQ(gCalls, c.expected) << c.name;
      // A screen that keeps the hover still clears what lies beneath it: the button goes from 9 to
      // 0 and the map focus from -99 to 0, rather than staying as they were.
      EXPECT_EQ(HoveredWindowButton, 0) << c.name;
      EXPECT_EQ(gSelectMap.focusId, 0) << c.name;
    }
    TearDown();
  }
}

// Here a transition has a different effect on each screen: the shortcut menu cuts it, settings are
// applied, a glossary page holds the click. The confirm row also sets InputLock, which shows that
// the dialog is asked before the lock.
TEST_F(MouseReactions, LeftClickOrder) {
  const OrderCase cases[] = {
      {"confirm", [] { F().ConfirmDialogOpen = 1; InputLock = 1; }, {"dialog"}},
      {"input lock", [] { InputLock = 1; }, {}},
      {"shortcut", [] { F().ShortcutMenuOpen = 1; gSystemScreen.focus.id = 7; }, {"sound:sysse02.ogg:5:800"}},
      {"shortcut in a transition cuts it", [] { F().ShortcutMenuOpen = 1; F().TransitionActive = 1; },
       {"cutTransition"}},
      {"save screen on a page tab",
       [] {
         // The click goes to this screen only when it is reported as shown as well as flagged
         // open; with the flag alone, a later row expects the game screen. Page tabs start at
         // focus id 11, so 13 selects page 13 - 11 = 2.
         gWorld.saveShown = 1;
         F().SaveLoadScreenOpen = 1;
         gWorld.saveLoadFocus = 13;
       },
       {"sound:sysse02.ogg:5:800", "selectPage:2:0"}},
      {"load screen on the shown page's tab",
       [] {
         // Tab 11 stands for page 0, which is the page the fake reports as shown, so neither a
         // sound nor a page change is recorded.
         gWorld.loadShown = 1;
         F().SaveLoadScreenOpen = 1;
         gWorld.saveLoadFocus = 11;
       },
       {}},
      {"save/load screen not shown yet", [] { F().SaveLoadScreenOpen = 1; }, {"game"}},
      {"settings in a transition", [] { F().SettingsScreenOpen = 1; F().TransitionActive = 1; },
       {"applySettings:0:0"}},
      {"glossary page on its first page's previous button",
       [] {
         F().GlossaryPageOpen = 1;
         gSystemScreen.focus.id = kGlossaryPagePrevious;
       },
       {"sound:sysse02.ogg:5:800"}},
      {"glossary page in a transition holds", [] { F().GlossaryPageOpen = 1; F().TransitionActive = 1; }, {}},
      {"glossary list on its scroll-up button at the top",
       [] {
         F().GlossaryListOpen = 1;
         gSystemScreen.screen = &kGlossaryListDescriptor;
         gSystemScreen.focus.id = kGlossaryListScrollUp;
       },
       {"sound:sysse02.ogg:5:800"}},
      {"glossary list off the items holds", [] { F().GlossaryListOpen = 1; }, {}},
      {"backlog, off its controls", [] { F().BacklogOpen = 1; }, {}},
      {"system menu", [] { F().SystemMenuOpen = 1; gSystemMenuSet.focusedItem = kMenuSettings; },
       {"sound:sysse02.ogg:5:800", "openSettings:1:0", "composeFrame:0"}},
      {"sliding system menu holds",
       [] {
         // The same item is focused as in the row above, so the slide alone accounts for the
         // missing calls.
         F().SystemMenuOpen = 1;
         gSystemMenuSet.focusedItem = kMenuSettings;
         gSystemMenuSet.sliding = 1;
       },
       {}},
      {"game screen", [] {}, {"game"}},
  };
  for (const OrderCase& c : cases) {
    SetUp();
    M().messageActive = 1;  // still typing: the game-screen click finishes it
    c.setUp();
    HandleLeftClick(nullptr, 10, 10);
    if (c.expected == std::vector<std::string>{"dialog"}) {
      EXPECT_EQ(F().ConfirmDialogOpen, 0) << c.name;  // answered with its yes
      EXPECT_TRUE(gCalls.empty()) << c.name;
    } else if (c.expected == std::vector<std::string>{"game"}) {
      EXPECT_EQ(M().finishTyping, 1) << c.name;
    } else {
      EXPECT_EQ(gCalls, c.expected) << c.name;
      // A click kept by another screen must not reach the message, even though one is active and
      // still being typed.
      EXPECT_EQ(M().finishTyping, 0) << c.name;
    }
    TearDown();
  }
}

// The selection map's chosenId tells how far the click got: -99 means the map never heard it, -1
// means it did. "map" differs from "game" in that the map hears the click but the message window
// is not hidden.
TEST_F(MouseReactions, RightClickOrder) {
  const OrderCase cases[] = {
      {"confirm", [] { F().ConfirmDialogOpen = 1; }, {"dialog"}},
      {"confirm in a transition holds", [] { F().ConfirmDialogOpen = 1; F().TransitionActive = 1; }, {}},
      {"input lock", [] { InputLock = 1; }, {}},
      {"shortcut", [] { F().ShortcutMenuOpen = 1; }, {}},
      {"save/load", [] { F().SaveLoadScreenOpen = 1; }, {"sound:sysse03.ogg:5:800", "closeSaveLoad:300"}},
      {"settings", [] { F().SettingsScreenOpen = 1; }, {"sound:sysse03.ogg:5:800", "closeSettings:300"}},
      {"backlog", [] { F().BacklogOpen = 1; }, {"sound:sysse03.ogg:5:800"}},
      {"system menu", [] { F().SystemMenuOpen = 1; }, {"sound:sysse03.ogg:5:800", "composeFrame:0"}},
      // Either glossary screen goes, and the scene comes back.
      {"glossary page in a transition", [] { F().GlossaryPageOpen = 1; F().TransitionActive = 1; }, {}},
      {"glossary list", [] { F().GlossaryListOpen = 1; }, {}},
      {"system menu in a transition falls through", [] { F().SystemMenuOpen = 1; F().TransitionActive = 1; },
       {"map"}},
      {"game screen", [] {}, {"game"}},
  };
  for (const OrderCase& c : cases) {
    SetUp();
    M().messageActive = 1;
    LoadFixtureSelectMap();
    c.setUp();
    HandleRightClick();
    if (std::string(c.name).rfind("glossary", 0) == 0) {
      // Summing the two flags covers both glossary rows at once; each must end closed, including
      // the page that was in a transition.
      EXPECT_EQ(F().GlossaryPageOpen + F().GlossaryListOpen, 0) << c.name;
      EXPECT_EQ(F().returnToSceneTransition, 1) << c.name;
    }
    const std::vector<std::string> game{"game"}, map{"map"}, dialog{"dialog"};
    if (c.expected == dialog) {
      EXPECT_EQ(gConfirmDialogState.answer, kConfirmCancelled) << c.name;
      EXPECT_EQ(gSelectMap.chosenId, -99) << c.name;
    } else if (c.expected == game) {
      EXPECT_EQ(gSelectMap.chosenId, -1) << c.name;
      EXPECT_EQ(M().windowHidden, 1) << c.name;
    } else if (c.expected == map) {
      EXPECT_EQ(gSelectMap.chosenId, -1) << c.name;
      EXPECT_EQ(M().windowHidden, 0) << c.name;
    } else {
      EXPECT_EQ(gCalls, c.expected) << c.name;
      EXPECT_EQ(gSelectMap.chosenId, -99) << c.name;
    }
    TearDown();
  }
}

// mode goes into the rButtonMode setting, restricted and anySave into the fake world, and hidden
// is the windowHidden value expected after the click.
struct RButtonCase {
  int32_t mode;
  int32_t restricted;
  int32_t anySave;
  std::vector<std::string> expected;
  int32_t hidden;
};

// Mode 0 hides the window, 1 opens the system menu, 2 the save screen and 3 the load screen.
// Saving needs restricted to be 0; loading needs that and an existing save. Mode 7 acts like 0.
// Unlike the window buttons, modes 2 and 3 open their screen without a decide sound.
TEST_F(MouseReactions, RightButtonModes) {
  const std::string decide = "sound:sysse02.ogg:5:800", cancel = "sound:sysse03.ogg:5:800";
  const RButtonCase cases[] = {
      {0, 0, 0, {cancel}, 1},
      {1, 0, 0, {decide, "openSystemMenu"}, 0},
      {2, 0, 0, {"openSaveLoad:0:1"}, 0},
      {2, 1, 0, {}, 0},
      {3, 0, 1, {"openSaveLoad:1:1"}, 0},
      {3, 0, 0, {}, 0},
      {3, 1, 1, {}, 0},
      {7, 0, 0, {cancel}, 1},
  };
  for (const RButtonCase& c : cases) {
    SetUp();
    ShowTypedMessage();
    gSettingsBlock.rButtonMode = c.mode;
    gSettingsBlock.dialog = 1;
    gSettingsBlock.disableCursor = 0;
    gWorld.restricted = c.restricted;
    gWorld.anySave = c.anySave;
    HandleRightClick();
    EXPECT_EQ(gCalls, c.expected) << c.mode;
    EXPECT_EQ(M().windowHidden, c.hidden) << c.mode;
    // Opening the system menu this way also starts the cursor glide. That is expected under the
    // settings made above, dialog 1 and disableCursor 0.
    if (c.mode == 1) {
      EXPECT_EQ(CursorGlide.active, 1);
    }
    TearDown();
  }
}

TEST_F(MouseReactions, RightClickHidesAndShowsTheWindowAgain) {
  ShowTypedMessage();
  HandleRightClick();
  EXPECT_EQ(M().windowHidden, 1);
  HandleRightClick();
  EXPECT_EQ(M().windowHidden, 0);
  // Hiding and showing both play the cancel sound, which makes two.
  EXPECT_EQ(Count("sound:sysse03.ogg:5:800"), 2);
}

TEST_F(MouseReactions, RightClickIgnoredWhileSkippingOrVoiceLinked) {
  ShowTypedMessage();
  M().skipMode = 1;
  HandleRightClick();
  EXPECT_EQ(M().windowHidden, 0);
  // Cleared so that voiceSync alone can be what blocks the second click.
  M().skipMode = 0;
  M().voiceSync = 1;
  HandleRightClick();
  EXPECT_EQ(M().windowHidden, 0);
}

TEST_F(MouseReactions, ClickWhileHiddenShowsTheWindowWithoutAdvancing) {
  ShowTypedMessage();
  M().windowHidden = 1;
  HandleLeftClick(nullptr, 10, 10);
  EXPECT_EQ(M().windowHidden, 0);
  // The click is used up by bringing the window back; the message still waits for another one.
  EXPECT_EQ(M().messageActive, 1);
  EXPECT_EQ(gCalls, std::vector<std::string>{"sound:sysse03.ogg:5:800"});
}

TEST_F(MouseReactions, ClickAdvancesLikeDecideAndStopsSkipping) {
  ShowTypedMessage();
  // Set beforehand so that the reset to 0 by the dismissing click can be seen.
  M().finishTyping = 1;
  HandleLeftClick(nullptr, 10, 10);
  EXPECT_EQ(M().messageActive, 0);
  EXPECT_EQ(M().finishTyping, 0);

  // The first click dismissed the message, so it is shown again. With skipping on, the click only
  // stops the skip and marks it suspended; the message stays.
  ShowTypedMessage();
  M().skipMode = 1;
  HandleLeftClick(nullptr, 10, 10);
  EXPECT_EQ(M().skipMode, 0);
  EXPECT_EQ(M().readSkipSuspended, 1);
  EXPECT_EQ(M().messageActive, 1);
}

TEST_F(MouseReactions, ClickOnAGlossaryWordOpensItsPage) {
  ShowTypedMessage();
  // Region id 7 starts at 0,0 and contains the click at 10,10. The id comes back as the first
  // argument of openGlossaryPage, and the message is not advanced.
  AppendHitRegion(HitRegion{7, 0, 0, 50, 50});
  HandleLeftClick(nullptr, 10, 10);
  EXPECT_EQ(gCalls, std::vector<std::string>{"openGlossaryPage:7:0"});
  EXPECT_EQ(M().messageActive, 1);
}

// Each click does one thing: while a motion can be cut or the inset is moving, it stops that and
// leaves the typed message waiting. The two conditions are raised one at a time, so each call list
// has a single entry.
TEST_F(MouseReactions, ClickCutsMotionAndTheInsetPanelFirst) {
  ShowTypedMessage();
  gWorld.motionCuttable = 1;
  HandleLeftClick(nullptr, 10, 10);
  EXPECT_EQ(gCalls, std::vector<std::string>{"cutActiveMotion"});
  gCalls.clear();
  gWorld.motionCuttable = 0;
  gWorld.insetMoving = 1;
  HandleLeftClick(nullptr, 10, 10);
  EXPECT_EQ(gCalls, std::vector<std::string>{"stopInset"});
  EXPECT_EQ(M().messageActive, 1);
}

// voiceSkip is set to 1 here, yet the click ends the pause and fades the voices at least once.
TEST_F(MouseReactions, ClickEndsAScriptPauseWhateverVoiceSkipSays) {
  gSettingsBlock.voiceSkip = 1;
  gTickTimerState.ScriptPauseActive = 1;
  HandleLeftClick(nullptr, 10, 10);
  EXPECT_EQ(gTickTimerState.ScriptPauseActive, 0);
  EXPECT_GT(FadedVoiceBanks(), 0);
}

// button is the number the fake hit test answers. voiceFades is left at 0 except in the row that
// starts skipping.
struct ButtonCase {
  const char* name;
  int32_t button;
  std::function<void()> setUp;
  std::vector<std::string> expected;
  int32_t voiceFades = 0;  // fades of the voices with their bank switched
};

TEST_F(MouseReactions, WindowButtons) {
  const std::string decide = "sound:sysse02.ogg:5:800", cancel = "sound:sysse03.ogg:5:800";
  // In the quick save the order matters: the picture is captured between two frame compositions
  // and before saveGame, and the thumbnail is freed only after the save. Rows that share a button
  // number show the condition under which it is refused, with no call recorded.
  const ButtonCase cases[] = {
      {"quick save", 1, [] {},
       {"redrawText:1", "composeFrame:1", "capture", "composeFrame:0", "redrawText:1", "saveGame:1001",
        "freeThumbnail", "sound:sysse02.ogg:7:800"}},
      {"quick save restricted", 1, [] { gWorld.restricted = 1; }, {}},
      {"quick load", 2, [] { gWorld.newestQuickSave = 1004; gWorld.quickSaveExists = 1; },
       {decide, "openConfirm:-1:5", "markBackdrop", "drawBackdrop", "startTransition:25:200"}},
      {"quick load without a save", 2, [] {}, {}},
      {"save screen", 3, [] {}, {decide, "openSaveLoad:0:1", "resetWindowButtons", "markBackdrop"}},
      {"save screen restricted", 3, [] { gWorld.restricted = 1; }, {}},
      {"load screen", 4, [] { gWorld.anySave = 1; }, {decide, "openSaveLoad:1:1", "resetWindowButtons", "markBackdrop"}},
      {"load screen without saves", 4, [] {}, {}},
      {"auto", 5, [] {}, {decide}},
      {"skip on read text", 6, [] { gMessageState.messageWasRead = 1; }, {decide}, 1},
      {"skip on unread text", 6, [] {}, {}},
      {"backlog", 7, [] {}, {decide, "tryOpenBacklog", "resetWindowButtons"}},
      {"backlog at a timed wait", 7, [] { gTickTimerState.ClickOrTimeWait = 1; }, {}},
      {"voice replay", 8, [] { gWorld.canReplay = 1; }, {"replayVoice:0:1"}},
      {"settings", 9, [] { gWorld.settingsPage = 1; },
       {decide, "openSettings:2:0", "resetWindowButtons", "markBackdrop"}},
      {"hide", 10, [] {}, {cancel}},
      {"hide while voice-linked", 10, [] { gMessageState.voiceSync = 1; }, {}},
  };
  for (const ButtonCase& c : cases) {
    SetUp();
    ShowTypedMessage();
    gWorld.windowButton = c.button;
    // The hover comes first because it stores the fake's button number in HoveredWindowButton; the
    // click then follows at the same point.
    HandleMouseHover(10, 10, 0);
    // Run after the hover so that flags such as restricted or voiceSync influence only the click.
    c.setUp();
    HandleLeftClick(nullptr, 10, 10);
    EXPECT_EQ(gCalls, c.expected) << c.name;
    EXPECT_EQ(FadedVoiceBanks(), c.voiceFades) << c.name;
    EXPECT_EQ(M().messageActive, 1) << c.name;  // a button never advances the text
    if (c.button == 5) {
      EXPECT_EQ(gTickTimerState.AutoMode, 1);
    }
    // The quick load raises the load request of its slot.
    if (c.button == 2) {
      // An empty list marks the refused row, where no load request may be raised. The accepted row
      // takes slot 1004 from newestQuickSave.
      EXPECT_EQ(gSystemRequestFlags.loadRequest, c.expected.empty() ? 0 : 1) << c.name;
      if (!c.expected.empty()) {
        EXPECT_EQ(gSystemRequestFlags.loadSlot, 1004);
      }
    }
    // Button 10 has a working row and a refused one; a non-empty list picks the working one. The
    // skip check below relies on the same test.
    if (c.button == 10 && c.expected.size()) {
      EXPECT_EQ(M().windowHidden, 1);
    }
    if (c.button == 6 && c.expected.size()) {
      EXPECT_EQ(M().skipMode, 1);
      EXPECT_EQ(gTextFadeQueue.finish, 1);
    }
    TearDown();
  }
}

// With a choice active, button 6 switches skipOverChoice on instead of starting skipMode.
TEST_F(MouseReactions, SkipButtonTogglesSkipOverChoiceAtAChoice) {
  F().ChoiceActive = 1;
  gWorld.windowButton = 6;
  HandleMouseHover(10, 10, 0);
  HandleLeftClick(nullptr, 10, 10);
  EXPECT_EQ(M().skipOverChoice, 1);
  EXPECT_EQ(M().skipMode, 0);
}

// Adds an active choice with three offered rows to the common set-up. The base SetUp has to run
// first, since it puts the records back to their start values.
class ChoiceMouse : public ReactionTest {
 protected:
  void SetUp() override {
    ReactionTest::SetUp();
    gChoiceBlock.rowCount = 3;
    gChoiceBlock.rows[0].shown = gChoiceBlock.rows[1].shown = gChoiceBlock.rows[2].shown = 1;
    F().ChoiceActive = 1;
  }
};

// Three offered rows: the first top is (545 - 297) / 2 = 124, rows every 105.
TEST_F(ChoiceMouse, HoverHighlightsTheRowUnderThePointer) {
  // This is the top left pixel of the second row. A row is 99 pixels high (297 / 3) and spans x
  // 178 to 1101, so the second one covers y 229 to 327.
  HandleMouseHover(178, 124 + 105, 0);
  EXPECT_EQ(gChoiceBlock.rows[1].hovered, 1);
  EXPECT_EQ(gChoiceBlock.panelRedraw, 1);
  EXPECT_EQ(gCalls, std::vector<std::string>{"sound:sysse01.ogg:6:800"});
  gCalls.clear();
  HandleMouseHover(1101, 124 + 105 + 98, 0);  // the row's last pixel: no new sound
  EXPECT_TRUE(gCalls.empty());
  // Cleared so that the 1 below can only come from leaving the row. x 1102 is one pixel past its
  // right edge, while y 230 is still inside it.
  gChoiceBlock.panelRedraw = 0;
  HandleMouseHover(1102, 230, 0);
  EXPECT_EQ(gChoiceBlock.rows[1].hovered, 0);
  EXPECT_EQ(gChoiceBlock.panelRedraw, 1);
}

TEST_F(ChoiceMouse, RowsSkipThoseNotOffered) {
  gChoiceBlock.rows[0].shown = 0;  // two offered: first top (545 - 198) / 2 = 173
  HandleMouseHover(500, 173, 0);
  EXPECT_EQ(gChoiceBlock.rows[1].hovered, 1);
  // The offered rows close up: the second table row sits at 173 and the third at 173 + 105 = 278.
  // Moving between them also takes the highlight off the row left behind.
  HandleMouseHover(500, 173 + 105, 0);
  EXPECT_EQ(gChoiceBlock.rows[2].hovered, 1);
  EXPECT_EQ(gChoiceBlock.rows[1].hovered, 0);
}

// Hiding the window mutes the move sound but does not stop the highlight from following the
// pointer.
TEST_F(ChoiceMouse, HiddenWindowHighlightsSilently) {
  M().windowHidden = 1;
  HandleMouseHover(500, 124, 0);
  EXPECT_EQ(gChoiceBlock.rows[0].hovered, 1);
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(ChoiceMouse, ClickChoosesTheRowUnderThePointer) {
  // y 334 is the third row's top. No hover came before, so the row is found from the click point
  // itself. Its action stores 2 + 1 = 3, which ChosenRow() reports as 2.
  HandleLeftClick(nullptr, 500, 124 + 210);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"recordBacklog:2:2", "sound:sysse02.ogg:5:800"}));
  EXPECT_EQ(ChosenRow(), 2);
  EXPECT_EQ(F().ChoiceActive, 0);
}

// The pointer is on a highlighted row, the state in which a click would choose; the wheel leaves
// the choice open and runs no action.
TEST_F(ChoiceMouse, TheWheelNeverChoosesARow) {
  gChoiceBlock.rows[0].hovered = 1;
  HandleMouseHover(500, 124, -120);
  EXPECT_EQ(ChosenRow(), -1);
  EXPECT_EQ(F().ChoiceActive, 1);
}

// With no message active, turning the wheel by -120 still releases the click wait and fades the
// voices, and the choice stays open.
TEST_F(ChoiceMouse, TheWheelAdvancesAChoiceWithoutAMessage) {
  M().messageActive = 0;
  M().typingDone = 1;
  M().clickWait = 1;
  HandleMouseHover(10, 10, -120);
  EXPECT_EQ(M().clickWait, 0);
  EXPECT_GT(FadedVoiceBanks(), 0);
  EXPECT_EQ(F().ChoiceActive, 1);
}

TEST_F(MouseReactions, WheelTowardsThePlayerHurriesEvenKind2) {
  M().messageActive = 1;
  M().messageKind = 2;
  HandleMouseHover(10, 10, -120);
  EXPECT_EQ(M().finishTyping, 1);

  // The wheel left finishTyping at 1, so the state is rebuilt before checking that neither a click
  // nor Enter hurries a message of kind 2.
  TearDown();
  SetUp();
  M().messageActive = 1;
  M().messageKind = 2;
  HandleLeftClick(nullptr, 10, 10);
  EXPECT_EQ(M().finishTyping, 0);
  Keys(kEnter);
  EXPECT_EQ(M().finishTyping, 0);
}

TEST_F(MouseReactions, WheelDismissesATypedMessage) {
  ShowTypedMessage();
  M().finishTyping = 1;
  HandleMouseHover(10, 10, -120);
  EXPECT_EQ(M().messageActive, 0);
  EXPECT_EQ(M().clickWait, 0);
  EXPECT_EQ(M().finishTyping, 0);
  EXPECT_GT(FadedVoiceBanks(), 0);
}

TEST_F(MouseReactions, WheelAwayOpensTheBacklogUnlessSkipping) {
  ShowTypedMessage();
  HandleMouseHover(10, 10, 120);
  // Only the open attempt is recorded; the backlog window button plays a decide sound before it.
  EXPECT_EQ(gCalls, std::vector<std::string>{"tryOpenBacklog"});
  gCalls.clear();
  M().readSkipMode = 1;
  HandleMouseHover(10, 10, 120);
  EXPECT_TRUE(gCalls.empty());
}

// Each entry raises a single state, and both wheel directions are tried under it: the message must
// not be dismissed and the backlog must not be asked for.
TEST_F(MouseReactions, WheelIgnoredInItsHeldStates) {
  const std::function<void()> holds[] = {
      [] { M().windowHidden = 1; },          [] { gMessageWindowAnimation.animating = 1; },
      [] { F().TransitionActive = 1; },      [] { M().voiceSync = 1; },
      [] { F().returnToSceneTransition = 1; }, [] { gTickTimerState.ClickOrTimeWait = 1; },
  };
  for (const auto& hold : holds) {
    SetUp();
    ShowTypedMessage();
    hold();
    HandleMouseHover(10, 10, -120);
    HandleMouseHover(10, 10, 120);
    EXPECT_EQ(M().messageActive, 1);
    EXPECT_FALSE(Called("tryOpenBacklog"));
    TearDown();
  }
}

TEST_F(MouseReactions, WheelScrollsTheBackgroundByEightPixels) {
  FreeScrollEnabled = 1;
  gWorld.backgroundHeight = 1000;
  // One notch moves the view by 8 but keeps it inside the picture: 4 - 8 is held at 0. Below, 276
  // + 8 = 284 is held at 1000 - 720 = 280, which puts the view's bottom edge at 1000.
  gWorld.viewTop = 4;
  HandleMouseHover(10, 10, 120);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"view:0:0:1280:720", "composeScene"}));
  gCalls.clear();
  gWorld.viewTop = 276;
  HandleMouseHover(10, 10, -120);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"view:0:280:1280:1000", "composeScene"}));
}

TEST_F(MouseReactions, SelectionMapClickEventsLastOnePass) {
  LoadFixtureSelectMap();
  HandleLeftClick(nullptr, 10, 10);
  EXPECT_EQ(gSelectMap.chosenId, 1);
  // The chosen id stays until this call sets it to 0, which is what limits the event to one pass.
  ClearSelectionMapInputEvent();
  EXPECT_EQ(gSelectMap.chosenId, 0);
  M().skipMode = 1;  // skipping stops, and a loaded map still hears the click
  HandleLeftClick(nullptr, 10, 10);
  EXPECT_EQ(gSelectMap.chosenId, 1);
  EXPECT_EQ(M().skipMode, 0);
}

TEST_F(MouseReactions, FullScreenEffectEndsOnAClick) {
  F().ScreenEffectKind = 2;
  // Ending the effect copies the home position back into the settings, so the 5 has to turn up in
  // msgPos.
  MsgPosHome[0] = 5;
  HandleLeftClick(nullptr, 10, 10);
  EXPECT_EQ(F().ScreenEffectKind, 0);
  EXPECT_EQ(gSettingsBlock.msgPos[0], 5);
}

}  // namespace
}  // namespace reaction_test
