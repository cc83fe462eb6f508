/*
 * Draws a line of single-byte and double-byte characters onto a 16, 24 or 32 bit surface.
 * DrawTextToSlot locks a slot's surface and hands it to DrawTextToTarget, which chooses between
 * two ways of drawing. Antialiased mode paints a colour box per glyph and puts the glyph's shape
 * into a separate coverage plane, through which the caller blends later; plain mode stamps solid
 * pixels. The global AntialiasedText selects the mode and is cleared when an antialiased font or
 * glyph cannot be had, so later calls draw plainly too. Glyphs come from gGlyphSource, and the
 * antialiased path keeps them in the glyph cache.
 */
#include "text/glyph_renderer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/settings_block.h"
#include "platform/soft_surface.h"
#include "render/renderer_state.h"
#include "text/glyph_cache.h"
#include "text/sjis.h"

// Sixteen entries per table, indexed by the clamped text colour. The first two rows differ in
// entry 3 alone. The top and bottom colours are read as 0x00RRGGBB, but the edge colours as
// 0x00BBGGRR, so a new edge entry needs its bytes the other way round.
const GlyphColorTables gGlyphColorTables = {
    {0x4E321C, 0xB74B4B, 0xFFFFFF, 0x9696C8, 0x50FF50, 0x7070FF, 0x70FF70, 0xB0FFB0, 0x000000, 0xFF4040,
     0xFF5050, 0x00F5A4, 0xFFFFFF, 0xFFFFB0, 0x611830, 0xFFFFFF},
    {0x4E321C, 0xB74B4B, 0xFFFFFF, 0xC8FFFF, 0x50FF50, 0x7070FF, 0x70FF70, 0xB0FFB0, 0x000000, 0xFF4040,
     0xFF5050, 0x00F5A4, 0xFFFFFF, 0xFFFFB0, 0x611830, 0xFFFFFF},
    {0xFFFFFF, 0x74DCF6, 0xFFFFFF, 0x808080, 0x008080, 0x503080, 0x0C9678, 0x057A00, 0xFFFFFF, 0x874287,
     0x8080C0, 0x808000, 0x841E1E, 0x4B2714, 0xFFFFFF, 0x4B2714},
};

// Plain mode's colours, in 0x00BBGGRR order. Entry 7, 0x00A7FF, is red 255, green 167, blue 0 and
// doubles as the outline colour in DrawPlain.
const uint32_t GdiTextColors[16] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xA387FF, 0xFF9A40, 0x00A7FF,
                                    0xC8C8FF, 0xEB90EB, 0x080808, 0x40FFFF, 0x887CF7, 0xA4FF00, 0x00C8FF, 0xFFFFFF};

