// Blending a rectangle of a slot in place towards one colour through an
// 8-bit mask whose values are first scaled by a strength: the fog's drawing,
// without a surface of that colour to read or a scaled copy of the mask to
// write every frame.
#pragma once

#include <cstdint>

// Per channel (F * (256 - a) + C * a) >> 8, where s = m * strength / 256
// and a = s + 1 where s > 0, else 0; the fourth byte of each pixel is
// cleared. The same pixels as BlendSurfaceRect with kBlendMask from a slot
// filled with `pixel` and the mask scaled beforehand. `mask` holds the
// values of the rectangle's first row, rows `maskPitch` apart; the
// rectangle is clipped to the slot (the mask moves with it). Strength is
// clamped to 0..255. 32-bit slots in the screen format only: returns 0 and
// draws nothing for other depths and formats, an empty slot or a failed
// lock, else 1.
int BlendColourThroughScaledMask(int32_t slot, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t pixel,
                                 const uint8_t* mask, int32_t maskPitch, int32_t strength);

// Whether the blend above draws into the slot (a 32-bit slot in the screen
// format).
bool CanBlendColourThroughScaledMask(int32_t slot);

// One row of the above: `width` pixels from `row` on.
void BlendColourRow32(uint8_t* row, const uint8_t* mask, int32_t width, uint32_t pixel, int32_t strength);
