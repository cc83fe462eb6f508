// The settings screen's opening, pages, hit test, sample typing and draw.
#include "screens/settings_screen.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/variable_table.h"
#include "render/transition_state.h"
#include "screens/settings_controls.h"
#include "screens/system_screen_redraw.h"
#include "script/interpreter.h"
#include "tests/screens/settings_fixture.h"

namespace {

using settings_test::HitX;
using settings_test::HitY;
using SettingsScreen = settings_test::SettingsScreenFixture;

TEST_F(SettingsScreen, OpensOnPageOneForAnyOtherPageAndClosesWithTheClocks) {
  // Callers count pages from 1 while the state counts from 0, so page 2 is stored as 1. A page
  // that does not exist, such as 5, falls back to the first.
  ASSERT_EQ(OpenSettingsScreen(5, 0), 1);
  EXPECT_EQ(gScreenModeFlags.SettingsScreenOpen, 1);
  EXPECT_EQ(gSettingsScreenState.page, 0);
  EXPECT_EQ(ClocksPaused, 1);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"transition 142/300"}));
  EXPECT_NE(SlotSurface(SettingsTextSlot), nullptr);
  // 66 is the last control in page 1's map, apart from the buttons from 101 on.
  EXPECT_EQ(HitTestSettingsScreen(HitX(66), HitY(66)), 66);

  // A close back to the scene keeps the clocks for the return transition.
  CloseSettingsScreen(300);
  EXPECT_EQ(gScreenModeFlags.SettingsScreenOpen, 0);
  EXPECT_EQ(ClocksPaused, 1);
  EXPECT_EQ(SlotSurface(SettingsTextSlot), nullptr);
  EXPECT_EQ(SlotSurface(ScreenFrameSlot(1)), nullptr);
  EXPECT_EQ(gSettingsScreenState.coverage, nullptr);

  ASSERT_EQ(OpenSettingsScreen(2, 0), 1);
  EXPECT_EQ(gSettingsScreenState.page, 1);
  // With a time of 0 there is no return transition to wait for, so the clocks run again at once,
  // unlike after the close with 300 above.
  CloseSettingsScreen(0);
  EXPECT_EQ(ClocksPaused, 0);
}

TEST_F(SettingsScreen, AMissingPageMapClosesTheScreen) {
  Write(false);
  // The failed opening must also undo the clock pause, or the clocks would stay stopped with no
  // screen to close.
  EXPECT_EQ(OpenSettingsScreen(2, 0), 0);
  EXPECT_EQ(gScreenModeFlags.SettingsScreenOpen, 0);
  EXPECT_EQ(ClocksPaused, 0);

  Open(1);
  // Page 1 opens because its own map is still in the archive. The failed switch does not fall back
  // to that page but closes the whole screen, frees its slots and lets the clocks run.
  EXPECT_EQ(SwitchSettingsPage(2), 0);
  EXPECT_EQ(gScreenModeFlags.SettingsScreenOpen, 0);
  EXPECT_EQ(ClocksPaused, 0);
  EXPECT_EQ(SlotSurface(ScreenFrameSlot(1)), nullptr);
}

TEST_F(SettingsScreen, SwitchingThePageRedrawsItAndBlendsOver) {
  Open(1);
  gSystemScreen.focus = ScreenFocus{102, 0, 0};
  ASSERT_EQ(SwitchSettingsPage(2), 1);
  EXPECT_EQ(gSettingsScreenState.page, 1);
  // The focus is dropped because ids belong to a page, and the old one could name another control
  // on the new page.
  EXPECT_EQ(gSystemScreen.focus.id, 0);
  EXPECT_EQ(SystemScreenFullRedraw, 1);
  // The sound's volume is 0 because this test leaves volume[2] unset. Open() removed the opening's
  // own transition from the record, so this one belongs to the switch.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"sound:sysse02.ogg:5:0", "transition 142/300"}));
  // Page 2's map: its ids beyond 66 are there now.
  EXPECT_EQ(HitTestSettingsScreen(HitX(90), HitY(90)), 90);
}

