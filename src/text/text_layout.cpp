/*
 * Breaks the message text into lines and packs the result into one layout word per byte.
 * ComputeMessageLineMetrics walks the text by characters, and PackLine finishes each line once its
 * end is known, because the largest size on it sets the height. On entry the low byte of each word
 * is the size percent; the packed word overwrites it in place, so a text can be laid out only once
 * after its sizes are set. MeasureLineRun and ComputeLineWidth read the packed words.
 */
#include "text/text_layout.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "text/glyph_cache.h"
#include "text/glyph_renderer.h"
#include "text/message_face.h"
#include "text/message_state.h"
#include "text/sjis.h"

// Fractions are cut off: size 100 gives 12 pixels, size 90 gives 10 (from 10.8).
int32_t ByteWidthAtSize(int32_t sizePercent) { return static_cast<int32_t>(sizePercent * 0.01 * 12); }
int32_t GlyphHeightAtSize(int32_t sizePercent) { return static_cast<int32_t>(sizePercent * 0.01 * 24); }

// The result is zeroed first, so a font that cannot be made leaves zeros behind.
void GetFontTextMetrics(int32_t width, int32_t height, const char* face, platform::TextMetrics* out) {
  *out = {};
  FontHandle font = nullptr;
  if (!CreateJapaneseFont(face, &font, width, height, 1)) return;
  ReadFontTextMetrics(font, out);
  DeleteJapaneseFont(font);
}

namespace {

// Text metrics per size percent for one layout pass.
class MetricsBySize {
 public:
  explicit MetricsBySize(const char* face) : face_(face) {}
  // Makes a font only when neither this map nor the glyph cache knows the size. The reference
  // stays valid while more sizes are added, as map entries do not move.
  const platform::TextMetrics& Get(int32_t size) {
    auto it = known_.find(size);
    if (it != known_.end()) return it->second;
    platform::TextMetrics tm = {};
    const int32_t w = ByteWidthAtSize(size), h = GlyphHeightAtSize(size);
    if (!GetCachedTextMetrics(face_, w, h, &tm)) GetFontTextMetrics(w, h, face_, &tm);
    return known_.emplace(size, tm).first->second;
  }

 private:
  // Not copied: the face name must outlive this object.
  const char* face_;
  std::map<int32_t, platform::TextMetrics> known_;
};

// A break is the two characters backslash and n, not a newline byte. Ask only at the start of a
// character, since the second byte of a Shift-JIS pair can also be a backslash.
bool IsBreakAt(const char* s, size_t i, size_t len) { return i + 1 < len && s[i] == '\\' && s[i + 1] == 'n'; }

// Valid only for words not packed yet; in a packed word these bits hold part of the line height,
// and LayoutSize is the one to use.
int32_t SizeOf(uint32_t layout) { return static_cast<int32_t>(layout & 0xFF); }

// Packs the layout words of bytes [from, to) as line `line`.
void PackLine(size_t from, size_t to, int32_t line, MetricsBySize& metrics) {
  MessageState& ms = gMessageState;
  int32_t largest = 0;
  // The largest size must be found before the loop below starts to overwrite the words it is read
  // from.
  for (size_t k = from; k < to; ++k) largest = std::max(largest, SizeOf(ms.charLayout[k]));
  const int32_t lineHeight = GlyphHeightAtSize(largest);
  const platform::TextMetrics lineTm = metrics.Get(largest);
  for (size_t k = from; k < to; ++k) {
    const int32_t size = SizeOf(ms.charLayout[k]);
    int32_t offset = 0;
    if (size != largest) {
      const platform::TextMetrics& tm = metrics.Get(size);
      // Moves smaller glyphs down onto the baseline of the largest: with heights 24 and 12 and
      // descents 5 and 2 the offset is 12 + (2 - 5) = 9. The clamp keeps it within its 9 bits.
      offset = (lineHeight - GlyphHeightAtSize(size)) + (tm.tmDescent - lineTm.tmDescent);
      offset = std::clamp(offset, 0, 511);
    }
    ms.charLayout[k] = PackLayoutWord(static_cast<uint32_t>(lineHeight), static_cast<uint32_t>(offset),
                                      static_cast<uint32_t>(line), static_cast<uint32_t>(size));
  }
}

}  // namespace

