// The message window's ten buttons: the state each shows for the engine's
// state and the pointer, the move sound when one becomes hovered, and the
// base states of a reset with their fades cleared.
#include "screens/system_buttons.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/engine_records.h"
#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/variable_table.h"
#include "input/game_screen_reactions.h"
#include "save/slot_save.h"
#include "screens/backlog_ring.h"
#include "screens/system_menu.h"
#include "script/tick_timers.h"
#include "sound/sound_entry_points.h"
#include "text/message_state.h"
#include "text/message_window.h"

namespace {

// The sound lambda captures nothing and finds the running test's list through this pointer, which
// is valid from SetUp to TearDown.
std::vector<std::string>* gSounds = nullptr;

// The buttons get empty rectangles, slots of -1 and null masks, so the tests work on states alone
// and need neither pictures nor a device.
class SystemButtonsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gSounds = &sounds_;
    // These values form the plain row of the tables: a read message, both kinds of save and one
    // backlog line. Every button except 8 then rests in state 1, and each row changes just what it
    // is about.
    gSettingsBlock.skipType = 1;
    gMessageState.messageWasRead = 1;
    gSlotSaveState.anySaveExists = gSlotSaveState.quickSaveExists = 1;
    gBacklogRing.count = 1;
    for (int32_t i = 0; i < kWindowButtonCount; ++i) {
      const Rect32 rects[4] = {};
      const int32_t slots[4] = {-1, -1, -1, -1};
      uint8_t* const masks[4] = {};
      InitWindowButton(&buttons_[i], rects, slots, masks);
      // The window style holds bare pointers into this fixture, which keeps ownership of the
      // buttons.
      gMessageWindowStyle.buttons[i] = &buttons_[i];
    }
    gSoundEntryPoints.playSoundEffectOrVoice = [](int32_t slot, const char* file, int32_t, int32_t, int32_t,
                                                   int32_t, uint32_t, uint32_t, int32_t, int32_t) {
      gSounds->push_back(std::string(file) + "@" + std::to_string(slot));
      return 1;
    };
  }
  void TearDown() override {
    // The buttons die with the fixture, so the global style must not keep pointing at them.
    for (WindowButton*& b : gMessageWindowStyle.buttons) b = nullptr;
    gSounds = nullptr;
  }
  // Every record at its start value again, between the rows of a table.
  void Fresh() {
    // The order matters: the buttons are detached first, then the records are reset, and SetUp
    // comes last because the reset would wipe the plain values it writes. The recorded sounds are
    // not cleared here.
    TearDown();
    ResetEngineRecords();
    SetUp();
  }
  std::vector<std::string> sounds_;
  WindowButton buttons_[kWindowButtonCount];
};

