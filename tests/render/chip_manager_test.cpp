/*
 * Drives the shatter transition between two screen slots and checks its geometry, timing and
 * clean-up. The fixture builds a 1280x720 32-bit device, two distinguishable screens and the chip
 * manager. Tests then start an effect through StartTransition and advance it with RenderChipFrame,
 * whose argument is elapsed milliseconds. They read the outcome from the frame texture,
 * gChipManager, gTransitionState and gScreenModeFlags. Those globals are shared, so each test
 * depends on SetUp having reset the transition state and created a fresh manager.
 */
#include "render/chip_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/screen_mode_flags.h"
#include "core/surface_roles.h"
#include "render/transition_state.h"
#include "tests/render/render_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class ChipManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    render_test::SetUpDevice(32, 1280, 720);
    ASSERT_EQ(CreateSurfaceSlot(FrameTextureSlot, 1280, 720), 1);
    ASSERT_EQ(CreateSurfaceSlot(ScreenSlotA, 1280, 720), 1);
    ASSERT_EQ(CreateSurfaceSlot(ScreenSlotB, 1280, 720), 1);
    // The two pictures differ at each sampled pixel: equal red would need x & 255 to be 10, equal
    // blue would need it to be 200. A difference count of 0 against one slot therefore rules out
    // the other.
    for (int32_t y = 0; y < 720; y += 7)
      for (int32_t x = 0; x < 1280; x += 3) {
        render_test::SetPixel(ScreenSlotA, x, y, render_test::Rgb(x & 255, y & 255, 200));
        render_test::SetPixel(ScreenSlotB, x, y, render_test::Rgb(10, 20, x & 255));
      }
    ResetTransitionState();
    CreateEngineChipManager();
    ASSERT_NE(gChipManager, nullptr);
  }
  void TearDown() override {
    // The manager goes before the device, the reverse of SetUp.
    FreeEngineChipManager();
    render_test::TearDownDevice();
  }
  // A failed ASSERT here leaves this helper but not the calling test, which would carry on with no
  // effect running.
  void StartShatter(uint32_t ms) {
    StartTransition(kShatterTransition, ms);
    ASSERT_EQ(gChipManager->effectState, 2);
  }
  // Pixels of the frame texture that differ from a slot.
  int32_t DifferencesFrom(int32_t slot) {
    // Steps of 7 and 3 must match the grid SetUp paints; differences between the sampled points go
    // unnoticed.
    int32_t n = 0;
    for (int32_t y = 0; y < 720; y += 7)
      for (int32_t x = 0; x < 1280; x += 3) n += render_test::GetPixel(FrameTextureSlot, x, y) != render_test::GetPixel(slot, x, y);
    return n;
  }
};