namespace {

FontHandle SystemOpen(const char* face, int32_t width, int32_t height, int32_t) {
  return platform::OpenFont(face, width, height);
}
void SystemClose(FontHandle font) { platform::CloseFont(static_cast<platform::Font*>(font)); }
void SystemMetrics(FontHandle font, platform::TextMetrics* out) {
  platform::GetFontMetrics(static_cast<const platform::Font*>(font), out);
}
int32_t SystemGlyph(FontHandle font, uint32_t code, platform::GlyphMetrics* metrics, uint8_t* buffer, uint32_t size) {
  return platform::RenderGlyphGray8(static_cast<platform::Font*>(font), code, metrics, buffer, size);
}

constexpr GlyphSource kSystemGlyphSource = {SystemOpen, SystemClose, SystemMetrics, SystemGlyph};
// Never null, because SetGlyphSource turns null back into the system source; the callers use it
// unchecked.
const GlyphSource* gGlyphSource = &kSystemGlyphSource;

// Red, green, blue of a colour word 0x00RRGGBB (or 0x00BBGGRR with swap).
struct Rgb {
  int32_t r, g, b;
};
Rgb FromRrggbb(uint32_t c) { return {static_cast<int32_t>((c >> 16) & 0xFF), static_cast<int32_t>((c >> 8) & 0xFF), static_cast<int32_t>(c & 0xFF)}; }
// Red sits in the lowest byte: 0x74DCF6 gives red 246, green 220, blue 116.
Rgb FromBbggrr(uint32_t c) { return {static_cast<int32_t>(c & 0xFF), static_cast<int32_t>((c >> 8) & 0xFF), static_cast<int32_t>((c >> 16) & 0xFF)}; }

// Pixel access at the three depths, channels in the depth's own precision.
struct PixelIo {
  // Held by reference, so the target must outlive the PixelIo.
  const TextTarget& t;
  // Has to hold before Read or Write is used, as neither checks anything. The pitch test also
  // rejects negative pitches.
  bool Valid() const {
    return t.pixels != nullptr && t.width > 0 && t.height > 0 &&
           (t.bitsPerPixel == 16 || t.bitsPerPixel == 24 || t.bitsPerPixel == 32) &&
           t.pitch >= t.width * (t.bitsPerPixel / 8);
  }
  // The row offset is widened before multiplying, so a large surface does not overflow 32 bits.
  uint8_t* At(int32_t x, int32_t y) const { return t.pixels + static_cast<ptrdiff_t>(y) * t.pitch + x * (t.bitsPerPixel / 8); }
  // Channels reduced to the depth's precision.
  Rgb Reduce(Rgb c) const { return t.bitsPerPixel == 16 ? Rgb{c.r >> 3, c.g >> 2, c.b >> 3} : c; }
  Rgb Read(int32_t x, int32_t y) const {
    const uint8_t* p = At(x, y);
    if (t.bitsPerPixel == 16) {
      // Five bits red, six green, five blue, low byte first. White reduced to 31, 63, 31 is stored
      // as 0xFFFF.
      uint32_t v = p[0] | (p[1] << 8);
      return {static_cast<int32_t>(v >> 11), static_cast<int32_t>((v >> 5) & 63), static_cast<int32_t>(v & 31)};
    }
    // At 24 and 32 bits the bytes lie in the order blue, green, red.
    return {p[2], p[1], p[0]};
  }
  // Writes channels already in the depth's precision.
  void Write(int32_t x, int32_t y, Rgb c) const {
    uint8_t* p = At(x, y);
    if (t.bitsPerPixel == 16) {
      uint32_t v = (static_cast<uint32_t>(c.r) << 11) | (static_cast<uint32_t>(c.g) << 5) | static_cast<uint32_t>(c.b);
      p[0] = static_cast<uint8_t>(v);
      p[1] = static_cast<uint8_t>(v >> 8);
      return;
    }
    p[0] = static_cast<uint8_t>(c.b);
    p[1] = static_cast<uint8_t>(c.g);
    p[2] = static_cast<uint8_t>(c.r);
    if (t.bitsPerPixel == 32) p[3] = 0;
  }
};

// Paints the rows of the box with a vertical gradient from top to bottom:
// per channel a 14-bit fixed-point accumulator grows by one step per row.
void FillGradientBox(const PixelIo& io, int32_t left, int32_t top, int32_t width, int32_t height, Rgb from, Rgb to) {
  if (height <= 0 || width <= 0) return;
  // Going from 150 to 200 over 10 rows gives a step of 5 * 16384 = 81920. Row 0 shows 150 and row
  // 9 shows 195; the end colour itself would fall on the row after the box.
  const int32_t stepR = static_cast<int32_t>(static_cast<double>(to.r - from.r) / height * 16384);
  const int32_t stepG = static_cast<int32_t>(static_cast<double>(to.g - from.g) / height * 16384);
  const int32_t stepB = static_cast<int32_t>(static_cast<double>(to.b - from.b) / height * 16384);
  int32_t accR = from.r * 16384, accG = from.g * 16384, accB = from.b * 16384;
  const int32_t x0 = std::max(left, 0), x1 = std::min(left + width, io.t.width);
  for (int32_t row = 0; row < height; ++row) {
    const int32_t y = top + row;
    if (y >= 0 && y < io.t.height) {
      const Rgb c = io.Reduce({accR >> 14, accG >> 14, accB >> 14});
      for (int32_t x = x0; x < x1; ++x) io.Write(x, y, c);
    }
    // The accumulators advance on clipped rows too, so a box partly above the surface shows the
    // right part of its gradient.
    accR += stepR;
    accG += stepG;
    accB += stepB;
  }
}

// Each pixel of the rectangle becomes the edge colour blended towards its
// own value by the coverage there (255 keeps the pixel, 0 gives the edge).
void BlendEdge(const PixelIo& io, const uint8_t* coverage, int32_t left, int32_t top, int32_t width, int32_t height,
               Rgb edge) {
  // The edge colour is reduced first, because the blend works on channels in the surface's own
  // precision.
  const Rgb f = io.Reduce(edge);
  const int32_t x0 = std::max(left, 0), x1 = std::min(left + width, io.t.width);
  const int32_t y0 = std::max(top, 0), y1 = std::min(top + height, io.t.height);
  for (int32_t y = y0; y < y1; ++y) {
    for (int32_t x = x0; x < x1; ++x) {
      // The coverage plane has one byte per pixel and rows exactly as wide as the target, without
      // the surface's pitch.
      const int32_t m = coverage[static_cast<ptrdiff_t>(y) * io.t.width + x];
      // Stretches 255 to 256 so that full coverage returns the pixel exactly after the shift by 8.
      // With coverage 128, a pixel channel of 200 over an edge of 0 becomes 200 * 129 >> 8 = 100.
      const int32_t a = m > 0 ? m + 1 : 0;
      const Rgb t = io.Read(x, y);
      io.Write(x, y, {(f.r * 256 + (t.r - f.r) * a) >> 8, (f.g * 256 + (t.g - f.g) * a) >> 8,
                      (f.b * 256 + (t.b - f.b) * a) >> 8});
    }
  }
}

// Glyph levels run from 0 to 64. Level 63 gives 252, but 64 * 4 = 256 would wrap to 0 in a byte,
// hence the separate case.
uint8_t LevelToAlpha(uint8_t v) { return v >= 64 ? 255 : static_cast<uint8_t>(v * 4); }

// Plain mode: the glyph's pixels of level 32 and above take the colour.
void StampGlyph(const PixelIo& io, const uint8_t* bitmap, const platform::GlyphMetrics& gm, int32_t left, int32_t top,
                Rgb colour) {
  const int32_t bw = static_cast<int32_t>(gm.gmBlackBoxX), bh = static_cast<int32_t>(gm.gmBlackBoxY);
  // Glyph rows are padded to a multiple of 4 bytes: a width of 10 occupies 12.
  const int32_t rowBytes = (bw + 3) & ~3;
  const Rgb c = io.Reduce(colour);
  for (int32_t r = 0; r < bh; ++r) {
    const int32_t y = top + r;
    if (y < 0 || y >= io.t.height) continue;
    for (int32_t col = 0; col < bw; ++col) {
      const int32_t x = left + col;
      if (x < 0 || x >= io.t.width) continue;
      if (bitmap[static_cast<ptrdiff_t>(r) * rowBytes + col] >= 32) io.Write(x, y, c);
    }
  }
}

// 0x8140 is the full-width space of Shift_JIS.
bool IsSpace(uint32_t code) { return code == 0x20 || code == 0x8140; }

// Decodes the character at i: its code and byte count.
uint32_t DecodeAt(const char* text, size_t i, size_t len, size_t* bytes) {
  if (IsDoubleByteAt(text, i, len)) {
    *bytes = 2;
    // The casts matter where char is signed. Bytes 0x81 and 0x40 give 0x8140, the form IsSpace and
    // the glyph cache use.
    return static_cast<uint8_t>(text[i]) * 256u + static_cast<uint8_t>(text[i + 1]);
  }
  *bytes = 1;
  return static_cast<uint8_t>(text[i]);
}

// Renders one glyph into a fresh bitmap: 1 done, 0 the size query failed,
// -1 no memory, -2 the fill failed.
int RenderFresh(FontHandle font, uint32_t code, platform::GlyphMetrics* gm, uint8_t** bitmap) {
  // A null buffer asks for the size in bytes only. Zero is a valid answer for a glyph without
  // pixels and still yields a non-null bitmap, which the cache can store.
  int32_t need = gGlyphSource->getGlyph(font, code, gm, nullptr, 0);
  if (need < 0) return 0;
  *bitmap = AllocateGlyphBitmap(static_cast<uint32_t>(need));
  if (*bitmap == nullptr) return -1;
  if (need > 0 && gGlyphSource->getGlyph(font, code, gm, *bitmap, static_cast<uint32_t>(need)) < 0) {
    FreeGlyphBitmap(*bitmap);
    *bitmap = nullptr;
    return -2;
  }
  // A black box larger than what was rendered is treated as empty.
  const uint64_t rowBytes = (static_cast<uint64_t>(gm->gmBlackBoxX) + 3) & ~3ull;
  // Keeps the drawing loops from reading past the bitmap. A box 14 wide and 20 high needs 16 * 20
  // = 320 bytes; if the source reported only 300, the glyph draws nothing. The 64-bit product
  // cannot wrap for 32-bit sizes.
  if (rowBytes * gm->gmBlackBoxY > static_cast<uint64_t>(need)) gm->gmBlackBoxX = gm->gmBlackBoxY = 0;
  return 1;
}

// Plain mode from byte `from` on.
void DrawPlain(const TextTarget* target, FontHandle font, int32_t colourIndex, int32_t x, int32_t y, int32_t w,
               const char* text, size_t from, size_t len, bool hasCoverage) {
  if (target == nullptr) return;
  PixelIo io{*target};
  if (!io.Valid()) return;
  platform::TextMetrics tm = {};
  gGlyphSource->getTextMetrics(font, &tm);
  const Rgb colour = FromBbggrr(GdiTextColors[std::clamp(colourIndex, 0, 15)]);
  const Rgb edge = FromBbggrr(GdiTextColors[7]);
  std::vector<uint8_t> buffer;
  size_t i = from;
  while (i < len) {
    size_t bytes = 1;
    const uint32_t code = DecodeAt(text, i, len, &bytes);
    // The cell follows from the byte index, so a double-byte character takes two cells. With w =
    // 14, one at byte 1 starts at x + 14 and the character after it at x + 42.
    const int32_t cellX = x + static_cast<int32_t>(i) * w;
    i += bytes;
    if (hasCoverage && IsSpace(code)) continue;
    platform::GlyphMetrics gm = {};
    const int32_t need = gGlyphSource->getGlyph(font, code, &gm, nullptr, 0);
    // Unlike in RenderFresh, a failed or empty glyph is simply left out and the run goes on.
    if (need <= 0) continue;
    buffer.assign(static_cast<size_t>(need), 0);
    if (gGlyphSource->getGlyph(font, code, &gm, buffer.data(), static_cast<uint32_t>(need)) < 0) continue;
    if ((((static_cast<uint64_t>(gm.gmBlackBoxX) + 3) & ~3ull) * gm.gmBlackBoxY) > buffer.size()) continue;
    const int32_t left = cellX + gm.gmptGlyphOriginX;
    // The origin is measured upwards from the baseline, which here lies tmAscent below y.
    const int32_t top = y + tm.tmAscent - gm.gmptGlyphOriginY;
    // The outline is the glyph stamped four times, one pixel to each side. It has to come first,
    // so that the text colour covers its middle.
    if (gSettingsBlock.fontEdge && hasCoverage) {
      StampGlyph(io, buffer.data(), gm, left - 1, top, edge);
      StampGlyph(io, buffer.data(), gm, left + 1, top, edge);
      StampGlyph(io, buffer.data(), gm, left, top - 1, edge);
      StampGlyph(io, buffer.data(), gm, left, top + 1, edge);
    }
    StampGlyph(io, buffer.data(), gm, left, top, colour);
  }
}

}  // namespace

