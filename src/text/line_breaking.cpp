#include "text/line_breaking.h"

#include <cstring>

#include "text/message_state.h"
#include "text/sjis.h"
#include "text/text_layout.h"

const KinsokuTables gKinsokuTables = {
    "\x81\x69\x81\x75\x81\x77\x81\x73\x81\x79\x81\x67",
    "\x81\x45\x81\x6a\x81\x76\x81\x78\x81\x74\x81\x7a\x81\x41\x81\x42\x81\x5b\x81\x48\x81\x49\x82\x9f\x82\xa1"
    "\x82\xa3\x82\xa5\x82\xa7\x82\xe1\x82\xe3\x82\xe5\x82\xc1\x83\x40\x83\x42\x83\x44\x83\x46\x83\x48\x83\x83"
    "\x83\x85\x83\x87\x83\x62\x81\x68",
    "\x28\xa2",
    "\xa5\x29\xa3\xa4\xa1\xb0\x3f\x21\xa7\xa8\xa9\xaa\xab\xac\xad\xae\xaf",
};

namespace {

bool InFullList(const char* list, const char* c) {
  for (const char* p = list; p[0] && p[1]; p += 2)
    if (p[0] == c[0] && p[1] == c[1]) return true;
  return false;
}

bool InHalfList(const char* list, char c) { return c != '\0' && std::strchr(list, c) != nullptr; }

// Whether the character of width `width` at c is in the may-not-end
// (mode 0) or may-not-start (mode 1) list of its width.
bool InRuleList(const char* c, int width, int mode) {
  if (width == 2) return InFullList(mode == 0 ? gKinsokuTables.fullNoLineEnd : gKinsokuTables.fullNoLineStart, c);
  return InHalfList(mode == 0 ? gKinsokuTables.halfNoLineEnd : gKinsokuTables.halfNoLineStart, c[0]);
}

bool IsBreakAt(const char* s, size_t i, size_t len) { return i + 1 < len && s[i] == '\\' && s[i + 1] == 'n'; }

// Everything WrapMessageLines changes besides the text, kept so that a
// failed wrap leaves the record exactly as it was.
struct AttributeSnapshot {
  uint8_t charColour[kMessageTextBytes];
  int32_t charWait[kMessageTextBytes];
  uint8_t charEffect[kMessageTextBytes];
  uint32_t charLayout[kMessageTextBytes];
  int16_t charGlossary[kMessageTextBytes];
  RubyEntry ruby[kRubyEntryCount];
};

void TakeSnapshot(AttributeSnapshot& s) {
  const MessageState& ms = gMessageState;
  std::memcpy(s.charColour, ms.charColour, sizeof s.charColour);
  std::memcpy(s.charWait, ms.charWait, sizeof s.charWait);
  std::memcpy(s.charEffect, ms.charEffect, sizeof s.charEffect);
  std::memcpy(s.charLayout, ms.charLayout, sizeof s.charLayout);
  std::memcpy(s.charGlossary, ms.charGlossary, sizeof s.charGlossary);
  std::memcpy(s.ruby, ms.ruby, sizeof s.ruby);
}

void RestoreSnapshot(const AttributeSnapshot& s) {
  MessageState& ms = gMessageState;
  std::memcpy(ms.charColour, s.charColour, sizeof s.charColour);
  std::memcpy(ms.charWait, s.charWait, sizeof s.charWait);
  std::memcpy(ms.charEffect, s.charEffect, sizeof s.charEffect);
  std::memcpy(ms.charLayout, s.charLayout, sizeof s.charLayout);
  std::memcpy(ms.charGlossary, s.charGlossary, sizeof s.charGlossary);
  std::memcpy(ms.ruby, s.ruby, sizeof s.ruby);
}

// The size percent the parser gave the byte at index (its layout word's low
// byte before the layout).
int32_t ParsedSizeAt(size_t index) {
  return index < static_cast<size_t>(kMessageTextBytes) ? static_cast<int32_t>(gMessageState.charLayout[index] & 0xFF) : 0;
}

}  // namespace

int32_t ComputeCharsPerLine(int32_t sizePercent) {
  if (sizePercent == 100) return 52;
  int32_t divisor = static_cast<int32_t>(sizePercent * 0.01 * 24);
  if (divisor <= 0) divisor = 1;
  return 1248 / divisor;
}

int32_t IsLineStartForbidden(const char* text) {
  if (text == nullptr || text[0] == '\0') return 0;
  if (InHalfList(gKinsokuTables.halfNoLineStart, text[0])) return 1;
  if (text[1] != '\0' && InFullList(gKinsokuTables.fullNoLineStart, text)) return 1;
  return 0;
}

int32_t EndsWithSingleByteChar(const char* text, int32_t length) {
  size_t len = length > 0 ? static_cast<size_t>(length) : 0;
  size_t i = 0;
  int last = 1;
  while (i < len) {
    last = IsDoubleByteAt(text, i, len) ? 2 : 1;
    i += static_cast<size_t>(last);
  }
  return last == 1 ? 1 : 0;
}

