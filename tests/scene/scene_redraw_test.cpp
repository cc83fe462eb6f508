// The system screens' backdrop, the return from a screen to the scene and
// the redraw after the display was made anew.
#include "scene/scene_redraw.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/engine_wiring.h"
#include "core/screen_mode_flags.h"
#include "core/surface_roles.h"
#include "core/variable_table.h"
#include "core/work_buffers.h"
#include "render/surface_slots.h"
#include "render/transition_state.h"
#include "scene/layer_records.h"
#include "scene/scene_composition.h"
#include "scene/scene_draw_hooks.h"
#include "scene/scene_entry_points.h"
#include "screens/screens_entry_points.h"
#include "tests/render/render_fixture.h"

namespace {

using render_test::GetPixel;
using render_test::Rgb;

// Fill words hold red in the lowest byte, while the pixels read back hold it in the third, so this
// word compares equal to Rgb(255, 0, 0).
constexpr uint32_t kRedWord = 0x0000FF;
constexpr uint32_t kBlueWord = 0xFF0000;

// Sets up a scene whose only visible layer is a plain red background, so one pixel at the centre
// tells which picture a slot holds: red for the scene, another colour for whatever a test put
// there.
class SceneRedraw : public ::testing::Test {
 protected:
  void SetUp() override {
    render_test::SetUpDevice(32);
    for (int32_t slot : {ScreenSlotA, ScreenSlotB, FrameSlot, BackdropFilterSlot})
      ASSERT_EQ(CreateSurfaceSlot(slot, kSceneWidth, kSceneHeight), 1);
    // The scene: a red background.
    ASSERT_EQ(CreateSurfaceSlot(LayerBaseSlot(0), kSceneWidth, kSceneHeight), 1);
    FillSurfaceSlot(LayerBaseSlot(0), kRedWord);
    layers[0].visible = 1;
    layers[0].src = Rect32{0, 0, kSceneWidth, kSceneHeight};
  }
  void TearDown() override {
    // The global mask points into filter_, which dies with the fixture, so it is emptied here
    // before the next test can read it.
    gStartupMasks.tdfilt = {};
    render_test::TearDownDevice();
  }
  static uint32_t At(int32_t slot) { return GetPixel(slot, 640, 360) & 0xFFFFFF; }

  // "tdfilt.msk" of one value.
  void SetFilterMask(uint8_t value) {
    // The vector is filled before its address is taken, because assign may move the storage.
    filter_.assign(static_cast<size_t>(kSceneWidth) * kSceneHeight, value);
    gStartupMasks.tdfilt.data = filter_.data();
    gStartupMasks.tdfilt.width = kSceneWidth;
    gStartupMasks.tdfilt.height = kSceneHeight;
  }
  std::vector<uint8_t> filter_;
};

// A mask value of 128 weighs as 129 of 256, which leaves red at 255 x 127 / 256 = 126. With the
// variable at 1 the backdrop is the unfiltered frame, red 255. The return value tells where the
// result also lies: 1 for the compose slot, with the shown slot still holding the plain frame, and
// 0 for the shown slot.
TEST_F(SceneRedraw, TheBackdropIsTheFrameDrawnTowardsTheFilterPicture) {
  const struct {
    int32_t plain;
    int32_t drewCompose;
    uint32_t backdrop;
  } rows[] = {{0, 1, Rgb((255 * 256 - 255 * 129) >> 8, 0, 0)}, {1, 0, Rgb(255, 0, 0)}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.plain);
    // Without this the second row would reuse the backdrop built by the first.
    BackdropBuilt = 0;
    SetFilterMask(128);
    SetVariable(kVarQuitAsks, static_cast<int16_t>(row.plain));
    EXPECT_EQ(DrawSystemBackdrop(), row.drewCompose);
    EXPECT_EQ(BackdropBuilt, 1);
    EXPECT_EQ(At(SystemBackdropSlot), row.backdrop);
    if (row.drewCompose) {
      EXPECT_EQ(At(gTransitionState.composeSlot), row.backdrop);
      EXPECT_EQ(At(gTransitionState.shownSlot), Rgb(255, 0, 0));
    } else {
      EXPECT_EQ(At(gTransitionState.shownSlot), row.backdrop);
    }
  }
}

