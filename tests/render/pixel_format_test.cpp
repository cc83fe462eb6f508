/*
 * Checks how a surface's depth turns into channel masks and shifts, how colour words are packed
 * with them, and when surfaces can be created and locked. The format tests read a PixelFormatInfo
 * from a small surface and then use it without a renderer device.
 */
#include <gtest/gtest.h>

#include "platform/soft_surface.h"
#include "render/pixel_format.h"
#include "render/renderer_state.h"

namespace {

struct FormatCase {
  int32_t bpp;
  PixelFormatInfo expected;
};

TEST(PixelFormat, ReadsEveryDepth) {
  // At 16 bits each mask holds its 5/6/5 pattern twice, once in each half of the 32-bit word. A
  // shift is 8 minus the channel width, so green has 8 - 6 = 2; the last three values are the bit
  // positions of blue, green and red.
  const FormatCase cases[] = {
      {16, {0xF800F800u, 0x07E007E0u, 0x001F001Fu, 3, 2, 3, 0, 5, 11}},
      {24, {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0, 0, 0, 0, 8, 16}},
      {32, {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0, 0, 0, 0, 8, 16}},
  };
  for (const auto& c : cases) {
    platform::SoftSurface* s = platform::CreateSoftSurface(4, 4, c.bpp);
    ASSERT_NE(s, nullptr);
    PixelFormatInfo pf{};
    ASSERT_EQ(ReadPixelFormat(s, &pf), 1);
    EXPECT_EQ(pf.RedMask, c.expected.RedMask) << c.bpp;
    EXPECT_EQ(pf.GreenMask, c.expected.GreenMask) << c.bpp;
    EXPECT_EQ(pf.BlueMask, c.expected.BlueMask) << c.bpp;
    EXPECT_EQ(pf.BlueShift, c.expected.BlueShift) << c.bpp;
    EXPECT_EQ(pf.GreenShift, c.expected.GreenShift) << c.bpp;
    EXPECT_EQ(pf.RedShift, c.expected.RedShift) << c.bpp;
    EXPECT_EQ(pf.BluePos, c.expected.BluePos) << c.bpp;
    EXPECT_EQ(pf.GreenPos, c.expected.GreenPos) << c.bpp;
    EXPECT_EQ(pf.RedPos, c.expected.RedPos) << c.bpp;
    platform::DestroySoftSurface(s);
  }
  PixelFormatInfo pf{};
  EXPECT_EQ(ReadPixelFormat(nullptr, &pf), 0);
}

TEST(PixelFormat, ColourWordsBecomePixels) {
  platform::SoftSurface* s16 = platform::CreateSoftSurface(2, 2, 16);
  platform::SoftSurface* s32 = platform::CreateSoftSurface(2, 2, 32);
  PixelFormatInfo p16{}, p32{};
  ReadPixelFormat(s16, &p16);
  ReadPixelFormat(s32, &p32);
  // 0x00BBGGRR: red in the low byte.
  EXPECT_EQ(ColourWordToPixel(p32, 0x00402010), 0x00102040u);
  EXPECT_EQ(ColourWordToPixel(p16, 0x00FFFFFF), 0xFFFFu);
  // Red 0xFF loses 3 bits to become 31, and 31 << 11 is 0xF800.
  EXPECT_EQ(ColourWordToPixel(p16, 0x000000FF), 0xF800u);
  EXPECT_EQ(ColourWordToPixel(p16, 0x0000FF00), 0x07E0u);
  EXPECT_EQ(ColourWordToPixel(p16, 0x00FF0000), 0x001Fu);
  platform::DestroySoftSurface(s16);
  platform::DestroySoftSurface(s32);
}

TEST(SoftSurface, RefusesBadSizesAndFailsLocksOnRequest) {
  EXPECT_EQ(platform::CreateSoftSurface(0, 4, 32), nullptr);
  EXPECT_EQ(platform::CreateSoftSurface(4, -1, 32), nullptr);
  EXPECT_EQ(platform::CreateSoftSurface(platform::kMaxSurfaceSide + 1, 4, 32), nullptr);
  EXPECT_EQ(platform::CreateSoftSurface(4, 4, 8), nullptr);
  platform::SoftSurface* s = platform::CreateSoftSurface(3, 2, 24);
  ASSERT_NE(s, nullptr);
  // A row of three 24-bit pixels takes 9 bytes but the pitch is a multiple of 16, so rows must be
  // stepped by pitch and not by width.
  EXPECT_EQ(s->pitch % 16, 0);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(s->pixels) % 16, 0u);
  int32_t pitch = 0;
  EXPECT_NE(platform::LockSoftSurface(s, &pitch), nullptr);
  platform::UnlockSoftSurface(s);
  s->failLocks = true;
  EXPECT_EQ(platform::LockSoftSurface(s, &pitch), nullptr);
  s->failLocks = false;
  // This switch is global and reaches surfaces of other tests, so it has to be turned off again.
  platform::SetAllSurfaceLocksFail(true);
  EXPECT_EQ(platform::LockSoftSurface(s, &pitch), nullptr);
  platform::SetAllSurfaceLocksFail(false);
  // A lost surface refuses locks until it is restored; the pair of checks below shows both states.
  s->lost = true;
  EXPECT_EQ(platform::LockSoftSurface(s, &pitch), nullptr);
  EXPECT_TRUE(platform::RestoreSoftSurface(s));
  EXPECT_NE(platform::LockSoftSurface(s, &pitch), nullptr);
  platform::UnlockSoftSurface(s);
  platform::DestroySoftSurface(s);
}

#if defined(__x86_64__)
TEST(CpuFeatures, EveryX86_64ProcessorHasMmxAndSse) { EXPECT_EQ(GetCpuFeatureFlags(), 3u); }
#endif

}  // namespace