int32_t AdjustLineBreakForKinsoku(char* line, int32_t* moved, int32_t mode) {
  int32_t len = static_cast<int32_t>(std::strlen(line));
  int32_t end = len;
  auto lastWidth = [&]() { return EndsWithSingleByteChar(line, end) ? 1 : 2; };
  while (end > 0) {
    int w = lastWidth();
    if (!InRuleList(line + end - w, w, mode)) break;
    end -= w;
  }
  if (mode == 1 && end > 0) end -= lastWidth();
  if (end <= 0) return 0;  // every character would have to move
  *moved = len - end;
  line[end] = '\\';
  line[end + 1] = 'n';
  line[end + 2] = '\0';
  return 1;
}

void ShiftCharAttributes(int32_t sourcePos, int32_t moved, int32_t inserted) {
  MessageState& ms = gMessageState;
  const int32_t at = sourcePos - moved + inserted;
  if (at < 0 || at >= kMessageTextBytes) return;
  const size_t keep = static_cast<size_t>(kMessageTextBytes - at - 2 > 0 ? kMessageTextBytes - at - 2 : 0);
  std::memmove(ms.charColour + at + 2, ms.charColour + at, keep * sizeof ms.charColour[0]);
  std::memmove(ms.charWait + at + 2, ms.charWait + at, keep * sizeof ms.charWait[0]);
  std::memmove(ms.charEffect + at + 2, ms.charEffect + at, keep * sizeof ms.charEffect[0]);
  std::memmove(ms.charLayout + at + 2, ms.charLayout + at, keep * sizeof ms.charLayout[0]);
  std::memmove(ms.charGlossary + at + 2, ms.charGlossary + at, keep * sizeof ms.charGlossary[0]);
  for (int32_t k = at; k < at + 2 && k < kMessageTextBytes; ++k) {
    ms.charColour[k] = 0;
    ms.charWait[k] = 0;
    ms.charEffect[k] = 0;
    ms.charLayout[k] = 0;
    ms.charGlossary[k] = -1;
  }
  // Ruby bases behind the break move with their text; a base the break
  // falls inside holds the break's two bytes as well.
  for (int32_t r = 0; r < ms.rubyCount && r < kRubyEntryCount; ++r) {
    RubyEntry& e = ms.ruby[r];
    if (e.start >= at) {
      e.start += 2;
    } else if (at < e.start + e.baseBytes) {
      e.baseBytes += 2;
    }
  }
}

int32_t WrapMessageLines(char* text) {
  const size_t len = strnlen(text, kMessageTextMaxLength);
  static AttributeSnapshot snapshot;
  TakeSnapshot(snapshot);

  // Lines are measured in pixels as ComputeMessageLineMetrics measures them,
  // so that the rules are checked exactly where the layout will break.
  char out[kMessageTextBytes + 4] = {};
  size_t o = 0;
  size_t lineStart = 0;  // start of the current line in out
  int32_t sum = 0;       // pixels of the current line
  size_t s = 0;
  int32_t inserted = 0;

  while (s < len) {
    if (IsBreakAt(text, s, len)) {
      out[o++] = '\\';
      out[o++] = 'n';
      s += 2;
      lineStart = o;
      sum = 0;
      continue;
    }
    const size_t step = IsDoubleByteAt(text, s, len) ? 2 : 1;
    // The per-byte arrays follow the output: source byte s sits at s + inserted.
    const int32_t width = static_cast<int32_t>(step) * ByteWidthAtSize(ParsedSizeAt(s + static_cast<size_t>(inserted)));
    if (sum + width < kMessageLineWidth || o == lineStart) {
      std::memcpy(out + o, text + s, step);
      o += step;
      s += step;
      sum += width;
      if (sum < kMessageLineWidth) continue;
    } else if (sum + width == kMessageLineWidth) {
      // The character fills the line exactly: the line ends after it.
      std::memcpy(out + o, text + s, step);
      o += step;
      s += step;
    }
    // The layout breaks here, before text + s; nothing follows at the end of
    // the text or before a break of the text's own.
    if (s < len && !IsBreakAt(text, s, len)) {
      for (int mode = 0; mode < 2; ++mode) {
        bool applies;
        if (mode == 0) {
          const int32_t lineLen = static_cast<int32_t>(o - lineStart);
          const int w = EndsWithSingleByteChar(out + lineStart, lineLen) ? 1 : 2;
          applies = lineLen >= w && InRuleList(out + o - w, w, 0);
        } else {
          applies = IsLineStartForbidden(text + s) != 0;
        }
        if (!applies) continue;
        // A break that would push the text past the buffer is not made.
        if (o + 2 + (len - s) > static_cast<size_t>(kMessageTextMaxLength)) continue;
        out[o] = '\0';
        int32_t moved = 0;
        if (!AdjustLineBreakForKinsoku(out + lineStart, &moved, mode)) {
          RestoreSnapshot(snapshot);
          return 0;
        }
        ShiftCharAttributes(static_cast<int32_t>(s), moved, inserted);
        inserted += 2;
        o = o - static_cast<size_t>(moved) + 2;
        s -= static_cast<size_t>(moved);
        break;
      }
    }
    lineStart = o;
    sum = 0;
  }
  std::memcpy(text, out, o);
  text[o] = '\0';
  return 1;
}