TEST_F(ChipManagerTest, ShatterTrianglesStartFromTheCentreAndTheCornersHalfATimeLater) {
  struct Row {
    const char* name;
    int32_t width, height, columns, rows;
    int32_t column, row, cellColumn, cellRow, half;
    float progress;
    float t;  // the triangle's own progress
  };
  // The second corner of tile (0, 1) cell (3, 0) half 0 is the centre of a
  // 512x512 picture, that of tile (1, 1) cell (3, 3) half 1 its bottom-right
  // corner; that of tile (4, 0) cell (3, 0) half 0 the top-right corner of
  // a 1280x720 one.
  for (const Row& row : {Row{"centre at 0.5", 512, 512, 2, 2, 0, 1, 3, 0, 0, 0.5f, 0.5f},
                         Row{"centre at 1", 512, 512, 2, 2, 0, 1, 3, 0, 0, 1.0f, 1.0f},
                         Row{"corner at 0.5", 1280, 720, 5, 3, 4, 0, 3, 0, 0, 0.5f, 0.0f},
                         Row{"corner at 1", 1280, 720, 5, 3, 4, 0, 3, 0, 0, 1.0f, 0.5f},
                         Row{"second half at the corner", 512, 512, 2, 2, 1, 1, 3, 3, 1, 1.0f, 0.5f}}) {
    SCOPED_TRACE(row.name);
    ChipVertex v[3];
    const float t = ShatterTriangle(row.width, row.height, row.columns, row.rows, row.column, row.row, row.cellColumn,
                                    row.cellRow, row.half, row.progress, v);
    EXPECT_NEAR(t, row.t, 1e-5);
    // The cast truncates: t = 0.5 gives 127, t = 0 gives 255 and t = 1 gives 0, fully faded.
    EXPECT_EQ(v[0].diffuse >> 24, static_cast<uint32_t>(255 * (1 - t)));
    // The cell's corners in the picture, and the outward move by the
    // second corner's offset from the centre.
    const float x0 = 256.0f * row.column + 64 * row.cellColumn, y0 = 256.0f * row.row + 64 * row.cellRow;
    // The first index is the half: half 0 runs top-left, top-right, bottom-left, and half 1
    // top-right, bottom-right, bottom-left. Index 1 is the corner that sets the direction of
    // flight.
    const float cx[2][3] = {{x0, x0 + 64, x0}, {x0 + 64, x0 + 64, x0}};
    const float cy[2][3] = {{y0, y0, y0 + 64}, {y0, y0 + 64, y0 + 64}};
    const float dx = cx[row.half][1] - row.width / 2.0f, dy = cy[row.half][1] - row.height / 2.0f;
    // Truncation comes before the half-pixel shift. For "corner at 1", 1216 + 5 * 0.5 * 640 =
    // 2816, so x is 2815.5. In the centre rows dx and dy are 0, so the triangle turns and grows
    // without travelling.
    const float px = std::trunc(cx[row.half][0] + row.columns * t * dx) - 0.5f;
    const float py = std::trunc(cy[row.half][0] + row.rows * t * dy) - 0.5f;
    EXPECT_FLOAT_EQ(v[0].x, px);
    EXPECT_FLOAT_EQ(v[0].y, py);
    // The others turned by 360 t degrees about the first (the first half
    // of a cell backwards) and grown by 1 + t / 4.
    const double angle = (row.half ? 1 : -1) * 2 * kPi * t, scale = 1 + t / 4.0;
    for (int k = 1; k < 3; ++k) {
      // The offset is taken between corners already moved and truncated, so the turn is about the
      // first vertex's final position.
      const double rx = std::trunc(cx[row.half][k] + row.columns * t * dx) - 0.5 - px;
      const double ry = std::trunc(cy[row.half][k] + row.rows * t * dy) - 0.5 - py;
      EXPECT_NEAR(v[k].x, px + scale * (rx * std::cos(angle) - ry * std::sin(angle)), 1e-2) << k;
      EXPECT_NEAR(v[k].y, py + scale * (rx * std::sin(angle) + ry * std::cos(angle)), 1e-2) << k;
    }
    // Texture coordinates step by a quarter of the tile.
    EXPECT_FLOAT_EQ(v[0].u, 0.25f * row.cellColumn + (row.half ? 0.25f : 0.0f));
    // Vertex 0 lies on the cell's top edge in both halves, so v needs no term for the half, unlike
    // u.
    EXPECT_FLOAT_EQ(v[0].v, 0.25f * row.cellRow);
    EXPECT_FLOAT_EQ(v[2].u, 0.25f * row.cellColumn);
    EXPECT_FLOAT_EQ(v[2].v, 0.25f * row.cellRow + 0.25f);
  }
}

TEST_F(ChipManagerTest, FirstFrameShowsTheOldScreenAndTheLastTheNewOne) {
  StartShatter(1000);
  EXPECT_EQ(gScreenModeFlags.TransitionActive, 1);
  // Zero elapsed time draws the effect at its very start.
  RenderChipFrame(0);
  EXPECT_EQ(DifferencesFrom(ScreenSlotA), 0);
  // Six frames of 90 make 540 of the 1000 ms, so the picture should match neither screen. The six
  // after them reach 1080 and pass the end.
  for (int i = 0; i < 6; ++i) RenderChipFrame(90);
  const int32_t fromOld = DifferencesFrom(ScreenSlotA), fromNew = DifferencesFrom(ScreenSlotB);
  EXPECT_GT(fromOld, 0);
  EXPECT_GT(fromNew, 0);
  for (int i = 0; i < 6; ++i) RenderChipFrame(90);
  EXPECT_EQ(gChipManager->effectState, 0);
  EXPECT_EQ(gScreenModeFlags.TransitionActive, 0);
  EXPECT_EQ(DifferencesFrom(ScreenSlotB), 0);
  EXPECT_EQ(gTransitionState.shownSlot, ScreenSlotB);
  EXPECT_EQ(ChipInSlot(kOutgoingChipSlot), nullptr);
  EXPECT_EQ(ChipInSlot(kIncomingChipSlot), nullptr);
}

