// The instructions that give the layers their pictures and places:
// BACKGROUND, BG-POSITION, BG-SHOW, SPRITE, SPRITE-POSITION, ANIMATION and
// the layer filter.
#include <gtest/gtest.h>

#include "render/transition_state.h"
#include "scene/layer_animation.h"
#include "scene/layer_motion.h"
#include "scene/layer_records.h"
#include "scene_script_fixture.h"

namespace {

using LayerPictureInstructions = SceneScriptTest;
using render_test::GetPixel;
using render_test::SetPixel;

TEST_F(LayerPictureInstructions, BackgroundLoadsOnceAndResetsItsZoomEveryTime) {
  WriteImageArchive("bg.vip", {{"bg.vip", Picture(40, 30, 3)}});
  Start("s", {"BACKGROUND 10, 65000, 0, 0, \"bg\"", "YIELD", "BACKGROUND 0, 0, 0, 0, \"BG\"", "YIELD",
              "BACKGROUND 0, 0, 0x1, 0, \"BG\"", "YIELD"});
  Step();
  LayerRecord& r = layers[0];
  EXPECT_EQ(Width(LayerBaseSlot(0)), 40);
  EXPECT_EQ(r.src.left, 10);
  // The value lies above the signed 16-bit range, where it would have turned into -536.
  EXPECT_EQ(r.src.top, 65000);  // literal coordinates of the background are unsigned
  EXPECT_EQ(r.src.right, 10 + 1280);
  EXPECT_EQ(r.dst.bottom, 720);
  EXPECT_STREQ(r.imageName, "bg");
  // A sum of 2 means that both flags are set.
  EXPECT_EQ(r.visible + r.pending, 2);

  // The same name in other letters and the same parts: the picture stays,
  // but the zoom, the centres and the visibility start afresh.
  SetPixel(LayerBaseSlot(0), 0, 0, 0x123456);
  // The flags, zoom and centres are spoilt by hand, so the values after the step must come from
  // the instruction. Pending staying 0 is a second sign that nothing was loaded.
  r.pending = r.visible = 0;
  r.zoomed = 1;
  r.scaleX = 2;
  BackgroundZoomCentre = BackgroundZoomCentreTarget = {1, 2};
  Step();
  EXPECT_EQ(GetPixel(LayerBaseSlot(0), 0, 0), 0x123456u);
  EXPECT_EQ(r.pending, 0);
  EXPECT_EQ(r.visible, 1);
  EXPECT_EQ(r.zoomed, 0);
  EXPECT_DOUBLE_EQ(r.scaleX, 1.0);
  EXPECT_EQ(BackgroundZoomCentre.x, 640);
  EXPECT_EQ(BackgroundZoomCentreTarget.y, 360);

  // Other parts load the picture again.
  Step();
  EXPECT_NE(GetPixel(LayerBaseSlot(0), 0, 0), 0x123456u);
  EXPECT_EQ(r.pending, 1);
  EXPECT_EQ(r.partMask, 1u);
}

TEST_F(LayerPictureInstructions, CoordinatesComeFromVariablesByTheFlagBits) {
  WriteImageArchive("bg.vip", {{"bg.vip", Picture(40, 30)}, {"sky.anm", Animation("bg", {})}});
  WriteSprite("ann", 8, 6);
  // Bit 0 of the flags takes x from a variable and bit 1 takes y; 30 and 40 are then the numbers
  // of the variables, which hold -5 and 7. With flag 2, x is the literal -30, so a sprite of 8 x 6
  // at (-30, 7) ends at (-22, 13).
  const struct {
    const char* line;
    int32_t layer;
    Rect32 want;  // src of the background, dst of a sprite
  } rows[] = {
      {"BG-POSITION 30, 40, 0", 0, {30, 40, 1310, 760}},
      {"BG-POSITION 30, 40, 1", 0, {-5, 40, 1275, 760}},
      {"BG-POSITION 30, 40, 3", 0, {-5, 7, 1275, 727}},
      {"SPRITE-POSITION 0, -30, 40, 2", 1, {-30, 7, -22, 13}},
      {"SPRITE 0, 30, 40, 0, 1, 0, \"ann\"", 1, {-5, 40, 3, 46}},
      {"ANIMATION 0, 30, 40, 3, \"sky\"", 0, {-5, 7, 1275, 727}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    ResetScene();
    SetVariable(30, -5);
    SetVariable(40, 7);
    // Both pictures are loaded first, because the position instructions derive the right and
    // bottom edges from the size of what they place.
    Start("s", {"BACKGROUND 0, 0, 0, 0, \"bg\"", "SPRITE 0, 0, 0, 0, 0, 0, \"ann\"", row.line, "YIELD"});
    Step();
    // The background is placed by moving its source view, a sprite by moving its destination.
    const Rect32& got = row.layer == 0 ? layers[0].src : layers[row.layer].dst;
    EXPECT_EQ(got.left, row.want.left);
    EXPECT_EQ(got.top, row.want.top);
    EXPECT_EQ(got.right, row.want.right);
    EXPECT_EQ(got.bottom, row.want.bottom);
  }
}

TEST_F(LayerPictureInstructions, SpriteLoadsPictureMaskAndWorkingSlotAndReloadsForAnotherEffect) {
  WriteSprite("ann", 8, 6, 0x80);
  Start("s", {"SPRITE 2, 100, 50, 0, 0, 0, \"ann\"", "YIELD", "SPRITE 2, 0, 0, 0, 0, 0, \"ann\"", "YIELD",
              "SPRITE-EFFECT 2, 9", "SPRITE 2, 0, 0, 0, 0, 0, \"ann\"", "YIELD", "SPRITE 2, 0, 0, 0, 0, 1, \"ann\"",
              "YIELD"});
  // Sprites are numbered from 0 behind the background, so sprite 2 is layer 3.
  const int32_t layer = 3;
  LayerRecord& r = layers[layer];
  // Leftovers of an earlier picture: a zoom, a hold and a surface in the transform slot. Loading
  // has to remove them. The hold is indexed by the sprite number, 2, and not by the layer.
  layers[layer].zoomed = 1;
  gTransitionState.layerHold[2] = 1;
  ASSERT_EQ(CreateSurfaceSlot(LayerTransformSlot(layer), 4, 4), 1);
  Step();
  EXPECT_EQ(r.dst.left, 100);
  EXPECT_EQ(r.dst.right, 108);
  EXPECT_EQ(r.src.bottom, 6);
  EXPECT_EQ(Width(LayerBaseSlot(layer)), 8);
  EXPECT_EQ(Width(LayerCopySlot(layer)), 8);
  // A width of -1 stands for an empty slot.
  EXPECT_EQ(Width(LayerTransformSlot(layer)), -1);
  EXPECT_EQ(r.zoomed, 0);
  EXPECT_EQ(gTransitionState.layerHold[2], 0);
  ASSERT_NE(gLayerMasks[layer].mask, nullptr);
  EXPECT_EQ(gLayerMasks[layer].mask[0], 0x80);
  EXPECT_EQ(gLayerMasks[layer].maskWidth, 8);
  EXPECT_EQ(gLayerMasks[layer].maskHeight, 6);
  EXPECT_EQ(r.visible + r.pending, 2);

  // A sprite is loaded again when its effect code differs from the one it was loaded with, even
  // under the same name. The last SPRITE ends in 1, which asks for the plain picture and resets
  // the code from 9 to 0.
  const struct {
    const char* what;
    int32_t pending, effect;
  } steps[] = {
      {"the same picture stays", 0, 0},
      {"another effect code reloads", 1, 9},
      {"a plain picture reloads without the code", 1, 0},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    // Cleared before each step, so that finding it set again proves a new load.
    r.pending = 0;
    Step();
    EXPECT_EQ(r.pending, step.pending);
    EXPECT_EQ(r.effect, step.effect);
    // The position is applied even when the picture stays as it is.
    EXPECT_EQ(r.dst.left, 0);
  }
}

TEST_F(LayerPictureInstructions, PicturesThatDoNotLoadCloseWithTheFileName) {
  WriteCellArchive("odd.vip", {{"odd.vip", Picture(8, 6)}, {"odd.msk", Mask(4, 6)}});
  WriteCellArchive("nomask.vip", {{"nomask.vip", Picture(8, 6)}});
  // A sprite or layer number out of range is passed over without a look at the file, so its
  // absence is not reported. With a valid number, a missing picture, mask or animation stops the
  // script.
  const struct {
    const char* line;
    const char* file;  // in the box; null: no box, the step goes on
  } rows[] = {
      {"BACKGROUND 0, 0, 0, 0, \"gone\"", "gone.vip"},
      {"SPRITE 0, 0, 0, 0, 0, 0, \"gone\"", "gone.vip"},
      {"SPRITE 0, 0, 0, 0, 0, 0, \"nomask\"", "nomask.msk"},
      {"SPRITE 0, 0, 0, 0, 0, 0, \"odd\"", "odd.msk"},  // a mask of another size than its picture
      {"ANIMATION 1, 0, 0, 0, \"gone\"", "gone.anm"},
      {"SPRITE 6, 0, 0, 0, 0, 0, \"gone\"", nullptr},
      {"SPRITE -1, 0, 0, 0, 0, 0, \"gone\"", nullptr},
      {"ANIMATION 7, 0, 0, 0, \"gone\"", nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    ResetScene();
    testing_support::MessageCapture boxes;
    // The VAR behind the tested line tells whether the script got past it.
    Start("s", {row.line, "VAR 1, 20, 0, 1", "YIELD"});
    Step();
    if (!row.file) {
      EXPECT_TRUE(WentOn());
      EXPECT_TRUE(boxes.messages().empty());
      continue;
    }
    EXPECT_FALSE(WentOn());
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_NE(boxes.messages()[0].text.find(row.file), std::string::npos) << boxes.messages()[0].text;
  }
}

TEST_F(LayerPictureInstructions, BackgroundShowHidesShowsOrKeepsTheShownPicture) {
  ASSERT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
  ASSERT_EQ(CreateSurfaceSlot(ScreenSlotB, 1280, 720), 1);
  // Mode 0 hides the background, 1 and 3 show it. Mode 2 hides it too, but first keeps the picture
  // by a copy into the shown slot; it also hides the message window, stops its animation and
  // leaves the fill colour, which the other modes set to 0.
  const struct {
    int32_t mode, visible;
    bool copied;
  } rows[] = {{0, 0, false}, {1, 1, false}, {3, 1, false}, {2, 0, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.mode);
    ResetScene();
    // The two slots start with different contents, so a pixel other than 0 in the shown slot can
    // only come from the copy.
    FillSurfaceSlot(FrameSlot, 0x00FF00);
    FillSurfaceSlot(ScreenSlotB, 0);
    gTransitionState.shownSlot = ScreenSlotB;
    layers[0].fillColour = 0xFFFFFF;
    ShowWindow();
    gMessageWindowAnimation.animating = 1;
    Start("s", {"BG-SHOW " + std::to_string(row.mode), "YIELD"});
    Step();
    EXPECT_EQ(layers[0].visible, row.visible);
    EXPECT_EQ(GetPixel(ScreenSlotB, 5, 5) != 0, row.copied);
    EXPECT_EQ(Hidden(), row.copied);
    EXPECT_EQ(gMessageWindowAnimation.animating, row.copied ? 0 : 1);
    EXPECT_EQ(layers[0].fillColour, row.copied ? 0xFFFFFFu : 0u);
  }
}

TEST_F(LayerPictureInstructions, AnimationLoadsItsPicturesMaskAndPlace) {
  // The animation is called walk but names wk inside, and that is the name its pictures and mask
  // are found by.
  WriteCellArchive("walk.anm", {{"walk.anm", Animation("wk", {{1, {{1, 100, 0}, {2, 100, 0}}}})},
                                {"wk.vip", Picture(10, 12, 3)},
                                {"wk.msk", Mask(10, 12)}});
  WriteImageArchive("sky.anm", {{"sky.anm", Animation("bg", {})}, {"bg.vip", Picture(40, 30, 2)}});
  Start("s", {"ANIMATION 2, 100, 50, 0, \"walk\"", "ANIMATION 0, 7, 8, 0, \"sky\"",
              "BACKGROUND 0, 0, 0, 0, \"bg\"", "YIELD"});
  // ANIMATION counts layers directly, unlike SPRITE: its 2 is layer 2.
  const int32_t layer = 2;
  // Values the instruction has to reset, since they belonged to whatever the layer showed before.
  layers[layer].zoomed = 1;
  layers[layer].effect = 5;
  BackgroundZoomCentre = {1, 1};
  Step();
  const LayerRecord& r = layers[layer];
  EXPECT_EQ(r.animated, 1);
  EXPECT_EQ(r.visible + r.pending, 2);
  EXPECT_EQ(r.zoomed + r.effect, 0);
  EXPECT_EQ(layerAnimations[layer].x, 100);
  EXPECT_EQ(layerAnimations[layer].states[0].frameCount, 2);
  EXPECT_EQ(Width(LayerCellSlot(layer, 2)), 10);
  EXPECT_EQ(Width(LayerCopySlot(layer)), 10);
  EXPECT_NE(gLayerMasks[layer].mask, nullptr);
  EXPECT_EQ(r.dst.left, 100);
  // The picture's height of 12 below y = 50.
  EXPECT_EQ(r.dst.bottom, 62);
  EXPECT_EQ(r.src.right, 10);
  EXPECT_EQ(BackgroundZoomCentre.x, 640);

  // The background's animation went again with the BACKGROUND after it,
  // which loaded its picture anew.
  EXPECT_EQ(layers[0].animated, 0);
  EXPECT_EQ(layerAnimations[0].name[0], '\0');
  EXPECT_EQ(Width(LayerCellSlot(0, 1)), -1);
  // Both use the picture bg, yet the matching name does not spare the load, because the picture
  // had come with the animation.
  EXPECT_EQ(layers[0].pending, 1);
  // The place went with the animation as well: 0 from the BACKGROUND and not the 7 given to the
  // ANIMATION.
  EXPECT_EQ(layers[0].src.left, 0);
}

TEST_F(LayerPictureInstructions, LayerFilterAddsOneKindAndRefusesAnother) {
  WriteImageArchive("bg.vip", {{"bg.vip", Picture(16, 16)}});
  testing_support::MessageCapture boxes;
  // Repeating filter 1 adds up the strength, 2 + 3 = 5. Filter 0 and layer 7 are passed over,
  // while filter 2 on a layer that already has filter 1 is refused and leaves it as it was.
  Start("s", {"BACKGROUND 0, 0, 0, 0, \"bg\"", "LAYER-FILTER 0, 1, 2", "LAYER-FILTER 0, 1, 3", "LAYER-FILTER 0, 0, 1",
              "LAYER-FILTER 0, 2, 1", "LAYER-FILTER 7, 1, 1", "LAYER-FILTER 3, 1, 1", "YIELD"});
  Step();
  EXPECT_EQ(layers[0].filterIndex, 1);
  EXPECT_EQ(layers[0].filterStrength, 5);
  // The sharpen over the blur and the sprite without a picture show the box
  // with their layer; a filter or layer outside its table shows nothing.
  ASSERT_EQ(boxes.messages().size(), 2u);
  EXPECT_NE(boxes.messages()[0].text.find("[0]"), std::string::npos);
  EXPECT_NE(boxes.messages()[1].text.find("[3]"), std::string::npos);
}

}  // namespace
