// Frame-animation sets written into "effect.arc" of the test's folder: a
// ".mat" from its steps, a picture of coloured frames and, when asked, one
// 8-bit mask frame per picture frame.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/mat_animation.h"
#include "tests/resources/archive_fixture.h"
#include "tools/lib/image_writer.h"
#include "tools/lib/mat_writer.h"

namespace mat_testing {

// Frame k (from 0) is filled with blue FrameBlue(k), green 200, red 100.
inline uint8_t FrameBlue(int32_t k) { return static_cast<uint8_t>(40 * (k + 1)); }
constexpr uint8_t kFrameGreen = 200;
constexpr uint8_t kFrameRed = 100;

struct SetFiles {
  MatWriterFile file;
  int32_t frames = 3;
  uint32_t width = 8, height = 6;
  int32_t offsetX = 0, offsetY = 0;  // every frame's offset
  bool withMask = false;
  uint8_t maskValue = 255;
  uint32_t maskWidth = 0;            // 0: the frame's width
  bool withMat = true;
};

inline std::string Container(ImageContainerKind kind, const std::vector<ImageWriterFrame>& frames) {
  std::string bytes, error;
  EXPECT_TRUE(BuildImageContainer(kind, frames, &bytes, &error)) << error;
  return bytes;
}

inline std::vector<ArchiveInputMember> SetMembers(const std::string& name, const SetFiles& set) {
  std::vector<ImageWriterFrame> pictures, masks;
  const size_t area = static_cast<size_t>(set.width) * set.height;
  for (int32_t k = 0; k < set.frames; ++k) {
    ImageWriterFrame f;
    f.width = set.width;
    f.height = set.height;
    f.offsetX = set.offsetX;
    f.offsetY = set.offsetY;
    f.planes.assign(area, FrameBlue(k));
    f.planes.resize(area * 2, kFrameGreen);
    f.planes.resize(area * 3, kFrameRed);
    pictures.push_back(std::move(f));
    ImageWriterFrame m;
    m.width = set.maskWidth ? set.maskWidth : set.width;
    m.height = set.height;
    m.planes.assign(static_cast<size_t>(m.width) * m.height, set.maskValue);
    masks.push_back(std::move(m));
  }
  std::vector<ArchiveInputMember> members;
  if (set.withMat) {
    std::string mat, error;
    EXPECT_TRUE(BuildMatFile(set.file, &mat, &error)) << error;
    members.push_back({name + ".mat", mat});
  }
  members.push_back({name + ".vip", Container(ImageContainerKind::kColour24, pictures)});
  if (set.withMask) members.push_back({name + ".msk", Container(ImageContainerKind::kIndexed8, masks)});
  return members;
}

// Writes "effect.arc" in `folder` with the given sets.
inline void WriteEffectArchive(const std::string& folder,
                               const std::vector<std::pair<std::string, SetFiles>>& sets) {
  std::vector<ArchiveInputMember> members;
  for (const auto& [name, set] : sets) {
    for (ArchiveInputMember& m : SetMembers(name, set)) members.push_back(std::move(m));
  }
  archive_testing::WriteArchive(folder + "/" + kMatArchive, members);
}

// Steps of the given durations showing frames 0, 1, 2, ... (or `images`).
inline MatWriterFile Steps(const std::vector<uint32_t>& durations, std::vector<int32_t> images = {}) {
  MatWriterFile f;
  for (size_t s = 0; s < durations.size(); ++s) {
    f.steps.push_back({images.empty() ? static_cast<int32_t>(s) : images[s], durations[s]});
  }
  return f;
}

}  // namespace mat_testing
