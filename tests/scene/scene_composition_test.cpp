// Composition of the scene into the current screen slot: the background's
// view and cells, the sprites in their order with their fades, the scene
// filter and the camera zoom.
#include "scene/scene_composition.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/surface_roles.h"
#include "core/variable_table.h"
#include "render/surface_slots.h"
#include "render/transition_state.h"
#include "scene/compose_steps.h"
#include "scene/layer_motion.h"
#include "scene/layer_records.h"
#include "scene/scene_entry_points.h"
#include "script/frame_driver.h"
#include "tests/render/render_fixture.h"
#include "tests/resources/archive_fixture.h"
#include "tests/support/test_support.h"
#include "tools/lib/image_writer.h"

namespace {

using render_test::GetPixel;
using render_test::Rgb;
using render_test::SetPixel;

// Colour words of the fills (0x00BBGGRR).
constexpr uint32_t kRedWord = 0x0000FF;
// Fills take these words with blue in the high byte, while pixels read back have red there.
// Results are therefore compared with Rgb(), not with the words.
constexpr uint32_t kBlueWord = 0xFF0000;
constexpr uint32_t kWhiteWord = 0xFFFFFF;

class SceneComposition : public ::testing::Test {
 protected:
  void SetUp() override {
    // The device has to be there before any slot is created. Both screen slots are needed, because
    // composing a frame swaps their roles.
    render_test::SetUpDevice(32);
    for (int32_t slot : {ScreenSlotA, ScreenSlotB}) ASSERT_EQ(CreateSurfaceSlot(slot, kSceneWidth, kSceneHeight), 1);
  }
  void TearDown() override { render_test::TearDownDevice(); }

  // Looked up at each call, not kept: after a frame has been shown, the compose slot is the other
  // one, and At() would read that.
  static int32_t Screen() { return gTransitionState.composeSlot; }
  static uint32_t At(int32_t x, int32_t y) { return GetPixel(Screen(), x, y) & 0xFFFFFF; }

  // The background picture, width x height in one colour, viewed at `view`.
  static void SetBackground(int32_t width, int32_t height, uint32_t colourWord, const Rect32& view) {
    // The picture's size and the view are independent. The view is in picture coordinates and may
    // reach past the picture or start at a negative position.
    ASSERT_EQ(CreateSurfaceSlot(LayerBaseSlot(0), width, height), 1);
    FillSurfaceSlot(LayerBaseSlot(0), colourWord);
    layers[0].visible = 1;
    layers[0].src = view;
  }
  // A sprite picture of one colour at `dst`, without a mask.
  static void SetSprite(int32_t layer, uint32_t colourWord, const Rect32& dst) {
    // The picture gets the size of its target and the source is the whole picture, so the sprite
    // is drawn unscaled.
    const int32_t w = dst.right - dst.left, h = dst.bottom - dst.top;
    ASSERT_EQ(CreateSurfaceSlot(LayerBaseSlot(layer), w, h), 1);
    FillSurfaceSlot(LayerBaseSlot(layer), colourWord);
    LayerRecord& r = layers[layer];
    r.visible = 1;
    r.src = Rect32{0, 0, w, h};
    r.dst = dst;
  }
  // A move fade of `fadeMs` on the layer, `elapsed` ms into the running
  // move clock.
  void StartFade(int32_t layer, int32_t endAction, uint32_t fadeMs, uint32_t elapsed) {
    // An end action of 1 makes a fade in and -1 a fade out. The move lasts as long as the fade, so
    // 500 of 1000 ms is half of both.
    LayerRecord& r = layers[layer];
    r.moveActive = 1;
    r.moveEndAction = endAction;
    r.moveFadeDuration = fadeMs;
    r.moveDuration = fadeMs;
    gScreenModeFlags.LayerMotionWait = 1;
    // One clock serves the moves of all layers, so the last call sets the time for every fade.
    // Tests that fade several sprites must pass the same elapsed time each time.
    MoveTrackClock.startTime = clock_.Now() - elapsed;
  }

