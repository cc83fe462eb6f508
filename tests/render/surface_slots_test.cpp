/*
 * Exercises the renderer's numbered surface slots by creating, releasing, filling, clearing and
 * uploading into them, with the same test bodies run at 16, 24 and 32 bits. The state of a slot is
 * spread over its surface, its size record and its source record, so the tests look at more than
 * one of them after a call. An upload needs a surface that was created first and is large enough,
 * and it fills in the source record that a release clears again. Creation and uploads report 1 for
 * success and 0 for refusal.
 */
#include <gtest/gtest.h>

#include "render_fixture.h"

namespace {

using render_test::DepthTest;
using render_test::GetPixel;
using render_test::Planes;
using render_test::Rgb;
using render_test::SetPixel;

TEST_P(DepthTest, CreatingAtTheSameSizeKeepsThePicture) {
  ASSERT_EQ(CreateSurfaceSlot(5, 8, 4), 1);
  SetPixel(5, 1, 1, Rgb(255, 0, 0));
  SlotSurface(5)->colorKey = 7;
  // Asking for the same 8x4 again succeeds without rebuilding, so both the drawn pixel and the
  // colour key survive. Callers that need a blank surface can't rely on creation to clear it.
  ASSERT_EQ(CreateSurfaceSlot(5, 8, 4), 1);
  EXPECT_EQ(GetPixel(5, 1, 1), Rgb(255, 0, 0));
  EXPECT_EQ(SlotSurface(5)->colorKey, 7u);
  // One changed dimension is enough to rebuild the surface: the width goes from 8 to 10, and the
  // pixel and the key both start again at 0.
  ASSERT_EQ(CreateSurfaceSlot(5, 10, 4), 1);
  EXPECT_EQ(GetPixel(5, 1, 1), 0u);
  EXPECT_EQ(SlotSurface(5)->colorKey, 0u);
  EXPECT_EQ(gSurfaceSlotSize[5].Used, 1);
  EXPECT_EQ(gSurfaceSlotSize[5].Width, 10);
  EXPECT_EQ(gSurfaceSlotSize[5].Height, 4);
}

TEST_P(DepthTest, SlotNumbersAreChecked) {
  // The back buffer can be measured and filled like a slot, as shown further down, but it can't be
  // created through this call. kSurfaceSlotCount is the first number past the end, and a zero
  // width is refused as well.
  EXPECT_EQ(CreateSurfaceSlot(BackBufferSlot, 4, 4), 0);
  EXPECT_EQ(CreateSurfaceSlot(kSurfaceSlotCount, 4, 4), 0);
  EXPECT_EQ(CreateSurfaceSlot(3, 0, 4), 0);
  // Releasing has no result to check; the test only needs numbers below and above the range to
  // return without touching the slot arrays.
  ReleaseSurfaceSlot(-5);
  ReleaseSurfaceSlot(99999);
  int32_t w = 0, h = 0;
  EXPECT_EQ(GetSurfaceSize(-2, &w, &h), 0);
  // 17 is a number in range whose slot holds no surface here, so the size query fails just as it
  // does for a bad number.
  EXPECT_EQ(GetSurfaceSize(17, &w, &h), 0);
  ASSERT_EQ(GetSurfaceSize(BackBufferSlot, &w, &h), 1);
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 48);
  FillSurfaceSlot(4000, 0xFFFFFF);
  // Three planes of 2x2 bytes make 12, so the refusals below come from the slot and not from the
  // size of the data.
  uint8_t planes[12] = {};
  EXPECT_EQ(UploadPlanarImage(planes, 3000, 2, 2, 1, "a", "b", 0), 0);
  EXPECT_EQ(UploadPlanarImage(planes, 3, 2, 2, 1, "a", "b", 0), 0);  // no surface
}

TEST_P(DepthTest, ReleaseClearsTheReloadSource) {
  ReleaseSurfaceSlot(12);  // empty: nothing happens
  EXPECT_EQ(gSurfaceSlotSize[12].Used, 0);
  ASSERT_EQ(CreateSurfaceSlot(12, 2, 2), 1);
  auto p = Planes(2, 2, {1, 2, 3, 4});
  ASSERT_EQ(UploadPlanarImage(p.data(), 12, 2, 2, 3, "pic.vip", "data.arc", 5), 1);
  EXPECT_STREQ(gSurfaceSlotSource[12].ArchiveName, "data.arc");
  ReleaseSurfaceSlot(12);
  EXPECT_EQ(SlotSurface(12), nullptr);
  EXPECT_EQ(gSurfaceSlotSize[12].Used, 0);
  EXPECT_STREQ(gSurfaceSlotSource[12].ArchiveName, "");
}

