// The engine's one text renderer. Characters are drawn one by one in fixed
// cells: in glyph mode the colour pixels under each glyph are painted with
// the text colour (and the edge colour around it) while the glyph coverage
// goes into a caller-owned 8-bit buffer that later serves as the alpha mask;
// in plain mode the characters are written straight onto the pixels for a
// colour-keyed copy.
#pragma once

#include <cstdint>

#include "core/shell_globals.h"
#include "platform/fonts.h"

// Colour tables by colour index 0..15: top and bottom of the text gradient
// (0x00RRGGBB) and the edge colour (0x00BBGGRR).
struct GlyphColorTables {
  uint32_t top[16];
  uint32_t bottom[16];
  uint32_t edge[16];
};
extern const GlyphColorTables gGlyphColorTables;

// Text colours of plain mode (0x00BBGGRR); its edge is always entry 7.
extern const uint32_t GdiTextColors[16];

// AntialiasedText (core/shell_globals.h): 1 while glyph mode is available;
// cleared for the run when a font or a glyph cannot be rendered antialiased.

// Where glyphs come from: the system's fonts, or a stand-in set by tests.
using FontHandle = void*;
struct GlyphSource {
  FontHandle (*openFont)(const char* face, int32_t width, int32_t height, int32_t clearType);
  void (*closeFont)(FontHandle font);
  void (*getTextMetrics)(FontHandle font, platform::TextMetrics* out);
  // As platform::RenderGlyphGray8.
  int32_t (*getGlyph)(FontHandle font, uint32_t code, platform::GlyphMetrics* metrics, uint8_t* buffer,
                      uint32_t bufferSize);
};
// Null restores the system's fonts.
void SetGlyphSource(const GlyphSource* source);

// 1 when a font of the face with cell height `height` and half-width cell
// `width` was created into *out.
int32_t CreateJapaneseFont(const char* face, FontHandle* out, int32_t width, int32_t height, int32_t clearType);
void DeleteJapaneseFont(FontHandle font);
void ReadFontTextMetrics(FontHandle font, platform::TextMetrics* out);

// The pixels a text is drawn onto: rows of pitch bytes at 16 (565), 24
// (B, G, R bytes) or 32 (XRGB8888) bits per pixel.
struct TextTarget {
  uint8_t* pixels;
  int32_t width;
  int32_t height;
  int32_t pitch;
  int32_t bitsPerPixel;
};

// Draws text with its top-left cell at (x, y). coverage: width x height
// bytes shaped like the target, or null for plain mode. colours: per-byte
// colour indexes parallel to text, or null. Returns the height used, or 0
// when the font cannot be created or memory runs out. A null target draws
// nothing (every character is skipped).
int32_t DrawTextToTarget(const TextTarget* target, int32_t colourIndex, int32_t x, int32_t y, int32_t glyphWidth,
                         int32_t glyphHeight, const char* face, const char* text, uint8_t* coverage,
                         const uint8_t* colours);

// Draws text into a surface slot (-1 the back buffer); coverage has the
// slot's width as row pitch and its height as row count. As
// DrawTextToTarget; a slot without a surface, or one that cannot be locked,
// skips every character.
int32_t DrawTextToSlot(int32_t slot, int32_t colourIndex, int32_t x, int32_t y, int32_t glyphWidth,
                       int32_t glyphHeight, const char* face, const char* text, uint8_t* coverage,
                       const uint8_t* colours);

// Copies a grey bitmap (levels 0..64, rows (columns + 3) & ~3 bytes apart)
// into target at byte offset (row offset / pitch, column offset % pitch):
// level v becomes v x 4, 64 and above 255, 0 leaves the byte. Clipped to
// pitch x targetHeight.
void CopyGlyphToAlpha(int32_t rows, int32_t columns, uint8_t* target, const uint8_t* bitmap, int32_t offset,
                      int32_t pitch, int32_t targetHeight);
// The same with the top-left given as a position, which may lie outside.
void CopyGlyphToAlphaAt(int32_t rows, int32_t columns, uint8_t* target, const uint8_t* bitmap, int32_t left,
                        int32_t top, int32_t pitch, int32_t targetHeight);
// Raises every glyph pixel's value into its 3x3 neighbourhood.
void DilateGlyphIntoMask(int32_t rows, int32_t columns, uint8_t* target, const uint8_t* bitmap, int32_t left,
                         int32_t top, int32_t pitch, int32_t targetHeight);
