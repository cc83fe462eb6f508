/*
 * Stands in for a real font: the four functions gathered in kFake build small bitmaps from the
 * character code and the font's size, so tests can compare exact pixels. ScopedFakeGlyphs clears
 * the shared state before it installs them, and its counters can still be read after it goes.
 */
#include "fake_glyph_source.h"

#include <algorithm>

namespace fake_glyphs {
namespace {

struct FakeFont {
  int32_t w, h;
};

FontHandle Open(const char*, int32_t w, int32_t h, int32_t clearType) {
  FakeState& s = State();
  // A refused font is not counted in opens.
  if (s.failAll || (clearType && s.failClearType)) return nullptr;
  ++s.opens;
  return new FakeFont{w, h};
}

void Close(FontHandle f) { delete static_cast<FakeFont*>(f); }

void Metrics(FontHandle f, platform::TextMetrics* tm) {
  const auto* font = static_cast<const FakeFont*>(f);
  *tm = {};
  tm->tmHeight = font->h;
  tm->tmDescent = font->h / 4;
  tm->tmAscent = font->h - font->h / 4;
  tm->tmAveCharWidth = font->w;
  tm->tmMaxCharWidth = font->w * 2;
}

int32_t Glyph(FontHandle f, uint32_t code, platform::GlyphMetrics* gm, uint8_t* buffer, uint32_t size) {
  const auto* font = static_cast<const FakeFont*>(f);
  const int32_t ascent = font->h - font->h / 4;
  *gm = {};
  gm->gmCellIncX = static_cast<int16_t>(font->w);
  std::vector<uint8_t> bits;
  uint32_t bw = 1, bh = 1;
  int32_t ox = 0, oy = ascent;
  switch (code) {
    case 'A':
      bw = 3, bh = 2, ox = 1, oy = ascent - 2;
      // Each row is padded to a multiple of 4 bytes, so this 3-wide box takes 4 bytes a row and
      // the last is filler.
      bits = {0, 32, 64, 0, 16, 64, 8, 0};
      break;
    case 'T':
      bw = 2, bh = static_cast<uint32_t>(font->h + 4);
      bits.assign(4 * bh, 0);
      for (uint32_t r = 0; r < bh; ++r) bits[r * 4] = bits[r * 4 + 1] = 64;
      break;
    case 'E': return 0;
    case 'F': return -1;
    case 'G':
      // The size query succeeds and only the call with a buffer fails.
      if (buffer != nullptr) return -1;
      bits = {64, 0, 0, 0};
      break;
    case 0x82A0:
      bw = static_cast<uint32_t>(2 * font->w), bh = static_cast<uint32_t>(font->h);
      // The stride is the width rounded up to 4: a font width of 11 gives 22 pixels in 24 bytes.
      bits.assign(((bw + 3) & ~3u) * bh, 0);
      for (uint32_t r = 0; r < bh; ++r)
        for (uint32_t c = 0; c < bw; ++c) bits[r * ((bw + 3) & ~3u) + c] = 40;
      break;
    default: bits = {64, 0, 0, 0}; break;
  }
  gm->gmBlackBoxX = bw;
  gm->gmBlackBoxY = bh;
  gm->gmptGlyphOriginX = ox;
  gm->gmptGlyphOriginY = oy;
  // Without a large enough buffer the needed size is returned, and neither renders nor codes
  // changes.
  if (buffer == nullptr || size < bits.size()) return static_cast<int32_t>(bits.size());
  std::copy(bits.begin(), bits.end(), buffer);
  ++State().renders;
  State().codes.push_back(code);
  return static_cast<int32_t>(bits.size());
}

constexpr GlyphSource kFake = {Open, Close, Metrics, Glyph};

}  // namespace

FakeState& State() {
  static FakeState state;
  return state;
}

ScopedFakeGlyphs::ScopedFakeGlyphs() {
  State() = FakeState{};
  SetGlyphSource(&kFake);
}

ScopedFakeGlyphs::~ScopedFakeGlyphs() { SetGlyphSource(nullptr); }

}  // namespace fake_glyphs
