// Fonts for the engine's text: Japanese outline faces found through
// fontconfig (lang=ja) and rendered with FreeType into 0..64 grey levels.
// Faces are named in code page 932; the default face names of the game's
// string table map to the IPA faces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Metrics of a font in pixels, sized as a cell height and a half-width cell.
struct TextMetrics {
  int32_t tmHeight;         // cell height: ascent + descent
  int32_t tmAscent;
  int32_t tmDescent;
  int32_t tmInternalLeading;
  int32_t tmExternalLeading;
  int32_t tmAveCharWidth;   // one half-width cell
  int32_t tmMaxCharWidth;
};

// Placement of one glyph bitmap relative to the cell origin on the baseline.
struct GlyphMetrics {
  uint32_t gmBlackBoxX;     // bitmap width in pixels
  uint32_t gmBlackBoxY;     // bitmap height in rows
  int32_t gmptGlyphOriginX; // left of the bitmap from the cell origin
  int32_t gmptGlyphOriginY; // top of the bitmap above the baseline
  int16_t gmCellIncX;
  int16_t gmCellIncY;
};

struct Font;

// A font of the face (code page 932, at most 31 bytes count) with the given
// cell height and half-width cell width (0: the face's own proportion). An
// unknown face, or one without Japanese glyphs, falls back to the best
// Japanese face, as font creation by name does. Null only when no usable
// font exists at all.
Font* OpenFont(const char* faceCp932, int32_t width, int32_t height);
void CloseFont(Font* font);
void GetFontMetrics(const Font* font, TextMetrics* out);

// Renders the code page 932 character code (0..255, or lead x 256 + trail)
// as grey levels 0..64, rows padded to a multiple of 4 bytes. With a null
// buffer (or one smaller than needed) only the needed size is returned;
// otherwise the buffer is filled and its size returned. A code without a
// glyph, or a glyph without ink, gives size 0 and an empty black box that
// only advances. -1 on failure.
int32_t RenderGlyphGray8(Font* font, uint32_t code, GlyphMetrics* metrics, uint8_t* buffer, uint32_t bufferSize);

// The family (UTF-8) that a face name resolves to; empty when none. A face
// name resolves along fontconfig's Japanese matches to the first face that
// has Japanese glyphs.
std::string ResolveFontFamily(const char* faceCp932);

// Whether a face name resolves to a face that draws Japanese text (false
// when no face of the system does: the text would show nothing).
bool HasJapaneseTextFont(const char* faceCp932);

// The alias of a default face name (UTF-8), or null: "ＭＳ ゴシック" gives
// "IPAGothic", "ＭＳ 明朝" gives "IPAMincho".
const char* FontAliasTarget(const std::string& faceUtf8);

// One face that fontconfig offers for Japanese.
struct JapaneseFontFace {
  std::string family;      // fontconfig's first family name, UTF-8
  std::string listName;    // code page 932: the default face name for an alias target, else the family
  std::string style;       // UTF-8
  int32_t spacing;         // fontconfig spacing (0 proportional, 90 dual, 100 mono, 110 charcell)
  bool outline;            // a scalable outline font
  std::string fontFormat;  // "TrueType", "CFF", ...
};

// Every face of lang=ja, sorted by family and style.
std::vector<JapaneseFontFace> ListJapaneseFontFaces();

}  // namespace platform
