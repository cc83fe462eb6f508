// The full-screen effects, the pulsing tint and the screen frame on the
// finished frame, under frames and a clock the tests drive.
#include "scene/screen_effects.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/surface_roles.h"
#include "render/surface_slots.h"
#include "render/transition_state.h"
#include "scene/scene_effects.h"
#include "tests/render/render_fixture.h"

namespace {

// Gives each test a device and a frame slot of 1280 x 720, the surface the effects change in
// place. At drops the top byte, so the checks compare colour only.
class ScreenEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    render_test::SetUpDevice(32, 1280, 720);
    ASSERT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
  }
  void TearDown() override { render_test::TearDownDevice(); }
  static uint32_t At(int32_t x, int32_t y) { return render_test::GetPixel(FrameSlot, x, y) & 0xFFFFFF; }
};

// Each count lasts four frames, and the picture alternates between inverted and plain: a count of
// 3 gives frames 0-3 inverted, 4-7 plain and 8-11 inverted. The fill word 0x102030 reads back as
// 0x302010, whose inverse is 0xCFDFEF.
TEST_F(ScreenEffects, InvertingBlinkWithCountThreeBlinksTwiceThenEnds) {
  ASSERT_EQ(StartScreenEffect(4, 3, 0, 0, 0, 0, 0), 1);
  const bool inverted[12] = {true, true, true, true, false, false, false, false, true, true, true, true};
  for (int32_t frame = 0; frame < 12; ++frame) {
    SCOPED_TRACE(frame);
    ASSERT_EQ(gScreenModeFlags.ScreenEffectKind, 4);
    // The frame is filled anew each time, since inverting an already inverted frame would bring
    // the plain colour back.
    FillSurfaceSlot(FrameSlot, 0x102030);
    DrawFullScreenEffect(1);
    EXPECT_EQ(At(640, 360), inverted[frame] ? 0xCFDFEFu : 0x302010u);
  }
  EXPECT_EQ(gScreenModeFlags.ScreenEffectKind, 0);
  EXPECT_EQ(gScreenModeFlags.ScreenEffectCount, 0);
}

// The amplitude climbs by 8 a frame and is capped at the requested 20, hence 8, 16, 20. When the
// count reaches 0 the kind stays set while the wave shrinks by the same 8: 20 to 12 in one frame,
// then two frames at once take it past 0 and end the effect.
TEST_F(ScreenEffects, RowWaveGrowsRunsItsLengthThenShrinksAndEnds) {
  ASSERT_EQ(StartScreenEffect(2, 1, 20, 0, 0, 0, 0), 1);
  const int32_t grow[3] = {8, 16, 20};
  for (int32_t a : grow) {
    DrawFullScreenEffect(1);
    EXPECT_EQ(gScreenEffectState.amplitude, a);
  }
  // Four pixels a frame: 720 is reached after 180 frames, then the count is 0.
  for (int32_t frame = 3; frame < 180; ++frame) DrawFullScreenEffect(1);
  EXPECT_EQ(gScreenEffectState.phase, 720);
  EXPECT_EQ(gScreenModeFlags.ScreenEffectCount, 0);
  EXPECT_EQ(gScreenModeFlags.ScreenEffectKind, 2);
  DrawFullScreenEffect(1);
  EXPECT_EQ(gScreenEffectState.amplitude, 12);
  DrawFullScreenEffect(2);
  EXPECT_EQ(gScreenModeFlags.ScreenEffectKind, 0);
}

TEST_F(ScreenEffects, WindowShakeEndsAtTheWindowsHome) {
  MsgPosHome[0] = 184;
  MsgPosHome[1] = 545;
  ASSERT_EQ(StartScreenEffect(7, 2, 0, 0, 0, 0, 0), 1);
  // The limit of 16 frames keeps the test from hanging if the shake never ends; the check after it
  // then fails instead.
  for (int32_t frame = 0; frame < 16 && gScreenModeFlags.ScreenEffectKind != 0; ++frame) DrawFullScreenEffect(1);
  EXPECT_EQ(gScreenModeFlags.ScreenEffectKind, 0);
  EXPECT_EQ(gSettingsBlock.msgPos[0], 184);
  EXPECT_EQ(gSettingsBlock.msgPos[1], 545);
}

