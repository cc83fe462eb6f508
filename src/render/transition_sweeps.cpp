/*
 * Draws one step of the table-driven transitions, each function rebuilding the whole destination
 * from its source slots and a step number, so steps may be skipped or repeated. Many go through
 * OverOld, which lays down the old picture and lets a lambda copy the new parts over it. The alpha
 * trails then add a blended edge by slot number once OverOld's views are gone. Steps are clamped
 * to each sweep's own range, and TransitionTable makes the functions reachable by index.
 */
#include "render/transition_sweeps.h"

#include <algorithm>

#include "render/blend_blit.h"
#include "render/pixel_access.h"
#include "render/transition_pixels.h"

using namespace transition_pixels;

namespace {

constexpr int32_t kBand = 16;                  // rows of a band, pixels of a column
constexpr int32_t kBands = H / kBand;          // 45
constexpr int32_t kColumns = W / kBand;        // 80

// Keeps steps before the start or past the end at the first or last picture, so the offsets
// computed from them stay in range.
int32_t Limit(int32_t step, int32_t max) { return std::clamp(step, 0, max); }

// Locks the three slots, copies the whole old picture into the destination
// and lets `draw` copy the parts of the new picture over it.
template <class Draw>
int32_t OverOld(int32_t destSlot, int32_t newSlot, int32_t oldSlot, Draw draw) {
  // The views last until this function returns, so code that opens the slots by number, such as
  // SoftEdge, has to run after OverOld and not inside draw.
  SlotView next(newSlot, false);
  SlotView old(oldSlot, false);
  SlotView dest(destSlot, true);
  if (!SameDepth(dest, next, old)) return 0;
  // The full copy comes before draw, which would otherwise have its new parts overwritten. It also
  // removes anything an earlier step left in the destination.
  CopyWhole(dest, old);
  draw(dest, next);
  return 1;
}

// Rows [y0, y1) of every band of 16 rows from the top.
void BandRows(const SlotView& dest, const SlotView& next, int32_t band, int32_t from, int32_t count) {
  const int32_t top = band * kBand + from;
  // A count of 0 gives an empty row range, which is how bands that have not started yet are
  // passed.
  CopyRows(dest, next, top, top + count);
}

// In every row, the pixels [from, from + count) of column j.
void ColumnPixels(const SlotView& dest, const SlotView& next, int32_t j, int32_t from, int32_t count) {
  if (count <= 0) return;
  for (int32_t y = 0; y < H; ++y) CopySpan(dest, next, j * kBand + from, y, count);
}

// The 12 rows or columns of a soft edge, blended from the new picture
// towards the old with alpha 0, 20, .., 220 going away from the new part.
void SoftEdge(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t first, int32_t direction, bool columns) {
  for (int32_t i = 0; i < 12; ++i) {
    // Going down from first = 100 the edge covers rows 100..111. Row 100 is purely new at alpha 0,
    // and row 111 is mostly old at alpha 220.
    const int32_t at = first + direction * i;
    const int32_t limit = columns ? W : H;
    // The edge moves one way, so once it is off the picture the remaining lines are too. At a
    // sweep's last step the first line is already outside and nothing is blended.
    if (at < 0 || at >= limit) break;
    if (columns) {
      BlendSurfaceRect(destSlot, newSlot, oldSlot, at, 0, at, 0, at, 0, 1, H, 20 * i, nullptr, 0);
    } else {
      BlendSurfaceRect(destSlot, newSlot, oldSlot, 0, at, 0, at, 0, at, W, 1, 20 * i, nullptr, 0);
    }
  }
}

// The row copies of the ordered dissolve.
enum RowCopy : uint8_t { kNone, kEvery4th, kEvery2nd, kThreeOfFour, kSpan };
// One row's pattern: which pixels to copy and the x of the first one. The offset plays no part for
// kNone and kSpan.
struct DissolveRow {
  RowCopy copy;
  uint8_t offset;
};
// [y mod 4][phase]
constexpr DissolveRow kDissolve[4][8] = {
    {{kNone, 0}, {kEvery4th, 0}, {kEvery2nd, 0}, {kEvery2nd, 0}, {kThreeOfFour, 0}, {kThreeOfFour, 0}, {kSpan, 0}, {kSpan, 0}},
    {{kNone, 0}, {kNone, 0}, {kEvery4th, 0}, {kEvery2nd, 1}, {kEvery2nd, 1}, {kThreeOfFour, 1}, {kThreeOfFour, 1}, {kSpan, 0}},
    {{kNone, 0}, {kEvery4th, 2}, {kEvery2nd, 0}, {kEvery2nd, 0}, {kThreeOfFour, 0}, {kThreeOfFour, 0}, {kSpan, 0}, {kSpan, 0}},
    {{kNone, 0}, {kNone, 0}, {kEvery4th, 0}, {kEvery2nd, 3}, {kEvery2nd, 1}, {kThreeOfFour, 1}, {kThreeOfFour, 1}, {kSpan, 0}},
};

void CopyEvery(uint8_t* d, const uint8_t* s, int32_t bpp, int32_t offset, int32_t stride) {
  // Offset 2 with stride 4 copies pixels 2, 6, 10 and so on, leaving the old pixels between them.
  for (int32_t x = offset; x < W; x += stride) std::memcpy(d + x * bpp, s + x * bpp, bpp);
}

void CopyDissolveRow(uint8_t* d, const uint8_t* s, int32_t bpp, const DissolveRow& row) {
  switch (row.copy) {
    case kNone:
      break;
    case kEvery4th:
      CopyEvery(d, s, bpp, row.offset, 4);
      break;
    case kEvery2nd:
      CopyEvery(d, s, bpp, row.offset, 2);
      break;
    case kThreeOfFour:
      for (int32_t x = row.offset; x < W; x += 4) {
        // The run is cut at the row's end. With offset 1 the last run starts at 1277 and just
        // fits; a larger offset in the table would need the cut.
        const int32_t n = std::min(3, W - x);
        std::memcpy(d + x * bpp, s + x * bpp, static_cast<size_t>(n) * bpp);
      }
      break;
    case kSpan:
      std::memcpy(d, s, static_cast<size_t>(W) * bpp);
      break;
  }
}

// Block edge in pixels for each step, growing to 48 at step 8 and shrinking to 8 at step 17.
// SweepMosaic handles step 18 before the lookup, as it would lie past the end.
constexpr int32_t kMosaicBlocks[18] = {8, 12, 16, 20, 24, 28, 32, 40, 48, 40, 36, 32, 28, 24, 20, 16, 12, 8};

}  // namespace