TEST_F(ChipManagerTest, AFrameAdvancesTheEffectAndTheOverlayFadeByNinetyMillisecondsAtMost) {
  StartShatter(1000);
  gChipManager->overlayFade = Tween{0, 1, 0, kOverlayFadeInMs, 1, 0, 0};
  struct Row {
    uint32_t elapsed, value;
  };
  // Values accumulate across rows: 40, then 500 is cut to 90 giving 130, then 220, and 91 is cut
  // to 90 giving 310.
  for (const Row& row : {Row{40, 40}, Row{500, 130}, Row{90, 220}, Row{91, 310}}) {
    SCOPED_TRACE(row.elapsed);
    RenderChipFrame(row.elapsed);
    EXPECT_EQ(gChipManager->effectTimer.value, row.value);
    EXPECT_EQ(gChipManager->overlayFade.value, row.value);
  }
}

TEST_F(ChipManagerTest, TheEndWaitsForTheDialogToCloseAndExchangesTheScreensOnce) {
  StartShatter(100);
  gScreenModeFlags.ConfirmDialogOpen = 1;
  // The second frame already passes 100 ms; the other two check that the finished effect keeps
  // waiting while the dialog is open.
  for (int i = 0; i < 4; ++i) RenderChipFrame(90);
  EXPECT_EQ(gChipManager->effectFinished, 1);
  EXPECT_EQ(gScreenModeFlags.TransitionActive, 0);
  EXPECT_EQ(gChipManager->effectState, 2);
  EXPECT_EQ(IsChipModeOn(), 1);
  EXPECT_EQ(gTransitionState.shownSlot, ScreenSlotA);
  EXPECT_EQ(DifferencesFrom(ScreenSlotB), 0);
  gScreenModeFlags.ConfirmDialogOpen = 0;
  RenderChipFrame(16);
  EXPECT_EQ(gChipManager->effectState, 0);
  EXPECT_EQ(gChipManager->effectFinished, 0);
  EXPECT_EQ(gTransitionState.shownSlot, ScreenSlotB);
  EXPECT_EQ(gTransitionState.composeSlot, ScreenSlotA);
  // One more frame must not swap the slots back.
  RenderChipFrame(16);
  EXPECT_EQ(gTransitionState.shownSlot, ScreenSlotB);
}

TEST_F(ChipManagerTest, AnEffectOfNoDurationEndsInItsFirstFrame) {
  StartShatter(0);
  RenderChipFrame(16);
  EXPECT_EQ(gChipManager->effectState, 0);
  EXPECT_EQ(DifferencesFrom(ScreenSlotB), 0);
}

TEST_F(ChipManagerTest, ASecondStartWhileAnEffectRunsChangesNothing) {
  StartShatter(1000);
  RenderChipFrame(50);
  // The screens are passed in reverse with a different duration, so a restart would show as a
  // total of 300 or a value other than 50.
  StartChipTransition(kShatterTransition, 300, SlotSurface(ScreenSlotB), SlotSurface(ScreenSlotA), 32);
  EXPECT_EQ(gChipManager->effectTimer.total, 1000u);
  EXPECT_EQ(gChipManager->effectTimer.value, 50u);
}

TEST_F(ChipManagerTest, ChipSlotsOutsideTheTableAreNone) {
  // One below the table, the first index past its end, and one far outside.
  for (int32_t slot : {-1, kChipSlotCount, 5000}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(NewChipInSlot(slot), nullptr);
    EXPECT_EQ(ChipInSlot(slot), nullptr);
    FreeChipSlot(slot);
  }
}

TEST_F(ChipManagerTest, TexturesReleasedForADeviceShutdownKeepTheChips) {
  StartShatter(1000);
  ReleaseChipTextures();
  ASSERT_NE(ChipInSlot(kIncomingChipSlot), nullptr);
  // The chip object survives with its tile pointer cleared, which leaves ReloadChips something to
  // refill.
  EXPECT_EQ(ChipInSlot(kIncomingChipSlot)->tiles[0], nullptr);
  EXPECT_EQ(ReloadChips(), 1);
}

}  // namespace