void ComputeMessageLineMetrics() {
  MessageState& ms = gMessageState;
  MetricsBySize metrics(GetMessageFace(ms.useSpecialFont));
  const char* text = ms.text;
  const size_t len = strnlen(text, kMessageTextMaxLength);
  int32_t line = 0;
  size_t lineStart = 0;
  int32_t sum = 0;
  size_t i = 0;
  while (i < len) {
    if (IsBreakAt(text, i, len)) {
      // A break with no text before it uses up no line number, so two breaks in a row act as one,
      // and a break right after an exactly full line adds no empty line.
      const bool hasBytes = i > lineStart;
      if (hasBytes) PackLine(lineStart, i, line, metrics);
      // Size 0 keeps the two break bytes from adding any width to the line.
      ms.charLayout[i] = ms.charLayout[i + 1] = PackLayoutWord(0, 0, static_cast<uint32_t>(line), 0);
      if (hasBytes) ++line;
      i += 2;
      lineStart = i;
      sum = 0;
      continue;
    }
    const size_t bytes = IsDoubleByteAt(text, i, len) ? 2 : 1;
    const int32_t width = static_cast<int32_t>(bytes) * ByteWidthAtSize(SizeOf(ms.charLayout[i]));
    sum += width;
    // At size 100 a line holds 624 / 12 = 52 bytes. A character that just fills the line still
    // belongs to it; one that goes past opens the next line, whose sum begins with its width.
    if (sum >= kMessageLineWidth) {
      if (sum == kMessageLineWidth) {
        PackLine(lineStart, i + bytes, line, metrics);
        ++line;
        lineStart = i + bytes;
        sum = 0;
      } else {
        if (i == lineStart) return;  // a line that cannot hold one character
        PackLine(lineStart, i, line, metrics);
        ++line;
        lineStart = i;
        sum = width;
      }
    }
    i += bytes;
  }
  if (len > lineStart) PackLine(lineStart, len, line, metrics);
}

int32_t MeasureLineRun(const char* text, int32_t line, int32_t* width, int32_t* lineHeight, const uint32_t* layout) {
  int32_t count = 0;
  int32_t w = 0;
  int32_t lh = 0;
  const uint32_t wanted = static_cast<uint32_t>(line) & 7;
  const size_t len = strnlen(text, kMessageTextMaxLength);
  for (size_t i = 0; i < len; ++i) {
    const uint32_t ln = LayoutLine(layout[i]);
    if (ln == wanted) {
      ++count;
      const int32_t size = static_cast<int32_t>(LayoutSize(layout[i]));
      w += ByteWidthAtSize(size);
      // Break bytes have size 0 and height 0; skipping them keeps the height found on the text.
      if (size != 0) lh = static_cast<int32_t>(LayoutLineHeight(layout[i]));
    } else if (ln > wanted || count > 0) {
      break;
    }
  }
  if (width != nullptr) *width = w;
  if (lineHeight != nullptr) *lineHeight = lh;
  return count;
}

int32_t ComputeLineWidth(int32_t line, int32_t count) {
  const MessageState& ms = gMessageState;
  const size_t len = strnlen(ms.text, kMessageTextMaxLength);
  int32_t seen = 0;
  int32_t width = 0;
  // The layout word holds the line number in 3 bits; lines only ever grow
  // along the text, so the full number is counted on from the wraps.
  int32_t current = 0;
  for (size_t i = 0; i < len && seen < count; ++i) {
    const int32_t ln = static_cast<int32_t>(LayoutLine(ms.charLayout[i]));
    current += (ln - current) & 7;
    if (current > line) break;
    if (current < line) continue;
    ++seen;
    width += ByteWidthAtSize(static_cast<int32_t>(LayoutSize(ms.charLayout[i])));
  }
  return width;
}