TEST_P(DepthTest, FillsUseColourWords) {
  ASSERT_EQ(CreateSurfaceSlot(20, 3, 3), 1);
  FillSurfaceSlot(20, 0x00FF8000);  // blue 255, green 128, red 0
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(GetPixel(20, x, y), Rgb(0, 128, 255));
  // The rectangle is cut to the 3x3 surface, and its right and bottom edges are exclusive: columns
  // 0 to 1 and rows 1 to 2 are cleared, while row 0 and column 2 keep the fill.
  ClearSurfaceRect(20, {-5, 1, 2, 100});
  EXPECT_EQ(GetPixel(20, 0, 0), Rgb(0, 128, 255));
  EXPECT_EQ(GetPixel(20, 0, 1), 0u);
  EXPECT_EQ(GetPixel(20, 1, 2), 0u);
  EXPECT_EQ(GetPixel(20, 2, 2), Rgb(0, 128, 255));
  FillSurfaceSlot(BackBufferSlot, 0x000000FF);
  EXPECT_EQ(GetPixel(BackBufferSlot, 63, 47), Rgb(255, 0, 0));
}

TEST_P(DepthTest, UploadConvertsPlanesAndTakesTheTopLeftAsKey) {
  // Odd width: at 16 bits the row ends with a single pixel.
  const std::vector<uint32_t> rgb = {0x102030, 0xFFFFFF, 0x00FF00, 0x808080, 0x0000FF, 0xFF0000};
  ASSERT_EQ(CreateSurfaceSlot(30, 4, 3), 1);
  // The slot is 4x3 and the image 3x2, so these two pixels lie just right of and just below the
  // image and show whether a row or the row count runs over.
  SetPixel(30, 3, 0, Rgb(1, 2, 3));
  SetPixel(30, 0, 2, Rgb(4, 5, 6));
  auto p = Planes(3, 2, rgb);
  ASSERT_EQ(UploadPlanarImage(p.data(), 30, 3, 2, 4, "x.vip", "a.arc", 9), 1);
  for (int i = 0; i < 6; ++i) {
    uint32_t c = rgb[i];
    EXPECT_EQ(GetPixel(30, i % 3, i / 3), Rgb(c >> 16, (c >> 8) & 0xFF, c & 0xFF)) << i;
  }
  // Nothing outside the image's rows and columns is written.
  EXPECT_EQ(GetPixel(30, 3, 0), Rgb(1, 2, 3));
  EXPECT_EQ(GetPixel(30, 0, 2), Rgb(4, 5, 6));
  EXPECT_EQ(SlotSurface(30)->colorKey, Rgb(0x10, 0x20, 0x30));
  const SurfaceSlotSource& src = gSurfaceSlotSource[30];
  EXPECT_EQ(src.Kind, 0);
  EXPECT_EQ(src.FrameId, 4);
  EXPECT_EQ(src.ImageWidth, 3);
  EXPECT_EQ(src.ImageHeight, 2);
  EXPECT_EQ(src.EffectCode, 9);
  EXPECT_STREQ(src.FileName, "x.vip");
  EXPECT_STREQ(src.ArchiveName, "a.arc");
}

TEST_P(DepthTest, UploadLargerThanTheSlotIsRefused) {
  ASSERT_EQ(CreateSurfaceSlot(31, 2, 2), 1);
  SetPixel(31, 0, 0, Rgb(9, 9, 9));
  // Both images hold no more pixels than the 2x2 slot, 4 and 3, so the refusal has to come from
  // comparing width and height separately, not the area.
  auto wide = Planes(4, 1, {1, 1, 1, 1});
  auto high = Planes(1, 3, {1, 1, 1});
  EXPECT_EQ(UploadPlanarImage(wide.data(), 31, 4, 1, 1, "f", "a", 0), 0);
  EXPECT_EQ(UploadPlanarImage(high.data(), 31, 1, 3, 1, "f", "a", 0), 0);
  EXPECT_EQ(GetPixel(31, 0, 0), Rgb(9, 9, 9));
  EXPECT_STREQ(gSurfaceSlotSource[31].ArchiveName, "");
}

