/*
 * Runs arrays of blit commands from a ramp picture in slot 200 to a white strip in slot 201 and
 * reads single pixels back, at 16, 24 and 32 bits. Each source column has its own colour, so a
 * pixel tells which column it was copied from, and white means that nothing was drawn. A list runs
 * until an item whose destination is kBlitListEnd, so each array needs that item.
 */
#include <gtest/gtest.h>

#include "render/draw_list.h"
#include "render_fixture.h"

namespace {

using render_test::DepthTest;
using render_test::GetPixel;
using render_test::Rgb;
using render_test::SetPixel;

// Distinct at every depth: green has six bits even at 16 bits per pixel.
uint32_t Ramp(int x) { return Rgb(0, static_cast<uint32_t>(x) * 4, 0); }

class DrawList : public DepthTest {
 protected:
  void SetUp() override {
    DepthTest::SetUp();
    ASSERT_EQ(CreateSurfaceSlot(200, 60, 2), 1);
    ASSERT_EQ(CreateSurfaceSlot(201, 40, 2), 1);
    // Only row 0 gets the ramp. Steps of 4 are one step of six-bit green, and column 59 gives 236,
    // which still fits a byte.
    for (int x = 0; x < 60; ++x) SetPixel(200, x, 0, Ramp(x));
    FillSurfaceSlot(201, 0x00FFFFFF);
  }
  uint32_t White() { return Rgb(255, 255, 255); }
};

TEST_P(DrawList, EndItemFirstDoesNothing) {
  Rect32 s{0, 0, 10, 1}, d{0, 0, 10, 1};
  // The second item could be drawn, so a run that went past the end marker would show in slot 201.
  BlitCommand list[] = {{kBlitListEnd, 200, &s, &d, 0}, {201, 200, &s, &d, 0}};
  RunBlitList(list);
  EXPECT_EQ(GetPixel(201, 0, 0), White());
}

TEST_P(DrawList, NegativeXCopiesFromFurtherRight) {
  // Ten columns are cut off on the left, so column 0 reads source column 10 and column 9 reads 19;
  // column 10 is the excluded right edge.
  Rect32 s{0, 0, 20, 1}, d{-10, 0, 10, 1};
  BlitCommand list[] = {{201, 200, &s, &d, kBlitNoColourKey}, {kBlitListEnd, 0, nullptr, nullptr, 0}};
  RunBlitList(list);
  EXPECT_EQ(GetPixel(201, 0, 0), Ramp(10));
  EXPECT_EQ(GetPixel(201, 9, 0), Ramp(19));
  EXPECT_EQ(GetPixel(201, 10, 0), White());
  EXPECT_EQ(s.left, 0);  // the caller's rectangles stay as they were
  EXPECT_EQ(d.left, -10);
}

TEST_P(DrawList, RightBeyondTheDestinationCopiesLess) {
  // The destination is 40 wide; a limit of 70 is 30 beyond it.
  Rect32 s{0, 0, 60, 1}, d{10, 0, 70, 1};
  BlitCommand list[] = {{201, 200, &s, &d, 0}, {kBlitListEnd, 0, nullptr, nullptr, 0}};
  RunBlitList(list);
  EXPECT_EQ(GetPixel(201, 9, 0), White());
  EXPECT_EQ(GetPixel(201, 10, 0), Ramp(0));
  // Columns 10 to 39 remain, 30 of the 60, so the last one reads source column 29.
  EXPECT_EQ(GetPixel(201, 39, 0), Ramp(29));
}

TEST_P(DrawList, SourceKeyIsTransparent) {
  // The key belongs to the source surface and takes effect through the item's flag. Columns 2 and
  // 4 show that only the matching pixel is left out.
  SlotSurface(200)->colorKey = Ramp(3);
  Rect32 s{0, 0, 6, 1}, d{0, 1, 6, 2};
  BlitCommand list[] = {{201, 200, &s, &d, kBlitSourceColourKey}, {kBlitListEnd, 0, nullptr, nullptr, 0}};
  RunBlitList(list);
  EXPECT_EQ(GetPixel(201, 2, 1), Ramp(2));
  EXPECT_EQ(GetPixel(201, 3, 1), White());
  EXPECT_EQ(GetPixel(201, 4, 1), Ramp(4));
}

TEST_P(DrawList, MissingSurfacesAndTheBackBuffer) {
  Rect32 s{0, 0, 5, 1}, d{1, 0, 6, 1};
  // Items that name a missing source or destination must not end the run, since the third item
  // still has to reach the back buffer.
  BlitCommand list[] = {{201, 777, &s, &d, 0}, {888, 200, &s, &d, 0}, {BackBufferSlot, 200, &s, &d, 0},
                        {3000, 200, &s, &d, 0}, {kBlitListEnd, 0, nullptr, nullptr, 0}};
  RunBlitList(list);
  EXPECT_EQ(GetPixel(201, 1, 0), White());
  EXPECT_EQ(GetPixel(BackBufferSlot, 1, 0), Ramp(0));
  EXPECT_EQ(GetPixel(BackBufferSlot, 5, 0), Ramp(4));
}

TEST_P(DrawList, FailedLockIsIgnored) {
  Rect32 s{0, 0, 5, 1}, d{0, 0, 5, 1};
  BlitCommand list[] = {{201, 200, &s, &d, 0}, {kBlitListEnd, 0, nullptr, nullptr, 0}};
  SlotSurface(200)->failLocks = true;
  RunBlitList(list);
  EXPECT_EQ(GetPixel(201, 1, 0), White());
  // Whichever surface is locked first, the destination must not stay locked after the source's
  // lock has failed.
  EXPECT_EQ(SlotSurface(201)->lockCount, 0);
}

TEST_P(DrawList, OverlappingCopyInsideOneSlot) {
  Rect32 s{0, 0, 10, 1};
  // The copy moves ten pixels right by two in place. Writing from left to right would overwrite
  // column 2 before it is read, and Ramp(0) and Ramp(1) would repeat.
  EXPECT_EQ(CopySlotRect(200, 2, 0, 200, s, false), 1);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(GetPixel(200, x + 2, 0), Ramp(x));
}

TEST_P(DrawList, ScaledListCutsBothRectanglesAtTheDestinationEdges) {
  // Same-size items copy exactly at every depth; the cut moves the source
  // by as many pixels as the destination lost.
  struct Row {
    const char* name;
    Rect32 s, d;
    int32_t firstX, firstSource, lastX, lastSource;
  };
  const Row rows[] = {
      {"left of the destination", {0, 0, 20, 1}, {-10, 0, 10, 1}, 0, 10, 9, 19},
      {"beyond the right edge", {0, 0, 40, 1}, {20, 0, 60, 1}, 20, 0, 39, 19},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The surface keeps its pixels between rows, so the white checks need a fresh fill each time.
    FillSurfaceSlot(201, 0x00FFFFFF);
    BlitCommand list[] = {{201, 200, &row.s, &row.d, kBlitSourceColourKey}, {kBlitListEnd, 0, nullptr, nullptr, 0}};
    RunScaledBlitList(list);
    EXPECT_EQ(GetPixel(201, row.firstX, 0), Ramp(row.firstSource));
    EXPECT_EQ(GetPixel(201, row.lastX, 0), Ramp(row.lastSource));
    // The neighbour is read only where it lies inside the 40 columns: column 10 for the first row,
    // column 19 for the second.
    if (row.firstX > 0) {
      EXPECT_EQ(GetPixel(201, row.firstX - 1, 0), White());
    }
    if (row.lastX < 39) {
      EXPECT_EQ(GetPixel(201, row.lastX + 1, 0), White());
    }
  }
}

TEST_P(DrawList, ScaledListResamplesAndSkipsWhatCannotDraw) {
  // Twice the size without smoothing: every source pixel twice (the 16/24
  // path); at 32 bits the library's cubic filter, so only the ends are
  // compared there.
  Rect32 s{0, 0, 10, 1}, d{0, 0, 20, 2};
  Rect32 empty{5, 0, 5, 1}, outside{0, 0, 70, 1}, far{INT32_MIN, 0, INT32_MAX, 2};
  // Only the first item may draw. The others follow it and would spoil its pixels: an empty
  // source, a source wider than the 60 columns, a destination whose width overflows 32 bits, and a
  // missing slot.
  BlitCommand list[] = {{201, 200, &s, &d, 0},        {201, 200, &empty, &d, 0}, {201, 200, &outside, &d, 0},
                        {201, 200, &s, &far, 0},      {201, 1999, &s, &d, 0},       {kBlitListEnd, 0, nullptr, nullptr, 0}};
  RunScaledBlitList(list);
  if (GetParam() != 32) {
    for (int x = 0; x < 20; ++x) EXPECT_EQ(GetPixel(201, x, 0), Ramp(x / 2)) << x;
  }
  EXPECT_EQ(GetPixel(201, 0, 1), Ramp(0));
  EXPECT_EQ(GetPixel(201, 20, 0), White());
}

INSTANTIATE_TEST_SUITE_P(Depths, DrawList, ::testing::Values(16, 24, 32));

}  // namespace
