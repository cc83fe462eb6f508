// The message window's drawing into the frame, listed per pass. While the
// window's step runs, each copy and blend it makes into the frame is listed
// with the surface it takes its pixels from (its id and generation); as long
// as the list repeats the last pass's and the frame is kept (FrameKept),
// nothing is drawn: the frame already shows it. The first drawing that
// differs, or a list that ends early, restores the frame and draws. Outside
// the step every drawing goes straight into the frame.
#pragma once

#include <cstdint>

#include "render/rect32.h"

// The step's list begins and ends.
void BeginWindowFrameList();
void FinishWindowFrameList();

// A copy of `from` of a slot to (x, y) of the frame, keyed by the slot's
// colour key when `keyed`.
void CopyIntoFrame(int32_t x, int32_t y, int32_t slot, const Rect32& from, bool keyed);
// A blend of `from` of a slot onto (x, y) of the frame through a mask shaped
// like that slot, every mask byte scaled by factor (0..1).
void BlendIntoFrame(int32_t x, int32_t y, int32_t slot, const Rect32& from, const uint8_t* mask, double factor);

void ResetWindowFrameList();
