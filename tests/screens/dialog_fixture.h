// Shared set-up of the dialog tests: a software device, the frame slot, and
// the dialog pictures of every type in the image archive of a temporary
// install folder. Sounds and the entry points are recorded.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/clock_pause.h"
#include "app/engine_wiring.h"
#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "core/surface_roles.h"
#include "input/input_entry_points.h"
#include "render/chip_manager.h"
#include "render/surface_slots.h"
#include "render/transition_state.h"
#include "resources/archive_choice.h"
#include "resources/folder_listing.h"
#include "screens/confirm_dialog.h"
#include "render/render_entry_points.h"
#include "save/save_entry_points.h"
#include "scene/scene_entry_points.h"
#include "screens/screens_entry_points.h"
#include "screens/system_requests.h"
#include "script/interpreter.h"
#include "script/script_links.h"
#include "sound/sound_entry_points.h"
#include "sound/sound_system.h"
#include "tests/render/render_fixture.h"
#include "tests/resources/archive_fixture.h"
#include "tests/support/test_support.h"
#include "text/message_state.h"
#include "tools/lib/image_writer.h"

namespace dialog_test {

// The test pictures: a 40x10 panel, buttons of 8x4 at (4, 2) and (20, 2).
constexpr int32_t kPanelW = 40, kPanelH = 10;
constexpr int32_t kYesX = 4, kNoX = 20, kButtonY = 2, kButtonW = 8, kButtonH = 4;
constexpr uint8_t kPanelAlpha = 200;

inline ImageWriterFrame Solid(uint32_t w, uint32_t h, uint8_t r, uint8_t g, uint8_t b, int32_t x = 0, int32_t y = 0) {
  ImageWriterFrame f;
  f.width = w;
  f.height = h;
  f.offsetX = x;
  f.offsetY = y;
  const size_t n = size_t{w} * h;
  f.planes.assign(n * 3, 0);
  for (size_t i = 0; i < n; ++i) {
    f.planes[i] = b;
    f.planes[n + i] = g;
    f.planes[2 * n + i] = r;
  }
  return f;
}

inline ImageWriterFrame Plane(uint32_t w, uint32_t h, uint8_t value) {
  ImageWriterFrame f;
  f.width = w;
  f.height = h;
  f.planes.assign(size_t{w} * h, value);
  return f;
}

inline std::string Container(ImageContainerKind kind, const std::vector<ImageWriterFrame>& frames) {
  std::string out, error;
  EXPECT_TRUE(BuildImageContainer(kind, frames, &out, &error)) << error;
  return out;
}

// Frames: panel grey, yes red, no blue, yes highlighted yellow, no
// highlighted cyan.
inline std::vector<ImageWriterFrame> DialogFrames() {
  return {Solid(kPanelW, kPanelH, 128, 128, 128), Solid(kButtonW, kButtonH, 255, 0, 0, kYesX, kButtonY),
          Solid(kButtonW, kButtonH, 0, 0, 255, kNoX, kButtonY),
          Solid(kButtonW, kButtonH, 255, 255, 0, kYesX, kButtonY),
          Solid(kButtonW, kButtonH, 0, 255, 255, kNoX, kButtonY)};
}

inline std::vector<ImageWriterFrame> DialogMasks() {
  return {Plane(kPanelW, kPanelH, kPanelAlpha), Plane(kButtonW, kButtonH, 255), Plane(kButtonW, kButtonH, 255),
          Plane(kButtonW, kButtonH, 255), Plane(kButtonW, kButtonH, 255)};
}

inline ImageWriterFrame HitMap() {
  ImageWriterFrame f = Plane(kPanelW, kPanelH, 0);
  for (int32_t y = kButtonY; y < kButtonY + kButtonH; ++y)
    for (int32_t x = 0; x < kButtonW; ++x) {
      f.planes[size_t(y) * kPanelW + size_t(kYesX + x)] = 1;
      f.planes[size_t(y) * kPanelW + size_t(kNoX + x)] = 2;
    }
  return f;
}

// The dialog pictures of every type, with these masks, as archive members
// (after `others`, which share their archive).
inline std::vector<ArchiveInputMember> DialogPictureMembers(const std::vector<ImageWriterFrame>& masks,
                                                            std::vector<ArchiveInputMember> others = {}) {
  std::vector<ArchiveInputMember> members = std::move(others);
  for (int type = 1; type <= 7; ++type) {
    members.push_back({"yesno" + std::to_string(type) + ".vip", Container(ImageContainerKind::kColour24, DialogFrames())});
    members.push_back({"yesno" + std::to_string(type) + ".msk", Container(ImageContainerKind::kIndexed8, masks)});
  }
  members.push_back({"yesnoip.msk", Container(ImageContainerKind::kIndexed8, {HitMap()})});
  return members;
}

// The dialog pictures of every type, with these masks, in the image archive
// of the install folder `dir`.
inline void WriteDialogPictures(const testing_support::TempDir& dir, const std::vector<ImageWriterFrame>& masks) {
  const std::vector<ArchiveInputMember> members = DialogPictureMembers(masks);
  archive_testing::WriteArchive(dir.File(ResolveImageArchive("yesno1.vip")), members);
  ClearFolderListingCache();
}

// The same pictures as one packed picture with alpha, as the 3D pass's
// Yes/No overlay takes them.
inline std::vector<ImageWriterFrame> OverlayFrames() {
  std::vector<ImageWriterFrame> frames = DialogFrames();
  for (ImageWriterFrame& f : frames) {
    const size_t n = size_t{f.width} * f.height;
    std::vector<uint8_t> argb(n * 4, 255);
    for (size_t i = 0; i < n; ++i) {
      argb[n + i] = f.planes[2 * n + i];
      argb[2 * n + i] = f.planes[n + i];
      argb[3 * n + i] = f.planes[i];
    }
    f.planes = std::move(argb);
  }
  return frames;
}

// A shatter of two screens running in the 3D pass, with the quit question's
// overlay pictures and the filter in "Chip_3D.arc" of the current folder
// `dir`.
inline void StartShatterWithOverlayPictures(const testing_support::TempDir& dir, uint32_t duration) {
  ImageWriterFrame filter = Plane(256, 256, 0);
  filter.planes.assign(size_t{256} * 256 * 4, 0);
  std::fill(filter.planes.begin(), filter.planes.begin() + 256 * 256, uint8_t{128});
  archive_testing::WriteArchive(dir.File("Chip_3D.arc"),
                                {{"tdfilt.vap", Container(ImageContainerKind::kAlpha32, {filter})},
                                 {"YesNo3.vap", Container(ImageContainerKind::kAlpha32, OverlayFrames())}});
  for (int32_t slot : {FrameTextureSlot, ScreenSlotA, ScreenSlotB}) EXPECT_EQ(CreateSurfaceSlot(slot, 1280, 720), 1);
  ResetTransitionState();
  CreateEngineChipManager();
  StartTransition(kShatterTransition, duration);
  EXPECT_EQ(IsChipModeOn(), 1);
}

// For the tests of the parts that open the dialog: a software device with
// the frame slot, the "Dialog" setting on and the pictures in the install
// folder `dir`, so that the real dialog opens.
class ScopedDialogPictures {
 public:
  explicit ScopedDialogPictures(const testing_support::TempDir& dir) {
    std::snprintf(gSettingsBlock.installDir, sizeof gSettingsBlock.installDir, "%s", dir.path().c_str());
    std::snprintf(gSettingsBlock.installSrc, sizeof gSettingsBlock.installSrc, "%s", dir.path().c_str());
    gSettingsBlock.installType = 2;
    gSettingsBlock.dialog = 1;
    render_test::SetUpDevice(32);
    EXPECT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
    WriteDialogPictures(dir, DialogMasks());
  }
  ~ScopedDialogPictures() {
    ResetConfirmDialog();
    render_test::TearDownDevice();
  }
  ScopedDialogPictures(const ScopedDialogPictures&) = delete;
  ScopedDialogPictures& operator=(const ScopedDialogPictures&) = delete;
};

struct Recorder {
  std::vector<std::string> sounds;
  std::vector<int32_t> soundPauses;
  std::vector<std::string> calls;
  std::vector<int32_t> args;
  int32_t page = 0, slotInPage = 0;
};

inline Recorder* gRecorder = nullptr;

inline void Note(const char* name, int32_t arg = 0) {
  gRecorder->calls.push_back(name);
  gRecorder->args.push_back(arg);
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gRecorder = &rec_;
    std::snprintf(gSettingsBlock.installDir, sizeof gSettingsBlock.installDir, "%s", dir_.path().c_str());
    std::snprintf(gSettingsBlock.installSrc, sizeof gSettingsBlock.installSrc, "%s", dir_.path().c_str());
    gSettingsBlock.installType = 2;
    gSettingsBlock.dialog = 1;
    gSettingsBlock.effectSkip = 0;
    gSettingsBlock.mute[2] = 0;
    gSettingsBlock.volume[2] = 800;
    render_test::SetUpDevice(32);
    ASSERT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
    FillSurfaceSlot(FrameSlot, 0);
    WritePictures(DialogMasks());
    WireEngine();
    InstallHooks();
  }