// Opens all 45 bands together from their top edges like blinds; at step 16 the bands meet and the
// picture is new.
int32_t SweepBandsDown(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step) {
  const int32_t s = Limit(step, 16);
  return OverOld(destSlot, newSlot, oldSlot, [&](const SlotView& d, const SlotView& n) {
    for (int32_t b = 0; b < kBands; ++b) BandRows(d, n, b, 0, s);
  });
}

int32_t SweepBandsUp(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step) {
  const int32_t s = Limit(step, 16);
  return OverOld(destSlot, newSlot, oldSlot, [&](const SlotView& d, const SlotView& n) {
    // The part starts at kBand - s, so it grows upwards from each band's bottom: at step 4 it is
    // rows 12..15 of the band.
    for (int32_t b = 0; b < kBands; ++b) BandRows(d, n, b, kBand - s, s);
  });
}

int32_t SweepColumnsRight(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step) {
  const int32_t s = Limit(step, 16);
  return OverOld(destSlot, newSlot, oldSlot, [&](const SlotView& d, const SlotView& n) {
    // All 80 columns widen together from their left edges, one pixel a step.
    for (int32_t j = 0; j < kColumns; ++j) ColumnPixels(d, n, j, 0, s);
  });
}

int32_t SweepColumnsLeft(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step) {
  const int32_t s = Limit(step, 16);
  return OverOld(destSlot, newSlot, oldSlot, [&](const SlotView& d, const SlotView& n) {
    // The mirror case: at step 4 pixels 12..15 of each column are new, and the part widens to the
    // left.
    for (int32_t j = 0; j < kColumns; ++j) ColumnPixels(d, n, j, kBand - s, s);
  });
}