TEST_P(DepthTest, UploadFailsWhenTheLockFails) {
  ASSERT_EQ(CreateSurfaceSlot(32, 2, 2), 1);
  auto p = Planes(2, 2, {1, 2, 3, 4});
  // With the surface refusing its locks, both upload paths have to report 0 instead of writing.
  SlotSurface(32)->failLocks = true;
  EXPECT_EQ(UploadPlanarImage(p.data(), 32, 2, 2, 1, "f", "a", 0), 0);
  EXPECT_EQ(UploadPlanarImageKeyed(p.data(), 32, 2, 2, 0, 0, 1, 1), 0);
}

TEST_P(DepthTest, KeyedPartUploadSkipsPureGreen) {
  // Only the exact value 0x00FF00 counts as transparent. 0x00FE00 differs by one step and must be
  // drawn, even though the two greens can pack to the same word at 16 bits, so the comparison has
  // to use the source bytes.
  const std::vector<uint32_t> part = {0x00FF00, 0x112233, 0x00FE00, 0x00FF00};
  for (int keyed = 0; keyed < 2; ++keyed) {
    ASSERT_EQ(CreateSurfaceSlot(40, 6, 4), 1);
    FillSurfaceSlot(40, 0x00FFFFFF);
    // A part upload leaves the slot's key at 123, unlike the whole-image upload, which replaces it
    // with its top-left colour.
    SlotSurface(40)->colorKey = 123;
    auto p = Planes(2, 2, part);
    // The part's corner goes to (3, 1), so its four pixels land on (3, 1), (4, 1), (3, 2) and (4,
    // 2).
    ASSERT_EQ(UploadPlanarImageKeyed(p.data(), 40, 2, 2, 3, 1, 0x5, keyed), 1);
    const uint32_t white = Rgb(255, 255, 255), green = Rgb(0, 255, 0);
    EXPECT_EQ(GetPixel(40, 3, 1), keyed ? white : green);
    EXPECT_EQ(GetPixel(40, 4, 1), Rgb(0x11, 0x22, 0x33));
    EXPECT_EQ(GetPixel(40, 3, 2), Rgb(0, 0xFE, 0));
    EXPECT_EQ(GetPixel(40, 4, 2), keyed ? white : green);
    EXPECT_EQ(GetPixel(40, 2, 1), white);
    EXPECT_EQ(gSurfaceSlotSource[40].Kind, 1);
    EXPECT_EQ(gSurfaceSlotSource[40].PartMask, 5u);
    EXPECT_EQ(SlotSurface(40)->colorKey, 123u);
    // Releasing here empties the source record, so the second pass can't pass its Kind and
    // PartMask checks on values left by the first.
    ReleaseSurfaceSlot(40);
  }
}

TEST_P(DepthTest, PartsOutsideTheSlotAreDropped) {
  ASSERT_EQ(CreateSurfaceSlot(41, 2, 2), 1);
  auto p = Planes(2, 2, {0x010101, 0x020202, 0x030303, 0x040404});
  // At offset (1, -1) the part's upper row falls above the slot and its right column beyond it.
  // Only the lower-left pixel, 0x030303, remains and lands on (1, 0).
  ASSERT_EQ(UploadPlanarImageKeyed(p.data(), 41, 2, 2, 1, -1, 0, 0), 1);
  EXPECT_EQ(GetPixel(41, 1, 0), Rgb(3, 3, 3));
  EXPECT_EQ(GetPixel(41, 0, 0), 0u);
  // A part wholly outside still counts as success. 2000000000 rows times even the smallest row
  // pitch here would overflow 32 bits, so such rows have to be dropped before an address is formed
  // from them.
  EXPECT_EQ(UploadPlanarImageKeyed(p.data(), 41, 2, 2, 1000000, 2000000000, 0, 0), 1);
}

TEST_P(DepthTest, CreationNeedsTheDevice) {
  // The device is shut down first, so a slot number and size that are otherwise valid are refused.
  ShutdownRenderer();
  EXPECT_EQ(CreateSurfaceSlot(5, 4, 4), 0);
}

INSTANTIATE_TEST_SUITE_P(Depths, DepthTest, ::testing::Values(16, 24, 32));

}  // namespace
