// The scene instructions that write the layer records and arm their tracks.
#include <gtest/gtest.h>

#include "../script/script_fixture.h"
#include "scene/layer_motion.h"
#include "scene/layer_records.h"

namespace {

using SceneInstructions = ScriptTest;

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
    for (LayerRecord& r : layers) r.dst = r.src = {1, 2, 3, 4};
    Start("s", {row.line, "YIELD"});
    Step();
    int32_t armed = 0;
    for (const LayerRecord& r : layers) armed += r.moveActive + r.moveDx;
    if (row.layer < 0) {
      EXPECT_EQ(armed, 0);
      continue;
    }
    const LayerRecord& r = layers[row.layer];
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
  Start("s", {"SPRITE-SHOW 5, 1", "SPRITE-SHOW 6, 1", "SPRITE-ADDITIVE 0, 2", "SPRITE-ADDITIVE -1, 1",
              "ZOOM-MODE 1", "BG-ZOOM-TARGET 320, -20", "ZOOM-CENTRE 10, 20", "EXCHANGE-SPRITES 0, 9", "YIELD"});
  Step();
  EXPECT_EQ(layers[6].visible, 1);
  EXPECT_EQ(layers[1].additive, 1);
  EXPECT_EQ(layers[0].additive + layers[0].visible, 0);
  EXPECT_EQ(SpriteZoomMode, 1);
  EXPECT_EQ(BackgroundZoomCentreTarget.x, 320);
  EXPECT_EQ(BackgroundZoomCentreTarget.y, -20);
  EXPECT_EQ(SpriteZoomCentre.x, 10);
  EXPECT_EQ(SpriteZoomCentre.y, 20);
}

}  // namespace