int32_t SweepZoomOut(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step) {
  // Checked up front so that a 0 from the stretch below is not answered with a copy between slots
  // that do not exist.
  if (!SlotSurface(destSlot) || !SlotSurface(newSlot) || !SlotSurface(oldSlot)) return 0;
  const int32_t m = 32 - Limit(step, 32);
  // At step 16 the margins are 320 and 180, so the middle 640x360 fills the screen; at step 32
  // they are 0 and the whole new picture shows. At step 0 the rectangle is empty, and the old
  // picture is copied when the stretch reports failure.
  const int32_t mx = m * (W / 64), my = H * m / 64;
  if (StretchToWhole(destSlot, newSlot, mx, my, W - mx, H - my)) return 1;
  return CopyWholeSlot(destSlot, oldSlot);
}

int32_t SweepGrowingSquares(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step) {
  constexpr int32_t kCell = 40;
  // The cells are full at 40 pixels, so steps 41..64 draw the same picture as step 40.
  const int32_t s = std::min(Limit(step, 64), kCell);
  {
    // The block ends the views before the blends below, which open the slots by number.
    SlotView next(newSlot, false);
    SlotView old(oldSlot, false);
    SlotView dest(destSlot, true);
    if (!SameDepth(dest, next, old)) return 0;
    CopyWhole(dest, old);
  }
  for (int32_t row = 0; row < H / kCell; ++row) {
    for (int32_t col = 0; col < W / kCell; ++col) {
      // Cells farther from the top-left corner are ahead by row + col: at step 10 cell (0, 0) has
      // a 10-pixel square and cell (3, 5) one of 18.
      const int32_t g = std::min(row + col + s, kCell);
      // The alpha weighs the old picture, so it falls as the square grows: g = 10 gives 192, g =
      // 20 gives 128, and g = 40 gives 0, purely new.
      const int32_t alpha = 256 - static_cast<int32_t>(6.4 * g);
      const int32_t x = col * kCell, y = row * kCell;
      BlendSurfaceRect(destSlot, newSlot, oldSlot, x, y, x, y, x, y, g, g, alpha, nullptr, 0);
    }
  }
  return 1;
}

int32_t SweepCurtainRows(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step) {
  const int32_t s = Limit(step, 360);
  return OverOld(destSlot, newSlot, oldSlot, [&](const SlotView& d, const SlotView& n) {
    // Even rows fill from the top and odd rows from the bottom: i = 0 copies rows 0 and 719, i =
    // 359 rows 718 and 1. The two sets interlace without meeting, and after 360 steps every row is
    // new.
    for (int32_t i = 0; i < s; ++i) {
      CopyRows(d, n, 2 * i, 2 * i + 1);
      CopyRows(d, n, H - 1 - 2 * i, H - 2 * i);
    }
  });
}

int32_t SweepOrderedDissolve(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step) {
  // Two steps share a phase: 1 and 2 give phase 0, 3 and 4 phase 1, 15 and 16 phase 7. Phase 0
  // copies nothing and phase 7 copies whole rows.
  const int32_t k = step <= 0 ? 0 : (step > 16 ? 7 : (step - 1) / 2);
  return OverOld(destSlot, newSlot, oldSlot, [&](const SlotView& d, const SlotView& n) {
    for (int32_t y = 0; y < H; ++y) CopyDissolveRow(d.Row(y), n.Row(y), d.bpp(), kDissolve[y % 4][k]);
  });
}

int32_t SweepSlantedColumns(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step) {
  const int32_t s = Limit(step, 16);
  return OverOld(destSlot, newSlot, oldSlot, [&](const SlotView& d, const SlotView& n) {
    for (int32_t y = 0; y < H; ++y) {
      const int32_t r = y % kBand;
      // The stripe start moves one pixel left per row, which makes the slant. This copies what is
      // left of the stripe that began before the left edge: with r = 5 and s = 8 it is pixels
      // 0..2, and the next stripe starts at 11.
      CopySpan(d, n, 0, y, std::max(s - r, 0));
      for (int32_t x = kBand - r; x < W; x += kBand) CopySpan(d, n, x, y, s);
    }
  });
}

