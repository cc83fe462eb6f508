/*
 * Drives the yes/no overlay through opening, drawing, fading out and refusal on a 1280x720, 32-bit
 * device. A fresh archive holds solid pictures, and in set 3 each has its own colour, so one pixel
 * tells which was drawn. The tests set and read the fade in gChipManager, which the fixture
 * creates after the device and the archive and frees before the device goes.
 */
#include "render/yes_no_overlay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/surface_roles.h"
#include "render/chip_manager.h"
#include "screens/confirm_dialog.h"
#include "tests/render/render_fixture.h"
#include "tests/resources/archive_fixture.h"
#include "tests/support/test_support.h"
#include "tools/lib/image_writer.h"

namespace {

// Stores the colour as four whole planes in the order alpha, red, green, blue. 0x80000000 gives n
// bytes of 128 and then 3n zeros, a half-transparent black.
ImageWriterFrame Solid(uint32_t w, uint32_t h, uint32_t argb, int32_t ox = 0, int32_t oy = 0) {
  ImageWriterFrame f;
  f.width = w, f.height = h, f.offsetX = ox, f.offsetY = oy;
  const size_t n = size_t(w) * h;
  f.planes.resize(n * 4);
  for (size_t i = 0; i < n; ++i)
    f.planes[i] = argb >> 24, f.planes[n + i] = (argb >> 16) & 255, f.planes[2 * n + i] = (argb >> 8) & 255,
    f.planes[3 * n + i] = argb & 255;
  return f;
}

std::string Vap(const std::vector<ImageWriterFrame>& frames) {
  std::string out, error;
  EXPECT_TRUE(BuildImageContainer(ImageContainerKind::kAlpha32, frames, &out, &error)) << error;
  return out;
}

class YesNoOverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    render_test::SetUpDevice(32, 1280, 720);
    ASSERT_EQ(CreateSurfaceSlot(FrameTextureSlot, 1280, 720), 1);
    archive_testing::WriteArchive(
        dir.File("Chip_3D.arc"),
        {{"tdfilt.vap", Vap({Solid(256, 256, 0x80000000)})},
         {"YesNo3.vap", Vap({Solid(1280, 200, 0xFF404040), Solid(100, 40, 0xFF00FF00, 300, 100),
                             Solid(100, 40, 0xFFFF0000, 800, 100), Solid(100, 40, 0xFF80FF80, 300, 100),
                             Solid(100, 40, 0xFFFF8080, 800, 100)})},
         {"YesNo4.vap", Vap({Solid(1280, 500, 0xFF404040), Solid(8, 8, 0xFF00FF00), Solid(8, 8, 0xFF00FF00),
                             Solid(8, 8, 0xFF00FF00), Solid(8, 8, 0xFF00FF00)})}});
    CreateEngineChipManager();
  }
  void TearDown() override {
    FreeEngineChipManager();
    render_test::TearDownDevice();
  }
  // True needs a chip in every slot up to and including kFilterChipSlot; one empty slot gives
  // false.
  bool Loaded() {
    for (int32_t slot = kYesNoFirstChipSlot; slot <= kFilterChipSlot; ++slot)
      if (!ChipInSlot(slot)) return false;
    return true;
  }
  testing_support::TempDir dir;
  // Declared after dir, so it is built once the folder exists and restores the old directory
  // before dir is destroyed.
  archive_testing::ScopedCurrentDir cd{dir.path()};
};

TEST_F(YesNoOverlayTest, ReopeningKeepsTheChipsAndRestartsTheFade) {
  ASSERT_EQ(OpenYesNoOverlay(3, 0), 1);
  ASSERT_TRUE(Loaded());
  const Chip* panel = ChipInSlot(kYesNoFirstChipSlot);
  // A fade caught midway makes the restart visible: the second open has to bring 400 back to 0,
  // while the unchanged panel pointer shows that the chip was kept.
  gChipManager->overlayFade.value = 400;
  ASSERT_EQ(OpenYesNoOverlay(3, 0), 1);
  EXPECT_EQ(ChipInSlot(kYesNoFirstChipSlot), panel);
  EXPECT_EQ(gChipManager->overlayFade.value, 0u);
  EXPECT_EQ(gChipManager->overlayFade.total, kOverlayFadeInMs);
  EXPECT_EQ(gChipManager->overlayFade.active, 1);
  EXPECT_EQ(gChipManager->overlayDirection, 1);
}

TEST_F(YesNoOverlayTest, ShownOverTheScreenWithTheSelectedButtonHighlighted) {
  ASSERT_EQ(OpenYesNoOverlay(3, 1), 1);
  EXPECT_EQ(gChipManager->overlayFade.active, 0);
  gConfirmDialogState.answer = 0;
  platform::SoftSurface* target = ChipTarget();
  FillSurfaceColour(target, render_test::Rgb(200, 200, 200));
  DrawYesNoOverlay(target);
  // The filter halves the grey above the panel; the panel and the buttons
  // are opaque.
  EXPECT_EQ(render_test::GetPixel(FrameTextureSlot, 10, 10), render_test::Rgb(100, 100, 100));
  EXPECT_EQ(render_test::GetPixel(FrameTextureSlot, 10, 300), render_test::Rgb(0x40, 0x40, 0x40));
  // The left button spans x 300 to 399, and with a centred panel starting at (720 - 200) / 2 = 260
  // its rows are 360 to 399. Answer 0 shows its lighter fourth picture; the right button keeps the
  // plain third one.
  EXPECT_EQ(render_test::GetPixel(FrameTextureSlot, 310, 380), render_test::Rgb(0x80, 0xFF, 0x80));
  EXPECT_EQ(render_test::GetPixel(FrameTextureSlot, 810, 380), render_test::Rgb(0xFF, 0x00, 0x00));
}

TEST_F(YesNoOverlayTest, ClosingFadesOutOver320MsAndThenReleasesTheChips) {
  ASSERT_EQ(OpenYesNoOverlay(3, 1), 1);
  CloseYesNoOverlay();
  EXPECT_EQ(gChipManager->overlayDirection, -1);
  EXPECT_EQ(gChipManager->overlayFade.total, kOverlayFadeOutMs);
  // Three frames of 90 ms reach 270, and the chips must still be there; 50 more reach 320 and end
  // the fade.
  RenderChipFrame(90);
  RenderChipFrame(90);
  RenderChipFrame(90);
  EXPECT_TRUE(Loaded());
  RenderChipFrame(50);
  EXPECT_FALSE(Loaded());
}

TEST_F(YesNoOverlayTest, RefusedWithoutItsPicturesOrWithAPanelTooTallForTheScreen) {
  struct Row {
    const char* name;
    int32_t set;
    size_t boxes;
  };
  // Set 4 has its pictures, but its 500-pixel panel is refused without a message; set 9 has none
  // in the archive and reports one.
  for (const Row& row : {Row{"panel too tall", 4, 0}, Row{"no such set", 9, 1}}) {
    SCOPED_TRACE(row.name);
    testing_support::MessageCapture capture;
    EXPECT_EQ(OpenYesNoOverlay(row.set, 0), 0);
    EXPECT_EQ(capture.messages().size(), row.boxes);
    EXPECT_EQ(ChipInSlot(kYesNoFirstChipSlot), nullptr);
    ReleaseYesNoChips();
  }
}

}  // namespace