// A font handle belongs to the source that opened it, so switch sources only while no font is
// open.
void SetGlyphSource(const GlyphSource* source) { gGlyphSource = source != nullptr ? source : &kSystemGlyphSource; }

// On failure *out is set to null as well, so passing it to DeleteJapaneseFont does nothing.
int32_t CreateJapaneseFont(const char* face, FontHandle* out, int32_t width, int32_t height, int32_t clearType) {
  if (out == nullptr) return 0;
  *out = gGlyphSource->openFont(face, width, height, clearType);
  return *out != nullptr ? 1 : 0;
}

void DeleteJapaneseFont(FontHandle font) {
  if (font != nullptr) gGlyphSource->closeFont(font);
}

void ReadFontTextMetrics(FontHandle font, platform::TextMetrics* out) {
  *out = {};
  if (font != nullptr) gGlyphSource->getTextMetrics(font, out);
}

// Here pitch is also the plane's width, one byte per pixel. Pixels outside the plane are dropped.
void CopyGlyphToAlphaAt(int32_t rows, int32_t columns, uint8_t* target, const uint8_t* bitmap, int32_t left,
                        int32_t top, int32_t pitch, int32_t targetHeight) {
  if (target == nullptr || bitmap == nullptr || rows <= 0 || columns <= 0 || pitch <= 0) return;
  const int32_t rowBytes = (columns + 3) & ~3;
  for (int32_t r = 0; r < rows; ++r) {
    const int32_t y = top + r;
    if (y < 0 || y >= targetHeight) continue;
    uint8_t* dst = target + static_cast<ptrdiff_t>(y) * pitch;
    const uint8_t* src = bitmap + static_cast<ptrdiff_t>(r) * rowBytes;
    // Clips columns before the loop: with left = -3, 10 columns and a pitch of 100, columns 3 to 9
    // are copied.
    const int32_t c0 = std::max(0, -left), c1 = std::min(columns, pitch - left);
    for (int32_t c = c0; c < c1; ++c)
      if (src[c] != 0) dst[left + c] = LevelToAlpha(src[c]);
  }
}

