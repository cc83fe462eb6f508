#include "render/renderer_device.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/display_config_io.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "platform/presenter.h"
#include "platform/window.h"
#include "render/viewport.h"
#include "render_fixture.h"
#include "test_support.h"

namespace {

using render_test::GetPixel;
using render_test::SetPixel;

// A real (offscreen) window with the renderer on it; the presented picture
// is read back just before each present.
class RendererDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::InitVideo());
    window_ = platform::CreateWindow("renderer test", 100, 100, kW, kH, platform::WindowStyle::kWindowed);
    ASSERT_NE(window_, nullptr);
    MainWindow = window_;
    ClientWidth = kW;
    ClientHeight = kH;
    capture_.width = kW;
    capture_.height = kH;
    pixels_.assign(static_cast<size_t>(kW) * kH, 0x12345678);
    capture_.pixels = pixels_.data();
    platform::SetPresentCapture(&capture_);
  }
  void TearDown() override {
    platform::SetPresentCapture(nullptr);
    DestroyViewport();
    render_test::TearDownDevice();
    if (window_) platform::DestroyWindow(window_);
    MainWindow = nullptr;
  }
  uint32_t Shown(int x, int y) const { return pixels_[static_cast<size_t>(y) * kW + x] & 0xFFFFFF; }

  static constexpr int32_t kW = 320, kH = 180;
  testing_support::TempDir config_;
  testing_support::ScopedEnv env_{"XDG_CONFIG_HOME", config_.path().c_str()};
  // SDL's own software renderer: the same pictures without a GL driver.
  // (A GL driver loaded through EGL keeps allocations that the leak checker
  // of the sanitizer build reports.)
  testing_support::ScopedEnv renderDriver_{"SDL_RENDER_DRIVER", "software"};
  testing_support::ScopedEnv framebuffer_{"SDL_FRAMEBUFFER_ACCELERATION", "0"};
  platform::Window* window_ = nullptr;
  platform::PresentCapture capture_;
  std::vector<uint32_t> pixels_;
};

TEST_F(RendererDevice, WindowedSetUpTakesTheClientSize) {
  ASSERT_EQ(InitRendererWindowed(window_, 0), 1);
  EXPECT_EQ(gRendererState.Initialised, 1);
  EXPECT_EQ(gRendererState.IsWindowed, 1);
  EXPECT_EQ(gRendererState.HasFlipChain, 0);
  EXPECT_EQ(gRendererState.Width, kW);
  EXPECT_EQ(gRendererState.Height, kH);
  EXPECT_NE(gRendererState.BackBuffer, nullptr);
  EXPECT_EQ(gRendererState.TnlRequested, 1);
  ShutdownRenderer();
  gSettingsBlock.d3dDisableTnL = 1;
  ASSERT_EQ(InitRendererWindowed(window_, 0), 1);
  EXPECT_EQ(gRendererState.TnlRequested, 0);
}

TEST_F(RendererDevice, FullScreenSetUpTakesTheRecordSizeAndDepth) {
  ASSERT_EQ(InitRendererFullScreen(window_, 16, 0), 1);
  EXPECT_EQ(gRendererState.IsWindowed, 0);
  EXPECT_EQ(gRendererState.BitsPerPixel, 16);
  EXPECT_EQ(gRendererState.Pixel.GreenShift, 2);
  EXPECT_GT(gRendererState.Width, 0);
  EXPECT_EQ(InitRendererFullScreen(window_, 8, 0), 0);
  EXPECT_EQ(gRendererState.Initialised, 0);
  EXPECT_EQ(InitRendererWindowed(nullptr, 0), 0);
}

TEST_F(RendererDevice, PresentShowsTheBackBuffer) {
  EXPECT_EQ(PresentFrame(window_), 0);  // no device yet
  ASSERT_EQ(InitRendererWindowed(window_, 0), 1);
  if (gRendererState.BitsPerPixel != 32) GTEST_SKIP() << "desktop is not 32 bits";
  FillSurfaceSlot(BackBufferSlot, 0x00336699);
  SetPixel(BackBufferSlot, 5, 7, 0x00ABCDEF);
  ASSERT_EQ(PresentFrame(window_), 1);
  ASSERT_TRUE(capture_.taken);
  EXPECT_EQ(Shown(0, 0), 0x996633u);
  EXPECT_EQ(Shown(5, 7), 0xABCDEFu);
  EXPECT_EQ(Shown(kW - 1, kH - 1), 0x996633u);
  ClearAndPresent(window_);
  EXPECT_EQ(Shown(5, 7), 0u);
  EXPECT_EQ(GetPixel(BackBufferSlot, 5, 7) & 0xFFFFFF, 0u);
}

