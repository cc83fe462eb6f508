// The drawing primitives the transitions 22..46 combine: zoom-blends, the
// hard rule, the line jitter, rotation, scrolls and the sine wave. All work
// on 1280x720 slots of one depth and draw nothing (returning 0) when a slot
// cannot be had; the drawing goes to FrameSlot unless a destination is given.
#pragma once

#include <cstdint>

// The new picture magnified from its centre (margins (32 - s)/64 of each
// side, stretched), cross-faded over the old with alpha 8s.
int32_t ApplyZoomBlendEffect(int32_t newSlot, int32_t oldSlot, int32_t step);
// Zoom of one picture blended with the other through an 8-bit 1280x720
// mask; nothing without a mask.
int32_t ApplyZoomBlendEffectDirected(int32_t zoomSlot, int32_t otherSlot, int32_t step, const uint8_t* mask,
                                     int32_t direction);
// FrameSlot pixel = new where the mask byte is below t (direction 0) or
// above t (direction 1), else old.
int32_t ApplyRuleThreshold(const uint8_t* mask, int32_t newSlot, int32_t oldSlot, int32_t t, int32_t direction);
// Cross-fade old -> new with alpha, every row then shifted by a random
// offset that grows up to alpha 128 and shrinks after.
int32_t ApplyLineJitterEffect(int32_t alpha, int32_t destSlot, int32_t newSlot, int32_t oldSlot);
// Nearest-pixel rotation about the centre in 10-bit fixed point; with wrap
// a coordinate outside the picture comes back by one width or height,
// otherwise (and still outside) the pixel is black.
int32_t RotateSurfaceDegrees(int32_t destSlot, int32_t srcSlot, int32_t degrees, int32_t wrap);
// The rotating blur: FrameSlot is blended `count` times in order, with alpha
// 17, towards the new picture turned (wrapping) by each of `degrees` (360
// the picture itself). Slot 2040 is made for the turned pictures and kept.
constexpr int32_t kRotatingBlurMaxPasses = 8;
int32_t ApplyRotatingBlur(int32_t newSlot, const int32_t* degrees, int32_t count);
// FrameSlot = the leaving picture moved left (up) by offset pixels, the
// entering one following from the right (bottom).
int32_t ScrollSurfaceHorizontally(int32_t offset, int32_t enteringSlot, int32_t leavingSlot);
int32_t ScrollSurfaceVertically(int32_t offset, int32_t enteringSlot, int32_t leavingSlot);
// Each row (column) is a stretch of a part of the source row (column) moved
// by a sine of two cycles over the picture, travelling with the phase.
int32_t ApplySineWaveEffect(int32_t destSlot, int32_t srcSlot, int32_t onColumns, int32_t amplitude, int32_t phase);
// destSlot = srcSlot rolled up by `rows` rows, the rows above wrapping to
// the bottom.
int32_t RollSurfaceUp(int32_t destSlot, int32_t srcSlot, int32_t rows);
