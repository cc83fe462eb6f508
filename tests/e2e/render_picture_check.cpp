// Whole-program check of the presentation path under a virtual X display: a
// picture made by the image writer is packed into an archive, loaded into the
// frame slot, fitted into a 16:10 window with the ratio kept, and presented.
// A screenshot of the root window (ImageMagick's import) must show every
// colour block at its fitted position, pixel for pixel away from the block
// edges that the scaling blends, and black bars above and below.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "core/surface_roles.h"
#include "platform/window.h"
#include "render/image_to_slot.h"
#include "render/renderer_device.h"
#include "render/viewport.h"
#include "resources/folder_listing.h"
#include "tests/support/test_support.h"
#include "tools/lib/archive_writer.h"
#include "tools/lib/image_writer.h"
#include "tools/lib/png_writer.h"

namespace {

constexpr int32_t kWinX = 40, kWinY = 30, kWinW = 960, kWinH = 600;
constexpr int kCols = 4, kRows = 4;  // blocks of 320x180 in the picture

uint32_t BlockColour(int col, int row) {
  static const uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x808080, 0xFFFFFF,
                                     0x102030, 0x405060, 0xC08040, 0x20A0E0, 0x7F0000, 0x007F00, 0x00007F, 0xE0E0E0};
  return colours[row * kCols + col];
}

ImageWriterFrame GridPicture() {
  ImageWriterFrame f;
  f.width = 1280;
  f.height = 720;
  const size_t n = 1280u * 720u;
  f.planes.resize(n * 3);
  for (uint32_t y = 0; y < 720; ++y)
    for (uint32_t x = 0; x < 1280; ++x) {
      uint32_t c = BlockColour(static_cast<int>(x / 320), static_cast<int>(y / 180));
      size_t i = static_cast<size_t>(y) * 1280 + x;
      f.planes[i] = c & 0xFF;
      f.planes[n + i] = (c >> 8) & 0xFF;
      f.planes[2 * n + i] = (c >> 16) & 0xFF;
    }
  return f;
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "render_picture_check: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main() {
  testing_support::TempDir dir;
  setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
  if (chdir(dir.path().c_str()) != 0) return Fail("no temporary folder");

  std::string container, archive, error;
  if (!BuildImageContainer(ImageContainerKind::kColour24, {GridPicture()}, &container, &error)) return Fail(error);
  if (!BuildArchive({{"grid.vip", container}}, &archive, &error)) return Fail(error);
  testing_support::WriteFile(dir.File("e2e.arc"), archive);
  std::snprintf(gSettingsBlock.installDir, sizeof gSettingsBlock.installDir, "%s", dir.path().c_str());
  std::snprintf(gSettingsBlock.installSrc, sizeof gSettingsBlock.installSrc, "%s", dir.path().c_str());
  gSettingsBlock.installType = 2;
  ClearFolderListingCache();

  if (!platform::InitVideo()) return Fail("no video");
  MainWindow = platform::CreateWindow("render check", kWinX, kWinY, kWinW, kWinH, platform::WindowStyle::kWindowed);
  if (!MainWindow) return Fail("no window");
  platform::ShowWindow(MainWindow);
  ClientWidth = kWinW;
  ClientHeight = kWinH;
  if (!InitRendererWindowed(MainWindow, 0)) return Fail("renderer set-up failed");
  if (!LoadImageToSlot("grid.vip", FrameSlot, 1, "e2e.arc", 0)) return Fail("picture did not load");
  CreateViewport(kAspectKeep, kWinW, kWinH, 2048, 2048);
  DrawFrameTextureQuad(FrameSlot);
  for (int i = 0; i < 20; ++i) {
    platform::PumpMessages();
    if (!PresentFrame(MainWindow)) return Fail("present failed");
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }

  const std::string shot = dir.File("shot.png");
  const std::string command = "import -window root " + shot;
  if (std::system(command.c_str()) != 0) return Fail("import failed");
  PngReadResult png;
  if (!ReadPngPicture(testing_support::ReadFile(shot), &png, &error)) return Fail("screenshot unreadable: " + error);
  auto at = [&](int32_t x, int32_t y) -> uint32_t {
    const uint8_t* p = &png.rgba[(static_cast<size_t>(y) * png.width + x) * 4];
    return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
  };

  // Keep the ratio on 960x600: the picture is 960x540 at row 30, each block
  // 240x135 on the screen.
  const int32_t top = kWinY + 30;
  int mismatches = 0;
  for (int row = 0; row < kRows; ++row)
    for (int col = 0; col < kCols; ++col)
      for (int32_t y = top + row * 135 + 3; y < top + (row + 1) * 135 - 3; y += 4)
        for (int32_t x = kWinX + col * 240 + 3; x < kWinX + (col + 1) * 240 - 3; x += 4)
          if (at(x, y) != BlockColour(col, row) && mismatches++ < 5)
            std::fprintf(stderr, "at (%d, %d): %06x, expected %06x\n", x, y, at(x, y), BlockColour(col, row));
  for (int32_t x = kWinX; x < kWinX + kWinW; x += 7) {
    for (int32_t y : {kWinY, kWinY + 28, kWinY + kWinH - 29, kWinY + kWinH - 1})
      if (at(x, y) != 0 && mismatches++ < 10) std::fprintf(stderr, "bar at (%d, %d): %06x\n", x, y, at(x, y));
  }
  if (mismatches) return Fail(std::to_string(mismatches) + " pixels differ in the fitted picture");

  // At 1280x720 the picture is shown unscaled: every pixel, block edges
  // included, must be exact (no half-pixel shift). The window change goes
  // through a device re-creation, which reloads the slot from its source.
  ClearAndPresent(MainWindow);
  ShutdownRenderer();
  platform::SetWindowStyle(MainWindow, platform::WindowStyle::kWindowed, 0, 40, 1280, 720);
  ClientWidth = 1280;
  ClientHeight = 720;
  SetViewportScreenSize(1280, 720);
  for (int i = 0; i < 10; ++i) {
    platform::PumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!InitRendererWindowed(MainWindow, 1)) return Fail("renderer re-creation failed");
  DrawFrameTextureQuad(FrameSlot);
  for (int i = 0; i < 20; ++i) {
    platform::PumpMessages();
    if (!PresentFrame(MainWindow)) return Fail("present failed");
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  if (std::system(command.c_str()) != 0) return Fail("import failed");
  if (!ReadPngPicture(testing_support::ReadFile(shot), &png, &error)) return Fail("screenshot unreadable: " + error);
  for (int32_t y = 0; y < 720; ++y)
    for (int32_t x = 0; x < 1280; ++x)
      if (at(x, y + 40) != BlockColour(x / 320, y / 180) && mismatches++ < 5)
        std::fprintf(stderr, "unscaled at (%d, %d): %06x, expected %06x\n", x, y, at(x, y + 40),
                     BlockColour(x / 320, y / 180));

  DestroyViewport();
  ShutdownRenderer();
  platform::DestroyWindow(MainWindow);
  MainWindow = nullptr;
  if (mismatches) return Fail(std::to_string(mismatches) + " pixels differ in the unscaled picture");
  std::puts("render_picture_check: picture shown at its fitted place");
  return 0;
}