TEST_F(RendererDevice, EveryDepthIsPresentedInItsOwnTextureFormat) {
  struct { uint32_t colour, shown; } colours[] = {
      {0x000000FF, 0xFF0000}, {0x0000FF00, 0x00FF00}, {0x00FF0000, 0x0000FF}, {0x00FFFFFF, 0xFFFFFF}};
  for (int bpp : {16, 24, 32}) {
    ASSERT_EQ(InitRendererFullScreen(window_, bpp, 0), 1) << bpp;
    for (const auto& c : colours) {
      FillSurfaceSlot(BackBufferSlot, c.colour);
      ASSERT_EQ(PresentFrame(window_), 1);
      if (bpp == 16) {
        // SDL widens 5 and 6 bits by its own rule: the top bits must agree.
        EXPECT_EQ(Shown(3, 4) & 0xF8FCF8, c.shown & 0xF8FCF8) << bpp;
      } else {
        EXPECT_EQ(Shown(3, 4), c.shown) << bpp;
      }
    }
    ShutdownRenderer();
  }
}

TEST_F(RendererDevice, FramePictureIsFittedIntoTheViewport) {
  ASSERT_EQ(InitRendererWindowed(window_, 0), 1);
  if (gRendererState.BitsPerPixel != 32) GTEST_SKIP() << "desktop is not 32 bits";
  ASSERT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
  for (int y = 0; y < 720; ++y)
    for (int x = 0; x < 1280; ++x) SetPixel(FrameSlot, x, y, static_cast<uint32_t>((x & 0xFF) << 16 | (y & 0xFF) << 8 | 0x40));
  // No scaling: the window shows the middle of the picture pixel for pixel.
  CreateViewport(kAspectNoScaling, kW, kH, 2048, 2048);
  DrawFrameTextureQuad(FrameSlot);
  ASSERT_EQ(PresentFrame(window_), 1);
  for (int y = 0; y < kH; y += 7)
    for (int x = 0; x < kW; x += 5) ASSERT_EQ(Shown(x, y), GetPixel(FrameSlot, x + 480, y + 270) & 0xFFFFFF) << x << "," << y;
  // Keep the ratio on a square-ish window: bars above and below stay black.
  ASSERT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
  FillSurfaceSlot(FrameSlot, 0x00FFFFFF);
  SetViewportScreenSize(kW, kH);
  gViewport->Mode = kAspectKeep;
  SetViewportScreenSize(kW, 240);
  Rect32 r = GetViewportScreenRect(*gViewport);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.bottom, 210);
  ASSERT_EQ(PresentFrame(window_), 1);
  EXPECT_EQ(Shown(10, 10), 0u);
  EXPECT_EQ(Shown(10, 40), 0xFFFFFFu);
  // Back to the back buffer.
  DrawFrameTextureQuad(BackBufferSlot);
  FillSurfaceSlot(BackBufferSlot, 0x00000080);
  ASSERT_EQ(PresentFrame(window_), 1);
  EXPECT_EQ(Shown(10, 40), 0x800000u);
}

