// Shared set-up of the renderer tests: a device without a window at a
// chosen depth, and raw pixel access to slots.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/soft_surface.h"
#include "render/renderer_device.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"

namespace render_test {

inline void SetUpDevice(int32_t bpp, int32_t width = 64, int32_t height = 48) {
  ShutdownRenderer();
  gRendererState = RendererState{};
  gRendererState.PresentSlot = -1;
  ASSERT_EQ(SetUpSoftwareDevice(width, height, bpp, 1), 1);
  ClearSurfaceSlotTables();
}

// The first of the top `rows` rows in which two slots of the same depth
// differ over their first `width` pixels; -1 when none does.
inline int32_t FirstDifferingRow(int32_t a, int32_t b, int32_t width, int32_t rows) {
  const platform::SoftSurface* x = SlotSurface(a);
  const platform::SoftSurface* y = SlotSurface(b);
  if (!x || !y) return 0;
  const size_t bytes = static_cast<size_t>(width) * x->bytesPerPixel;
  for (int32_t r = 0; r < rows; ++r) {
    if (std::memcmp(x->pixels + static_cast<size_t>(r) * x->pitch, y->pixels + static_cast<size_t>(r) * y->pitch,
                    bytes) != 0)
      return r;
  }
  return -1;
}

// The display made anew as a switch to or from full screen makes it: every
// surface is lost with the old device and the slots in use are created
// again on the new one (those with a file reloaded, the owners of drawn
// pictures asked to draw them again). 1 when the slots came back.
inline int MakeDisplayAnew() {
  const RendererState old = gRendererState;
  ShutdownRenderer();
  gRendererState = RendererState{};
  gRendererState.PresentSlot = -1;
  if (!SetUpSoftwareDevice(old.Width, old.Height, old.BitsPerPixel, 1)) return 0;
  return RecreateSurfaces();
}

// Every pixel of a slot, row after row.
inline std::vector<uint8_t> SlotPixels(int32_t slot) {
  const platform::SoftSurface* s = SlotSurface(slot);
  if (!s) return {};
  std::vector<uint8_t> out;
  for (int32_t r = 0; r < s->height; ++r) {
    const uint8_t* row = s->pixels + static_cast<size_t>(r) * s->pitch;
    out.insert(out.end(), row, row + static_cast<size_t>(s->width) * s->bytesPerPixel);
  }
  return out;
}

inline void TearDownDevice() {
  platform::SetAllSurfaceLocksFail(false);
  platform::SetSurfaceCreationFails(false);
  ShutdownRenderer();
  ClearSurfaceSlotTables();
}

inline uint32_t GetPixel(int32_t slot, int32_t x, int32_t y) {
  platform::SoftSurface* s = SlotSurface(slot);
  if (!s) return 0xDEADBEEF;
  uint32_t v = 0;
  std::memcpy(&v, s->pixels + static_cast<size_t>(y) * s->pitch + static_cast<size_t>(x) * s->bytesPerPixel,
              static_cast<size_t>(s->bytesPerPixel));
  return v;
}

inline void SetPixel(int32_t slot, int32_t x, int32_t y, uint32_t v) {
  platform::SoftSurface* s = SlotSurface(slot);
  ASSERT_NE(s, nullptr);
  std::memcpy(s->pixels + static_cast<size_t>(y) * s->pitch + static_cast<size_t>(x) * s->bytesPerPixel, &v,
              static_cast<size_t>(s->bytesPerPixel));
}

// A pixel of the current depth from 8-bit channels.
inline uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return PackPixel(gRendererState.Pixel, r, g, b); }

// Channels of a pixel at the depth's width (5/6 bits at 16 bpp).
struct Channels {
  uint32_t r, g, b;
  bool operator==(const Channels& o) const { return r == o.r && g == o.g && b == o.b; }
};
inline Channels Split(uint32_t px) {
  const PixelFormatInfo& pf = gRendererState.Pixel;
  uint32_t rm = pf.RedMask & (gRendererState.BitsPerPixel == 16 ? 0xFFFF : 0xFFFFFFFF);
  uint32_t gm = pf.GreenMask & (gRendererState.BitsPerPixel == 16 ? 0xFFFF : 0xFFFFFFFF);
  uint32_t bm = pf.BlueMask & (gRendererState.BitsPerPixel == 16 ? 0xFFFF : 0xFFFFFFFF);
  return {(px & rm) >> pf.RedPos, (px & gm) >> pf.GreenPos, (px & bm) >> pf.BluePos};
}
inline std::ostream& operator<<(std::ostream& os, const Channels& c) {
  return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// Planes blue, green, red of a w x h picture, each pixel given as 0xRRGGBB.
inline std::vector<uint8_t> Planes(int32_t w, int32_t h, const std::vector<uint32_t>& rgb) {
  std::vector<uint8_t> p(static_cast<size_t>(w) * h * 3);
  size_t n = static_cast<size_t>(w) * h;
  for (size_t i = 0; i < n; ++i) {
    p[i] = rgb[i] & 0xFF;
    p[n + i] = (rgb[i] >> 8) & 0xFF;
    p[2 * n + i] = (rgb[i] >> 16) & 0xFF;
  }
  return p;
}

class DepthTest : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override { SetUpDevice(GetParam()); }
  void TearDown() override { TearDownDevice(); }
};

}  // namespace render_test