void CopyGlyphToAlpha(int32_t rows, int32_t columns, uint8_t* target, const uint8_t* bitmap, int32_t offset,
                      int32_t pitch, int32_t targetHeight) {
  // Guards the division and remainder that follow.
  if (pitch <= 0) return;
  int32_t row = offset / pitch, col = offset % pitch;
  // Division rounds towards zero, so offset -3 with pitch 100 first gives row 0, column -3. The
  // correction makes it row -1, column 97, which is then clipped as above the plane.
  if (col < 0) {
    col += pitch;
    --row;
  }
  CopyGlyphToAlphaAt(rows, columns, target, bitmap, col, row, pitch, targetHeight);
}

// Spreads every non-zero glyph pixel over its 3x3 neighbourhood, widening the shape by one pixel
// on each side.
void DilateGlyphIntoMask(int32_t rows, int32_t columns, uint8_t* target, const uint8_t* bitmap, int32_t left,
                         int32_t top, int32_t pitch, int32_t targetHeight) {
  if (target == nullptr || bitmap == nullptr || rows <= 0 || columns <= 0 || pitch <= 0) return;
  const int32_t rowBytes = (columns + 3) & ~3;
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < columns; ++c) {
      const uint8_t v = bitmap[static_cast<ptrdiff_t>(r) * rowBytes + c];
      if (v == 0) continue;
      const uint8_t d = LevelToAlpha(v);
      for (int32_t dy = -1; dy <= 1; ++dy) {
        const int32_t y = top + r + dy;
        if (y < 0 || y >= targetHeight) continue;
        for (int32_t dx = -1; dx <= 1; ++dx) {
          const int32_t x = left + c + dx;
          if (x < 0 || x >= pitch) continue;
          uint8_t& t = target[static_cast<ptrdiff_t>(y) * pitch + x];
          // Keeps the larger value, so the spread of a faint pixel does not weaken a solid
          // neighbour or an earlier glyph.
          if (t < d) t = d;
        }
      }
    }
  }
}