int32_t SweepSplitQuarters(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step) {
  const int32_t s = Limit(step, 128);
  const int32_t rows = s * (H / 256), cols = s * (W / 256);
  constexpr int32_t cx = W / 2, cy = H / 2;
  SlotView next(newSlot, false);
  SlotView old(oldSlot, false);
  SlotView dest(destSlot, true);
  if (!SameDepth(dest, next, old)) return 0;
  // The reverse of OverOld: the new picture goes down first and the shrinking old quarters are
  // laid over it.
  CopyWhole(dest, next);
  for (int32_t y = 0; y < cy; ++y) {
    if (y < cy - rows) CopySpan(dest, old, 0, y, cx);           // top-left, cut at its bottom
    CopySpan(dest, old, cx + cols, y, cx - cols);                 // top-right, cut at its left
  }
  for (int32_t y = cy; y < H; ++y) {
    CopySpan(dest, old, 0, y, cx - cols);                         // bottom-left, cut at its right
    if (y >= cy + rows) CopySpan(dest, old, cx, y, cx);           // bottom-right, cut at its top
  }
  return 1;
}

int32_t SweepBandCascade(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step) {
  const int32_t s = Limit(step, 61);
  return OverOld(destSlot, newSlot, oldSlot, [&](const SlotView& d, const SlotView& n) {
    // Band k starts k steps late. At step 20 bands 0..4 are full, band 5 has 15 rows and band 19
    // has one; the last band, 44, is full at step 60.
    for (int32_t k = 0; k < kBands; ++k) BandRows(d, n, k, 0, std::clamp(s - k, 0, kBand));
  });
}

int32_t SweepBandCascadeUp(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step) {
  const int32_t s = Limit(step, 61);
  return OverOld(destSlot, newSlot, oldSlot, [&](const SlotView& d, const SlotView& n) {
    for (int32_t k = 0; k < kBands; ++k) {
      const int32_t count = std::clamp(s - k, 0, kBand);
      // Band k is counted from the bottom of the screen and its new rows grow upwards from its
      // lower edge: at step 1 row 719 alone is new.
      CopyRows(d, n, H - kBand * k - count, H - kBand * k);
    }
  });
}

int32_t SweepColumnCascade(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step) {
  const int32_t s = Limit(step, 96);
  return OverOld(destSlot, newSlot, oldSlot, [&](const SlotView& d, const SlotView& n) {
    // The same delay across the 80 columns: column j starts after step j, and column 79 is full at
    // step 95.
    for (int32_t j = 0; j < kColumns; ++j) ColumnPixels(d, n, j, 0, std::clamp(s - j, 0, kBand));
  });
}

int32_t SweepColumnCascadeLeft(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step) {
  const int32_t s = Limit(step, 96);
  return OverOld(destSlot, newSlot, oldSlot, [&](const SlotView& d, const SlotView& n) {
    for (int32_t j = 0; j < kColumns; ++j) {
      const int32_t count = std::clamp(s - j, 0, kBand);
      // Mirrors the cascade: the rightmost column starts first, and each column fills from its
      // right edge.
      ColumnPixels(d, n, kColumns - 1 - j, kBand - count, count);
    }
  });
}

int32_t SweepCheckerCells(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step) {
  constexpr int32_t kCellW = 64, kCellH = 36;
  const int32_t s = Limit(step, 72);
  // The step is split into two halves of 36. Step 50 gives first = 36 and second = 14, so one
  // colour of the board is finished before the other begins.
  const int32_t first = std::min(s, kCellH), second = std::max(s - kCellH, 0);
  return OverOld(destSlot, newSlot, oldSlot, [&](const SlotView& d, const SlotView& n) {
    for (int32_t row = 0; row < H / kCellH; ++row) {
      for (int32_t col = 0; col < W / kCellW; ++col) {
        const int32_t top = row * kCellH;
        const bool same = (row % 2) == (col % 2);
        // Cells with row and column of equal parity rise from their bottom edge in the first half;
        // the others come down from their top edge in the second.
        const int32_t y0 = same ? top + kCellH - first : top;
        const int32_t y1 = same ? top + kCellH : top + second;
        for (int32_t y = y0; y < y1; ++y) CopySpan(d, n, col * kCellW, y, kCellW);
      }
    }
  });
}

