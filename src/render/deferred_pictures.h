// Pictures loaded into their slots when first used rather than at once:
// start-up checks such a picture (its member and its header) and leaves the
// decoding to the first lookup of the slot, or to the main loop's spare
// time after the first frame, one picture a pass.
#pragma once

#include <cstdint>

// Checks that frame 1 of the picture can be had (the member opens, its
// header and frame table read, the width is even) and remembers it for the
// slot. 1 or 0 (nothing remembered).
int DeferImageToSlot(const char* fileName, int32_t slot, const char* archiveName);

// Loads the slot's remembered picture now, if it has one (the slot then
// forgets it, whether the load succeeds or not).
void LoadDeferredPicture(int32_t slot);

// Loads one remembered picture of any slot; false when none is left.
bool LoadNextDeferredPicture();

// The slot is made, filled or released by someone else: its remembered
// picture no longer applies.
void ForgetDeferredPicture(int32_t slot);
void ForgetAllDeferredPictures();