// With the changes of a pass reported, a present uploads only what differs
// from the picture on screen, and shows nothing anew when nothing does.
TEST_F(RendererDevice, ReportedChangesShowOnlyWhatDiffersFromTheScreen) {
  ASSERT_EQ(InitRendererWindowed(window_, 0), 1);
  if (gRendererState.BitsPerPixel != 32) GTEST_SKIP() << "desktop is not 32 bits";
  ASSERT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
  FillSurfaceSlot(FrameSlot, 0x00203040);
  CreateViewport(kAspectNoScaling, kW, kH, 2048, 2048);  // the window shows (480, 270) onward
  DrawFrameTextureQuad(FrameSlot);
  ASSERT_EQ(PresentFrame(window_), 1);  // nothing reported: the whole picture
  ASSERT_TRUE(capture_.taken);
  auto report = [](std::initializer_list<platform::SurfaceArea> areas) {
    platform::WriteLog log;
    for (const platform::SurfaceArea& a : areas) platform::AddToWriteLog(&log, a);
    ReportPresentChanges(FrameSlot, log);
  };
  auto presents = [&] {
    capture_.taken = false;
    EXPECT_EQ(PresentFrame(window_), 1);
    return capture_.taken;
  };
  // Nothing changed, or a reported area holds what is shown already.
  report({});
  EXPECT_FALSE(presents());
  report({{500, 300, 600, 400}});
  EXPECT_FALSE(presents());
  // A pixel changed inside a reported area; one outside every report is
  // not uploaded.
  SetPixel(FrameSlot, 510, 310, 0x00ABCDEF);
  SetPixel(FrameSlot, 700, 310, 0x00FEDCBA);
  report({{500, 300, 600, 400}});
  EXPECT_TRUE(presents());
  EXPECT_EQ(Shown(30, 40), 0xABCDEFu);
  EXPECT_EQ(Shown(220, 40), 0x403020u);  // the fill's colour word is 0x00BBGGRR
  // Reports of passes without a present add up.
  SetPixel(FrameSlot, 520, 320, 0x00111111);
  report({{520, 320, 521, 321}});
  report({});
  EXPECT_TRUE(presents());
  EXPECT_EQ(Shown(40, 50), 0x111111u);
  // A present without a report shows everything again.
  EXPECT_TRUE(presents());
  EXPECT_EQ(Shown(220, 40), 0xFEDCBAu);
}

