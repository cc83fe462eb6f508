// Resampling and filtering of surface pictures: the scaled copy between
// surfaces, rotation with zoom, blur and sharpen of a whole slot, and the
// vertical colour gradient. At 32 bits per pixel the image library does the
// heavy work; at 16 and 24 bits our own fixed-point code does.
//
// Masks are 8-bit buffers shaped like their surfaces (row stride = the
// surface's width); they travel with the pictures as a fourth channel.
#pragma once

#include <cstdint>

#include "render/rect32.h"

namespace platform {
struct SoftSurface;
enum class Interpolation : int32_t;
}  // namespace platform

// Copies the source rectangle into the destination rectangle, resampled to
// its size. Both rectangles must lie inside their surfaces and be non-empty,
// else nothing is drawn and 0 is returned. The masks are given together or
// not at all (one alone counts as none). 0 when a surface is missing or
// cannot be locked.
int ScaleBlitSurface(const Rect32& sourceRect, platform::SoftSurface* dest, platform::SoftSurface* source,
                     const Rect32& destRect, uint8_t* destMask, const uint8_t* sourceMask, int32_t smoothing);
int ScaleBlitSlots(int32_t destSlot, int32_t sourceSlot, const Rect32& destRect, const Rect32& sourceRect,
                   uint8_t* destMask, const uint8_t* sourceMask, int32_t smoothing);

// Draws the whole source picture rotated by `angle` degrees and scaled by
// `zoom` into the destination rectangle so that the source centre (relative
// to the source picture) lands on the destination centre (relative to the
// rectangle). Every pixel of the rectangle is written; uncovered ones become
// black with alpha 0. The rectangle must lie inside the destination; a zoom
// of 0 draws nothing. At 32 bits a zoom of 1 and above warps with our own
// cubic resampling (cubic_warp.h), a smaller one through the library.
int RotateZoomSurface(const Rect32& destRect, int32_t destSlot, int32_t sourceSlot, uint8_t* destMask,
                      const uint8_t* sourceMask, int32_t smoothing, double zoom, double angle, double destCentreX,
                      double destCentreY, double sourceCentreX, double sourceCentreY);

// Blur and sharpen of the whole surface of a slot (and its mask).
int BlurSurfaceRect(int32_t slot, uint8_t* mask, int32_t strength);
int SharpenSurfaceRect(int32_t slot, uint8_t* mask, int32_t strength);

using PictureFilter = int (*)(int32_t slot, uint8_t* mask, int32_t strength);
// 0 sharpen, 1 blur.
extern const PictureFilter PictureFilterTable[2];

// Colours are three bytes blue, green, red. 0 for a height of 0 or an empty
// slot; a negative height draws nothing and returns 1.
int FillGradientRect(const uint8_t topColour[3], const Rect32& rect, int32_t slot, const uint8_t bottomColour[3]);

// The interpolations of the 32 bpp paths: cubic when enlarging both ways,
// else area; a rotation uses area below zoom 1, else cubic.
platform::Interpolation ScaleInterpolation(int32_t sourceWidth, int32_t sourceHeight, int32_t destWidth,
                                           int32_t destHeight);
platform::Interpolation RotationInterpolation(double zoom);

// The four-sample combine of the fixed-point paths, byte by byte over pixel
// words: p00 + (p10 - p00)·fx + (p01 - p00)·fy + (p00 - p10 - p01 + p11)·fx·fy,
// truncated; with `sse` computed as the single-precision blend of the rows,
// rounded to nearest.
uint32_t CombineFourSamples(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, double fx, double fy, bool sse);
