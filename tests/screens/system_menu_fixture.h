// Shared set-up of the menu tests: the pictures of system-menu sets 1 and
// 2 and of the shortcut menu in the image archive of a temporary install
// folder, a software device with the frame and screen slots, and the
// sounds recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/engine_wiring.h"
#include "core/settings_block.h"
#include "core/surface_roles.h"
#include "render/render_entry_points.h"
#include "render/surface_slots.h"
#include "resources/archive_choice.h"
#include "resources/folder_listing.h"
#include "screens/screen_pattern.h"
#include "screens/system_menu.h"
#include "sound/sound_entry_points.h"
#include "tests/render/render_fixture.h"
#include "tests/resources/archive_fixture.h"
#include "tests/screens/dialog_fixture.h"
#include "tests/support/test_support.h"

namespace menu_test {

// The panel is 40x64; item k (1..) is 20x6 at (10, 8k - 4) inside it.
constexpr int32_t kPanelW = 40, kPanelH = 64;
constexpr int32_t kItemX = 10, kItemW = 20, kItemH = 6;
constexpr uint8_t kPanelAlpha = 200;
inline int32_t ItemY(int32_t k) { return 8 * k - 4; }

// Frame colours tell the frames apart: red = 10 x frame index.
inline ImageWriterFrame MenuFrame(int32_t index, int32_t item) {
  const uint8_t red = static_cast<uint8_t>(10 * index);
  if (item == 0) return dialog_test::Solid(kPanelW, kPanelH, red, 0, 0);
  return dialog_test::Solid(kItemW, kItemH, red, 0, 0, kItemX, ItemY(item));
}

// Set 1: panel, items 1..7, focused 1..7, item 2 and item 4 disabled,
// title. Other sets: panel, positions 0..3, focused, title.
inline void WriteMenuSet(int32_t set, std::vector<ArchiveInputMember>* out) {
  const int32_t items = set == 1 ? 7 : 4;
  std::vector<int32_t> itemOf{0};
  for (int32_t i = 1; i <= items; ++i) itemOf.push_back(i);
  for (int32_t i = 1; i <= items; ++i) itemOf.push_back(i);
  if (set == 1) {
    itemOf.push_back(2);
    itemOf.push_back(4);
  }
  itemOf.push_back(0);  // the title, the panel's size
  std::vector<ImageWriterFrame> frames, masks;
  for (size_t k = 0; k < itemOf.size(); ++k) {
    frames.push_back(MenuFrame(int32_t(k), itemOf[k]));
    masks.push_back(itemOf[k] == 0 ? dialog_test::Plane(kPanelW, kPanelH, k == 0 ? kPanelAlpha : 100)
                                   : dialog_test::Plane(kItemW, kItemH, 255));
  }
  ImageWriterFrame hit = dialog_test::Plane(kPanelW, kPanelH, 0);
  const int32_t ids[4] = {5, 8, 6, 7};
  for (int32_t i = 1; i <= items; ++i)
    for (int32_t y = ItemY(i); y < ItemY(i) + kItemH; ++y)
      for (int32_t x = kItemX; x < kItemX + kItemW; ++x)
        hit.planes[size_t(y) * kPanelW + size_t(x)] = uint8_t(set == 1 ? i : ids[i - 1]);
  const std::string n = std::to_string(set);
  out->push_back({"sysmnu" + n + ".vip", dialog_test::Container(ImageContainerKind::kColour24, frames)});
  out->push_back({"sysmnu" + n + ".msk", dialog_test::Container(ImageContainerKind::kIndexed8, masks)});
  out->push_back({"sysmnip" + n + ".msk", dialog_test::Container(ImageContainerKind::kIndexed8, {hit})});
}

// The shortcut menu: a black 1280x720 base and, for entry k (1..7), 40x20
// pictures at ShortcutX(k), ShortcutY(k), plain (frame 2k) and hovered
// (frame 2k + 1); frame 16 is entry 5's picture as seen from the title.
// Frame n is red 10 x n.
inline int32_t ShortcutX(int32_t k) { return 100 + 50 * k; }
inline int32_t ShortcutY(int32_t k) { return k <= 4 ? 100 : 200; }
inline void WriteShortcutPictures(std::vector<ArchiveInputMember>* out) {
  std::vector<ImageWriterFrame> frames{dialog_test::Solid(1280, 720, 0, 0, 0)};
  std::vector<ImageWriterFrame> masks{dialog_test::Plane(1280, 720, 255)};
  for (int32_t n = 2; n <= 16; ++n) {
    const int32_t k = n == 16 ? 5 : n / 2;
    frames.push_back(dialog_test::Solid(40, 20, uint8_t(10 * n), 0, 0, ShortcutX(k), ShortcutY(k)));
    masks.push_back(dialog_test::Plane(40, 20, 255));
  }
  ImageWriterFrame hit = dialog_test::Plane(1280, 720, 0);
  for (int32_t k = 1; k <= 7; ++k)
    for (int32_t y = ShortcutY(k); y < ShortcutY(k) + 20; ++y)
      for (int32_t x = ShortcutX(k); x < ShortcutX(k) + 40; ++x) hit.planes[size_t(y) * 1280 + size_t(x)] = uint8_t(k);
  out->push_back({"shortcut.vip", dialog_test::Container(ImageContainerKind::kColour24, frames)});
  out->push_back({"shortcut.msk", dialog_test::Container(ImageContainerKind::kIndexed8, masks)});
  out->push_back({"shortip.msk", dialog_test::Container(ImageContainerKind::kIndexed8, {hit})});
}

inline std::vector<std::string>* gSounds = nullptr;

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gSounds = &sounds_;
    std::snprintf(gSettingsBlock.installDir, sizeof gSettingsBlock.installDir, "%s", dir_.path().c_str());
    std::snprintf(gSettingsBlock.installSrc, sizeof gSettingsBlock.installSrc, "%s", dir_.path().c_str());
    gSettingsBlock.installType = 2;
    gSettingsBlock.dialog = 1;
    render_test::SetUpDevice(32);
    for (int32_t slot : {FrameSlot, ScreenSlotA, ScreenSlotB}) {
      ASSERT_EQ(CreateSurfaceSlot(slot, 1280, 720), 1);
      FillSurfaceSlot(slot, 0);
    }
    std::vector<ArchiveInputMember> members;
    WriteMenuSet(1, &members);
    WriteMenuSet(2, &members);
    WriteShortcutPictures(&members);
    // The dialog's pictures lie in the same archive.
    archive_testing::WriteArchive(dir_.File(ResolveImageArchive("sysmnu1.vip")),
                                  dialog_test::DialogPictureMembers(dialog_test::DialogMasks(), members));
    ClearFolderListingCache();
    WireEngine();
    gSoundEntryPoints.playSoundEffectOrVoice = [](int32_t slot, const char* file, int32_t, int32_t, int32_t,
                                                   int32_t, uint32_t, uint32_t, int32_t, int32_t) {
      gSounds->push_back(std::string(file) + "@" + std::to_string(slot));
      return 1;
    };
    gRenderEntryPoints.startTransition = [](int32_t, int32_t) {};
  }
  void TearDown() override {
    ResetSystemMenu();
    ResetSystemScreen();
    ResetConfirmDialog();
    render_test::TearDownDevice();
    gSounds = nullptr;
  }

  std::vector<std::string> sounds_;
  testing_support::TempDir dir_;
  archive_testing::ScopedCurrentDir cwd_{dir_.path()};
};

}  // namespace menu_test
