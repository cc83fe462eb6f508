// Layout of the parsed message text into display lines: every byte gets a
// layout word with its line, the line's glyph height and its own vertical
// offset onto the line's baseline.
#pragma once

#include <cstdint>

#include "platform/fonts.h"

constexpr int32_t kMessageLineWidth = 624;

// Layout word fields.
constexpr uint32_t LayoutLineHeight(uint32_t word) { return (word >> 2) & 0x1FF; }
constexpr uint32_t LayoutOffset(uint32_t word) { return (word >> 11) & 0x1FF; }
constexpr uint32_t LayoutLine(uint32_t word) { return (word >> 20) & 7; }
constexpr uint32_t LayoutSize(uint32_t word) { return word >> 23; }
constexpr uint32_t PackLayoutWord(uint32_t lineHeight, uint32_t offset, uint32_t line, uint32_t size) {
  return ((lineHeight & 0x1FF) << 2) | ((offset & 0x1FF) << 11) | ((line & 7) << 20) | ((size & 0x1FF) << 23);
}

// Pixel width of one byte, and the glyph size, at a size percent.
int32_t ByteWidthAtSize(int32_t sizePercent);
int32_t GlyphHeightAtSize(int32_t sizePercent);

// Lays out the text of the message state.
void ComputeMessageLineMetrics();

// Bytes of the given line from the start of text (stopping at the first
// byte of a later line), their width and the line's glyph height.
int32_t MeasureLineRun(const char* text, int32_t line, int32_t* width, int32_t* lineHeight, const uint32_t* layout);

// Width of the first count bytes of the line that have a size.
int32_t ComputeLineWidth(int32_t line, int32_t count);

// Metrics of the face at a glyph size; zero when no font can be made.
void GetFontTextMetrics(int32_t width, int32_t height, const char* face, platform::TextMetrics* out);
