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
};

// The kernels: plain reference and vector variants give the same pixels.
void BlendRect32(const BlendJob& job);
void BlendRect32Mmx(const BlendJob& job);
void BlendRect16(const BlendJob& job);
void BlendRect16Mmx(const BlendJob& job);
