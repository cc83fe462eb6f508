// Which screen takes the keys, and what the keys do on the game screen.
#include <gtest/gtest.h>

#include <functional>

#include "app/clock_pause.h"
#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "input/game_screen_reactions.h"
#include "input/input_dispatcher.h"
#include "input/key_latches.h"
#include "input/game_screen_links.h"
#include "movie/movie_player.h"
#include "reaction_fixture.h"
#include "screens/screen_pattern.h"
#include "screens/system_menu.h"
#include "render/viewport.h"
#include "screens/confirm_dialog.h"
#include "screens/glossary_state.h"
#include "screens/screen_descriptors.h"
#include "screens/screen_pattern.h"
#include "screens/selection_map.h"
#include "screens/system_requests.h"
#include "script/interpreter.h"
#include "script/script_state.h"
#include "script/text_instructions.h"
#include "script/tick_timers.h"
#include "text/message_state.h"
#include "text/message_window.h"
#include "text/novel_page_state.h"
#include "text/text_fade_queue.h"
#include "test_support.h"

namespace reaction_test {
namespace {

// Short access to the globals for the one-line setups below. Both return references, so an
// assignment through them changes the engine's own state.
ScreenModeFlags& F() { return gScreenModeFlags; }
MessageState& M() { return gMessageState; }

using GameScreenKeys = ReactionTest;

struct OrderCase {
  const char* name;
  std::function<void()> setUp;
  // "dialog", "abort" and "effect" are not recorded calls either; the loop below checks them by
  // the state they leave.
  const char* expected;  // the recorded call, or "game" for the game screen, "" for nobody
};

// Several cases open two screens at once to show which one wins. Together they fix the order:
// confirm dialog, shortcut menu, save/load, settings, glossary page, glossary list, backlog,
// system menu. The input lock comes before the shortcut menu, and a skippable script before the
// lock.
TEST_F(GameScreenKeys, OpenScreensTakeTheKeysInFixedOrder) {
  const OrderCase cases[] = {
      {"confirm dialog", [] { F().ConfirmDialogOpen = 1; F().ShortcutMenuOpen = 1; }, "dialog"},
      {"confirm dialog in a transition holds", [] { F().ConfirmDialogOpen = 1; F().TransitionActive = 1; }, ""},
      {"skippable script", [] { ScriptSkippable = 1; InputLock = 1; }, "abort"},
      {"input lock", [] { InputLock = 1; F().ShortcutMenuOpen = 1; }, ""},
      {"shortcut menu asks to quit",
       [] {
         F().ShortcutMenuOpen = 1;
         F().SaveLoadScreenOpen = 1;
         gSystemScreen.focus.id = 5;
       },
       "sound:sysse02.ogg:5:800"},
      {"save/load, on its back button",
       [] {
         F().SaveLoadScreenOpen = 1;
         F().SettingsScreenOpen = 1;
         gWorld.saveLoadFocus = 28;
       },
       "sound:sysse02.ogg:5:800,closeSaveLoad:300"},
      {"settings", [] { F().SettingsScreenOpen = 1; F().GlossaryPageOpen = 1; }, "applySettings:0:1"},
      {"settings in a transition holds", [] { F().SettingsScreenOpen = 1; F().TransitionActive = 1; }, ""},
      {"backlog holds a decide without a row", [] { F().BacklogOpen = 1; F().SystemMenuOpen = 1; }, ""},
      {"system menu", [] { F().SystemMenuOpen = 1; gSystemMenuSet.focusedItem = kMenuSettings; },
       "sound:sysse02.ogg:5:800,openSettings:1:0,composeFrame:0"},
      {"sliding system menu holds",
       [] {
         // Same focus as in the case before; sliding alone turns the opening of the settings into
         // nothing.
         F().SystemMenuOpen = 1;
         gSystemMenuSet.focusedItem = kMenuSettings;
         gSystemMenuSet.sliding = 1;
       },
       ""},
      // Enter on a tab: the list shows it, the page has no such control.
      {"glossary page",
       [] {
         F().GlossaryPageOpen = 1;
         F().GlossaryListOpen = 1;
         gSystemScreen.focus.id = kGlossaryListFirstTab + 3;
       },
       "sound:sysse02.ogg:5:800"},
      {"glossary list",
       [] {
         F().GlossaryListOpen = 1;
         F().BacklogOpen = 1;
         gSystemScreen.focus.id = kGlossaryListFirstTab + 3;
       },
       "sound:sysse02.ogg:5:800"},
      {"full-screen effect", [] { F().ScreenEffectKind = 3; }, "effect"},
      {"effect without a count runs on", [] { F().ScreenEffectKind = 3; F().ScreenEffectCount = -1; }, "game"},
      {"game screen", [] {}, "game"},
  };
  for (const OrderCase& c : cases) {
    // The framework has already called SetUp for the whole test and calls TearDown after it. The
    // loop calls them again so that each case starts afresh, which means both must stand being run
    // twice in a row.
    SetUp();
    M().messageActive = 1;  // still typing: the game screen's Enter finishes it
    // Values that differ from each other, needed by the effect case: ending the effect puts the
    // message window back at this home position.
    MsgPosHome[0] = 11;
    MsgPosHome[1] = 22;
    c.setUp();
    Keys(kEnter);
    const std::string expected = c.expected;
    // Enter on a tab makes the same sound in both glossary cases. The tab tells them apart: 3 when
    // the list took the key, 0 when the page did.
    EXPECT_EQ(gGlossaryList.tab, std::string(c.name) == "glossary list" ? 3 : 0) << c.name;
    if (expected == "game") {
      // finishTyping marks that Enter reached the game screen, so it has to stay 0 in every other
      // case.
      EXPECT_EQ(M().finishTyping, 1) << c.name;
      EXPECT_TRUE(gCalls.empty()) << c.name;
    } else {
      EXPECT_EQ(M().finishTyping, 0) << c.name;
      if (expected == "abort") {
        EXPECT_EQ(InputLock, 0) << c.name;
      } else if (expected == "effect") {
        EXPECT_EQ(F().ScreenEffectKind, 0) << c.name;
        EXPECT_EQ(gSettingsBlock.msgPos[0], 11) << c.name;
        EXPECT_EQ(gSettingsBlock.msgPos[1], 22) << c.name;
        EXPECT_EQ(M().windowDirty, 1) << c.name;
      } else if (expected == "dialog") {
        EXPECT_EQ(F().ConfirmDialogOpen, 0) << c.name;  // answered with its yes
        EXPECT_TRUE(gCalls.empty()) << c.name;
      } else if (expected.empty()) {
        EXPECT_TRUE(gCalls.empty()) << c.name;
      } else {
        std::string calls;
        // The calls are joined in order, so an extra, missing or swapped call fails as well.
        for (const std::string& call : gCalls) calls += (calls.empty() ? "" : ",") + call;
        EXPECT_EQ(calls, expected) << c.name;
      }
    }
    TearDown();
  }
}

// Escape ends the pass before Enter can finish the typing. The latches are still brought up to
// date, so a Down key pressed in the same pass counts as already handled. Entry 1 of the table
// belongs to Down.
TEST_F(GameScreenKeys, EscapeMinimisesAndEndsThePassButStillLatches) {
  M().messageActive = 1;
  F().ConfirmDialogOpen = 1;
  Keys(kEscape | kEnter | kDown);
  EXPECT_EQ(gCalls, std::vector<std::string>{"minimise"});
  EXPECT_EQ(M().finishTyping, 0);
  EXPECT_EQ(KeyLatchTable[1].down, 1);
}

// The modes follow each other from stretch to keep to fill-crop, and F10 and the controller bit
// share the same step. The key works while the settings screen is open, and its page has to be
// redrawn.
TEST_F(GameScreenKeys, F10AndControllerBit14CycleTheAspectMode) {
  CreateViewport(kAspectStretch, 1920, 1200, 1280, 720);
  F().SettingsScreenOpen = 1;
  gWorld.settingsPage = 1;
  Keys(kF10);
  EXPECT_EQ(gViewport->Mode, kAspectKeep);
  EXPECT_TRUE(Called("redrawSettings"));
  Pad(PadBit(14));
  EXPECT_EQ(gViewport->Mode, kAspectFillCrop);
  DestroyViewport();
}

// setUp adds to the fixture's defaults, and check runs after a single Enter.
struct DecideCase {
  const char* name;
  std::function<void()> setUp;
  std::function<void()> check;
};

// One Enter takes a message one stage further: it finishes the typing, then a running fade, and
// dismisses the message only when neither is left. Stopping a skip or cutting a transition uses
// the key up, while cutting moves lets it go on to the message.
TEST_F(GameScreenKeys, DecideByMessageState) {
  const DecideCase cases[] = {
      {"typing finishes", [] { M().messageActive = 1; },
       [] { EXPECT_EQ(M().finishTyping, 1); }},
      {"kind 2 is not hurried", [] { M().messageActive = 1; M().messageKind = 2; },
       [] { EXPECT_EQ(M().finishTyping, 0); }},
      {"voice-linked text is not hurried", [] { M().messageActive = 1; M().voiceSync = 1; },
       [] { EXPECT_EQ(M().finishTyping, 0); }},
      {"a running fade finishes", [] { M().messageActive = 1; M().typingDone = 1; StartTextFade(); },
       [] {
         // The fade is only told to finish; the message stays active, so it takes another Enter to
         // dismiss it.
         EXPECT_EQ(gTextFadeQueue.finish, 1);
         EXPECT_TRUE(gCalls.empty());
         EXPECT_EQ(M().messageActive, 1);
       }},
      {"typed out: dismissed, voice fades",
       [] { M().messageActive = 1; M().clickWait = 1; M().typingDone = 1; },
       [] {
         EXPECT_EQ(M().messageActive, 0);
         EXPECT_EQ(M().clickWait, 0);
         EXPECT_TRUE(gCalls.empty());
         // The voice fade is counted apart from gCalls, which stays empty here.
         EXPECT_EQ(FadedVoiceBanks(), 1);
       }},
      {"VoiceSkip keeps the voice",
       [] { M().messageActive = 1; M().typingDone = 1; gSettingsBlock.voiceSkip = 1; },
       [] {
         EXPECT_EQ(M().messageActive, 0);
         EXPECT_TRUE(gCalls.empty());
       }},
      {"fading-out text waits for its click",
       [] { M().messageActive = 1; M().clickWait = 1; M().typingDone = 1; M().textFadeOut = 1; M().waitForClick = 1; },
       [] {
         // With textFadeOut and waitForClick set, Enter ends the click wait but does not dismiss
         // the message itself.
         EXPECT_EQ(M().messageActive, 1);
         EXPECT_EQ(M().clickWait, 0);
       }},
      {"novel page counts the lines once",
       [] {
         M().messageActive = 1; M().typingDone = 1; M().lastLineIndex = 2;
         gNovelPageState.novelMode = 1; gNovelPageState.pageRows = 4;
       },
       [] {
         // lastLineIndex counts from 0, so index 2 stands for three lines and 4 + 3 gives 7.
         // rowsAdded records that they have been counted.
         EXPECT_EQ(gNovelPageState.pageRows, 7);
         EXPECT_EQ(gNovelPageState.rowsAdded, 1);
       }},
      {"hidden window keeps the message", [] { M().messageActive = 1; M().typingDone = 1; M().windowHidden = 1; },
       [] { EXPECT_EQ(M().messageActive, 1); }},
      {"skipping stops instead of advancing", [] { M().messageActive = 1; M().skipMode = 1; },
       [] {
         EXPECT_EQ(M().skipMode, 0);
         EXPECT_EQ(M().readSkipSuspended, 1);
         EXPECT_EQ(M().finishTyping, 0);
       }},
      {"a transition is cut short", [] { M().messageActive = 1; F().TransitionActive = 1; },
       [] {
         EXPECT_EQ(gCalls, std::vector<std::string>{"cutTransition"});
         EXPECT_EQ(M().finishTyping, 0);
       }},
      {"no cut while read-skipping",
       [] { M().messageActive = 1; M().readSkipMode = 1; F().TransitionActive = 1; },
       [] {
         // During read-skipping the key suspends the skipping and leaves the transition to run.
         EXPECT_FALSE(Called("cutTransition"));
         EXPECT_EQ(M().readSkipSuspended, 1);
       }},
      {"moves are cut and the pass goes on", [] { M().messageActive = 1; gWorld.motionCuttable = 1; },
       [] {
         EXPECT_TRUE(Called("cutAllMotion"));
         EXPECT_EQ(M().finishTyping, 1);
       }},
      {"a script pause ends", [] { gTickTimerState.ScriptPauseActive = 1; },
       [] {
         EXPECT_EQ(gTickTimerState.ScriptPauseActive, 0);
         EXPECT_GT(FadedVoiceBanks(), 0);
       }},
      {"waited sound effects stop", [] { gWorld.soundEffectWaited = 1; },
       [] { EXPECT_TRUE(Called("stopWaitedEffects")); }},
      {"a backlog opened this pass takes the decide", [] { M().messageActive = 1; F().BacklogOpen = 1; },
       [] { EXPECT_EQ(M().finishTyping, 0); }},
  };
  for (const DecideCase& c : cases) {
    SetUp();
    c.setUp();
    Keys(kEnter);
    SCOPED_TRACE(c.name);
    c.check();
    TearDown();
  }
}

TEST_F(GameScreenKeys, ControllerDecideAdvancesLikeEnter) {
  M().messageActive = 1;
  // Bit 4 is the one the A button gives in both controller assignments.
  Pad(PadBit(4));
  EXPECT_EQ(M().finishTyping, 1);
}

// A key or pad value of 0 means that this device is not used. expected is the complete list of
// calls in order.
struct MenuKeyCase {
  const char* name;
  uint32_t key;
  uint32_t pad;
  std::vector<std::string> expected;
};

TEST_F(GameScreenKeys, MenuKeysAtAClickWait) {
  const std::string decide = "sound:sysse02.ogg:5:800";
  const MenuKeyCase cases[] = {
      {"F1 settings", kF1, 0, {decide, "openSettings:3:0"}},
      {"pad 7 settings", 0, PadBit(7), {decide, "openSettings:3:0"}},
      {"F2 save", kF2, 0, {decide, "openSaveLoad:0:0"}},
      {"F3 load", kF3, 0, {decide, "openSaveLoad:1:0"}},
      {"F12 shortcut menu", kF12, 0, {decide, "clearCloseDisabled", "openShortcut"}},
      {"Page Up backlog", kPageUp, 0, {decide, "tryOpenBacklog"}},
      {"F8 quick save", kF8, 0,
       {"redrawText:1", "composeFrame:1", "capture", "composeFrame:0", "redrawText:1", "saveGame:1001",
        "freeThumbnail", "sound:sysse02.ogg:7:800"}},
      {"F9 quick load", kF9, 0,
       {decide, "openConfirm:0:5", "markBackdrop", "drawBackdrop", "startTransition:25:200"}},
  };
  for (const MenuKeyCase& c : cases) {
    SetUp();
    ShowTypedMessage();
    gWorld.settingsPage = 2;
    gWorld.anySave = 1;
    gWorld.backlogEntries = 1;
    // The two quick keys use different slots: F9 asks for the newest, 1003, while F8 writes to
    // 1001.
    gWorld.newestQuickSave = 1003;
    gWorld.quickSaveExists = 1;
    if (c.key) Keys(c.key);
    if (c.pad) Pad(c.pad);
    EXPECT_EQ(gCalls, c.expected) << c.name;
    // None of these keys may dismiss the message as Enter would.
    EXPECT_EQ(M().messageActive, 1) << c.name;
    // F9 loads nothing yet: it notes the slot in the request flags and opens the confirm dialog.
    if (c.key == kF9) {
      EXPECT_EQ(gSystemRequestFlags.loadRequest, 1);
      EXPECT_EQ(gSystemRequestFlags.loadSlot, 1003);
    }
    TearDown();
  }
}

TEST_F(GameScreenKeys, MenuKeysRespectTheirConditions) {
  ShowTypedMessage();
  gWorld.restricted = 1;
  // A save exists, so only the restriction can be what stops F3.
  gWorld.anySave = 1;
  Keys(kF2);
  Keys(kF3);
  Keys(kF8);
  EXPECT_TRUE(gCalls.empty());

  // Each block is lifted before the next one is set, so every refusal has a single cause: first
  // the restriction, then voiceSync, then ClickOrTimeWait.
  gWorld.restricted = 0;
  M().voiceSync = 1;
  Keys(kF1);
  Keys(kF12);
  EXPECT_TRUE(gCalls.empty());

  M().voiceSync = 0;
  gTickTimerState.ClickOrTimeWait = 1;
  Keys(kF1);
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(GameScreenKeys, F9WithDisableQuickDoesNothingF8StillSaves) {
  ShowTypedMessage();
  gSettingsBlock.disableQuick = 1;
  gWorld.newestQuickSave = 1003;
  // A quick save exists, so it is the setting alone that stops F9.
  gWorld.quickSaveExists = 1;
  Keys(kF9);
  EXPECT_TRUE(gCalls.empty());
  Keys(kF8);
  EXPECT_TRUE(Called("saveGame:1001"));
}

TEST_F(GameScreenKeys, QuickLoadKeepsTheClocksWhenTheDialogDoesNotOpen) {
  ShowTypedMessage();
  gWorld.newestQuickSave = 1003;
  gWorld.quickSaveExists = 1;
  // The dialog is made to fail. The attempt is still recorded, but the transition that follows a
  // successful opening must not start.
  gWorld.confirmOpens = 0;
  Keys(kF9);
  EXPECT_TRUE(Called("openConfirm:0:5"));
  EXPECT_FALSE(Called("startTransition:25:200"));
}

TEST_F(GameScreenKeys, QuickLoadAnsweredNoResumesTheClocks) {
  ShowTypedMessage();
  gWorld.newestQuickSave = 1003;
  gWorld.quickSaveExists = 1;
  Keys(kF9);
  // An ASSERT, because the final check for 0 would prove nothing if the clocks had never been
  // paused.
  ASSERT_EQ(ClocksPaused, 1);
  gConfirmDialogState.answer = kConfirmNo;
  AnswerConfirmDialog();
  EXPECT_EQ(ClocksPaused, 0);
}

// Tab, Space, F4 and controller bit 5 all work the same toggle, so each step undoes the one
// before. With voiceSync set the window stays as it is.
TEST_F(GameScreenKeys, TabAndSpaceToggleTheWindow) {
  ShowTypedMessage();
  Keys(kTab);
  EXPECT_EQ(M().windowHidden, 1);
  EXPECT_EQ(gCalls, std::vector<std::string>{"sound:sysse03.ogg:5:800"});
  Keys(kSpace);
  EXPECT_EQ(M().windowHidden, 0);
  Keys(kF4);
  EXPECT_EQ(M().windowHidden, 1);
  Pad(PadBit(5));
  EXPECT_EQ(M().windowHidden, 0);
  M().voiceSync = 1;
  Keys(kSpace);
  EXPECT_EQ(M().windowHidden, 0);
}

// Turning auto mode on arms a message that is already typed out and notes the start time. While a
// text fade runs, the mode is switched on but the message is not armed yet.
TEST_F(GameScreenKeys, F6TogglesAutoAndArmsATypedMessage) {
  ShowTypedMessage();
  Keys(kF6);
  EXPECT_EQ(gTickTimerState.AutoMode, 1);
  EXPECT_EQ(gTickTimerState.autoArmed, 1);
  EXPECT_EQ(gTickTimerState.autoStart, 5000u);
  Pad(PadBit(6));
  EXPECT_EQ(gTickTimerState.AutoMode, 0);

  // Cleared by hand, so that a 1 afterwards could only come from this F6.
  gTickTimerState.autoArmed = 0;
  StartTextFade();
  Keys(kF6);
  EXPECT_EQ(gTickTimerState.AutoMode, 1);
  EXPECT_EQ(gTickTimerState.autoArmed, 0);
}

TEST_F(GameScreenKeys, NoMenuKeysWhileTheWindowAnimates) {
  ShowTypedMessage();
  gMessageWindowAnimation.animating = 1;
  // Both keys come in one pass, so neither the hiding nor the dismissal may get through during the
  // animation.
  Keys(kTab | kEnter);
  EXPECT_EQ(M().windowHidden, 0);
  EXPECT_EQ(M().messageActive, 1);
}

class ChoiceKeys : public ReactionTest {
 protected:
  // Offers rows 0 to n-1 without highlighting one of them.
  void OfferRows(int n) {
    gChoiceBlock.rowCount = n;
    for (int i = 0; i < n; ++i) gChoiceBlock.rows[i].shown = 1;
    F().ChoiceActive = 1;
  }
  // Looks at five rows whatever rowCount says, so a highlight on a row that was not offered is
  // noticed too. It returns the first one found, or -1.
  int Highlighted() const {
    for (int i = 0; i < 5; ++i)
      if (gChoiceBlock.rows[i].hovered) return i;
    return -1;
  }
};

// With no row highlighted, the first Down goes to row 0 and sets the latch. A held key does not
// set it again: once it is released, each further pass moves one row, from 0 to 1 and from 1 to 2.
TEST_F(ChoiceKeys, HeldDownMovesOnceThenRepeatsAfterTheLatchIsReleased) {
  OfferRows(3);
  Keys(kDown);
  EXPECT_EQ(Highlighted(), 0);
  Keys(0, kDown);  // still latched
  EXPECT_EQ(Highlighted(), 0);
  KeyLatchTable[1].down = 0;  // the timers release it after 500 ms
  Keys(0, kDown);
  EXPECT_EQ(Highlighted(), 1);
  Keys(0, kDown);
  EXPECT_EQ(Highlighted(), 2);
  // Drops the redraw and the calls left by the earlier moves, so the checks below concern the last
  // pass alone.
  gChoiceBlock.panelRedraw = 0;
  gCalls.clear();
  Keys(0, kDown);
  EXPECT_EQ(Highlighted(), 2);
  EXPECT_TRUE(gCalls.empty());  // at the last row, without a pending redraw: silent
}

// Up from row 2 passes over the hidden row 1 and lands on row 0 with one sound. A further Up finds
// no row above, so neither the highlight nor the sound count changes.
TEST_F(ChoiceKeys, UpSkipsRowsNotOfferedAndStaysOnRowZero) {
  OfferRows(3);
  gChoiceBlock.rows[1].shown = 0;
  gChoiceBlock.rows[2].hovered = 1;
  Keys(kUp);
  EXPECT_EQ(Highlighted(), 0);
  EXPECT_EQ(Count("sound:sysse01.ogg:6:800"), 1);
  // Entry 0 of the latch table belongs to Up.
  KeyLatchTable[0].down = 0;
  Keys(0, kUp);
  EXPECT_EQ(Highlighted(), 0);
  EXPECT_EQ(Count("sound:sysse01.ogg:6:800"), 1);
}

TEST_F(ChoiceKeys, RowsIgnoreKeysInMouseModeOrWithTheWindowHidden) {
  OfferRows(2);
  MouseMode = 1;
  Keys(kDown);
  EXPECT_EQ(Highlighted(), -1);
  // Mouse mode is switched off again, so the hidden window is the only reason left to ignore the
  // second Down.
  MouseMode = 0;
  M().windowHidden = 1;
  Keys(kDown);
  EXPECT_EQ(Highlighted(), -1);
}

TEST_F(ChoiceKeys, DecideChoosesTheHighlightedRow) {
  OfferRows(3);
  M().messageActive = 1;
  gChoiceBlock.rows[1].hovered = 1;
  Keys(kEnter);
  // The choice is recorded in the backlog before the sound plays; the last number of the record is
  // the chosen row.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"recordBacklog:2:1", "sound:sysse02.ogg:5:800"}));
  EXPECT_EQ(ChosenRow(), 1);
  EXPECT_EQ(F().ChoiceActive, 0);
  EXPECT_EQ(M().messageActive, 0);
}

// When the action of the chosen row fails, Enter must leave both the choice and its message open,
// where a success closes both. The capture takes the one message box that is shown.
TEST_F(ChoiceKeys, AFailedChoiceActionLeavesTheChoiceShown) {
  OfferRows(2);
  M().messageActive = 1;
  gChoiceBlock.rows[0].hovered = 1;
  FailChoiceAction(0);
  testing_support::MessageCapture boxes;
  Keys(kEnter);
  EXPECT_EQ(boxes.messages().size(), 1u);
  EXPECT_EQ(F().ChoiceActive, 1);
  EXPECT_EQ(M().messageActive, 1);
}

TEST_F(ChoiceKeys, F7TogglesSkipOverChoiceOnlyWithABacklog) {
  OfferRows(2);
  // The backlog is still empty here, so the key does nothing.
  Keys(kF7);
  EXPECT_EQ(M().skipOverChoice, 0);
  gWorld.backlogEntries = 1;
  Keys(kF7);
  EXPECT_EQ(M().skipOverChoice, 1);
  Keys(0, 0, kCtrl);
  EXPECT_EQ(M().skipOverChoice, 0);
}

TEST_F(GameScreenKeys, SelectionMapFocusAndEvents) {
  LoadFixtureSelectMap();
  // The focus on the third area moves left along the map's grid.
  gSelectMap.focusId = 3;
  gSelectMap.focusColumn = 4;
  Keys(kLeft);
  EXPECT_EQ(gSelectMap.focusId, 2);
  struct EventCase {
    uint32_t key, pad;
    // Decide is 1 and cancel is -1, controller bits 8, 9, 12 and 13 give 2 to 5, and no key at all
    // gives 0. When bit 8 comes together with the decide bit 4, decide wins.
    int32_t event;
  } cases[] = {
      {0, PadBit(8), 2},          {0, PadBit(9), 3},  {0, PadBit(12), 4}, {0, PadBit(13), 5},
      {kEnter, 0, 1},             {kSpace, 0, -1},    {0, PadBit(5), -1}, {0, PadBit(8) | PadBit(4), 1},
      {0, 0, 0},
  };
  for (const EventCase& c : cases) {
    // No event has this value, so it shows up if a pass fails to write its result; even the pass
    // without keys has to write 0.
    gSelectMap.chosenId = -99;
    KeyboardStateRecord kb;
    kb.pressed = kb.down = c.key;
    JoystickStateRecord pad;
    pad.pressed = pad.down = c.pad;
    // Called directly, because each case hands over the keyboard and the controller in the same
    // pass.
    HandleKeyInput(nullptr, 5000, &kb, &pad);
    EXPECT_EQ(gSelectMap.chosenId, c.event) << c.key << " " << c.pad;
  }
}

TEST_F(GameScreenKeys, SecondStickScrollsTheBackgroundWithinThePicture) {
  FreeScrollEnabled = 1;
  gWorld.backgroundWidth = 1600;
  gWorld.backgroundHeight = 1000;
  gWorld.viewLeft = 10;
  gWorld.viewTop = 10;
  Pad(0, 0, 0, 350, -1000);  // right by 3, up by 10
  // Stick values are divided by 100 and truncated: 350 moves 3, from 10 to 13, and -1000 moves 10
  // up, from 10 to 0. The other two numbers are the far edges, 13 + 1280 and 0 + 720.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"view:13:0:1293:720", "composeScene"}));
  gCalls.clear();
  gWorld.viewLeft = 330;
  gWorld.viewTop = 290;
  Pad(0, 0, 0, 1000, 1000);
  // The view may start no further than 1600 - 1280 = 320 and 1000 - 720 = 280, so 340 and 300 are
  // pulled back to these limits.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"view:320:280:1600:1000", "composeScene"}));
  gCalls.clear();
  F().TransitionActive = 1;
  Pad(0, 0, 0, 1000, 0);
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(GameScreenKeys, AStickThatMovesNothingComposesNothing) {
  FreeScrollEnabled = 1;
  gWorld.backgroundWidth = 1600;
  gWorld.backgroundHeight = 1000;
  // 99 / 100 truncates to 0 in both directions, so the view is neither set nor composed again.
  Pad(0, 0, 0, 99, -99);
  EXPECT_TRUE(gCalls.empty());
}

TEST_F(GameScreenKeys, ScrollOverASmallPictureStaysAtItsTopLeft) {
  FreeScrollEnabled = 1;
  gWorld.backgroundWidth = 1000;
  gWorld.backgroundHeight = 600;
  Pad(0, 0, 0, 1000, 1000);
  // The far limits would be negative here, 1000 - 1280 and 600 - 720. The lower bound of 0 wins,
  // and the view reaches beyond the picture.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"view:0:0:1280:720", "composeScene"}));
}

// Ctrl ends a movie of mode 2 and sets MovieMode back to 0, whereas a movie of mode 1 is not ended
// by Enter.
TEST_F(GameScreenKeys, MovieOfMode2EndsOnEnterOrCtrl) {
  MovieMode = 2;
  Keys(kCtrl);
  EXPECT_EQ(MovieMode, 0);
  EXPECT_TRUE(Called("movieFrame:0"));
  MovieMode = 1;
  Keys(kEnter);
  EXPECT_EQ(MovieMode, 1);
}

TEST_F(GameScreenKeys, MissingSubsystemsAreIgnored) {
  // Leaves the hooks unset, so the handlers must cope with an empty one wherever they would call
  // it. Keys, stick, wheel and clicks are all sent to reach as many of them as possible.
  EmptyEntryPoints();
  ShowTypedMessage();
  F().ChoiceActive = 1;
  FreeScrollEnabled = 1;
  HoveredWindowButton = 2;
  Keys(kEnter | kF8 | kF9 | kPageUp | kDown);
  Pad(PadBit(4), 0, 0, 500, 500);
  HandleMouseHover(300, 300, -120);
  HandleLeftClick(nullptr, 300, 300);
  HandleRightClick();
  EXPECT_EQ(F().ChoiceActive, 1);
}

TEST_F(GameScreenKeys, EngineHooksWorkOnTheChoiceBlock) {
  EmptyEntryPoints();
  // Puts the engine's own links in place of the recording ones, so the keys now act on
  // gChoiceBlock through the real functions.
  InstallGameScreenLinks();
  gChoiceBlock = ChoiceBlock{};
  gChoiceBlock.rowCount = 3;
  gChoiceBlock.rows[1].shown = gChoiceBlock.rows[2].shown = 1;
  F().ChoiceActive = 1;
  Keys(kDown);
  // Row 0 is not offered, so the first Down goes straight to row 1.
  EXPECT_EQ(gChoiceBlock.rows[1].hovered, 1);
  EXPECT_EQ(gChoiceBlock.panelRedraw, 1);
  gChoiceBlock.rowCount = 99;  // a corrupt count reads as the five rows
  KeyLatchTable[1].down = 0;
  Keys(0, kDown);
  EXPECT_EQ(gChoiceBlock.rows[2].hovered, 1);
  // The block is global, so the corrupt count is removed before another test can see it.
  gChoiceBlock = ChoiceBlock{};
}

// Muting drops only the sound: Tab still hides the window, but the call it otherwise records is
// missing.
TEST_F(GameScreenKeys, SystemSoundsAreSilentWhileMuted) {
  ShowTypedMessage();
  gSettingsBlock.mute[2] = 1;
  Keys(kTab);
  EXPECT_EQ(M().windowHidden, 1);
  EXPECT_TRUE(gCalls.empty());
}

}  // namespace
}  // namespace reaction_test
