// Reading and writing one pixel of 2, 3 or 4 bytes in locked surface memory.
#pragma once

#include <cstdint>
#include <cstring>

// Sizes other than 2 and 3 read four bytes, so p must have that many left.
inline uint32_t LoadPixel(const uint8_t* p, int32_t bytesPerPixel) {
  switch (bytesPerPixel) {
    case 2: {
      uint16_t v;
      // memcpy because p need not be aligned for a 16-bit read.
      std::memcpy(&v, p, 2);
      return v;
    }
    case 3:
      return p[0] | (p[1] << 8) | (p[2] << 16);
    default: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
  }
}

inline void StorePixel(uint8_t* p, int32_t bytesPerPixel, uint32_t value) {
  switch (bytesPerPixel) {
    case 2: {
      uint16_t v = static_cast<uint16_t>(value);
      std::memcpy(p, &v, 2);
      break;
    }
    case 3:
      // Lowest byte first, matching LoadPixel; exactly three bytes are written, so the next pixel
      // stays intact.
      p[0] = static_cast<uint8_t>(value);
      p[1] = static_cast<uint8_t>(value >> 8);
      p[2] = static_cast<uint8_t>(value >> 16);
      break;
    default:
      std::memcpy(p, &value, 4);
      break;
  }
}