// A mask of 0 leaves the frame's colour unchanged, so the backdrop shows which background it was
// built from. The blue fill stays unseen through the second call, and appears only once the
// backdrop has been marked stale.
TEST_F(SceneRedraw, ABuiltBackdropIsNotComposedAgain) {
  SetFilterMask(0);
  DrawSystemBackdrop();
  FillSurfaceSlot(LayerBaseSlot(0), kBlueWord);
  DrawSystemBackdrop();
  EXPECT_EQ(At(gTransitionState.composeSlot), Rgb(255, 0, 0));
  MarkSystemBackdropStale();
  DrawSystemBackdrop();
  EXPECT_EQ(At(gTransitionState.composeSlot), Rgb(0, 0, 255));
}

// The frame slot stands for the open screen, in blue. It must end up in the shown slot and the
// newly composed red scene in the compose slot, since the transition runs from the first to the
// second.
TEST_F(SceneRedraw, TheWayBackFadesFromTheScreenToTheScene) {
  FillSurfaceSlot(FrameSlot, kBlueWord);
  TransitionBackToScene();
  EXPECT_EQ(gScreenModeFlags.returnToSceneTransition, 1);
  EXPECT_EQ(gScreenModeFlags.TransitionActive, 1);
  EXPECT_EQ(gTransitionState.type, 142);
  EXPECT_EQ(gTransitionState.duration, 300u);
  EXPECT_EQ(At(gTransitionState.shownSlot), Rgb(0, 0, 255));
  EXPECT_EQ(At(gTransitionState.composeSlot), Rgb(255, 0, 0));
}

TEST_F(SceneRedraw, TheEnginesWiringComposesTheSceneAndTheScreensBackdrop) {
  WireEngine();
  EXPECT_EQ(gSceneEntryPoints.composeScene, &ComposeScene);
  EXPECT_EQ(gSceneEntryPoints.composeFrame, &ComposeFrame);
  EXPECT_EQ(gScreensEntryPoints.drawSystemBackdrop, &DrawSystemBackdrop);
  EXPECT_EQ(gScreensEntryPoints.markSystemBackdropStale, &MarkSystemBackdropStale);
}

// At namespace scope so that the hook's lambda can count without a capture.
int gScreenRedraws = 0;

// With the backlog open the hook is called once and the scene is not composed. The hook here draws
// nothing, so the shown slot stays at the 0 it was cleared to.
TEST_F(SceneRedraw, AfterADisplayResetTheSceneOrTheOpenScreenIsDrawnAgain) {
  gSceneDrawHooks.redrawOpenScreen = [] { ++gScreenRedraws; };
  const struct {
    int32_t screenOpen;
    int32_t screenRedraws;
    uint32_t shown;
  } rows[] = {{0, 0, Rgb(255, 0, 0)}, {1, 1, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.screenOpen);
    gScreenRedraws = 0;
    // Both screen slots are cleared so that red in the shown slot can only come from this redraw,
    // not from the row before.
    FillSurfaceSlot(ScreenSlotA, 0);
    FillSurfaceSlot(ScreenSlotB, 0);
    BackdropBuilt = 1;
    gScreenModeFlags.TransitionActive = 1;
    gScreenModeFlags.BacklogOpen = row.screenOpen;
    layers[3].zoomed = 1;
    // Read before the call, because the redraw exchanges the two roles: the slot composed into
    // becomes the shown one.
    const int32_t composed = gTransitionState.composeSlot;
    RedrawAfterDisplayReset();
    EXPECT_EQ(BackdropBuilt, 0);
    EXPECT_EQ(gScreenModeFlags.TransitionActive, 0);
    // Zoomed pictures have to be rendered again after a reset, so a layer with zoomed set must
    // come back marked dirty.
    EXPECT_EQ(layers[3].zoomDirty, 1);
    EXPECT_EQ(gScreenRedraws, row.screenRedraws);
    EXPECT_EQ(gTransitionState.shownSlot, composed);
    EXPECT_EQ(At(gTransitionState.shownSlot), row.shown);
  }
}

}  // namespace