// The hit test has three kinds of answer: -1 outside the screen, 0 where there is no control or a
// disabled one, and otherwise the id. A choice already in force counts as disabled: with msgSpeed
// 2, id 5 reads 0 while id 6 reads 6.
TEST_F(SettingsScreen, HitTestReadsDisabledIdsAsNothing) {
  struct Case {
    const char* name;
    int32_t page, closeDisabled;
    void (*setUp)();
    int32_t x, y, expected;
  };
  const Case cases[] = {
      {"left of the screen", 1, 0, [] {}, -1, 5, -1},
      {"below the screen", 1, 0, [] {}, 5, 720, -1},
      {"no control", 1, 0, [] {}, 5, 5, 0},
      {"the speed in force", 1, 0, [] { gSettingsBlock.msgSpeed = 2; }, HitX(5), HitY(5), 0},
      {"another speed", 1, 0, [] { gSettingsBlock.msgSpeed = 2; }, HitX(6), HitY(6), 6},
      {"the input lock's speed", 1, 0, [] { InputLock = 1; }, HitX(5), HitY(5), 0},
      {"close button", 1, 0, [] {}, HitX(109), HitY(109), 109},
      {"close button disabled", 1, 1, [] {}, HitX(109), HitY(109), 0},
      {"save from the title", 1, 0, [] { SetVariable(kVarScreensAsFromTitle, 1); }, HitX(103), HitY(103), 0},
      {"load without saves", 1, 0, [] {}, HitX(104), HitY(104), 0},
      {"character 8 locked", 2, 0, [] {}, HitX(83), HitY(83), 0},
      {"character 8 unlocked", 2, 0, [] { SetVariable(kGameVariableCount, 1); }, HitX(83), HitY(83), 83},
      {"the chosen character", 2, 0, [] {}, HitX(75), HitY(75), 0},
      {"samples of a muted character", 2, 0, [] { gSettingsBlock.mute[kSettingsVoiceEntry] = 1; }, HitX(98),
       HitY(98), 0},
      {"all voices on while none is muted", 2, 0, [] {}, HitX(55), HitY(55), 0},
      {"all voices on while one is muted", 2, 0, [] { gSettingsBlock.mute[kSettingsVoiceEntry + 13] = 1; },
       HitX(55), HitY(55), 55},
      {"class 0 off while one of it is not muted", 2, 0, [] {}, HitX(70), HitY(70), 70},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one set-up without Restart(), so everything a case's setUp changes must be
    // put back here. A new case that touches another field needs a line for it, or it will affect
    // the cases after it.
    gSettingsBlock.msgSpeed = 0;
    InputLock = 0;
    SetVariable(kVarScreensAsFromTitle, 0);
    SetVariable(kGameVariableCount, 0);
    std::memset(gSettingsBlock.mute, 0, sizeof gSettingsBlock.mute);
    // Runs before the screen opens, so the opening already sees the case's settings and variables.
    c.setUp();
    Open(c.page, c.closeDisabled);
    EXPECT_EQ(HitTestSettingsScreen(c.x, c.y), c.expected);
    CloseSettingsScreen(0);
  }
}

// The arrow keys must not reach a button that the mouse cannot hit either. Twenty moves to the
// right and then twenty down are tried, each starting from the id the last one returned.
TEST_F(SettingsScreen, TheCloseButtonIsRefusedToTheFocusWhileDisabled) {
  Open(1, 1);
  for (int32_t i = 0; i < 40; ++i) {
    SCOPED_TRACE(i);
    gSystemScreen.focus.id = MoveSystemScreenFocus(i < 20 ? FocusMove::kRight : FocusMove::kDown);
    EXPECT_NE(gSystemScreen.focus.id, 109);
  }
}

TEST_F(SettingsScreen, SampleTypesAtTheChosenSpeed) {
  // Speed 0: a character once 7 frames have passed; 300 frames after it is
  // whole it starts again.
  Open(1);
  // A reference into the global state, so it shows the progress after each draw without being
  // fetched again.
  SettingsSampleTyping& t = gSettingsScreenState.sample;
  // The first argument is the number of frames passed, and they add up over the draws: 6 reveal
  // nothing, and one more makes 7 and shows the first two-byte character.
  DrawSettingsScreen(6, 0);
  EXPECT_EQ(t.revealedBytes, 0);
  EXPECT_EQ(DrawSettingsScreen(1, 0), 1);
  EXPECT_EQ(t.revealedBytes, 2);
  // Ten more characters make eleven, or 22 bytes, which is the whole sample.
  for (int32_t i = 0; i < 10; ++i) DrawSettingsScreen(7, 0);
  EXPECT_EQ(t.revealedBytes, 22);
  EXPECT_EQ(t.done, 1);
  // Exactly 300 frames are still within the wait. Only the next one starts the sample again with
  // nothing revealed.
  DrawSettingsScreen(300, 0);
  EXPECT_EQ(t.revealedBytes, 22);
  EXPECT_EQ(DrawSettingsScreen(1, 0), 1);
  EXPECT_EQ(t.revealedBytes, 0);
  CloseSettingsScreen(0);

  // Speed 4: whole at once, and it stays.
  gSettingsBlock.msgSpeed = 4;
  Open(1);
  DrawSettingsScreen(1, 0);
  EXPECT_EQ(gSettingsScreenState.sample.revealedBytes, 22);
  // Far more than the 300 frames that restart the slower speeds, yet the sample stays whole.
  DrawSettingsScreen(1000, 0);
  DrawSettingsScreen(1, 0);
  EXPECT_EQ(gSettingsScreenState.sample.revealedBytes, 22);
  // Nothing changed: nothing is painted.
  EXPECT_EQ(DrawSettingsScreen(1, 0), 0);
  // A moved focus is enough to paint once. The second draw finds nothing new and returns 0.
  gSystemScreen.focus.id = 3;
  EXPECT_EQ(DrawSettingsScreen(1, 0), 1);
  EXPECT_EQ(DrawSettingsScreen(1, 0), 0);
}

