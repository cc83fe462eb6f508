// Image containers: headers, tables and LZSS frames of any shape are read
// within the member, by the memory readers and by the open container.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "resources/image_container.h"

namespace {

// The open-container reader takes a file name relative to the current
// directory: the input is written to a file in a private folder, which is
// the current directory only while it is read (so that the fuzzer's own
// files land where it was started).
const char* ScratchFolder() {
  static char folder[] = "/tmp/fuzz_image_container_XXXXXX";
  static bool ready = mkdtemp(folder) != nullptr;
  return ready ? folder : nullptr;
}

struct ScopedFolder {
  char old[4096];
  bool entered = false;
  explicit ScopedFolder(const char* dir) {
    entered = dir != nullptr && getcwd(old, sizeof old) != nullptr && chdir(dir) == 0;
  }
  ~ScopedFolder() {
    if (entered && chdir(old) != 0) std::abort();
  }
};

void ReadOpenContainer(const uint8_t* data, size_t size) {
  ScopedFolder in(ScratchFolder());
  if (!in.entered) return;
  FILE* f = std::fopen("input.vap", "wb");
  if (f == nullptr) return;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  ImageFile file = OpenImageFile(nullptr, "input.vap");
  if (file.error == 0) {
    const uint32_t masks[4] = {0xFF000000u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu};
    for (int frame = 0; frame < file.frameCount && frame < 3; ++frame) {
      uint32_t w = 0, h = 0, key = 0;
      if (!GetImageEntrySize(frame, &file, &w, &h, &key)) std::abort();
      ImageClipRect clip{1, 1, 33, 17};
      std::vector<uint32_t> surface(32 * 16);
      DecodeImageToSurface(masks, frame, &file, surface.data(), 32 * 4, &clip, 32);
      if (clip.right - clip.left > 32 || clip.bottom - clip.top > 16) std::abort();
    }
  }
  CloseImageFile(&file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint16_t count = GetImageCountFromMemory(data, size);
  for (int frame = 0; frame <= 3; ++frame) {
    ImageInfo info{};
    uint16_t depth = 0;
    if (GetImageInfoFromMemory(data, size, frame, &info, &depth)) {
      if (frame < 1 || frame > count) std::abort();
      const size_t bytes = static_cast<size_t>(info.width) * info.height;
      std::vector<uint8_t> planes(bytes * 3);
      DecodeImagePlanesFromMemory(data, size, frame, planes.data(), planes.size(), frame * 6, nullptr);
      std::vector<uint8_t> indices(bytes);
      DecodeIndexedImageFromMemory(data, size, frame, indices.data(), indices.size(), 10, nullptr);
    }
    DecodedImage raw;
    std::vector<uint8_t> palette;
    if (DecodeRawFrameFromMemory(data, size, frame, &raw, &palette)) {
      const uint64_t want = static_cast<uint64_t>(raw.info.width) * raw.info.height * raw.planeCount;
      if (raw.pixels.size() != want) std::abort();
    }
  }
  ReadOpenContainer(data, size);
  return 0;
}
