// Keys, hover and clicks inside the confirmation dialog.
#include "input/confirm_dialog_reactions.h"
#include "input/game_screen_reactions.h"

#include "dialog_fixture.h"

namespace {

using namespace dialog_test;

// Each test opens the real dialog through the fixture, feeds it key, hover or click reactions, and
// reads the outcome from the shared dialog state, the screen mode flags and the recorded sounds.
// Keys and hover only move the answer; Enter or a click then settles it, while Space or a right
// click cancels. The key masks serve both keyboard and pad, because the tests use the same bit
// positions for both.
constexpr uint32_t kUp = 1u << 0, kDown = 1u << 1, kLeft = 1u << 2, kRight = 1u << 3, kEnter = 1u << 4,
                   kSpace = 1u << 5;

struct Keys {
  uint32_t keyboard, pad;
};

void Press(Keys k) {
  KeyboardStateRecord kb;
  JoystickStateRecord pad;
  kb.pressed = k.keyboard;
  pad.pressed = k.pad;
  HandleConfirmDialogKey(&kb, &pad);
}

// From no answer (-1) any direction lands on 0, even down or right. Otherwise up and left lead to
// 0, down and right to 1, without wrapping: right at 1 stays there in silence.
TEST_F(DialogTest, DirectionKeysMoveTheAnswerWithTheMoveSound) {
  struct Case {
    int32_t start;
    Keys keys;
    int32_t answer;
    bool sound;
  } cases[] = {
      {-1, {kUp, 0}, 0, true},   {-1, {kLeft, 0}, 0, true},  {1, {0, kUp}, 0, true},   {1, {0, kLeft}, 0, true},
      {0, {kUp, 0}, 0, false},   {0, {kDown, 0}, 1, true},   {0, {kRight, 0}, 1, true}, {0, {0, kDown}, 1, true},
      {-1, {kDown, 0}, 0, true}, {-1, {0, kRight}, 0, true}, {1, {kRight, 0}, 1, false},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(OpenConfirmDialog(c.start, kConfirmQuit), 1);
    // Opening leaves redraw at 1 and the sound list grows from case to case, so both are cleared
    // to show this key's effect alone.
    gConfirmDialogState.redraw = 0;
    rec_.sounds.clear();
    Press(c.keys);
    EXPECT_EQ(gConfirmDialogState.answer, c.answer) << c.start << " " << c.keys.keyboard << " " << c.keys.pad;
    EXPECT_EQ(gConfirmDialogState.redraw, c.sound ? 1 : 0);
    EXPECT_EQ(rec_.sounds.size(), c.sound ? 1u : 0u);
    if (c.sound) {
      EXPECT_EQ(rec_.sounds[0], "sysse01.ogg@6");
    }
    EXPECT_EQ(gScreenModeFlags.ConfirmDialogOpen, 1);
    CloseConfirmDialog();
  }
}

TEST_F(DialogTest, DecideAnswersOnlyWithAnAnswerAndCancelCancels) {
  ASSERT_EQ(OpenConfirmDialog(-1, kConfirmQuit), 1);
  Press({kEnter, 0});
  EXPECT_EQ(gScreenModeFlags.ConfirmDialogOpen, 1);
  // Set directly, so that the pad's decide bit is tested without a preceding move.
  gConfirmDialogState.answer = kConfirmNo;
  Press({0, 1u << 4});
  EXPECT_EQ(gScreenModeFlags.ConfirmDialogOpen, 0);
  EXPECT_EQ(gConfirmDialogState.answer, kConfirmNo);
  EXPECT_EQ(gConfirmDialogState.answered, 1);

  for (Keys cancel : {Keys{kSpace, 0}, Keys{0, 1u << 5}}) {
    // Starting on a real answer proves that cancelling overwrites it.
    ASSERT_EQ(OpenConfirmDialog(0, kConfirmQuit), 1);
    Press(cancel);
    EXPECT_EQ(gScreenModeFlags.ConfirmDialogOpen, 0);
    EXPECT_EQ(gConfirmDialogState.answer, kConfirmCancelled);
  }
}

TEST_F(DialogTest, KeysDoNotMoveDuringATransition) {
  ASSERT_EQ(OpenConfirmDialog(0, kConfirmQuit), 1);
  // Down from 0 would otherwise give 1, as the direction table shows.
  gScreenModeFlags.TransitionActive = 1;
  Press({kDown, 0});
  EXPECT_EQ(gConfirmDialogState.answer, kConfirmYes);
}

TEST_F(DialogTest, HoverFollowsTheHitMap) {
  ASSERT_EQ(OpenConfirmDialog(-1, kConfirmQuit), 1);
  gConfirmDialogState.redraw = 0;
  // The panel's top is at 270 and the buttons start 2 below it, so (21, 273) lies inside the no
  // button, which covers x 20 to 27 and y 272 to 275.
  HandleConfirmDialogHover(kNoX + 1, 273);
  EXPECT_EQ(gConfirmDialogState.answer, kConfirmNo);
  EXPECT_EQ(gConfirmDialogState.redraw, 1);
  EXPECT_EQ(rec_.sounds.size(), 1u);
  HandleConfirmDialogHover(kNoX + 2, 273);  // same answer: nothing
  EXPECT_EQ(rec_.sounds.size(), 1u);
  HandleConfirmDialogHover(kYesX, 272);
  EXPECT_EQ(gConfirmDialogState.answer, kConfirmYes);
  EXPECT_EQ(rec_.sounds.size(), 2u);
  // Leaving the buttons must ask for a redraw too, or the last highlight would remain.
  gConfirmDialogState.redraw = 0;
  HandleConfirmDialogHover(600, 100);  // off the dialog: no answer, no sound
  EXPECT_EQ(gConfirmDialogState.answer, kConfirmNoAnswer);
  EXPECT_EQ(gConfirmDialogState.redraw, 1);
  EXPECT_EQ(rec_.sounds.size(), 2u);
}

TEST_F(DialogTest, ClickAnswersTheHoveredButtonRightClickCancels) {
  ASSERT_EQ(OpenConfirmDialog(-1, kConfirmQuit), 1);
  HandleConfirmDialogClick();  // no answer yet
  EXPECT_EQ(gScreenModeFlags.ConfirmDialogOpen, 1);
  HandleConfirmDialogHover(kYesX, 272);
  // Both clicks are refused during a transition, but the hovered answer survives: the later click
  // answers yes without another hover.
  gScreenModeFlags.TransitionActive = 1;
  HandleConfirmDialogClick();
  HandleConfirmDialogRightClick();
  EXPECT_EQ(gScreenModeFlags.ConfirmDialogOpen, 1);
  gScreenModeFlags.TransitionActive = 0;
  HandleConfirmDialogClick();
  EXPECT_EQ(gScreenModeFlags.ConfirmDialogOpen, 0);
  EXPECT_EQ(gConfirmDialogState.answer, kConfirmYes);

  ASSERT_EQ(OpenConfirmDialog(0, kConfirmQuit), 1);
  HandleConfirmDialogRightClick();
  EXPECT_EQ(gScreenModeFlags.ConfirmDialogOpen, 0);
  EXPECT_EQ(gConfirmDialogState.answer, kConfirmCancelled);
}

// The dialog lies over an open screen: the reactions reach the dialog
// through its descriptor, and the screen beneath gets nothing.
TEST_F(DialogTest, TheReactionsReachTheDialogBeforeTheScreenBeneath) {
  // A right click closes the backlog; with the dialog over it, it stays.
  gScreenModeFlags.BacklogOpen = 1;
  HandleRightClick();
  EXPECT_EQ(gScreenModeFlags.BacklogOpen, 0);
  gScreenModeFlags.TransitionActive = 0;  // the return to the scene is over
  gScreenModeFlags.BacklogOpen = 1;
  ASSERT_EQ(OpenConfirmDialog(0, kConfirmQuit), 1);
  // The same right click that closed the backlog above now cancels the dialog and leaves the
  // backlog flag alone.
  HandleRightClick();
  EXPECT_EQ(gScreenModeFlags.BacklogOpen, 1);
  EXPECT_EQ(gScreenModeFlags.ConfirmDialogOpen, 0);
  EXPECT_EQ(gConfirmDialogState.answer, kConfirmCancelled);
}

}  // namespace