TEST_F(SettingsScreen, DrawShowsTheStatesTheGaugesAndTheOpacityPreview) {
  using namespace settings_test;
  // Speed 2 belongs to button 5, so with the focus on 3 the three buttons checked below show three
  // different states.
  gSettingsBlock.msgSpeed = 2;
  gSettingsBlock.autoMsg = 4;   // level 3: 72 pixels and the tapered end
  gSettingsBlock.msgAlpha = 6;  // trunc(5 x 25.5) = 127
  Open(1);
  gSystemScreen.focus.id = 3;
  // No frames pass, and the second argument asks for a full draw, so the result does not depend on
  // what was painted before.
  ASSERT_EQ(DrawSettingsScreen(0, 1), 1);
  // Speed buttons 3, 4, 5 at (400, 0), (468, 0), (536, 0) of the state pictures.
  EXPECT_EQ(Pixel(kStatesX + 405, kStatesY + 5), Rgb(kFocused));
  EXPECT_EQ(Pixel(kStatesX + 473, kStatesY + 5), Rgb(kNormal));
  EXPECT_EQ(Pixel(kStatesX + 541, kStatesY + 5), Rgb(kSelected));
  // The auto-advance gauge at (360, 0) of its picture.
  const int32_t gx = kGaugeX + 360, gy = kGaugeY;
  EXPECT_EQ(Pixel(gx, gy + 10), Rgb(kGauge));
  // Column 71 is the last of the 72 full ones, 24 for each of the three levels.
  EXPECT_EQ(Pixel(gx + 71, gy + 19), Rgb(kGauge));
  // From column 72 the end narrows: there rows 2 to 15 are filled, at column 76 row 7 still is but
  // row 12 is not, and column 77 is empty.
  EXPECT_EQ(Pixel(gx + 72, gy + 2), Rgb(kGauge));
  EXPECT_EQ(Pixel(gx + 72, gy + 15), Rgb(kGauge));
  EXPECT_NE(Pixel(gx + 72, gy + 1), Rgb(kGauge));
  EXPECT_NE(Pixel(gx + 72, gy + 16), Rgb(kGauge));
  EXPECT_EQ(Pixel(gx + 76, gy + 7), Rgb(kGauge));
  EXPECT_NE(Pixel(gx + 76, gy + 12), Rgb(kGauge));
  EXPECT_NE(Pixel(gx + 77, gy + 10), Rgb(kGauge));
  // The window preview blended 127 of 255 over the base.
  const uint32_t p = Pixel(kPreviewX + 5, kPreviewY + 5);
  // Listed as blue, green, red, because the loop takes the lowest byte of the pixel first. For red
  // this gives 100 + 150 * 127 / 255 = 174, for blue 100 - 100 * 127 / 255 = 51.
  const int32_t expected[3] = {kBase + (kPreview[2] - kBase) * 127 / 255, kBase + (kPreview[1] - kBase) * 127 / 255,
                               kBase + (kPreview[0] - kBase) * 127 / 255};
  for (int32_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    // One step of tolerance allows for a blend that rounds differently from the integer division
    // above.
    EXPECT_NEAR(static_cast<int32_t>((p >> (8 * k)) & 0xFF), expected[k], 1);
  }
}

TEST_F(SettingsScreen, AfterTheDisplayIsMadeAnewBothPagesComeBackWhole) {
  InstallScreensEntryPoints();
  // Gives each page a gauge that is not empty, autoMsg on page 1 and volume[0] on page 2, so a
  // gauge lost in the rebuilding would show.
  gSettingsBlock.autoMsg = 4;
  gSettingsBlock.volume[0] = 500;
  for (int32_t page : {1, 2}) {
    SCOPED_TRACE(page);
    Open(page);
    gSystemScreen.focus.id = 3;
    ASSERT_EQ(DrawSettingsScreen(0, 1), 1);
    ExchangeScreenSlots();  // the opening transition has ended
    // A copy of the pixels, taken before the display is rebuilt, since the slot is read again
    // afterwards.
    const std::vector<uint8_t> before = render_test::SlotPixels(gTransitionState.shownSlot);
    ASSERT_EQ(render_test::MakeDisplayAnew(), 1);
    EXPECT_TRUE(render_test::SlotPixels(gTransitionState.shownSlot) == before);
    CloseSettingsScreen(0);
  }
}

TEST_F(SettingsScreen, FaceNamesAreCutAtACharacterBoundary) {
  char name[64];
  // The letters A to U fill bytes 0 to 20, and the double-byte character takes 21 and 22. A cut
  // after byte 21 would leave its first half alone at the end, so the name has to stop at 21
  // bytes.
  std::snprintf(name, sizeof name, "%s", "ABCDEFGHIJKLMNOPQRSTU\x82\xA0XYZ");  // a double-byte character at 21
  TruncateFaceName(name);
  EXPECT_STREQ(name, "ABCDEFGHIJKLMNOPQRSTU");
  // A name below the limit must come back unchanged.
  std::snprintf(name, sizeof name, "%s", "short");
  TruncateFaceName(name);
  EXPECT_STREQ(name, "short");
}

}  // namespace
