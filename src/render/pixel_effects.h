// Small software effects on surface slots: inverting and toning a
// rectangle, a translucent colour box, and the 1/8-scale capture of the
// frame for save thumbnails.
#pragma once

#include <cstdint>

#include "render/rect32.h"

enum ToneKind : int32_t {
  kToneGrey = 0,
  kToneSepia = 1,
  kToneHeat = 2,  // any other kind tones grey
};

// The rectangle is clamped to the 1280x720 screen and to the surface, and
// the clamped values are written back. 0 for an empty rectangle, an empty
// slot or a failed lock.
int InvertSurfaceRect(Rect32* rect, int32_t slot);
int ToneSurfaceRect(int32_t slot, Rect32* rect, int32_t kind);

// Blends a colour of levels 0..15 (x 17) over the rectangle at alpha
// level x 17, through the work slot 2005. Returns 1.
int DrawTranslucentBox(int32_t destSlot, const Rect32& rect, int32_t level, int32_t redLevel, int32_t greenLevel,
                       int32_t blueLevel);

// The frame at 1/8 scale as planes blue, green, red in one block from
// malloc (the caller frees it). 0 with a null block on failure.
int CaptureThumbnail(uint8_t** block);