TEST_F(RendererDevice, SoftwareScalingDrawsIntoTheBackBuffer) {
  ASSERT_EQ(InitRendererWindowed(window_, 0), 1);
  if (gRendererState.BitsPerPixel != 32) GTEST_SKIP() << "desktop is not 32 bits";
  ASSERT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
  FillSurfaceSlot(FrameSlot, 0x000000FF);
  CreateViewport(kAspectKeep, kW, 240, 2048, 2048);
  FillSurfaceSlot(BackBufferSlot, 0x00FFFFFF);
  ASSERT_EQ(ScaleFrameToBackBuffer(FrameSlot), 1);
  EXPECT_EQ(GetPixel(BackBufferSlot, 0, 0) & 0xFFFFFF, 0u);              // bar
  EXPECT_EQ(GetPixel(BackBufferSlot, 0, 30) & 0xFFFFFF, 0xFF0000u);      // picture
  EXPECT_EQ(GetPixel(BackBufferSlot, kW - 1, 30) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(ScaleFrameToBackBuffer(777), 0);
}

TEST_F(RendererDevice, DisplayRecordChoosesVSyncAndSoftwareScaling) {
  DisplayConfig config{};
  LoadDisplayConfig(&config);
  config.vSync = 1;
  config.useCV = 1;
  SaveDisplayConfig(config);
  ASSERT_EQ(InitRendererWindowed(window_, 0), 1);
  EXPECT_EQ(gRendererState.WaitForVBlank, 1);
  if (gRendererState.BitsPerPixel != 32) GTEST_SKIP() << "desktop is not 32 bits";
  ASSERT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
  FillSurfaceSlot(FrameSlot, 0x0000FF00);
  CreateViewport(kAspectKeep, kW, kH, 2048, 2048);
  DrawFrameTextureQuad(FrameSlot);
  ASSERT_EQ(PresentFrame(window_), 1);
  // The picture was scaled into the back buffer in software.
  EXPECT_EQ(GetPixel(BackBufferSlot, kW / 2, kH / 2) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(Shown(kW / 2, kH / 2), 0x00FF00u);
}

TEST_F(RendererDevice, ShutdownKeepsTheTablesForRecreation) {
  ASSERT_EQ(InitRendererWindowed(window_, 0), 1);
  ASSERT_EQ(CreateSurfaceSlot(7, 16, 8), 1);
  ASSERT_EQ(CreateSurfaceSlot(2000, 4, 2), 1);
  ShutdownRenderer();
  EXPECT_EQ(SlotSurface(7), nullptr);
  EXPECT_EQ(gSurfaceSlotSize[7].Used, 1);
  EXPECT_EQ(CreateSurfaceSlot(8, 4, 4), 0);  // no device
  ASSERT_EQ(InitRendererWindowed(window_, 1), 1);
  int32_t w = 0, h = 0;
  ASSERT_EQ(GetSurfaceSize(7, &w, &h), 1);
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 8);
  ASSERT_EQ(GetSurfaceSize(2000, &w, &h), 1);
  EXPECT_EQ(w, 4);
  // A set-up without the recreate flag forgets every slot.
  ShutdownRenderer();
  ASSERT_EQ(InitRendererWindowed(window_, 0), 1);
  EXPECT_EQ(gSurfaceSlotSize[7].Used, 0);
  EXPECT_EQ(SlotSurface(7), nullptr);
}

TEST_F(RendererDevice, RecreationFailureLeavesTheDeviceUp) {
  ASSERT_EQ(InitRendererWindowed(window_, 0), 1);
  ASSERT_EQ(CreateSurfaceSlot(7, 16, 8), 1);
  ASSERT_EQ(CreateSurfaceSlot(8, 16, 8), 1);
  // Slot 7 is in use at another size: re-creating it needs a new surface.
  gSurfaceSlotSize[7].Width = 20;
  platform::SetSurfaceCreationFails(true);
  EXPECT_EQ(RecreateSurfaces(), 0);
  platform::SetSurfaceCreationFails(false);
  EXPECT_EQ(gRendererState.Initialised, 1);
  EXPECT_EQ(PresentFrame(window_), 1);
  // The slots before the failure stay; slot 8 after it was not reached.
  EXPECT_EQ(SlotSurface(7), nullptr);
  EXPECT_NE(SlotSurface(8), nullptr);
}

TEST_F(RendererDevice, LostSurfacesComeBackBlack) {
  EXPECT_EQ(RestoreLostSurfaces(), 1);  // nothing set up: nothing to do
  ASSERT_EQ(InitRendererWindowed(window_, 0), 1);
  ASSERT_EQ(CreateSurfaceSlot(9, 4, 4), 1);
  ASSERT_EQ(CreateSurfaceSlot(10, 4, 4), 1);
  FillSurfaceSlot(9, 0x00FFFFFF);
  FillSurfaceSlot(10, 0x00FFFFFF);
  FillSurfaceSlot(BackBufferSlot, 0x00FFFFFF);
  SlotSurface(9)->lost = true;
  gRendererState.BackBuffer->lost = true;
  ASSERT_EQ(RestoreLostSurfaces(), 1);
  EXPECT_FALSE(SlotSurface(9)->lost);
  EXPECT_EQ(GetPixel(9, 1, 1) & 0xFFFFFF, 0u);
  EXPECT_NE(GetPixel(10, 1, 1) & 0xFFFFFF, 0u);
  EXPECT_EQ(GetPixel(BackBufferSlot, 1, 1) & 0xFFFFFF, 0u);
  // Presenting after a reset makes the texture again.
  EXPECT_EQ(PresentFrame(window_), 1);
}

TEST_F(RendererDevice, ShrunkenWindowIsPutBack) {
  ASSERT_EQ(InitRendererWindowed(window_, 0), 1);
  ClientWidth = 400;
  ClientHeight = 220;
  PreviousWndPos[0] = 150;
  PreviousWndPos[1] = 120;
  PresentFrame(window_);
  EXPECT_EQ(gSettingsBlock.wndPos[0], 150);
  EXPECT_EQ(gSettingsBlock.wndPos[1], 120);
  int32_t w = 0, h = 0;
  platform::GetClientSize(window_, &w, &h);
  EXPECT_EQ(w, 400);
  EXPECT_EQ(h, 220);
}

}  // namespace

namespace {

TEST(SoftwareScaling, UnscaledPictureShowsItsMiddleAndAFullSizeBufferTakesItAsItIs) {
  struct Row {
    const char* name;
    int32_t width, height;
    int32_t frameX, frameY;  // what the back buffer's top-left shows
  };
  const Row rows[] = {{"no scaling on a smaller screen", 640, 360, 320, 180}, {"1280x720", 1280, 720, 0, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    render_test::SetUpDevice(32, row.width, row.height);
    ASSERT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
    for (int32_t x = 0; x < 1280; x += 7) SetPixel(FrameSlot, x, row.frameY, 0x00010203u * static_cast<uint32_t>(x % 80));
    CreateViewport(kAspectNoScaling, row.width, row.height, 2048, 2048);
    ASSERT_EQ(ScaleFrameToBackBuffer(FrameSlot), 1);
    for (int32_t x = 0; x < row.width; ++x) {
      EXPECT_EQ(GetPixel(BackBufferSlot, x, 0), GetPixel(FrameSlot, row.frameX + x, row.frameY)) << x;
    }
    DestroyViewport();
    render_test::TearDownDevice();
  }
}

}  // namespace
