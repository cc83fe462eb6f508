/*
 * Checks how sprite layers marked as held are drawn over a running screen transition and what
 * becomes of the marks when it ends. Each test builds layers from a grey picture, a mask and
 * sometimes an animation cell, starts a transition, moves the test clock by hand and takes one
 * step. Single pixels and the shared transition state are then compared. Holds must be set before
 * the step that is to show them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "core/screen_mode_flags.h"
#include "render/held_layers.h"
#include "render/screen_transitions.h"
#include "scene/layer_records.h"
#include "transition_fixture.h"

namespace {

using transition_test::TransitionTest;

class HeldLayers : public TransitionTest {
 protected:
  // Sprite layer `layer`: a 100x50 picture of grey `level` at (x, y),
  // shown, through a mask of `maskValue`.
  void MakeLayer(int32_t layer, int32_t x, int32_t y, uint32_t level, uint8_t maskValue) {
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_EQ(CreateSurfaceSlot(LayerBaseSlot(layer), 100, 50), 1);
    FillSurfaceSlot(LayerBaseSlot(layer), Grey(level));
    LayerMaskBlocks& m = gLayerMasks[layer];
    m.maskRaw = static_cast<uint8_t*>(std::malloc(100 * 50));
    ASSERT_NE(m.maskRaw, nullptr);
    std::memset(m.maskRaw, maskValue, 100 * 50);
    m.mask = m.maskRaw;
    LayerRecord& r = layers[layer];
    r.visible = 1;
    r.src = {0, 0, 100, 50};
    r.dst = {x, y, x + 100, y + 50};
  }
  // Cell 1 of the layer's animation, a 10x10 square of grey `level` at
  // (20, 10) inside the picture, shown by track 0.
  void MakeCell(int32_t layer, uint32_t level) {
    ASSERT_EQ(CreateSurfaceSlot(LayerCellSlot(layer, 1), 10, 10), 1);
    FillSurfaceSlot(LayerCellSlot(layer, 1), Grey(level));
    LayerAnimation& a = layerAnimations[layer];
    // The cell is 10x10 at (20, 10) in the picture, so for a layer at (200, 100) it covers columns
    // 220 to 229 and rows 110 to 119.
    a.images[1] = {10, 10, 20, 10, 0, 0};
    a.tracks[0].image[0] = 1;
    // Far longer than the clock moves in the tests that keep this value, so the cell stays on
    // show.
    a.tracks[0].durationMs[0] = 100000;
    a.states[0] = {};
    a.states[0].frameCount = 1;
    a.states[0].active = 1;
    a.states[0].startTime = clock_.Now();
  }
  void Hold(int32_t layer) {
    // The general switch and the layer's own mark are both set. Layers count from 1 but the marks
    // from 0, so layer 1 uses layerHold[0].
    gTransitionState.holdLayers = 1;
    gTransitionState.layerHold[layer - 1] = 1;
  }
};

TEST_F(HeldLayers, HeldLayersStayOverTheTransition) {
  MakeLayer(1, 200, 100, 0x80, 255);
  MakeCell(1, 0x40);
  MakeLayer(2, 600, 300, 0x80, 255);  // shown, not held
  MakeLayer(3, 800, 400, 0x80, 255);  // held, hidden
  layers[3].visible = 0;
  Hold(1);
  Hold(3);
  StartTransition(25, 1000);
  // Half of the 1000 ms gives half of 255, cut to the 127 used in the expected fade.
  clock_.Advance(500);
  StepTransition();
  const uint32_t fade = Grey(Fade(0, 255, 127));
  struct Row {
    const char* name;
    int32_t x, y;
    uint32_t want;
  };
  const Row rows[] = {
      {"outside the layers", 50, 50, fade},
      {"held layer's picture", 250, 140, Grey(0x80)},
      {"held layer's cell", 225, 115, Grey(0x40)},
      {"a layer not held", 650, 320, fade},
      {"a hidden held layer", 850, 420, fade},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(At(FrameSlot, r.x, r.y), r.want);
  }
  // The switch stays on while the transition runs; only its end clears it.
  EXPECT_EQ(gTransitionState.holdLayers, 1);
}

TEST_F(HeldLayers, MaskValuesBlendThePicture) {
  MakeLayer(1, 0, 0, 0xFF, 128);
  Hold(1);
  StartTransition(25, 1000);
  // 1 ms of 1000 is still step 0, so the background is plain black and the result depends on the
  // mask blend alone.
  clock_.Advance(1);
  StepTransition();  // step 0: the old picture, black
  // A mask value m blends with alpha m + 1.
  EXPECT_EQ(At(FrameSlot, 10, 10), Grey(Fade(0, 255, 129)));
}

TEST_F(HeldLayers, EndOfTheTransitionRearmsTheHolds) {
  MakeLayer(1, 0, 0, 0x80, 255);
  MakeLayer(4, 0, 0, 0x80, 255);
  Hold(1);
  gTransitionState.layerHold[2] = 1;  // layer 3 has no picture
  StartTransition(25, 100);
  // Twice the duration, so a single step finishes the transition.
  clock_.Advance(200);
  StepTransition();
  EXPECT_EQ(gScreenModeFlags.TransitionActive, 0);
  // Drawn onto the shown slot once the transition has ended.
  EXPECT_EQ(At(gTransitionState.shownSlot, 10, 10), Grey(0x80));
  EXPECT_EQ(gTransitionState.holdLayers, 0);
  // The marks are set anew rather than kept: layer 4 gains one without having been held, and layer
  // 3 loses the one set above.
  const int32_t want[6] = {1, 0, 0, 1, 0, 0};
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(gTransitionState.layerHold[i], want[i]) << "layer " << i + 1;
}

TEST_F(HeldLayers, AnimationsOfTheSpritesAdvanceWithTheTransition) {
  MakeLayer(1, 0, 0, 0x80, 255);
  MakeCell(1, 0x40);
  // With -1 after the single 100 ms frame, the track is expected to finish within the 300 ms
  // instead of starting again. The layer is not held, so its animation must advance without a
  // hold.
  layerAnimations[1].tracks[0].image[1] = -1;
  layerAnimations[1].tracks[0].durationMs[0] = 100;
  layerAnimations[1].states[0].frameCount = 1;
  StartTransition(25, 1000);
  clock_.Advance(300);
  StepTransition();
  EXPECT_EQ(layerAnimations[1].states[0].active, 0);
  EXPECT_EQ(layerAnimations[1].states[0].finished, 1);
}

}  // namespace
