// Conversion between the engine's code page 932 text and UTF-8, used only at
// the platform layer's edges (file names, message boxes, clipboard, dialogs).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Bytes that cannot be converted become U+FFFD (Cp932ToUtf8) or '?'
// (Utf8ToCp932); the conversion never fails.
std::string Cp932ToUtf8(std::string_view cp932);
std::string Utf8ToCp932(std::string_view utf8);

// True for the first byte of a double-byte character of code page 932.
inline bool IsCp932LeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The Unicode code point of one code page 932 character code (a single byte
// 0..255, or lead x 256 + trail); 0 when the code has none. The table
// behind it is built once, on the first call.
uint32_t Cp932CodeToUtf32(uint32_t code);

}  // namespace platform
