// PNG pictures: any bytes either decode to a block of the stated size or
// fail with one of the reader's codes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "resources/png_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PngImage header = LoadPngFromMemory(data, size, 1);
  PngImage image = LoadPngFromMemory(data, size, 0);
  if (image.error == 0) {
    if (image.pixels == nullptr || header.error != 0 || header.width != image.width) std::abort();
    std::vector<uint8_t> planes(static_cast<size_t>(image.width) * image.height * 3);
    SplitPngPlanes(image, planes.data());
  } else if (image.error > 0 || image.error < -4 || image.pixels != nullptr) {
    std::abort();
  }
  ReleasePng(&image);
  ReleasePng(&header);
  return 0;
}
