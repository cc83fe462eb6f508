// The skip key, skip control by Ctrl and F7, and the skip-or-auto ask.
#include <gtest/gtest.h>

#include "app/clock_pause.h"
#include "core/screen_mode_flags.h"
#include "core/shell_globals.h"
#include "input/skip_key.h"
#include "reaction_fixture.h"
#include "script/interpreter.h"
#include "script/tick_timers.h"
#include "text/message_state.h"
#include "text/text_fade_queue.h"

namespace reaction_test {
namespace {

// Feeds keyboard and controller passes to the reactions and checks how skipping starts, stops and
// is refused. SkipKeyDown mirrors the held skip keys, while skipMode is what Ctrl, F7 and
// controller bit 15 change. IsSkipOrAutoRunning reads both and can change them, so asking is not
// free of side effects. The state checked is global and carries over from one key pass to the next
// within a test.
MessageState& M() { return gMessageState; }

using SkipReactions = ReactionTest;

TEST_F(SkipReactions, SkipKeyDownFollowsCtrlAndControllerBit13) {
  Keys(0, kCtrl);
  EXPECT_EQ(SkipKeyDown, 1);
  Keys(0, 1u << 7);  // the right Ctrl key
  EXPECT_EQ(SkipKeyDown, 1);
  Keys(0);
  EXPECT_EQ(SkipKeyDown, 0);
  Pad(0, PadBit(13));
  EXPECT_EQ(SkipKeyDown, 1);
  // Written on every pass, whichever screen takes the keys.
  InputLock = 1;
  Keys(0);
  EXPECT_EQ(SkipKeyDown, 0);
}

// A set SkipKeyDown is used up by the call: it ends skipMode and is cleared, so {1,1,0,0} answers
// 0. Read skip and auto mode still answer 1 in that case. skipAfter is the skipMode expected
// afterwards.
TEST_F(SkipReactions, IsSkipOrAutoRunning) {
  struct Case {
    int32_t skipKey, skip, readSkip, autoMode, expected, skipAfter;
  } cases[] = {
      {0, 0, 0, 0, 0, 0}, {0, 1, 0, 0, 1, 1}, {0, 0, 1, 0, 1, 0}, {0, 0, 0, 1, 1, 0},
      {1, 1, 0, 0, 0, 0}, {1, 1, 1, 0, 1, 0}, {1, 0, 0, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SkipKeyDown = c.skipKey;
    M().skipMode = c.skip;
    M().readSkipMode = c.readSkip;
    gTickTimerState.AutoMode = c.autoMode;
    EXPECT_EQ(IsSkipOrAutoRunning(), c.expected) << c.skipKey << c.skip << c.readSkip << c.autoMode;
    EXPECT_EQ(M().skipMode, c.skipAfter);
    EXPECT_EQ(SkipKeyDown, 0);
  }
}

TEST_F(SkipReactions, HeldCtrlSkipsAMessageAndItsReleaseStops) {
  M().messageActive = 1;
  Keys(kCtrl);
  EXPECT_EQ(M().skipMode, 1);
  EXPECT_EQ(gTextFadeQueue.finish, 1);
  EXPECT_TRUE(gCalls.empty());
  // Ctrl fades the voices twice and plays no sound, whereas F7 fades them once and plays the
  // decide sound.
  EXPECT_EQ(FadedVoiceBanks(), 2);
  // Holding the key without a new press keeps the skip going; only the release ends it.
  Keys(0, kCtrl);
  EXPECT_EQ(M().skipMode, 1);
  Keys(0, 0, kCtrl);
  EXPECT_EQ(M().skipMode, 0);
  EXPECT_EQ(M().readSkipSuspended, 1);
}

// The release stops a skip only while WindowActive is set.
TEST_F(SkipReactions, CtrlReleaseInAnInactiveWindowKeepsSkipping) {
  M().messageActive = 1;
  M().skipMode = 1;
  WindowActive = 0;
  Keys(0, 0, kCtrl);
  EXPECT_EQ(M().skipMode, 1);
}

TEST_F(SkipReactions, CtrlDoesNotSkipAtAChoiceOrWithoutAMessage) {
  Keys(kCtrl);
  EXPECT_EQ(M().skipMode, 0);
  M().messageActive = 1;
  gScreenModeFlags.ChoiceActive = 1;
  Keys(kCtrl);
  EXPECT_EQ(M().skipMode, 0);
}

TEST_F(SkipReactions, F7SkipsReadTextAndStopsAgain) {
  M().messageActive = 1;
  Keys(kF7);  // unread text with "SkipType" 1
  EXPECT_EQ(M().skipMode, 0);
  EXPECT_EQ(gTextFadeQueue.finish, 0);
  M().messageWasRead = 1;
  Keys(kF7);
  EXPECT_EQ(M().skipMode, 1);
  EXPECT_EQ(gTextFadeQueue.finish, 1);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"sound:sysse02.ogg:5:800"}));
  EXPECT_EQ(FadedVoiceBanks(), 1);
  gCalls.clear();
  // Controller bit 15 toggles the same skip that F7 started.
  Pad(PadBit(15));
  EXPECT_EQ(M().skipMode, 0);
  EXPECT_EQ(M().readSkipSuspended, 1);
  EXPECT_EQ(gCalls, std::vector<std::string>{"sound:sysse02.ogg:5:800"});
}

TEST_F(SkipReactions, F7SkipsAnyTextWithSkipTypeZero) {
  gSettingsBlock.skipType = 0;
  M().messageActive = 1;
  Keys(kF7);
  EXPECT_EQ(M().skipMode, 1);
}

// Ctrl is handled before F7: it sets skipMode to 1, and F7 then finds a skip running and turns it
// off.
TEST_F(SkipReactions, F7StopsASkipThatCtrlStartedInTheSamePass) {
  M().messageActive = 1;
  Keys(kCtrl | kF7);
  EXPECT_EQ(M().skipMode, 0);
}

TEST_F(SkipReactions, NoSkipControlWhileTheWindowIsHidden) {
  M().messageActive = 1;
  M().windowHidden = 1;
  Keys(kCtrl);
  EXPECT_EQ(M().skipMode, 0);
}

}  // namespace
}  // namespace reaction_test
