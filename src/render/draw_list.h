// Draw lists: plain copies between slots, run item by item.
#pragma once

#include <cstdint>

#include "render/rect32.h"

constexpr int32_t kBlitListEnd = -2;

// Copy flags: 0 opaque, 1 the source slot's colour key is transparent.
constexpr uint32_t kBlitNoColourKey = 0;
constexpr uint32_t kBlitSourceColourKey = 1;

struct BlitCommand {
  int32_t Dest;    // destination slot; -1 the back buffer; -2 ends the list
  int32_t Source;  // source slot
  const Rect32* SourceRect;
  const Rect32* DestRect;  // left, top: where it goes; right, bottom: the clip limit
  uint32_t Flags;
};

void RunBlitList(const BlitCommand* list);
// The same list resampled: each source rectangle is scaled into its
// destination rectangle (no smoothing, no masks); `Flags` is not read. A
// destination rectangle reaching past the destination is cut, and its
// source rectangle by the same number of pixels.
void RunScaledBlitList(const BlitCommand* list);
// The scaled list's cut of one item against a destination of dw x dh.
void ClipScaledBlit(Rect32* sourceRect, Rect32* destRect, int32_t dw, int32_t dh);

// Copies a rectangle of one slot to (x, y) of another, clipped to both
// surfaces, keyed by the source's colour key when `keyed`. 1 when it ran.
int CopySlotRect(int32_t destSlot, int32_t x, int32_t y, int32_t sourceSlot, const Rect32& sourceRect, bool keyed);
