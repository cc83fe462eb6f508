// The drawing of one step of transition types 1..21: each takes
// (destSlot, newSlot, oldSlot, step), keeps no state between calls, and
// returns 1 when drawn, 0 when a slot is missing, is not 1280x720 or cannot
// be locked (nothing is drawn then).
#pragma once

#include <cstdint>

using TransitionStepFunction = int32_t (*)(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step);

// Entry 0 is empty; entries 1..20 are the sweeps, entry 21 the mosaic.
extern const TransitionStepFunction TransitionTable[22];

int32_t SweepBandsDown(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step);
int32_t SweepBandsUp(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step);
int32_t SweepColumnsRight(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step);
int32_t SweepColumnsLeft(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step);
int32_t SweepZoomOut(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step);
int32_t SweepGrowingSquares(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step);
int32_t SweepCurtainRows(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step);
int32_t SweepOrderedDissolve(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step);
int32_t SweepSlantedColumns(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step);
int32_t SweepSplitQuarters(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step);
int32_t SweepBandCascade(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step);
int32_t SweepBandCascadeUp(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step);
int32_t SweepColumnCascade(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step);
int32_t SweepColumnCascadeLeft(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step);
int32_t SweepCheckerCells(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step);
int32_t SweepFromSides(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step);
int32_t SweepAlphaTrailVertical(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step);
int32_t SweepAlphaTrailVerticalReverse(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step);
int32_t SweepAlphaTrailHorizontal(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step);
int32_t SweepAlphaTrailHorizontalReverse(int32_t destSlot, int32_t newSlot, int32_t oldSlot, int32_t step);
// Step 0 copies `firstSlot`, step 18 the source, the steps between cover the
// destination with blocks of the source's colour at their top-left corner.
int32_t SweepMosaic(int32_t destSlot, int32_t srcSlot, int32_t firstSlot, int32_t step);