  testing_support::ManualClock clock_;
};

TEST_F(SceneComposition, SpriteOneIsDrawnOverSpriteSix) {
  // The background is not made visible, so the screen starts out in this fill colour, black, which
  // the third check reads.
  layers[0].fillColour = 0;
  SetSprite(6, kRedWord, {10, 10, 110, 110});
  SetSprite(1, kBlueWord, {50, 50, 150, 150});
  ComposeScene(0);
  EXPECT_EQ(At(20, 20), Rgb(255, 0, 0));
  EXPECT_EQ(At(60, 60), Rgb(0, 0, 255));
  EXPECT_EQ(At(200, 200), Rgb(0, 0, 0));
}

// A view starting at -100 leaves the first 100 screen columns without picture, so x = 50 is fill
// and x = 150 is picture. On the right, 1400 - 300 = 1100 columns are left; at the bottom, 800 -
// 100 = 700 rows, making row 700 the first filled one. The fill is white for the end action -2 and
// black for 0 and -1.
TEST_F(SceneComposition, TheViewLeavingThePictureIsFilled) {
  const struct {
    const char* name;
    Rect32 view;
    int32_t endAction;
    int32_t filledX, filledY, shownX, shownY;
    uint32_t fill;
  } rows[] = {
      {"left", {-100, 0, 1180, 720}, 0, 50, 300, 150, 300, 0},
      {"left white", {-100, 0, 1180, 720}, -2, 50, 300, 150, 300, 0xFFFFFF},
      {"top", {0, -40, 1280, 680}, -1, 300, 20, 300, 60, 0},
      {"right", {300, 0, 1580, 720}, 0, 1150, 300, 1050, 300, 0},
      {"bottom", {0, 100, 1280, 820}, 0, 300, 700, 300, 600, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ResetLayerRecords();
    SetBackground(1400, 800, kRedWord, row.view);
    layers[0].moveEndAction = row.endAction;
    // Blue is neither picture nor fill, so a strip that composing left untouched would fail the
    // check.
    FillSurfaceSlot(Screen(), kBlueWord);
    ComposeScene(0);
    EXPECT_EQ(At(row.filledX, row.filledY), row.fill);
    EXPECT_EQ(At(row.shownX, row.shownY), Rgb(255, 0, 0));
  }
}

// A screen position is the picture position less the view's origin: (0, 20) less (-100, 20) is
// (100, 0), and (7, 25) lands on (107, 5). The second mark shows that the copy is not scaled.
TEST_F(SceneComposition, TheViewIsCopiedFromItsOrigin) {
  SetBackground(1400, 800, 0, {-100, 20, 1180, 740});
  SetPixel(LayerBaseSlot(0), 0, 20, Rgb(1, 2, 3));
  SetPixel(LayerBaseSlot(0), 7, 25, Rgb(4, 5, 6));
  ComposeScene(0);
  EXPECT_EQ(At(100, 0), Rgb(1, 2, 3));
  EXPECT_EQ(At(107, 5), Rgb(4, 5, 6));
}

TEST_F(SceneComposition, AHiddenBackgroundFillsTheScreenWithItsColour) {
  layers[0].fillColour = kWhiteWord;
  ComposeScene(0);
  EXPECT_EQ(At(0, 0), Rgb(255, 255, 255));
  EXPECT_EQ(At(1279, 719), Rgb(255, 255, 255));
}

TEST_F(SceneComposition, BackgroundCellsBlendAtTheirShare) {
  const struct {
    double blend;
    uint32_t level;
  } rows[] = {{1.0, 255}, {0.5, (255 * 127) >> 8}, {0.0, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.blend);
    ResetLayerRecords();
    SetBackground(1280, 720, 0, {10, 10, 1290, 730});
    LayerAnimation& a = layerAnimations[0];
    // The cell is 8 x 8 at (40, 50) of the picture. With the view's origin at (10, 10) it appears
    // at (30, 40) and ends before (38, 48), where the picture's black is expected.
    a.images[1] = ImageInfo{8, 8, 40, 50, 0, 0};
    ASSERT_EQ(CreateSurfaceSlot(LayerCellSlot(0, 1), 8, 8), 1);
    FillSurfaceSlot(LayerCellSlot(0, 1), kWhiteWord);
    // Image number 1 picks both the entry in `images` and the cell slot of the same number, so the
    // two have to be set up as a pair.
    a.tracks[0].image[0] = 1;
    a.states[0].active = 1;
    // A blend of 0.5 becomes the alpha 127, and white over black gives 255 x 127 >> 8 = 126. A
    // blend of 1.0 gives the full 255.
    a.states[0].blend = row.blend;
    ComposeScene(0);
    EXPECT_EQ(At(30, 40), Rgb(row.level, row.level, row.level));
    EXPECT_EQ(At(38, 48), Rgb(0, 0, 0));
  }
}

// The 5 x 5 cell at (3, 4) of a sprite at (100, 100) covers (103, 104) to (107, 108); the pixel
// after its last corner is the sprite's red again. A finished animation still shows its cell.
TEST_F(SceneComposition, ASpriteShowsItsCellsOverItsPicture) {
  layers[0].fillColour = 0;
  SetSprite(2, kRedWord, {100, 100, 120, 120});
  LayerAnimation& a = layerAnimations[2];
  a.images[1] = ImageInfo{5, 5, 3, 4, 0, 0};
  ASSERT_EQ(CreateSurfaceSlot(LayerCellSlot(2, 1), 5, 5), 1);
  FillSurfaceSlot(LayerCellSlot(2, 1), kBlueWord);
  a.tracks[0].image[0] = 1;
  a.states[0].finished = 1;
  a.states[0].blend = 0.5;  // sprite cells are never cross-faded
  ComposeScene(0);
  EXPECT_EQ(At(103, 104), Rgb(0, 0, 255));
  EXPECT_EQ(At(107, 108), Rgb(0, 0, 255));
  EXPECT_EQ(At(108, 109), Rgb(255, 0, 0));
  EXPECT_EQ(At(101, 101), Rgb(255, 0, 0));
  // The cell must not be painted into the layer's own picture, or it would stay there once the
  // animation moves on to another image.
  EXPECT_EQ(GetPixel(LayerBaseSlot(2), 3, 4) & 0xFFFFFF, Rgb(255, 0, 0)) << "the picture itself is kept";
}

// Sprites that fade out together are treated as one group. Fading each by itself would let two
// half-clear whites add up to about three quarters of white instead of half.
TEST_F(SceneComposition, SpritesFadingOutTogetherCrossFadeOnce) {
  layers[0].fillColour = 0;
  SetSprite(1, kWhiteWord, {100, 100, 200, 200});
  SetSprite(2, kWhiteWord, {100, 100, 200, 200});
  StartFade(1, -1, 1000, 500);
  StartFade(2, -1, 1000, 500);
  ComposeScene(0);
  // One blend of the two-sprite scene towards the empty one at p = 127.
  const uint32_t level = (255 * 256 + (0 - 255) * 127) >> 8;
  EXPECT_EQ(At(150, 150), Rgb(level, level, level));
  EXPECT_EQ(At(300, 300), Rgb(0, 0, 0));
}

// A plain fade belongs to the group and is marked 1 or -1 by its direction. A sprite that also
// slides gets 2 and is left out of the group, and one still waiting for its delay gets 0.
TEST_F(SceneComposition, ClassifiesTheFadesOfTheSprites) {
  const int32_t order[6] = {5, 4, 3, 2, 1, 0};
  const struct {
    const char* name;
    int32_t endAction;
    int16_t dx;
    uint32_t elapsed;
    bool group;
    int32_t value;
  } rows[] = {
      {"fade in", 1, 0, 500, true, 1},
      {"fade out", -1, 0, 500, true, -1},
      {"fades while sliding", 1, 30, 500, false, 2},
      {"before its delay", 1, 0, 50, false, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ResetLayerRecords();
    SetSprite(3, kWhiteWord, {0, 0, 10, 10});
    StartFade(3, row.endAction, 1000, row.elapsed);
    layers[3].moveDx = row.dx;
    // Set after StartFade, which leaves slide and delay alone. Against a delay of 100 ms, 500 ms
    // is a running fade and 50 ms one that has not begun.
    layers[3].moveDelay = 100;
    int32_t values[6] = {};
    EXPECT_EQ(ClassifyLayerFades(clock_.Now(), order, values), row.group);
    EXPECT_EQ(values[3], row.value);
  }
}

TEST_F(SceneComposition, ASpriteFadesThroughItsDimmedMask) {
  layers[0].fillColour = 0;
  SetSprite(2, kWhiteWord, {0, 0, 4, 4});
  std::vector<uint8_t> mask(16, 255);
  // The record only points at the test's buffer, whose 4 x 4 bytes match the sprite's picture.
  gLayerMasks[2].mask = mask.data();
  gLayerMasks[2].maskWidth = gLayerMasks[2].maskHeight = 4;
  StartFade(2, 1, 1000, 500);
  layers[2].moveDx = 5;  // sliding: drawn on its own
  ComposeScene(0);
  // The entry is emptied before the vector goes out of scope, so that no pointer to freed memory
  // stays in the table.
  gLayerMasks[2] = {};
  // The mask 255 dimmed by 127 is 126, an alpha of 127.
  const uint32_t level = (255 * 127) >> 8;
  EXPECT_EQ(At(1, 1), Rgb(level, level, level));
  EXPECT_EQ(mask[5], 255) << "the mask is restored after the drawing";
}

// The zoom is in thousandths: 2000 shows half the width and height, 640 x 360, around the given
// point. Near an edge the rectangle is pushed back into the scene: around (0, 0) it starts at (0,
// 0) and around (1280, 720) it ends there. At 3000 the width 426.67 becomes 427.
TEST_F(SceneComposition, CameraZoomRectangle) {
  const struct {
    int32_t zoom, x, y;
    Rect32 rect;
  } rows[] = {
      {2000, 640, 360, {320, 180, 960, 540}},
      {2000, 0, 0, {0, 0, 640, 360}},
      {2000, 1280, 720, {640, 360, 1280, 720}},
      {3000, 640, 360, {427, 240, 854, 480}},
      {1001, 640, 360, {1, 1, 1280, 720}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.zoom);
    const Rect32 r = CameraZoomRect(row.zoom, row.x, row.y);
    EXPECT_EQ(r.left, row.rect.left);
    EXPECT_EQ(r.top, row.rect.top);
    EXPECT_EQ(r.right, row.rect.right);
    EXPECT_EQ(r.bottom, row.rect.bottom);
  }
}

TEST_F(SceneComposition, CameraZoomFillsTheScreenWithTheMiddle) {
  SetBackground(1280, 720, 0, {0, 0, 1280, 720});
  // The sprite covers exactly the rectangle that a zoom of 2000 around (640, 360) picks. Red in
  // all four corners therefore means that the whole screen was filled from it, with no black edge
  // let in.
  SetSprite(1, kRedWord, {320, 180, 960, 540});
  SetVariable(kVarCameraZoom, 2000);
  SetVariable(kVarCameraZoomX, 640);
  SetVariable(kVarCameraZoomY, 360);
  ComposeScene(0);
  for (auto [x, y] : {std::pair{0, 0}, {1279, 0}, {640, 360}, {0, 719}, {1279, 719}}) {
    // Packs both coordinates into one number for the failure message: (1279, 719) is traced as
    // 12790719.
    SCOPED_TRACE(x * 10000 + y);
    EXPECT_EQ(At(x, y), Rgb(255, 0, 0));
  }
  EXPECT_EQ(SlotSurface(ScreenEffectSlot), nullptr) << "the scratch slot is released";
}

TEST_F(SceneComposition, SceneFilters) {
  const struct {
    int32_t filter;
    uint32_t colourWord;  // of the picture
    uint32_t r, g, b;
  } rows[] = {
      {0, 0x1E140A, 10, 20, 30},   {1, 0x1E140A, 245, 235, 225}, {2, kWhiteWord, 254, 254, 254},
      {3, kWhiteWord, 239, 199, 144}, {4, kWhiteWord, 221, 221, 221}, {5, 0, 254, 0, 0},
      {6, kWhiteWord, 255, 7, 0},  {7, 0, 63, 63, 63},           {8, 0x1E140A, 10, 20, 30},
  };
  ASSERT_EQ(CreateSurfaceSlot(NoisePictureSlot, kSceneWidth, kSceneHeight), 1);
  // A noise picture of one colour makes the noise filter's result the same at every pixel, so
  // fixed values can be expected: filter 7 lifts black to 63.
  FillSurfaceSlot(NoisePictureSlot, kWhiteWord);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.filter);
    ResetLayerRecords();
    // The word 0x1E140A is red 10, green 20, blue 30. Filters 0 and 8 leave it as it is, and
    // filter 1 turns it into 245, 235, 225, each value taken from 255.
    SetBackground(1280, 720, row.colourWord, {0, 0, 1280, 720});
    SetVariable(kVarSceneFilter, static_cast<int16_t>(row.filter));
    SetVariable(kVarFilterAlphaStep, 15);
    SetVariable(kVarFilterColourFirst, 15);
    ComposeScene(0);
    EXPECT_EQ(At(0, 0), Rgb(row.r, row.g, row.b));
    // The opposite corner is checked as well, so a filter that stopped short of the last row or
    // column would be noticed.
    EXPECT_EQ(At(1279, 719), Rgb(row.r, row.g, row.b));
  }
}

TEST_F(SceneComposition, AZoomedBackgroundIsRenderedOnlyWhenDirty) {
  SetBackground(1280, 720, kRedWord, {0, 0, 1280, 720});
  LayerRecord& bg = layers[0];
  // The middle 640 x 360 of the picture is enlarged to the full screen. The dirty flag asks for
  // this copy to be rendered, and composing clears it.
  bg.zoomed = 1;
  bg.zoomDirty = 1;
  bg.zoomVisible = 1;
  bg.zoomSrc = Rect32{320, 180, 960, 540};
  bg.zoomDst = Rect32{0, 0, 1280, 720};
  ComposeScene(0);
  EXPECT_EQ(bg.zoomDirty, 0);
  EXPECT_EQ(At(0, 0), Rgb(255, 0, 0));
  // A change of the picture shows only once the zoomed copy is dirty.
  FillSurfaceSlot(LayerBaseSlot(0), kBlueWord);
  ComposeScene(0);
  EXPECT_EQ(At(640, 360), Rgb(255, 0, 0));
  // Code that changes the picture of a zoomed background has to set this flag, or the old copy
  // stays on the screen.
  bg.zoomDirty = 1;
  ComposeScene(0);
  EXPECT_EQ(At(640, 360), Rgb(0, 0, 255));
}

}  // namespace

