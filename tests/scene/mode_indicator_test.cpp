// The skip and auto indicators: which icon is wanted, the 15 ms fades and
// their turning back, and where the icons are drawn.
#include "scene/mode_indicator.h"

#include <gtest/gtest.h>

#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/surface_roles.h"
#include "scene_script_fixture.h"
#include "script/tick_timers.h"
#include "text/message_state.h"
#include "text/message_window.h"

namespace {

using render_test::GetPixel;

// The window style's picture with 37 frames: frame 36 the skip icon at
// (100, -30) from the window, frame 37 the auto icon at (140, -30).
class ModeIndicatorTest : public SceneScriptTest {
 protected:
  // Frames are numbered from 1, so frame k ends up at index k - 1 and the loop has to fill every
  // place up to the auto icon's. The slot, the window position and the two flags set at the end
  // are the baseline on which a test needs only one mode flag to get an icon.
  void SetUp() override {
    SceneScriptTest::SetUp();
    std::vector<ImageWriterFrame> pictures, masks;
    for (int32_t k = 1; k <= kAutoIconFrame; ++k) {
      ImageWriterFrame f;
      f.width = 8;
      f.height = 6;
      f.offsetX = k == kSkipIconFrame ? 100 : 140;
      f.offsetY = -30;
      f.planes.assign(8 * 6 * 3, 0);
      // The planes lie one after another, so the third starts at 8 x 6 x 2 = 96. With blue and
      // green left at 0, the red byte of a pixel alone tells whether an icon was drawn there.
      std::fill(f.planes.begin() + 8 * 6 * 2, f.planes.end(), 200);  // red 200
      pictures.push_back(f);
      // The same frame, cut to one plane, becomes the mask; it keeps the offsets of its picture.
      // 0xFF lets the icon through in full, so a finished fade in reads exactly 200.
      f.planes.assign(8 * 6, 0xFF);
      masks.push_back(f);
    }
    WriteImageArchive("WinBase0.vip", {{"WinBase0.vip", Container(ImageContainerKind::kColour24, pictures)},
                                       {"WinBase0.msk", Container(ImageContainerKind::kIndexed8, masks)}});
    gMessageWindowStyle.style = 0;
    ASSERT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
    // With the window at (300, 500) the skip icon covers the 8 x 6 pixels from (400, 470) and the
    // auto icon those from (440, 470).
    MsgPosHome[0] = 300;
    MsgPosHome[1] = 500;
    gSettingsBlock.skipIcon = 1;
    gMessageState.messageActive = 1;
  }
  static uint32_t Red(int32_t x, int32_t y) { return (GetPixel(FrameSlot, x, y) >> 16) & 0xFF; }
  // Both samples lie two pixels inside their icon: 300 + 100 + 2 and 300 + 140 + 2 across, 500 -
  // 30 + 2 down.
  static uint32_t SkipRed() { return Red(402, 472); }
  static uint32_t AutoRed() { return Red(442, 472); }
  // A new surface reads 0 where nothing was drawn. Without this, a pixel left by an earlier pass
  // would pass for an icon of the present one.
  static void Clear() {
    ReleaseSurfaceSlot(FrameSlot);
    ASSERT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
  }
  ModeIcon& Skip() { return gModeIndicator.icons[0]; }
};

TEST_F(ModeIndicatorTest, WithSkipRunningAndAutoOnOnlyTheSkipIconIsShown) {
  gMessageState.skipMode = 1;
  gTickTimerState.AutoMode = 1;
  DrawModeIndicator(15, 0);
  DrawModeIndicator(15, 0);  // both fades at their end
  Clear();
  DrawModeIndicator(15, 0);
  EXPECT_EQ(SkipRed(), 200u);
  EXPECT_EQ(AutoRed(), 0u);
  // The auto mode has been on all along; its icon is wanted only once skipping no longer is.
  gMessageState.skipMode = 0;
  DrawModeIndicator(15, 0);  // the skip icon starts to fade out: the auto icon shows
  DrawModeIndicator(15, 0);
  Clear();
  DrawModeIndicator(15, 0);
  EXPECT_EQ(SkipRed(), 0u);
  EXPECT_EQ(AutoRed(), 200u);
}

TEST_F(ModeIndicatorTest, WantedByEachSkipAndNotWithoutAMessageOrTheSetting) {
  const struct {
    const char* name;
    void (*set)();
    bool shown;
  } rows[] = {
      {"skip", [] { gMessageState.skipMode = 1; }, true},
      {"read skip", [] { gMessageState.readSkipMode = 1; }, true},
      {"skip over a shown choice", [] { gMessageState.skipOverChoice = gScreenModeFlags.ChoiceActive = 1; }, true},
      {"skip over choice, none shown", [] { gMessageState.skipOverChoice = 1; }, false},
      {"window hidden", [] { gMessageState.skipMode = gMessageState.windowHidden = 1; }, false},
      {"no message", [] { gMessageState.skipMode = 1, gMessageState.messageActive = 0; }, false},
      {"setting off", [] { gMessageState.skipMode = 1, gSettingsBlock.skipIcon = 0; }, false},
  };
  // Each row starts from a state in which only the skip flag is lacking, then changes what its
  // name says. Indicator and surface are renewed too, so that neither a running fade nor an old
  // pixel carries over into the next row.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    gModeIndicator = ModeIndicator{};
    gMessageState.skipMode = gMessageState.readSkipMode = gMessageState.skipOverChoice = 0;
    gMessageState.windowHidden = gScreenModeFlags.ChoiceActive = 0;
    gMessageState.messageActive = gSettingsBlock.skipIcon = 1;
    row.set();
    Clear();
    DrawModeIndicator(15, 0);
    DrawModeIndicator(15, 0);
    EXPECT_EQ(SkipRed() == 200u, row.shown);
  }
}

