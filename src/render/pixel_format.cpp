/*
 * Turns a surface depth's channel masks into bit positions and shifts, then packs 8-bit channels
 * with them. ReadPixelFormat has to fill the record before either packing function uses it.
 */
#include "render/pixel_format.h"

#include "platform/soft_surface.h"

namespace {

uint8_t LowestBit(uint32_t mask) {
  // A zero mask has no set bit, so the loop below would never end.
  if (!mask) return 0;
  uint8_t pos = 0;
  while (!(mask & 1)) {
    mask >>= 1;
    ++pos;
  }
  return pos;
}

// The channel width at 16 bits: a maximum of 31 after the shift is 5 bits
// (shift 3), anything else 6 bits (shift 2).
uint8_t ShiftFor16(uint32_t mask, uint8_t pos) { return (mask >> pos) == 31 ? 3 : 2; }

}  // namespace

int ReadPixelFormat(const platform::SoftSurface* surface, PixelFormatInfo* info) {
  if (!surface || !info) return 0;
  uint32_t r = 0, g = 0, b = 0;
  platform::GetSurfaceChannelMasks(surface->bitsPerPixel, &r, &g, &b);
  info->RedPos = LowestBit(r);
  info->GreenPos = LowestBit(g);
  info->BluePos = LowestBit(b);
  // With 5-6-5 masks, red 0xF800 gives position 11 and shift 3, and green 0x07E0 gives position 5
  // and shift 2.
  if (surface->bitsPerPixel == 16) {
    info->RedShift = ShiftFor16(r, info->RedPos);
    info->GreenShift = ShiftFor16(g, info->GreenPos);
    info->BlueShift = ShiftFor16(b, info->BluePos);
    info->RedMask = r * 0x10001u;
    info->GreenMask = g * 0x10001u;
    info->BlueMask = b * 0x10001u;
  } else {
    info->RedShift = info->GreenShift = info->BlueShift = 0;
    info->RedMask = r;
    info->GreenMask = g;
    info->BlueMask = b;
  }
  return 1;
}

// Channels must not exceed 255, or they spill into neighbouring bits. In 5-6-5, (255, 128, 0)
// packs to 0xF800 | 0x0400 = 0xFC00.
uint32_t PackPixel(const PixelFormatInfo& pf, uint32_t r, uint32_t g, uint32_t b) {
  return ((r >> pf.RedShift) << pf.RedPos) | ((g >> pf.GreenShift) << pf.GreenPos) |
         ((b >> pf.BlueShift) << pf.BluePos);
}

uint32_t ColourWordToPixel(const PixelFormatInfo& pf, uint32_t colour) {
  return PackPixel(pf, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}