  void TearDown() override {
    // The dialog's pictures go while the device still stands.
    ResetConfirmDialog();
    gSoundSystem = nullptr;
    render_test::TearDownDevice();
    gRecorder = nullptr;
  }

  void WritePictures(const std::vector<ImageWriterFrame>& masks) { WriteDialogPictures(dir_, masks); }

  static void InstallHooks() {
    gSoundEntryPoints.playSoundEffectOrVoice = [](int32_t slot, const char* file, int32_t, int32_t, int32_t, int32_t,
                                                   uint32_t, uint32_t, int32_t, int32_t) {
      gRecorder->sounds.push_back(std::string(file) + "@" + std::to_string(slot));
      return 1;
    };
    gSoundEntryPoints.setAllSoundsPaused = [](int32_t p) { gRecorder->soundPauses.push_back(p); };
    gRenderEntryPoints.startTransition = [](int32_t type, int32_t ms) { Note("transition", type * 1000 + ms); };
    gSceneEntryPoints.composeFrame = [](int32_t, int32_t with) { Note("compose", with); };
    SaveEntryPoints& save = gSaveEntryPoints;
    save.saveGame = [](int32_t slot) {
      Note("save", slot);
      return 1;
    };
    save.loadGameFromSlot = [](int32_t n) {
      Note("load", n);
      return 1;
    };
    save.loadGameFromAutosave = [](int32_t n) {
      Note("autoload", n);
      return 1;
    };
    save.saveLoadScreenPage = [] { return gRecorder->page; };
    save.saveLoadScreenSlotInPage = [] { return gRecorder->slotInPage; };
  }

  bool Called(const std::string& name) const {
    for (const std::string& c : rec_.calls)
      if (c == name) return true;
    return false;
  }

  Recorder rec_;
  testing_support::TempDir dir_;
  archive_testing::ScopedCurrentDir cwd_{dir_.path()};
};

}  // namespace dialog_test
