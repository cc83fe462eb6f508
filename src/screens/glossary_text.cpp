/*
 * Prepares glossary text for display in fixed-size buffers. Narrowing rewrites a buffer in place
 * and has to come before parsing, because the parser strips the tags and ties a colour and keyword
 * id to each byte that remains. Row titles use the narrowing alone. Parsing also changes the
 * shared KeywordStates, which decides whether a row title is shown or masked.
 */
#include "screens/glossary_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "text/keyword_states.h"
#include "text/markup.h"
#include "text/sjis.h"

namespace {

// The half-width form of a full-width mark, or null to keep the character.
const char* NarrowForm(uint8_t lead, uint8_t trail) {
  const uint32_t code = (uint32_t{lead} << 8) | trail;
  switch (code) {
    case 0x8749: return "   ";
    case 0x8753: return " ";
    case 0x8144: return ".";
    case 0x8149: return "!";
    case 0x8169: return "(";
    case 0x816A: return ")";
    case 0x8141: return "\xA4";
    case 0x8142: return "\xA1";
    case 0x8145: return "\xA5";
    case 0x8175: return "\xA2";
    case 0x8176: return "\xA3";
    default: return nullptr;
  }
}

// The tag's index in the markup table (first match, as the message parser
// reads them), or -1.
int32_t TagCode(const char* text) {
  // Index 0 is not tried. The first match wins, so an entry that begins with another entry's text
  // is found only if it stands before it.
  for (int32_t i = 1; i < kMarkupTagCount; ++i) {
    const size_t n = std::strlen(MarkupTagTable[i]);
    if (std::strncmp(text, MarkupTagTable[i], n) == 0) return i;
  }
  return -1;
}

// The sign test comes first, so that -1 never indexes the table.
bool Is(int32_t code, const char* literal) { return code >= 0 && std::strcmp(MarkupTagTable[code], literal) == 0; }

}  // namespace

void NarrowGlossaryText(char* text, size_t capacity) {
  if (!text || capacity == 0) return;
  const size_t len = strnlen(text, capacity - 1);
  // Built apart from the source, since a two-byte mark can become three bytes and would overwrite
  // text not yet read.
  std::string out;
  for (size_t i = 0; i < len;) {
    const int32_t tag = GetMarkupTagLength(text + i);
    if (tag > 0) {
      out.append(text + i, static_cast<size_t>(tag));
      i += static_cast<size_t>(tag);
    } else if (IsDoubleByteAt(text, i, len)) {
      const char* narrow = NarrowForm(static_cast<uint8_t>(text[i]), static_cast<uint8_t>(text[i + 1]));
      out += narrow ? std::string(narrow) : std::string(text + i, 2);
      i += 2;
    } else {
      out.push_back(text[i++]);
    }
  }
  // Three spaces for one mark may grow the text: it is cut at the capacity,
  // never inside a double-byte character.
  const size_t limit = std::min(out.size(), capacity - 1);
  // Counts whole characters up to the limit. With capacity 8 the limit is 7: three double-byte
  // characters take 6 bytes, a fourth would reach 8, so 6 are kept.
  size_t keep = 0;
  while (keep < limit) {
    const size_t step = IsDoubleByteAt(out.data(), keep, out.size()) ? 2 : 1;
    if (keep + step > limit) break;
    keep += step;
  }
  std::memcpy(text, out.data(), keep);
  text[keep] = '\0';
}

void ParseGlossaryMarkup(const char* source, GlossaryPageText* page) {
  GlossaryPageText result{};
  const size_t len = strnlen(source ? source : "", kGlossaryPageTextBytes - 1);
  uint8_t colour = 15;
  int16_t keyword = -1;
  size_t n = 0;
  auto put = [&](char c) {
    // Leaves the last byte for the terminator, so n stops at 1023.
    if (n + 1 >= kGlossaryPageTextBytes) return;
    result.text[n] = c;
    result.colours[n] = colour;
    result.keywordIds[n] = keyword;
    ++n;
  };
  for (size_t i = 0; i < len;) {
    const int32_t tagLength = GetMarkupTagLength(source + i);
    if (tagLength <= 0) {
      const size_t step = IsDoubleByteAt(source, i, len) ? 2 : 1;
      // Both bytes must fit. At n = 1022 put would store the lead byte and drop the trail byte,
      // leaving half a character.
      if (step == 2 && n + 2 >= kGlossaryPageTextBytes) break;
      for (size_t b = 0; b < step; ++b) put(source[i + b]);
      i += step;
      continue;
    }
    const int32_t code = TagCode(source + i);
    const size_t literal = code >= 0 ? std::strlen(MarkupTagTable[code]) : 0;
    const char* operand = source + i + literal;
    const bool hasOperand = static_cast<size_t>(tagLength) > literal;
    if (Is(code, "%N")) {
      put('\n');
    } else if (Is(code, "%C") && hasOperand) {
      // An operand that matches none of the sixteen codes leaves the colour as it was.
      for (int32_t c = 0; c < 16; ++c)
        if (std::memcmp(operand, TextColorCodes[c], 4) == 0) colour = static_cast<uint8_t>(c);
    } else if (Is(code, "%TS")) {
      ++result.spanCount;
      int32_t id = -1;
      if (hasOperand) {
        id = 0;
        // Reads exactly three digits: "042" gives 0, 4, then 42. Any other character makes the id
        // -1, and the id >= 0 test keeps it there.
        for (int32_t d = 0; d < 3; ++d)
          id = (operand[d] >= '0' && operand[d] <= '9' && id >= 0) ? id * 10 + (operand[d] - '0') : -1;
      }
      // Three digits can reach 999, so ids from 257 up become -1 before they can index
      // KeywordStates.
      keyword = static_cast<int16_t>(id >= 0 && id < kKeywordCount ? id : -1);
      if (keyword >= 0 && KeywordStates[keyword] == 0) KeywordStates[keyword] = 1;
    } else if (Is(code, "%TE")) {
      keyword = -1;
    }
    // The whole tag is skipped, operand included, even when no branch above handled it.
    i += static_cast<size_t>(tagLength);
  }
  result.text[n] = '\0';
  *page = result;
}

void GlossaryRowTitle(const char* title, uint8_t keywordState, char* out, size_t outSize) {
  if (!out || outSize == 0) return;
  std::snprintf(out, outSize, "%s", title ? title : "");
  NarrowGlossaryText(out, outSize);
  // Masked after narrowing, so the question marks match the narrowed length: 0x8749 yields three.
  // The terminator is left in place.
  if (keywordState == 0) std::memset(out, '?', std::strlen(out));
}