// Returns the height used, at least h once the run is drawn, or 0 when no font opens or memory
// runs out. The coverage plane, if given, must hold the target's width times height bytes. Entries
// in colours go by byte position in the text.
int32_t DrawTextToTarget(const TextTarget* target, int32_t colourIndex, int32_t x, int32_t y, int32_t w, int32_t h,
                         const char* face, const char* text, uint8_t* coverage, const uint8_t* colours) {
  FontHandle font = nullptr;
  const int32_t wantClearType = coverage != nullptr ? AntialiasedText : 0;
  if (!CreateJapaneseFont(face, &font, w, h, wantClearType)) {
    if (!wantClearType) return 0;
    // The switch is global: after this failure the following calls start in plain mode as well.
    AntialiasedText = 0;
    if (!CreateJapaneseFont(face, &font, w, h, 0)) return 0;
  }
  // Lowest row reached so far, as an absolute y; it grows when a glyph hangs below the cell.
  int32_t bottom = y + h;
  if (text == nullptr) {
    DeleteJapaneseFont(font);
    return h;
  }
  const size_t len = std::strlen(text);
  const int32_t baseColour = std::clamp(colourIndex, 0, 15);

  // Plain mode leaves the coverage plane untouched and ignores colours; a coverage pointer only
  // turns on space skipping and the outline.
  if (AntialiasedText != 1 || coverage == nullptr) {
    DrawPlain(target, font, baseColour, x, y, w, text, 0, len, coverage != nullptr);
    DeleteJapaneseFont(font);
    return h;
  }

  const bool validTarget = target != nullptr && PixelIo{*target}.Valid();
  // The two small sizes 9x18 and 4x8 are drawn without an outline.
  const bool edgeSize = !((w == 9 && h == 18) || (w == 4 && h == 8));
  size_t i = 0;
  while (i < len) {
    size_t bytes = 1;
    const uint32_t code = DecodeAt(text, i, len, &bytes);
    // The start of this character is kept because i moves on now, while the colour, the cell
    // position and the plain fallback still need it.
    const size_t at = i;
    i += bytes;
    if (IsSpace(code) || !validTarget) continue;
    // A double-byte character takes the colour stored at its first byte.
    const int32_t k = colours != nullptr ? std::clamp<int32_t>(colours[at], 0, 15) : baseColour;

    platform::GlyphMetrics gm = {};
    platform::TextMetrics tm = {};
    uint8_t* bitmap = nullptr;
    bool fromCache = false;
    if (HasCachedGlyph(face, w, h, code)) {
      // The cache still owns this bitmap; fromCache keeps it from being stored again or freed
      // below.
      bitmap = const_cast<uint8_t*>(GetCachedGlyph(face, w, h, code, &gm, &tm));
      fromCache = true;
    } else {
      gGlyphSource->getTextMetrics(font, &tm);
      const int rendered = RenderFresh(font, code, &gm, &bitmap);
      if (rendered == 0) {
        // No antialiased outline: plain mode for the rest of the run.
        DeleteJapaneseFont(font);
        AntialiasedText = 0;
        if (!CreateJapaneseFont(face, &font, w, h, 0)) return 0;
        // Resumes at the character that failed; the glyphs before it remain as drawn. The rest of
        // the run uses the base colour.
        DrawPlain(target, font, baseColour, x, y, w, text, at, len, true);
        DeleteJapaneseFont(font);
        return std::max(bottom - y, h);
      }
      if (rendered == -1) {
        DeleteJapaneseFont(font);
        return 0;
      }
      if (rendered == -2) {
        DeleteJapaneseFont(font);
        return bottom - y;
      }
    }

    const int32_t bw = static_cast<int32_t>(gm.gmBlackBoxX), bh = static_cast<int32_t>(gm.gmBlackBoxY);
    if (bw != 0 && bh != 0) {
      const PixelIo io{*target};
      const int32_t gx = x + static_cast<int32_t>(at) * w + gm.gmptGlyphOriginX;
      // The baseline is placed tmDescent above the bottom of the cell. With y = 0, h = 24, a
      // descent of 3 and an origin of 18, the glyph starts at row 3.
      const int32_t gy = y + h - tm.tmDescent - gm.gmptGlyphOriginY;
      // Fills the whole black box, background included; the coverage plane decides later which of
      // these pixels show.
      FillGradientBox(io, gx, gy, bw, bh, FromRrggbb(gGlyphColorTables.top[k]), FromRrggbb(gGlyphColorTables.bottom[k]));
      bottom = std::max(bottom, gy + bh);
      // The order of the three calls matters. The exact shape goes into the coverage plane first,
      // since BlendEdge turns pixels with coverage 0 into the edge colour. Only then is the mask
      // widened to reveal that one-pixel rim; widening first would leave glyph colour where the
      // edge belongs.
      if (gSettingsBlock.fontEdge && code != '_' && edgeSize) {
        CopyGlyphToAlphaAt(bh, bw, coverage, bitmap, gx, gy, target->width, target->height);
        BlendEdge(io, coverage, gx - 1, gy - 1, bw + 2, bh + 2, FromBbggrr(gGlyphColorTables.edge[k]));
        DilateGlyphIntoMask(bh, bw, coverage, bitmap, gx, gy, target->width, target->height);
      } else {
        CopyGlyphToAlphaAt(bh, bw, coverage, bitmap, gx, gy, target->width, target->height);
      }
    }
    // Comes after the drawing, because the bitmap is either handed to the cache or freed here. The
    // store fails for a face and size without a cache entry, and the glyph is then rendered anew
    // next time.
    if (!fromCache && !PutCachedGlyph(face, w, h, code, bitmap, &gm, &tm)) FreeGlyphBitmap(bitmap);
  }
  DeleteJapaneseFont(font);
  return bottom - y;
}

// When the slot has no surface or the lock fails, the call still goes through with a null target:
// nothing is painted, but a height is returned.
int32_t DrawTextToSlot(int32_t slot, int32_t colourIndex, int32_t x, int32_t y, int32_t glyphWidth,
                       int32_t glyphHeight, const char* face, const char* text, uint8_t* coverage,
                       const uint8_t* colours) {
  platform::SoftSurface* surface = SlotSurface(slot);
  TextTarget target = {};
  const TextTarget* locked = nullptr;
  if (surface != nullptr) {
    int32_t pitch = 0;
    uint8_t* pixels = platform::LockSoftSurface(surface, &pitch);
    if (pixels != nullptr) {
      target = {pixels, surface->width, surface->height, pitch, surface->bitsPerPixel};
      locked = &target;
    }
  }
  const int32_t height =
      DrawTextToTarget(locked, colourIndex, x, y, glyphWidth, glyphHeight, face, text, coverage, colours);
  // Unlocks only after a successful lock, and after the last pixel has been written.
  if (locked != nullptr) platform::UnlockSoftSurface(surface);
  return height;
}
