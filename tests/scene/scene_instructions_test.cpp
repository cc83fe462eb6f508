// The scene instructions that write the layer records and arm their tracks.
#include <gtest/gtest.h>

#include "../script/script_fixture.h"
#include "scene/layer_motion.h"
#include "input/game_screen_reactions.h"
#include "scene/layer_records.h"

namespace {

using SceneInstructions = ScriptTest;

// Each row runs one MOVE line and a YIELD, so that Step comes back right after the instruction. A
// first operand of 100 or more asks for a shake of that number less 100: 103 arms layer 3 with
// shake 1. Numbers 7, 107 and 100 are skipped, while a plain 0 moves the background.
TEST_F(SceneInstructions, MoveArmsSlidesAndShakesOfLayersInItsTable) {
  const struct {
    const char* line;
    int32_t layer;  // -1: skipped
    int32_t shake, active;
  } rows[] = {
      {"MOVE 2, 30, -40, 500, -1, 200, 100", 2, 0, 1},
      {"MOVE 103, 8, 4, 500, 0, 0, 0", 3, 1, 1},
      {"MOVE 0, 30, 0, 500, 0, 0, 0", 0, 0, 1},
      {"MOVE 4, 30, 0, 0, -1, 0, 0", 4, 0, 0},
      {"MOVE 7, 30, 0, 500, 0, 0, 0", -1, 0, 0},
      {"MOVE 107, 30, 0, 500, 0, 0, 0", -1, 0, 0},
      {"MOVE 100, 30, 0, 500, 0, 0, 0", -1, 0, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    ResetAll();
    // A left edge of 1 lets the moveFrom check below show that the track starts from the layer's
    // own rectangle and not from zero.
    for (LayerRecord& r : layers) r.dst = r.src = {1, 2, 3, 4};
    Start("s", {row.line, "YIELD"});
    Step();
    int32_t armed = 0;
    // Skipped rows all carry an offset of 30, so a write to any record's track would make this sum
    // non-zero.
    for (const LayerRecord& r : layers) armed += r.moveActive + r.moveDx;
    if (row.layer < 0) {
      EXPECT_EQ(armed, 0);
      continue;
    }
    const LayerRecord& r = layers[row.layer];
    // The row with 0 as its fourth operand stays inactive, yet its start and offset are stored, so
    // the checks on moveFrom and moveDx hold for it too.
    EXPECT_EQ(r.moveActive, row.active);
    EXPECT_EQ(r.shake, row.shake);
    EXPECT_EQ(r.moveFrom.left, 1);
    EXPECT_NE(r.moveDx, 0);
    EXPECT_EQ(r.visible, row.layer == 0 ? 1 : 0);
  }
}

TEST_F(SceneInstructions, ZoomArmsFromTheCurrentScaleAndCentre) {
  layers[0].scaleX = layers[0].scaleY = 1.0;
  BackgroundZoomCentre = {100, 200};
  Start("s", {"ZOOM 0, 150, 200, 1, 900, 1000, -2, 300, 50", "ZOOM 9, 150, 200, 1, 900, 1000, -2, 300, 50", "YIELD"});
  Step();
  const LayerRecord& r = layers[0];
  EXPECT_EQ(r.zoomActive, 1);
  EXPECT_EQ(r.visible, 1);
  EXPECT_DOUBLE_EQ(r.zoomFromX, 1.0);
  EXPECT_DOUBLE_EQ(r.zoomToX, 1.5);
  EXPECT_DOUBLE_EQ(r.zoomToY, 2.0);
  EXPECT_DOUBLE_EQ(r.angleDelta, 90.0);
  EXPECT_EQ(r.rotateForward, 1);
  EXPECT_EQ(r.zoomEndAction, -2);
  EXPECT_EQ(r.zoomDelay, 50u);
  EXPECT_EQ(r.centreFromX, 100);
  EXPECT_EQ(r.centreFromY, 200);
}

TEST_F(SceneInstructions, SpriteFlagsCentresAndModes) {
  // Sprite n is layer n + 1, so sprite 5 is layer 6 and sprite 6 is refused. Sprite -1 would land
  // on layer 0, the background, which must stay untouched. The exchange with 9 is refused as well,
  // or layer 1 would lose its additive flag.
  Start("s", {"SPRITE-SHOW 5, 1", "SPRITE-SHOW 6, 1", "SPRITE-ADDITIVE 0, 2", "SPRITE-ADDITIVE -1, 1",
              "ZOOM-MODE 1", "BG-ZOOM-TARGET 320, -20", "ZOOM-CENTRE 10, 20", "EXCHANGE-SPRITES 0, 9", "YIELD"});
  Step();
  EXPECT_EQ(layers[6].visible, 1);
  // The operand 2 is stored as 1: any non-zero value counts as on.
  EXPECT_EQ(layers[1].additive, 1);
  EXPECT_EQ(layers[0].additive + layers[0].visible, 0);
  EXPECT_EQ(SpriteZoomMode, 1);
  EXPECT_EQ(BackgroundZoomCentreTarget.x, 320);
  EXPECT_EQ(BackgroundZoomCentreTarget.y, -20);
  EXPECT_EQ(SpriteZoomCentre.x, 10);
  EXPECT_EQ(SpriteZoomCentre.y, 20);
}

// One factor of 100 is enough to drop the whole zoom: 150, 100 goes back to scale 1.0 and to the
// centre 640, half of 1280. Factors of 50 or 0 do the same and also raise one message box.
TEST_F(SceneInstructions, BackgroundZoomKeepsTheZoomOnlyWhenBothFactorsDiffer) {
  const struct {
    const char* line;
    bool box;
    int32_t zoomed;
    double scaleX;
    int32_t centreX;
  } rows[] = {
      {"BG-ZOOM 150, 200, 300, 200", false, 1, 1.5, 300},
      {"BG-ZOOM 150, 100, 300, 200", false, 0, 1.0, 640},
      {"BG-ZOOM 50, 200, 300, 200", true, 0, 1.0, 640},
      {"BG-ZOOM 0, 0, 300, 200", true, 0, 1.0, 640},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    ResetAll();
    testing_support::MessageCapture boxes;
    layers[0].src = {0, 0, 1280, 720};
    // A leftover angle, so that the 0.0 expected below proves that the instruction clears it.
    layers[0].angle = 3;
    Start("s", {row.line, "YIELD"});
    Step();
    const LayerRecord& r = layers[0];
    EXPECT_EQ(boxes.messages().size(), row.box ? 1u : 0u);
    EXPECT_EQ(r.zoomed, row.zoomed);
    EXPECT_EQ(r.zoomDirty, row.zoomed);
    EXPECT_DOUBLE_EQ(r.scaleX, row.scaleX);
    EXPECT_DOUBLE_EQ(r.angle, 0.0);
    EXPECT_EQ(BackgroundZoomCentre.x, row.centreX);
    EXPECT_EQ(BackgroundZoomCentreTarget.x, row.centreX);
    // The view is computed in every case.
    EXPECT_EQ(r.zoomVisible, 1);
  }
}

// Unlike the background's rule, a single value away from 100, 100, 0 keeps the zoom, even the
// angle alone: 5 tenths give 0.5 degrees.
TEST_F(SceneInstructions, SpriteZoomKeepsTheZoomWhenAnyValueDiffers) {
  const struct {
    const char* line;
    int32_t layer, zoomed;
    double angle;
  } rows[] = {
      {"SPRITE-ZOOM 0, 100, 100, 5", 1, 1, 0.5},
      {"SPRITE-ZOOM 5, 200, 100, 0", 6, 1, 0.0},
      {"SPRITE-ZOOM 0, 100, 100, 0", 1, 0, 0.0},
      {"SPRITE-ZOOM 6, 200, 200, 0", -1, 0, 0.0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    ResetAll();
    for (LayerRecord& r : layers) {
      r.src = {0, 0, 100, 100};
      r.dst = {10, 10, 110, 110};
      // Set beforehand so that the 100, 100, 0 row has to clear the flag and cannot pass by
      // leaving it alone.
      r.zoomed = 1;
    }
    Start("s", {row.line, "YIELD"});
    Step();
    if (row.layer < 0) {
      for (const LayerRecord& r : layers) EXPECT_EQ(r.zoomVisible + r.zoomDirty, 0);
      continue;
    }
    const LayerRecord& r = layers[row.layer];
    EXPECT_EQ(r.zoomed, row.zoomed);
    EXPECT_EQ(r.zoomDirty, row.zoomed);
    EXPECT_DOUBLE_EQ(r.angle, row.angle);
    EXPECT_EQ(r.zoomVisible, 1);
  }
}

// The effect codes are indexed by the sprite number itself, without the shift by one that the
// layer records need. The first YIELD splits the script so that the scroll flag can be read while
// on, stored as 1 for the operand 2, before the second Step turns it off.
TEST_F(SceneInstructions, SpriteEffectCodesAndFreeScroll) {
  Start("s", {"SPRITE-EFFECT 5, 17", "SPRITE-EFFECT 6, 3", "SPRITE-EFFECT -1, 3", "FREE-SCROLL 2", "YIELD",
              "FREE-SCROLL 0", "YIELD"});
  Step();
  EXPECT_EQ(SpriteEffectCode[5], 17);
  EXPECT_EQ(SpriteEffectCode[0] + SpriteEffectCode[4], 0);
  EXPECT_EQ(FreeScrollEnabled, 1);
  Step();
  EXPECT_EQ(FreeScrollEnabled, 0);
}

}  // namespace
