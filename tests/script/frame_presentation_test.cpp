// The last steps of a frame: shown screen into the frame surface, frame
// surface into the frame texture, and what the main loop presents.
#include "script/frame_presentation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "core/shell_globals.h"
#include "core/surface_roles.h"
#include "platform/soft_surface.h"
#include "render/renderer_device.h"
#include "render/renderer_state.h"
#include "render/transition_state.h"
#include "render/surface_slots.h"
#include "script/frame_driver.h"
#include "tests/support/test_support.h"

namespace {

uint32_t PixelAt(int32_t slot, int32_t x, int32_t y) {
  platform::SoftSurface* s = SlotSurface(slot);
  if (!s) return 0xDEADBEEF;
  uint32_t v = 0;
  std::memcpy(&v, s->pixels + static_cast<size_t>(y) * s->pitch + static_cast<size_t>(x) * 4, 4);
  return v & 0xFFFFFF;
}

class FramePresentationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShutdownRenderer();
    gRendererState = RendererState{};
    ASSERT_EQ(SetUpSoftwareDevice(1280, 720, 32, 1), 1);
    ASSERT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
    ASSERT_EQ(CreateSurfaceSlot(ScreenSlotA, 1280, 720), 1);
  }
  void TearDown() override {
    ShutdownRenderer();
    gRendererState = RendererState{};
  }
  // Installs the steps with the display record of a private settings folder.
  void Install(bool useCV) {
    WriteDisplayRecord(useCV);
    InstallFramePresentation();
  }
  void WriteDisplayRecord(bool useCV) {
    std::string dir = home_.File("Tandrell");
    std::filesystem::create_directories(dir);
    testing_support::WriteFile(dir + "/brevalon_t_Disp.reg",
                               std::string("Windows Registry Editor Version 5.00\r\n\r\n"
                                           "[HKEY_CURRENT_USER\\software\\Tandrell\\brevalon_t_Disp]\r\n"
                                           "\"UseCV\"=dword:0000000") +
                                   (useCV ? "1" : "0") + "\r\n");
  }
  testing_support::TempDir home_;
  testing_support::ScopedEnv env_{"XDG_CONFIG_HOME", home_.path().c_str()};
};

TEST_F(FramePresentationTest, InstallsTheThreeSteps) {
  Install(false);
  EXPECT_EQ(gFrameDriverHooks.copyShownToFrame, &CopyShownToFrame);
  EXPECT_EQ(gFrameDriverHooks.copyFrameTexture, &CopyFrameTexture);
  EXPECT_EQ(gFrameDriverHooks.presentFrameTexture, &PresentFrameTexture);
}

TEST_F(FramePresentationTest, ShownScreenCoversTheWholeFrame) {
  FillSurfaceSlot(ScreenSlotA, 0x00336699);  // colour word 0x00BBGGRR
  FillSurfaceSlot(FrameSlot, 0x00FFFFFF);
  EXPECT_EQ(CopyShownToFrame(FramePass{}), 1);
  EXPECT_EQ(PixelAt(FrameSlot, 0, 0), PixelAt(ScreenSlotA, 0, 0));
  EXPECT_EQ(PixelAt(FrameSlot, 1279, 719), PixelAt(ScreenSlotA, 0, 0));
  EXPECT_NE(PixelAt(FrameSlot, 640, 360), 0xFFFFFFu);
}

TEST_F(FramePresentationTest, TheShownMemberOfThePairIsCopied) {
  ASSERT_EQ(CreateSurfaceSlot(ScreenSlotB, 1280, 720), 1);
  FillSurfaceSlot(ScreenSlotA, 0x00336699);
  FillSurfaceSlot(ScreenSlotB, 0x00996633);
  ExchangeScreenSlots();
  ASSERT_EQ(gTransitionState.shownSlot, ScreenSlotB);
  EXPECT_EQ(CopyShownToFrame(FramePass{}), 1);
  EXPECT_EQ(PixelAt(FrameSlot, 640, 360), PixelAt(ScreenSlotB, 0, 0));
  ExchangeScreenSlots();
  EXPECT_EQ(CopyShownToFrame(FramePass{}), 1);
  EXPECT_EQ(PixelAt(FrameSlot, 640, 360), PixelAt(ScreenSlotA, 0, 0));
  ReleaseSurfaceSlot(ScreenSlotB);
}

