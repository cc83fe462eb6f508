// The screen's pixel format: channel masks, the right shifts that reduce an
// 8-bit channel to its width, and the bit positions. Every conversion
// between 8-bit channel values and surface pixels goes through it.
#pragma once

#include <cstdint>

namespace platform {
struct SoftSurface;
}

struct PixelFormatInfo {
  // At 16 bits per pixel each mask is repeated in both halves (mask x 0x10001)
  // so that two pixels can be handled in one 32-bit word.
  uint32_t RedMask, GreenMask, BlueMask;
  uint8_t BlueShift, GreenShift, RedShift;
  uint8_t BluePos, GreenPos, RedPos;
};

// Fills the record from the surface's pixel format; 0 without a surface.
int ReadPixelFormat(const platform::SoftSurface* surface, PixelFormatInfo* info);

// Converts an 8-bit channel triple into a pixel: (v >> shift) << position.
uint32_t PackPixel(const PixelFormatInfo& pf, uint32_t r, uint32_t g, uint32_t b);
// Converts a colour word 0x00BBGGRR into a pixel.
uint32_t ColourWordToPixel(const PixelFormatInfo& pf, uint32_t colour);
