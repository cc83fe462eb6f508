// The settings screen's test set-up: a software device with the frame and
// screen slots, and "cfgbg.vip" / "cfgbg.msk" with both pages' hit maps in
// the image archive of a temporary install folder. Sounds, transitions,
// compositions and the dialog's openings are recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/clock_pause.h"
#include "core/engine_records.h"
#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "render/render_entry_points.h"
#include "render/surface_slots.h"
#include "render/transition_state.h"
#include "resources/archive_choice.h"
#include "resources/folder_listing.h"
#include "scene/scene_entry_points.h"
#include "screens/screen_pattern.h"
#include "screens/screens_entry_points.h"
#include "screens/settings_screen.h"
#include "sound/sound_entry_points.h"
#include "tests/render/render_fixture.h"
#include "tests/resources/archive_fixture.h"
#include "tests/screens/dialog_fixture.h"
#include "tests/support/test_support.h"

namespace settings_test {

using dialog_test::Container;
using dialog_test::Plane;
using dialog_test::Solid;

// Where the fixture's pictures lie on the screen.
constexpr int32_t kStatesX = 20, kStatesY = 20;  // state pictures 8..10 and 12..14, 1100x490
constexpr int32_t kStatesW = 1100, kStatesH = 490;
constexpr int32_t kGaugeX = 40, kGaugeY = 40;  // gauge picture 5, 700x340
constexpr int32_t kPreviewX = 1150, kPreviewY = 600;  // window preview 3, 40x20
// Colours (r, g, b): state pictures normal, focused, selected; the gauge.
constexpr uint8_t kNormal[3] = {80, 0, 0}, kFocused[3] = {0, 80, 0}, kSelected[3] = {0, 0, 80};
constexpr uint8_t kGauge[3] = {0, 200, 200};
constexpr uint8_t kPreview[3] = {250, 250, 0};
constexpr uint8_t kBase = 100;  // the base: grey

// Hit map cells: id n of page 1 or 2 lies at (10 + 12 (n % 100), 700) of
// 10x10 pixels (ids 101..109 at 10 + 12 (n - 100) on row 680).
inline int32_t HitX(int32_t id) { return id > 100 ? 10 + 12 * (id - 100) : 10 + 12 * (id % 100); }
inline int32_t HitY(int32_t id) { return id > 100 ? 680 : 700; }

inline ImageWriterFrame PageMap(int32_t lastId) {
  ImageWriterFrame f = Plane(1280, 720, 0);
  for (int32_t id = 1; id <= 109; ++id) {
    if (id > lastId && id <= 100) continue;
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = 0; x < 10; ++x) f.planes[size_t(HitY(id) + y) * 1280 + size_t(HitX(id) + x)] = uint8_t(id);
  }
  return f;
}

class SettingsScreenFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::snprintf(gSettingsBlock.installDir, sizeof gSettingsBlock.installDir, "%s", dir_.path().c_str());
    std::snprintf(gSettingsBlock.installSrc, sizeof gSettingsBlock.installSrc, "%s", dir_.path().c_str());
    gSettingsBlock.installType = 2;
    gSettingsBlock.msgAlpha = gSettingsBlock.logAlpha = gSettingsBlock.autoMsg = 1;
    render_test::SetUpDevice(32, 1280, 720);
    ASSERT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
    ASSERT_EQ(CreateSurfaceSlot(ScreenSlotA, 1280, 720), 1);
    ASSERT_EQ(CreateSurfaceSlot(ScreenSlotB, 1280, 720), 1);
    FillSurfaceSlot(FrameSlot, 0);
    Calls().clear();
    gRenderEntryPoints.startTransition = [](int32_t type, int32_t ms) {
      Calls().push_back("transition " + std::to_string(type) + "/" + std::to_string(ms));
    };
    gSceneEntryPoints.composeFrame = [](int32_t, int32_t) {};
    gSoundEntryPoints.playSoundEffectOrVoice = [](int32_t channel, const char* name, int32_t isVoice, int32_t volume,
                                                  int32_t, int32_t, uint32_t, uint32_t, int32_t, int32_t) {
      Calls().push_back(std::string(isVoice ? "voice:" : "sound:") + name + ":" + std::to_string(channel) + ":" +
                        std::to_string(volume));
      return 1;
    };
    InstallSettingsScreen();
    Write(true);
  }
  void TearDown() override { render_test::TearDownDevice(); }

  static std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
  }

  // Between the cases of a table: everything as a new test finds it.
  void Restart() {
    TearDown();
    ResetEngineRecords();
    SetUp();
  }

  // The picture of 66 frames; `withPage2` false leaves out page 2's map.
  void Write(bool withPage2) {
    std::vector<ArchiveInputMember> members = Members();
    if (!withPage2) members.pop_back();
    archive_testing::WriteArchive(dir_.File(ResolveImageArchive("cfgbg.vip")), members);
    ClearFolderListingCache();
  }

  // Built once for the program: the pictures do not change between tests.
  static const std::vector<ArchiveInputMember>& Members() {
    static const std::vector<ArchiveInputMember> members = BuildMembers();
    return members;
  }

  static std::vector<ArchiveInputMember> BuildMembers() {
    std::vector<ImageWriterFrame> frames, masks;
    for (int32_t index = 0; index < 66; ++index) {
      ImageWriterFrame f = Solid(4, 4, 1, 2, 3, 0, 0);
      if (index == 0) f = Solid(1280, 720, kBase, kBase, kBase);
      if (index == 3) f = Solid(40, 20, kPreview[0], kPreview[1], kPreview[2], kPreviewX, kPreviewY);
      if (index == 5 || index == 15 || index == 23) f = Solid(700, 340, kGauge[0], kGauge[1], kGauge[2], kGaugeX, kGaugeY);
      for (int32_t first : {8, 12, 20}) {
        const uint8_t* c = index == first ? kNormal : index == first + 1 ? kFocused : index == first + 2 ? kSelected : nullptr;
        if (c) f = Solid(kStatesW, kStatesH, c[0], c[1], c[2], kStatesX, kStatesY);
      }
      masks.push_back(Plane(f.width, f.height, 255));
      frames.push_back(std::move(f));
    }
    std::vector<ArchiveInputMember> members;
    members.push_back({"cfgbg.vip", Container(ImageContainerKind::kColour24, frames)});
    members.push_back({"cfgbg.msk", Container(ImageContainerKind::kIndexed8, masks)});
    members.push_back({"cfg_p1m.msk", Container(ImageContainerKind::kIndexed8, {PageMap(66)})});
    members.push_back({"cfg_p2m.msk", Container(ImageContainerKind::kIndexed8, {PageMap(100)})});
    return members;
  }

  // The screen open on a page with its opening transition over.
  void Open(int32_t page, int32_t closeDisabled = 0) {
    ASSERT_EQ(OpenSettingsScreen(page, closeDisabled), 1);
    gScreenModeFlags.TransitionActive = 0;
    Calls().clear();
  }

  static uint32_t Pixel(int32_t x, int32_t y) {
    return render_test::GetPixel(gTransitionState.composeSlot, x, y) & 0xFFFFFF;
  }
  static uint32_t Rgb(const uint8_t c[3]) { return uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2]; }

  testing_support::TempDir dir_;
};

}  // namespace settings_test