TEST_F(FramePresentationTest, NoShownScreenLeavesTheFrame) {
  ReleaseSurfaceSlot(ScreenSlotA);
  FillSurfaceSlot(FrameSlot, 0x00FFFFFF);
  EXPECT_EQ(CopyShownToFrame(FramePass{}), 0);
  EXPECT_EQ(PixelAt(FrameSlot, 10, 10), 0xFFFFFFu);
}

TEST_F(FramePresentationTest, FrameGoesIntoTheTextureAndTheTextureIsShown) {
  ASSERT_EQ(CreateSurfaceSlot(FrameTextureSlot, 2048, 2048), 1);
  Install(false);
  FillSurfaceSlot(FrameSlot, 0x000000FF);
  EXPECT_EQ(CopyFrameTexture(FramePass{}), 1);
  EXPECT_EQ(PixelAt(FrameTextureSlot, 1279, 719), PixelAt(FrameSlot, 0, 0));
  EXPECT_EQ(PixelAt(FrameTextureSlot, 1280, 720), 0u);  // outside the picture: still black
  PresentFrameTexture(FramePass{});
  EXPECT_EQ(gRendererState.PresentSlot, FrameTextureSlot);
  EXPECT_EQ(FramePresentationSlot(), FrameTextureSlot);
}

TEST_F(FramePresentationTest, TextureTooSmallForThePictureShowsTheFrameItself) {
  ASSERT_EQ(CreateSurfaceSlot(FrameTextureSlot, 1024, 512), 1);
  Install(false);
  FillSurfaceSlot(FrameSlot, 0x000000FF);
  EXPECT_EQ(CopyFrameTexture(FramePass{}), 0);
  EXPECT_EQ(PixelAt(FrameTextureSlot, 0, 0), 0u);
  PresentFrameTexture(FramePass{});
  EXPECT_EQ(gRendererState.PresentSlot, FrameSlot);
}

TEST_F(FramePresentationTest, SoftwareScalingAt32BitsShowsTheFrameSurface) {
  ASSERT_EQ(CreateSurfaceSlot(FrameTextureSlot, 2048, 2048), 1);
  Install(true);
  FillSurfaceSlot(FrameSlot, 0x000000FF);
  EXPECT_EQ(CopyFrameTexture(FramePass{}), 0);
  EXPECT_EQ(PixelAt(FrameTextureSlot, 0, 0), 0u);
  PresentFrameTexture(FramePass{});
  EXPECT_EQ(gRendererState.PresentSlot, FrameSlot);
}

TEST_F(FramePresentationTest, EachPassReadsTheDisplayRecordAgain) {
  ASSERT_EQ(CreateSurfaceSlot(FrameTextureSlot, 2048, 2048), 1);
  Install(false);
  WriteDisplayRecord(true);
  EXPECT_EQ(CopyFrameTexture(FramePass{}), 0);
  PresentFrameTexture(FramePass{});
  EXPECT_EQ(gRendererState.PresentSlot, FrameSlot);
  WriteDisplayRecord(false);
  EXPECT_EQ(CopyFrameTexture(FramePass{}), 1);
  PresentFrameTexture(FramePass{});
  EXPECT_EQ(gRendererState.PresentSlot, FrameTextureSlot);
}

TEST_F(FramePresentationTest, SafeModeFinishesTheFrameInTheBackBuffer) {
  Install(false);
  ExclusiveMode = 1;
  FillSurfaceSlot(FrameSlot, 0x0000FF00);
  EXPECT_EQ(CopyFrameTexture(FramePass{}), 1);
  EXPECT_EQ(PixelAt(BackBufferSlot, 700, 400), PixelAt(FrameSlot, 0, 0));
  PresentFrameTexture(FramePass{});
  EXPECT_EQ(gRendererState.PresentSlot, BackBufferSlot);
}

}  // namespace