int32_t SweepFromSides(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step) {
  const int32_t s = Limit(step, 640);
  return OverOld(destSlot, newSlot, oldSlot, [&](const SlotView& d, const SlotView& n) {
    for (int32_t y = 0; y < H; ++y) {
      // Two strips of width s come in from the left and right edges and meet at the middle at step
      // 640.
      CopySpan(d, n, 0, y, s);
      CopySpan(d, n, W - s, y, s);
    }
  });
}

int32_t SweepAlphaTrailVertical(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step) {
  const int32_t s = Limit(step, H);
  if (!OverOld(destSlot, newSlot, oldSlot, [&](const SlotView& d, const SlotView& n) { CopyRows(d, n, 0, s); }))
    return 0;
  // Drawn after the copy, which would otherwise cover it. The edge starts at row s, the first row
  // below the new part, and runs downwards.
  SoftEdge(destSlot, newSlot, oldSlot, s, 1, false);
  return 1;
}

int32_t SweepAlphaTrailVerticalReverse(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step) {
  const int32_t s = Limit(step, H);
  if (!OverOld(destSlot, newSlot, oldSlot, [&](const SlotView& d, const SlotView& n) { CopyRows(d, n, H - s, H); }))
    return 0;
  // At step 100 the new rows are 620..719, so the edge begins at row 619 and fades upwards to row
  // 608.
  SoftEdge(destSlot, newSlot, oldSlot, H - s - 1, -1, false);
  return 1;
}

int32_t SweepAlphaTrailHorizontal(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step) {
  const int32_t s = Limit(step, W);
  if (!OverOld(destSlot, newSlot, oldSlot, [&](const SlotView& d, const SlotView& n) {
        for (int32_t y = 0; y < H; ++y) CopySpan(d, n, 0, y, s);
      }))
    return 0;
  // Columns 0..s-1 are new, and the edge fades to the right from column s.
  SoftEdge(destSlot, newSlot, oldSlot, s, 1, true);
  return 1;
}

int32_t SweepAlphaTrailHorizontalReverse(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step) {
  const int32_t s = Limit(step, W);
  if (!OverOld(destSlot, newSlot, oldSlot, [&](const SlotView& d, const SlotView& n) {
        for (int32_t y = 0; y < H; ++y) CopySpan(d, n, W - s, y, s);
      }))
    return 0;
  // The new part begins at W - s, so the edge starts one column before it and runs to the left.
  SoftEdge(destSlot, newSlot, oldSlot, W - s - 1, -1, true);
  return 1;
}

int32_t SweepMosaic(int32_t destSlot, int32_t srcSlot, int32_t firstSlot, int32_t step) {
  const int32_t s = Limit(step, 18);
  // The first picture appears at step 0 only; from step 1 on the blocks are made from srcSlot, and
  // step 18 shows it sharp.
  if (s == 0) return CopyWholeSlot(destSlot, firstSlot);
  if (s == 18) return CopyWholeSlot(destSlot, srcSlot);
  const int32_t c = kMosaicBlocks[s];
  SlotView src(srcSlot, false);
  SlotView dest(destSlot, true);
  if (!SameDepth(dest, src) || srcSlot == destSlot) return 0;
  for (int32_t y = 0; y < H; y += c) {
    for (int32_t x = 0; x < W; x += c) {
      // The block takes the colour of its top-left pixel, without averaging.
      FillPixels(dest, x, y, x + c, y + c, LoadPixel(src.At(x, y), src.bpp()));
    }
  }
  return 1;
}

const TransitionStepFunction TransitionTable[22] = {
    nullptr,
    SweepBandsDown,
    SweepBandsUp,
    SweepColumnsRight,
    SweepColumnsLeft,
    SweepZoomOut,
    SweepGrowingSquares,
    SweepCurtainRows,
    SweepOrderedDissolve,
    SweepSlantedColumns,
    SweepSplitQuarters,
    SweepBandCascade,
    SweepBandCascadeUp,
    SweepColumnCascade,
    SweepColumnCascadeLeft,
    SweepCheckerCells,
    SweepFromSides,
    SweepAlphaTrailVertical,
    SweepAlphaTrailVerticalReverse,
    SweepAlphaTrailHorizontal,
    SweepAlphaTrailHorizontalReverse,
    SweepMosaic,
};
