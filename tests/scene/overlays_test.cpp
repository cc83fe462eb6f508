// The overlay picture, the scene pictures and the masked picture: loading
// with their masks, where they are drawn and what is refused.
#include "scene/overlays.h"

#include <gtest/gtest.h>

#include "core/screen_mode_flags.h"
#include "core/surface_roles.h"
#include "scene/layer_records.h"
#include "scene_script_fixture.h"
#include "tests/support/test_support.h"

namespace {

using Overlays = SceneScriptTest;
using render_test::GetPixel;

// Picture() fills frame 1 with blue 1, green 0x20, red 0x30.
constexpr uint32_t kPictureColour = 0x302001;

// Drops the top byte, so that only the three colour bytes are compared.
uint32_t Colour(int32_t slot, int32_t x, int32_t y) { return GetPixel(slot, x, y) & 0xFFFFFF; }

// The x position is 10 + 100 x t / 1000, cut to a whole number: 60 after 500 ms, 109 (from 109.9)
// after 999 ms. At 1000 ms the target is reached and the move ends; later times leave the picture
// there.
TEST_F(Overlays, OverlayGlidesToItsTargetAndIsDrawnThroughItsMask) {
  WriteImageArchive("ov.vip", {{"ov.vip", Picture(20, 10)}, {"ov.msk", Mask(20, 10)}});
  ASSERT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
  Start("s", {"OVERLAY 0, 10, 20, \"ov\"", "OVERLAY-MOVE 110, 20, 1000", "YIELD"});
  Step();
  const OverlayPicture& o = gOverlayPicture;
  ASSERT_EQ(o.loaded, 1);
  EXPECT_EQ(o.width, 20);
  const struct {
    uint32_t at;
    int32_t x, moving;
  } rows[] = {{0, 10, 1}, {500, 60, 1}, {999, 109, 1}, {1000, 110, 0}, {5000, 110, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.at);
    // The draw call takes a time on the clock, not a time elapsed, hence the start time added to
    // each row's value.
    DrawOverlayPicture(o.startTime + row.at);
    EXPECT_EQ(o.x, row.x);
    EXPECT_EQ(o.moving, row.moving);
  }
  EXPECT_EQ(Colour(FrameSlot, 110, 20), kPictureColour);
  // Drawn at (110, 20), the 20 x 10 picture ends at column 129 and row 29; column 130 is the first
  // one outside.
  EXPECT_EQ(Colour(FrameSlot, 129, 29), kPictureColour);
  EXPECT_EQ(Colour(FrameSlot, 130, 20), 0u);

  // Not drawn while the settings screen is open.
  ReleaseSurfaceSlot(FrameSlot);
  ASSERT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
  gScreenModeFlags.SettingsScreenOpen = 1;
  DrawOverlayPicture(o.startTime);
  EXPECT_EQ(Colour(FrameSlot, 110, 20), 0u);

  FreeOverlayPicture();
  EXPECT_EQ(o.loaded, 0);
  // Freeing clears the record and releases the slot as well; a width of -1 stands for an empty
  // slot.
  EXPECT_EQ(Width(OverlayPictureSlot), -1);
}

// The first row has a mask one column wider than its picture, the others have no archive; the last
// two names are 19 and 20 characters long. Each failure gives exactly one message and leaves no
// overlay loaded, and the script runs on to its next instruction.
TEST_F(Overlays, OverlayThatCannotBeHadReportsAndKeepsGoing) {
  WriteImageArchive("ov.vip", {{"ov.vip", Picture(20, 10)}, {"ov.msk", Mask(21, 10)}});
  const struct {
    const char* name;
  } rows[] = {{"ov"}, {"missing"}, {"a_name_of_twenty_ch"}, {"a_name_of_twenty_chr"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ResetScene();
    // Made anew for each row and before the script starts, so the count of one covers this row's
    // load alone.
    testing_support::MessageCapture capture;
    Start("s", {std::string("OVERLAY 0, 0, 0, \"") + row.name + "\"", "VAR 1, 20, 0, 1", "YIELD"});
    Step();
    EXPECT_EQ(gOverlayPicture.loaded, 0);
    EXPECT_EQ(capture.messages().size(), 1u);
    EXPECT_TRUE(WentOn());
  }
}

// The second instruction names the picture "SP": names are matched without regard to case, so the
// picture is kept and only its position changes.
TEST_F(Overlays, ScenePictureDrawsAtItsLayerAndKeepsAPictureOfTheSameName) {
  WriteImageArchive("sp.vip", {{"sp.vip", Picture(8, 4)}, {"sp.msk", Mask(8, 4)}});
  ASSERT_EQ(CreateSurfaceSlot(ScreenSlotB, 1280, 720), 1);
  Start("s", {"SCENE-PICTURE 2, 5, 6, \"sp\"", "YIELD", "SCENE-PICTURE 2, 7, 8, \"SP\"", "YIELD"});
  Step();
  const ScenePicture& p = gScenePictures[2];
  ASSERT_EQ(p.shown, 1);
  EXPECT_EQ(p.width, 8);
  EXPECT_EQ(p.height, 4);
  // The position counts from the rectangle's left top corner: (300 + 5, 400 + 6) is the first
  // pixel, and 8 x 4 pixels end at (312, 409).
  DrawScenePicture(ScreenSlotB, 2, Rect32{300, 400, 400, 500});
  EXPECT_EQ(Colour(ScreenSlotB, 305, 406), kPictureColour);
  EXPECT_EQ(Colour(ScreenSlotB, 312, 409), kPictureColour);
  EXPECT_EQ(Colour(ScreenSlotB, 304, 406), 0u);
  EXPECT_EQ(Colour(ScreenSlotB, 305, 410), 0u);

  // Taken before the second instruction runs; the same address afterwards shows that the mask
  // buffer was not replaced.
  const uint8_t* mask = gScenePictureMasks[2].data;
  Step();
  EXPECT_EQ(gScenePictureMasks[2].data, mask);  // not loaded again
  EXPECT_EQ(p.x, 7);
}

// An index too high and a negative one are both skipped without stopping the script, and no entry
// of the table gets shown.
TEST_F(Overlays, ScenePictureIndexOutsideTheTableIsPassedOver) {
  WriteImageArchive("sp.vip", {{"sp.vip", Picture(8, 4)}, {"sp.msk", Mask(8, 4)}});
  Start("s", {"SCENE-PICTURE 6, 0, 0, \"sp\"", "SCENE-PICTURE-SHOW -1, 1", "VAR 1, 20, 0, 1", "YIELD"});
  Step();
  EXPECT_TRUE(WentOn());
  for (const ScenePicture& p : gScenePictures) EXPECT_EQ(p.shown, 0);
}

TEST_F(Overlays, MaskedPictureOfDepthSixDrawsUnderTheSpritesAndASmallOneIsRefused) {
  WriteCellArchive("big.vip", {{"big.vip", Picture(1280, 720)}, {"big.msk", Mask(1280, 720)},
                               {"small.vip", Picture(1000, 720)}, {"small.msk", Mask(1000, 720)}});
  ASSERT_EQ(CreateSurfaceSlot(ScreenSlotB, 1280, 720), 1);
  Start("s", {"MASKED-PICTURE 6, \"big\"", "YIELD"});
  Step();
  ASSERT_EQ(gMaskedPicture.shown, 1);
  DrawMaskedPicture(ScreenSlotB, 0);
  EXPECT_EQ(Colour(ScreenSlotB, 640, 360), 0u);  // not its depth
  // Depth 6 of the instruction is kept as -1 in the record, and the picture is drawn only by the
  // call that passes this same depth.
  DrawMaskedPicture(ScreenSlotB, -1);
  EXPECT_EQ(gMaskedPicture.depth, -1);
  EXPECT_EQ(Colour(ScreenSlotB, 640, 360), kPictureColour);

  // "small" is 1000 wide where "big" has 1280. The refused load also takes away the picture shown
  // before it, so nothing is left in the record or the slot.
  ASSERT_TRUE(LoadMaskedPicture("small", 0) == 0);
  EXPECT_EQ(gMaskedPicture.shown, 0);
  EXPECT_EQ(Width(MaskedPictureSlot), -1);
}

}  // namespace
