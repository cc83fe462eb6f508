// The weather's clip mask: the ".fil" file of the background and its copy
// resampled for the zoomed background.
#include <cstdlib>
#include <cstring>
#include <string>

#include "resources/image_container.h"
#include "scene/weather.h"

namespace {

// A ".fil" side beyond this is taken for a broken file; the largest mask is
// then 16384 x 2048 bytes.
constexpr uint32_t kMaxClipSide = 16384;
constexpr size_t kZoomClipBytes = size_t{kZoomClipStride} * 720;

// The block is zero-filled and 7 bytes longer than asked, so rounding up stays inside it. The
// caller keeps *raw for std::free; the returned pointer may lie up to 7 bytes further in.
uint8_t* AllocateAligned(size_t bytes, uint8_t** raw) {
  *raw = static_cast<uint8_t*>(std::calloc(bytes + 7, 1));
  if (!*raw) return nullptr;
  // An address ending in 0x03 becomes 0x0A, then 0x08 once the low three bits are cleared.
  return reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(*raw) + 7) & ~uintptr_t{7});
}

void FreeZoomedClipMap() {
  std::free(gWeatherClip.zoomClipRaw);
  gWeatherClip.zoomClipRaw = gWeatherClip.zoomClipBits = nullptr;
}

}  // namespace

// The zoomed map goes too, since it was sampled from this mask and BuildZoomedClipMap returns
// early without one.
void FreeWeatherClipMask() {
  std::free(gWeatherClip.clipRaw);
  gWeatherClip.clipRaw = gWeatherClip.clipBits = nullptr;
  FreeZoomedClipMap();
  WeatherState& w = gWeatherState;
  w.clipWidth = w.clipHeight = w.clipStride = 0;
  std::memset(w.clipName, 0, sizeof w.clipName);
}

// The old mask is gone even when the load fails. `name` must not point at gWeatherState.clipName,
// which is cleared before it is read.
int32_t LoadWeatherClipMask(const char* name, const char* archiveName) {
  FreeWeatherClipMask();
  // At most 12 characters, leaving room for the terminator in clipName.
  if (!name || std::strlen(name) >= kWeatherClipNameSize) return 0;
  const std::string file = std::string(name) + ".fil";
  uint32_t width = 0, height = 0;
  if (!ReadLzssFileHeader(file.c_str(), archiveName, &width, &height)) return 0;
  if (width == 0 || height == 0 || width > kMaxClipSide || height > kMaxClipSide) return 0;
  const uint32_t stride = (width + 7) / 8;
  const size_t bytes = size_t{stride} * height;
  uint8_t* raw = nullptr;
  uint8_t* bits = AllocateAligned(bytes, &raw);
  if (!bits) return 0;
  // Decoding stops at height x stride bytes; a longer body is cut there.
  if (!LoadLzssFile(file.c_str(), archiveName, bits, bytes)) {
    std::free(raw);
    return 0;
  }
  // Published only after decoding succeeds, so a failure leaves pointers and sizes cleared
  // together.
  gWeatherClip.clipRaw = raw;
  gWeatherClip.clipBits = bits;
  WeatherState& w = gWeatherState;
  w.clipWidth = static_cast<int32_t>(width);
  w.clipHeight = static_cast<int32_t>(height);
  w.clipStride = static_cast<int32_t>(stride);
  std::memcpy(w.clipName, name, std::strlen(name) + 1);
  return 1;
}

void BuildZoomedClipMap(const Rect32& zoomSrc) {
  const WeatherState& w = gWeatherState;
  const uint8_t* bits = gWeatherClip.clipBits;
  if (!bits) return;
  if (!gWeatherClip.zoomClipBits) {
    gWeatherClip.zoomClipBits = AllocateAligned(kZoomClipBytes, &gWeatherClip.zoomClipRaw);
    if (!gWeatherClip.zoomClipBits) return;
  }
  uint8_t* out = gWeatherClip.zoomClipBits;
  // The map is reused between calls, and pixels outside the mask are skipped below, so they must
  // already be 0.
  std::memset(out, 0, kZoomClipBytes);
  const int64_t viewW = int64_t{zoomSrc.right} - zoomSrc.left;
  const int64_t viewH = int64_t{zoomSrc.bottom} - zoomSrc.top;
  for (int32_t y = 0; y < 720; ++y) {
    // With top 90 and bottom 450, row 100 samples 90 + 100 * 360 / 720 = 140.
    const int64_t sy = zoomSrc.top + y * viewH / 720;
    if (sy < 0 || sy >= w.clipHeight) continue;
    const uint8_t* row = bits + sy * w.clipStride;
    uint8_t* outRow = out + size_t(y) * kZoomClipStride;
    for (int32_t x = 0; x < 1280; ++x) {
      const int64_t sx = zoomSrc.left + x * viewW / 1280;
      if (sx < 0 || sx >= w.clipWidth) continue;
      // Column 10 is byte 1, bit 0x20.
      if (row[sx >> 3] & (0x80 >> (sx & 7))) outRow[x >> 3] |= uint8_t(0x80 >> (x & 7));
    }
  }
}