// The second argument alone asks for the icon here: no skip mode is set. Two passes of 15 ms bring
// the fade to its end in either direction.
TEST_F(ModeIndicatorTest, AHeldSkipKeyShowsTheSkipIcon) {
  DrawModeIndicator(15, 1);
  DrawModeIndicator(15, 1);
  EXPECT_EQ(SkipRed(), 200u);
  DrawModeIndicator(15, 0);
  DrawModeIndicator(15, 0);
  Clear();
  DrawModeIndicator(15, 0);
  EXPECT_EQ(SkipRed(), 0u);
}

TEST_F(ModeIndicatorTest, AFadeThatTurnsBackStartsFromTheAlphaReached) {
  gMessageState.skipMode = 1;
  // A pass of 0 ms starts the fade without moving it on, so the alpha can be read at its very
  // start.
  DrawModeIndicator(0, 0);
  EXPECT_EQ(ModeIconAlpha(Skip()), 0);
  DrawModeIndicator(6, 0);
  EXPECT_EQ(ModeIconAlpha(Skip()), 102);  // round(255 x 6 / 15)
  gMessageState.skipMode = 0;
  // The turn keeps the alpha reached as both base and span: 102 falls to 0 over a whole 15 ms, not
  // over the 6 ms spent rising.
  DrawModeIndicator(0, 0);
  EXPECT_EQ(Skip().fadingIn, 0);
  EXPECT_EQ(Skip().baseAlpha, 102);
  EXPECT_EQ(Skip().spanAlpha, 102);
  DrawModeIndicator(5, 0);
  EXPECT_EQ(ModeIconAlpha(Skip()), 102 - 34);  // round(102 x 5 / 15)
  DrawModeIndicator(10, 0);
  EXPECT_EQ(ModeIconAlpha(Skip()), 0);
  EXPECT_EQ(Skip().fade.active, 0);
}

TEST_F(ModeIndicatorTest, AResetWaitsForTheTransitionToEnd) {
  gMessageState.skipMode = 1;
  DrawModeIndicator(15, 0);
  DrawModeIndicator(15, 0);
  gMessageState.skipMode = 0;
  gModeIndicator.resetRequested = 1;
  gScreenModeFlags.TransitionActive = 1;
  Clear();
  // During the transition the icon is not drawn, yet it stays on and the request stays pending,
  // although skipping has already ended.
  DrawModeIndicator(15, 0);
  EXPECT_EQ(SkipRed(), 0u);
  EXPECT_EQ(Skip().on, 1);
  gScreenModeFlags.TransitionActive = 0;
  DrawModeIndicator(15, 0);
  EXPECT_EQ(gModeIndicator.resetRequested, 0);
  EXPECT_EQ(Skip().on, 0);
  EXPECT_EQ(Skip().fade.active, 0);  // off at once, without a fade
}

}  // namespace
