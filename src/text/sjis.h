// Character boundaries of code page 932 text.
#pragma once

#include <cstddef>
#include <cstdint>

inline bool IsSjisLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
inline bool IsSjisTrailByte(uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// True when the bytes at i and i + 1 (both below len) form a legal
// double-byte character.
inline bool IsDoubleByteAt(const char* s, size_t i, size_t len) {
  return i + 1 < len && IsSjisLeadByte(static_cast<uint8_t>(s[i])) && IsSjisTrailByte(static_cast<uint8_t>(s[i + 1]));
}