namespace {

TEST_F(SceneComposition, AFrameIsTheComposedSceneShownInTheFrameSurface) {
  ASSERT_EQ(CreateSurfaceSlot(FrameSlot, kSceneWidth, kSceneHeight), 1);
  SetBackground(1280, 720, kRedWord, {0, 0, 1280, 720});
  // Kept before the call, because ComposeFrame swaps the slots: the one composed into becomes the
  // shown one, and the next frame gets the other.
  const int32_t composed = gTransitionState.composeSlot;
  ComposeFrame(0, 0);
  EXPECT_EQ(gTransitionState.shownSlot, composed);
  EXPECT_NE(gTransitionState.composeSlot, composed);
  EXPECT_EQ(GetPixel(FrameSlot, 640, 360) & 0xFFFFFF, Rgb(255, 0, 0));
}

}  // namespace

namespace {

// A save thumbnail's background through its ".mos" mask, from the image
// archive of the installation.
class ThumbnailOverlay : public SceneComposition {
 protected:
  void SetUp() override {
    SceneComposition::SetUp();
    // The archive is looked for in the installation folder, so that is pointed at the temporary
    // folder into which WriteMos puts it.
    std::snprintf(gSettingsBlock.installDir, sizeof gSettingsBlock.installDir, "%s", dir_.path().c_str());
    gSettingsBlock.installType = 1;
  }
  void WriteMos(uint32_t w, uint32_t h, uint8_t value) {
    ImageWriterFrame f;
    f.width = w;
    f.height = h;
    f.planes.assign(static_cast<size_t>(w) * h, value);
    std::string bytes, error;
    ASSERT_TRUE(BuildImageContainer(ImageContainerKind::kIndexed8, {f}, &bytes, &error)) << error;
    // The archive is written anew for each row. The member's name has to be the background's image
    // name with ".mos" added, which is why the test names its layer "bg".
    archive_testing::WriteArchive(dir_.File("CHIP.ARC"), {{"bg.mos", bytes}});
  }
  // Declared before `cwd_`, so it is destroyed after it: the old current folder is restored before
  // the temporary one goes.
  testing_support::TempDir dir_;
  archive_testing::ScopedCurrentDir cwd_{dir_.path()};
};

// The mask has to match the picture, 1400 x 800, and not the screen: one of 1280 x 720 is ignored.
// With a fitting mask of 255 the black picture comes out white.
TEST_F(ThumbnailOverlay, TheMosMaskOfThePicturesSizeShowsTheBackgroundTowardsWhite) {
  const struct {
    const char* name;
    uint32_t w, h;
    int32_t thumbnail;
    uint32_t level;
  } rows[] = {
      {"thumbnail", 1400, 800, 1, 255},
      {"not a thumbnail", 1400, 800, 0, 0},
      {"size differs", 1280, 720, 1, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ResetLayerRecords();
    SetBackground(1400, 800, 0, {100, 50, 1380, 770});
    std::snprintf(layers[0].imageName, sizeof layers[0].imageName, "bg");
    WriteMos(row.w, row.h, 255);
    ComposeScene(row.thumbnail);
    EXPECT_EQ(At(640, 360), Rgb(row.level, row.level, row.level));
    // A thumbnail leaves the zoomed copy marked dirty even when the mask's size does not fit, so
    // the next ordinary composition renders it afresh.
    EXPECT_EQ(layers[0].zoomDirty, row.thumbnail);
    EXPECT_EQ(SlotSurface(SceneWorkSlot), nullptr);
  }
}

}  // namespace

namespace {

// The frame driver composes only when a layer, its animation, motion or
// filter changed: a pass without changes writes no screen slot.
TEST_F(SceneComposition, APassWithoutChangesComposesNothing) {
  InstallSceneEntryPoints();
  SetBackground(1280, 720, kRedWord, {0, 0, 1280, 720});
  const platform::SoftSurface* a = SlotSurface(ScreenSlotA);
  const platform::SoftSurface* b = SlotSurface(ScreenSlotB);
  // A surface's generation changes when it is written to, so equal numbers after the pass show
  // that neither screen slot was touched, not merely that the picture looks the same.
  const uint64_t before[2] = {a->generation, b->generation};
  const int32_t shown = gTransitionState.shownSlot;
  RunFrameUpdate(15, clock_.Now(), 0);
  EXPECT_EQ(a->generation, before[0]);
  EXPECT_EQ(b->generation, before[1]);
  EXPECT_EQ(gTransitionState.shownSlot, shown);

  const struct {
    const char* name;
    void (*change)();
  } rows[] = {
      {"animation redraw", [] { layerAnimations[0].forceRedraw = 1; }},
      {"noise filter", [] { SetVariable(kVarSceneFilter, 7); }},
      {"noise sprite", [] { layers[0].effect = 0, layers[1].visible = 1, layers[1].effect = 18; }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    row.change();
    const int32_t from = gTransitionState.shownSlot;
    RunFrameUpdate(15, clock_.Now(), 0);
    // Each composed frame swaps the two slots, so a changed shown slot is the sign that the driver
    // composed.
    EXPECT_NE(gTransitionState.shownSlot, from);
    // No noise picture exists in this test, so the noise rows compose anew but leave the
    // background's red as it was.
    EXPECT_EQ(GetPixel(gTransitionState.shownSlot, 640, 360) & 0xFFFFFF, Rgb(255, 0, 0)) << "composed anew";
    // The filter and the sprite are switched off again after each row. Left on, they would make
    // the next pass compose by themselves and hide a change that the driver missed.
    SetVariable(kVarSceneFilter, 0);
    layers[1].visible = 0;
  }
}

}  // namespace