// State 0 is disabled, 1 plain, 2 hovered and 3 switched on. Button 2 follows the quick save and
// button 4 any save, as the last row shows: with just anySaveExists cleared, button 4 drops to 0
// while 2 stays at 1. That row also shows that disabled wins over hovered. An unread message
// disables button 6 only while skipType is 1.
TEST_F(SystemButtonsTest, StatesFollowTheEngine) {
  struct Case {
    const char* name;
    std::function<void()> set;
    std::vector<int32_t> states;  // buttons 1..10
  } cases[] = {
      {"plain", [] {}, {1, 1, 1, 1, 1, 1, 1, 0, 1, 1}},
      {"restricted", [] { SystemMenuRestricted = 1; }, {0, 0, 0, 0, 1, 1, 1, 0, 1, 1}},
      {"no saves", [] { gSlotSaveState.anySaveExists = gSlotSaveState.quickSaveExists = 0; },
       {1, 0, 1, 0, 1, 1, 1, 0, 1, 1}},
      {"waiting for a click or a time-out", [] { gTickTimerState.ClickOrTimeWait = 1; },
       {0, 1, 1, 1, 1, 1, 0, 0, 0, 0}},
      {"auto mode", [] { gTickTimerState.AutoMode = 1; }, {1, 1, 1, 1, 3, 1, 1, 0, 1, 1}},
      {"unread with skip type on", [] { gMessageState.messageWasRead = 0; }, {1, 1, 1, 1, 1, 0, 1, 0, 1, 1}},
      {"unread with skip type off",
       [] {
         gMessageState.messageWasRead = 0;
         gSettingsBlock.skipType = 0;
       },
       {1, 1, 1, 1, 1, 1, 1, 0, 1, 1}},
      {"skipping", [] { gMessageState.readSkipMode = 1; }, {1, 1, 1, 1, 1, 3, 1, 0, 1, 1}},
      {"skip over a choice",
       [] {
         gScreenModeFlags.ChoiceActive = 1;
         gMessageState.skipOverChoice = 1;
       },
       {1, 1, 1, 1, 1, 3, 1, 0, 1, 1}},
      {"empty backlog", [] { gBacklogRing.count = 0; }, {1, 1, 1, 1, 1, 1, 0, 0, 1, 1}},
      {"hovered settings", [] { HoveredWindowButton = 9; }, {1, 1, 1, 1, 1, 1, 1, 0, 2, 1}},
      {"hovered disabled load", [] {
         HoveredWindowButton = 4;
         gSlotSaveState.anySaveExists = 0;
       },
       {1, 1, 1, 0, 1, 1, 1, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    c.set();
    // Buttons are numbered from 1, while the table rows and the button array count from 0.
    for (int32_t i = 1; i <= kWindowButtonCount; ++i) EXPECT_EQ(WindowButtonStateNow(i, true), c.states[i - 1]) << i;
  }
}

TEST_F(SystemButtonsTest, BecomingHoveredSoundsOnceAndNotInTheShakingEffect) {
  HoveredWindowButton = 3;
  UpdateWindowButtons();
  EXPECT_EQ(sounds_, std::vector<std::string>{"sysse01.ogg@6"});
  EXPECT_EQ(buttons_[2].state, kButtonHovered);
  // The button is already hovered, so the second update finds no change and adds no sound.
  UpdateWindowButtons();
  EXPECT_EQ(sounds_.size(), 1u);
  // The pointer has to leave first. Without this the button would still be hovered, and the
  // silence checked below would prove nothing about the effect.
  HoveredWindowButton = 0;
  UpdateWindowButtons();
  gScreenModeFlags.ScreenEffectKind = 7;
  HoveredWindowButton = 3;
  UpdateWindowButtons();
  EXPECT_EQ(buttons_[2].state, kButtonHovered);
  EXPECT_EQ(sounds_.size(), 1u);
}

// The reset writes the states into the buttons, so the stored field is read here and not the
// computed state. Treating messages as unread disables buttons 1 to 4, the same pattern as the
// restricted mode.
TEST_F(SystemButtonsTest, ResetGivesTheBaseStatesAndClearsTheFades) {
  struct Case {
    const char* name;
    std::function<void()> set;
    std::vector<int32_t> states;
  } cases[] = {
      {"plain", [] {}, {1, 1, 1, 1, 1, 1, 1, 0, 1, 1}},
      {"treated as unread", [] { SetVariable(kVarTreatAsUnread, 1); }, {0, 0, 0, 0, 1, 1, 1, 0, 1, 1}},
      {"restricted without saves",
       [] {
         SystemMenuRestricted = 1;
         gSlotSaveState.anySaveExists = gSlotSaveState.quickSaveExists = 0;
       },
       {0, 0, 0, 0, 1, 1, 1, 0, 1, 1}},
      {"auto and skipping",
       [] {
         gTickTimerState.AutoMode = 1;
         gMessageState.skipMode = 1;
         // Button 5 is under the pointer and in auto mode at once, and the reset must leave it at
         // 3, not at the hovered 2.
         HoveredWindowButton = 5;
       },
       {1, 1, 1, 1, 3, 3, 1, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    c.set();
    // A running fade and a base of 40 are planted beforehand, so the zeros checked afterwards can
    // come only from the reset.
    buttons_[0].images[1].fade.active = 1;
    buttons_[0].images[1].base = 40;
    ResetWindowButtons();
    for (int32_t i = 1; i <= kWindowButtonCount; ++i) EXPECT_EQ(buttons_[i - 1].state, c.states[i - 1]) << i;
    EXPECT_EQ(buttons_[0].images[1].fade.active, 0);
    EXPECT_EQ(buttons_[0].images[1].base, 0);
    EXPECT_EQ(buttons_[0].images[1].range, 255);
  }
}

}  // namespace
