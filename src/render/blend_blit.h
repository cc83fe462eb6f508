// The blend blit: writes into a destination slot a rectangle of the "from"
// slot blended towards the "to" slot by a constant alpha or an 8-bit mask,
// with colour-key and additive options. Slot -1 is the back buffer.
#pragma once

#include <cstdint>

// Option bits of BlendSurfaceRect.
enum BlendFlags : uint32_t {
  kBlendColourKey = 1,  // "to" pixels of the "to" slot's key show the "from" pixel
  kBlendMask = 2,       // per-pixel alpha from a mask shaped like the "to" slot
  kBlendAdditive = 4,   // the scaled "to" pixel is added to the "from" pixel
};

int BlendSurfaceRect(int32_t destSlot, int32_t fromSlot, int32_t toSlot, int32_t destX, int32_t destY, int32_t fromX,
                     int32_t fromY, int32_t toX, int32_t toY, int32_t width, int32_t height, int32_t alpha,
                     const uint8_t* mask, uint32_t flags);

// What a caller drawing many blends into one 32-bit surface knows of it: bit
// x % 8 of byte x / 8 of row y (rows `stride` bytes apart, a multiple of 8
// and at least width / 8 + 8) is set where pixel (x, y) is known to hold a zero
// fourth byte. A blend in place under a mask then leaves a step of zero mask
// values over known pixels as it is without reading them, and it sets the
// bits of every pixel it blends (a blend writes only the three colour bytes;
// a keyed one clears the bits instead, since a key shows the "from" pixel
// whole). The caller clears the map whenever anything else draws into the
// surface. It is used only for a surface of at most width x height pixels.
struct ClearFourthByteMap {
  uint8_t* bits;
  int32_t stride;
  int32_t width, height;
};

int BlendSurfaceRect(int32_t destSlot, int32_t fromSlot, int32_t toSlot, int32_t destX, int32_t destY, int32_t fromX,
                     int32_t fromY, int32_t toX, int32_t toY, int32_t width, int32_t height, int32_t alpha,
                     const uint8_t* mask, uint32_t flags, ClearFourthByteMap* known);

// One channel F of a "from" pixel blended with the channel T of a "to"
// pixel at alpha a (0..256): (F * 256 + (T - F) * a) >> 8, or
// min(F + ((T * a) >> 8), max) when additive. Every kernel computes this.
inline uint32_t BlendChannel(uint32_t f, uint32_t t, int32_t a, bool additive, uint32_t max) {
  if (additive) {
    uint32_t c = f + ((t * static_cast<uint32_t>(a)) >> 8);
    return c > max ? max : c;
  }
  return static_cast<uint32_t>((static_cast<int32_t>(f) * 256 + (static_cast<int32_t>(t) - static_cast<int32_t>(f)) * a) >> 8);
}

// One 32-bit pixel in the screen format blended as every kernel blends it,
// with a the alpha 0..256 (a mask value m gives m + 1, 0 gives 0): per
// channel (F * (256 - a) + T * a) >> 8, or min(F + ((T * a) >> 8), 255)
// when additive; the fourth byte is cleared.
inline uint32_t BlendScreenPixel32(uint32_t from, uint32_t to, uint32_t a, bool additive) {
  if (additive) {
    uint32_t out = 0;
    for (int32_t shift = 0; shift < 24; shift += 8)
      out |= BlendChannel((from >> shift) & 0xFF, (to >> shift) & 0xFF, static_cast<int32_t>(a), true, 255) << shift;
    return out;
  }
  // Blue and red side by side, then green: no product reaches the next.
  const uint32_t rb = (((from & 0xFF00FF) * (256 - a) + (to & 0xFF00FF) * a) >> 8) & 0xFF00FF;
  const uint32_t g = (((from & 0xFF00) * (256 - a) + (to & 0xFF00) * a) >> 8) & 0xFF00;
  return rb | g;
}

// One clipped and locked blend for the kernels. Rows start at the first
// pixel of the rectangle; the mask row starts at the rectangle's first alpha.
struct BlendJob {
  uint8_t* dest;
  int32_t destPitch;
  const uint8_t* from;
  int32_t fromPitch;
  const uint8_t* to;
  int32_t toPitch;
  const uint8_t* mask;  // null without kBlendMask
  int32_t maskPitch;    // width of the "to" surface
  int32_t width, height;
  int32_t alpha;        // 0..255, used without kBlendMask
  uint32_t flags;
  uint32_t key;         // the "to" slot's colour key
  int32_t bytesPerPixel;
  uint8_t* clearBits;   // the ClearFourthByteMap's row of the first row, or null
  int32_t clearStride;
  int32_t clearBit0;    // the bit of the rectangle's first pixel in that row
};

// Whether 32-bit pixels hold blue, green and red in bytes 0, 1 and 2 with
// the fourth byte unused: the format the vector kernels work in.
bool PixelsInScreenFormat32();

// The kernels: plain reference and vector variants give the same pixels.
void BlendRect32(const BlendJob& job);
void BlendRect32Mmx(const BlendJob& job);
void BlendRect16(const BlendJob& job);
void BlendRect16Mmx(const BlendJob& job);