TEST_F(ScreenEffects, KindsOutsideTheTableAreRefused) {
  for (int32_t kind : {-1, 9, 100}) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(StartScreenEffect(kind, 3, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(gScreenModeFlags.ScreenEffectKind, 0);
  }
}

// The pulse lasts 1500 ms, so 25 frames of 15 ms are a quarter of it, 375 ms. The alpha is 100 at
// a quarter, 200 at the half, 100 again at three quarters and 0 at the end. There the tween's
// value equals its total and has not wrapped yet.
TEST_F(ScreenEffects, TintRisesToItsPeakHalfWayAndFallsBackAtTheEnd) {
  ScreenTintState& t = gScreenTintState;
  t.on = 1;
  t.peakAlpha = 200;
  t.colour = 0x0000FF;  // red
  gScreenTintPulse = Tween{-1, 1, 0, 1500, 1, 0, 0};
  const struct {
    int32_t frames;  // 15 ms each
    int32_t alpha;
  } rows[] = {{25, 100}, {25, 200}, {25, 100}, {25, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.alpha);
    DrawFullScreenEffect(row.frames);
    EXPECT_EQ(t.alpha, row.alpha);
  }
  // The frame drawn next is the black frame blended towards red at 200 / 255.
  FillSurfaceSlot(FrameSlot, 0x000000);
  t.alpha = 200;
  // Zero frames move no time on, so the alpha set by hand is the one drawn.
  DrawFullScreenEffect(0);
  const uint32_t red = At(10, 10) >> 16;
  EXPECT_NEAR(static_cast<int>(red), 200, 1);
  EXPECT_EQ(At(10, 10) & 0xFFFF, 0u);
}

// SetScreenFrame only arms the frame; the fade starts with the next transition and takes over its
// length, 500 ms. After 250 ms the band is half covered, 255 / 2 = 127 over white. The update that
// reaches 500 still returns 1, and the one after it returns 0 with the band still black.
TEST_F(ScreenEffects, LetterboxFadesInWithTheNextTransitionAndStays) {
  InstallSceneEffects();
  ASSERT_EQ(SetScreenFrame(1), 1);
  EXPECT_EQ(gScreenFrame.armed, 1);
  StartTransition(1, 500);
  ASSERT_EQ(gScreenFrame.fade.active, 1);
  ASSERT_EQ(gScreenFrame.fade.total, 500u);
  const struct {
    uint32_t elapsed;
    uint32_t band;  // grey level in the top band over a white frame
    int32_t result;
  } rows[] = {{250, 127, 1}, {250, 0, 1}, {100, 0, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.elapsed);
    // White again for every row, so that a dark band must have been drawn by this very update and
    // not left by the last.
    FillSurfaceSlot(FrameSlot, 0xFFFFFF);
    EXPECT_EQ(UpdateScreenFrame(row.elapsed), row.result);
    EXPECT_NEAR(static_cast<int>(At(10, 10) & 0xFF), static_cast<int>(row.band), 1);
    EXPECT_EQ(At(10, 200), 0xFFFFFFu);  // between the bands
  }
  EXPECT_EQ(gScreenFrame.armed, 0);
  // The same index again only cancels a waiting fade; index 0 fades out.
  EXPECT_EQ(SetScreenFrame(1), 1);
  EXPECT_EQ(SetScreenFrame(0), 1);
  EXPECT_EQ(gScreenFrame.direction, -1);
  // The frame being left is remembered, as it is the one that has to fade out.
  EXPECT_EQ(gScreenFrame.previousIndex, 1);
  EXPECT_EQ(SetScreenFrame(4), 0);
  EXPECT_EQ(SetScreenFrame(2), 0);  // no "sepfrm" picture here
}

}  // namespace
