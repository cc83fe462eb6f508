// The script fixture with a software device at 32 bits per pixel and the
// scene's pictures written into archives of the test's folder.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../script/script_fixture.h"
#include "core/settings_block.h"
#include "render/surface_slots.h"
#include "resources/archive_choice.h"
#include "tests/render/render_fixture.h"
#include "tests/resources/archive_fixture.h"
#include "tools/lib/animation_writer.h"
#include "tools/lib/image_writer.h"

class SceneScriptTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    render_test::SetUpDevice(32);
    ResetScene();
  }
  void TearDown() override {
    render_test::TearDownDevice();
    ScriptTest::TearDown();
  }
  // Every record at its start value, pictures read from this folder.
  void ResetScene() {
    ResetAll();
    gSettingsBlock.installType = 1;
  }

  // A colour picture of `frames` frames, frame k (from 0) filled with
  // blue k + 1, green 0x20, red 0x30.
  static std::string Picture(uint32_t w, uint32_t h, int frames = 1) {
    std::vector<ImageWriterFrame> list;
    for (int k = 0; k < frames; ++k) {
      ImageWriterFrame f;
      f.width = w;
      f.height = h;
      f.planes.assign(static_cast<size_t>(w) * h, static_cast<uint8_t>(k + 1));
      f.planes.resize(static_cast<size_t>(w) * h * 2, 0x20);
      f.planes.resize(static_cast<size_t>(w) * h * 3, 0x30);
      list.push_back(std::move(f));
    }
    return Container(ImageContainerKind::kColour24, list);
  }
  // An 8-bit mask of one value.
  static std::string Mask(uint32_t w, uint32_t h, uint8_t value = 0xFF) {
    ImageWriterFrame f;
    f.width = w;
    f.height = h;
    f.planes.assign(static_cast<size_t>(w) * h, value);
    return Container(ImageContainerKind::kIndexed8, {f});
  }
  static std::string Container(ImageContainerKind kind, const std::vector<ImageWriterFrame>& frames) {
    std::string bytes, error;
    EXPECT_TRUE(BuildImageContainer(kind, frames, &bytes, &error)) << error;
    return bytes;
  }
  static std::string Animation(const std::string& pictureName, const std::vector<AnimationWriterTrack>& tracks) {
    std::string bytes, error;
    EXPECT_TRUE(BuildAnimationFile(pictureName, tracks, &bytes, &error)) << error;
    return bytes;
  }

  // Members into the archive that holds a background (or screen) picture
  // of that name, or a sprite's cell picture.
  void WriteImageArchive(const std::string& pictureFile, const std::vector<ArchiveInputMember>& members) {
    archive_testing::WriteArchive(dir_.File(ResolveImageArchive(pictureFile.c_str())), members);
  }
  void WriteCellArchive(const std::string& pictureFile, const std::vector<ArchiveInputMember>& members) {
    char archive[kCellArchiveNameSize];
    ResolveCellArchive(pictureFile.c_str(), archive, sizeof archive);
    archive_testing::WriteArchive(dir_.File(archive), members);
  }
  // A sprite picture with its mask in its cell archive.
  void WriteSprite(const std::string& name, uint32_t w, uint32_t h, uint8_t maskValue = 0xFF) {
    WriteCellArchive(name + ".vip", {{name + ".vip", Picture(w, h)}, {name + ".msk", Mask(w, h, maskValue)}});
  }

  static int32_t Width(int32_t slot) {
    int32_t w = 0, h = 0;
    return GetSurfaceSize(slot, &w, &h) ? w : -1;
  }
  // The step went on past the instruction: the next line set variable 20.
  static bool WentOn() { return GetVariable(20) == 1; }
};
