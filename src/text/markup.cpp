#include "text/markup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/settings_block.h"
#include "core/shell_services.h"
#include "core/variable_table.h"
#include "script/interpreter.h"
#include "sound/sound_entry_points.h"
#include "text/keyword_states.h"
#include "text/message_state.h"
#include "text/message_typing.h"
#include "text/novel_page_state.h"
#include "text/sjis.h"
#include "text/text_layout.h"

const char* const MarkupTagTable[kMarkupTagCount] = {
    "\\n", "%LC", "%C", "%TS", "%TE", "%AS", "%AE", "%WS", "%WE", "%LR", "%LL",
    "%K",  "%P",  "%p", "%N",  "%O",  "%FE", "%FS", "%LF", "%E",  "%V",  "%WS",
    "%WE", "%W",  "%T", "%XS", "%XE", "%X",  "%as", "%AE", "%FF", "%"};

const char* const TextColorCodes[16] = {"0000", "000F", "5555", "55FF", "5F5F",
                                        "77FF", "7F7F", "BFBF", "F00F", "F44F", "F55F", "F668",
                                        "F8FF", "FABF", "FF5F", "FFFF"};

namespace {

enum TagCode {
  kTagBreak = 0, kTagCentre = 1, kTagColour = 2, kTagGlossaryStart = 3, kTagGlossaryEnd = 4,
  kTagEffectStart = 5, kTagEffectEnd = 6, kTagWaitStart = 7, kTagWaitEnd = 8, kTagRight = 9,
  kTagLeft = 10, kTagClick = 11, kTagPage = 12, kTagPageLower = 13, kTagNewLine = 14, kTagFadeOut = 15,
  kTagFE = 16, kTagFS = 17, kTagLeftF = 18, kTagEnd = 19, kTagVoice = 20, kTagMotion = 23,
  kTagCharWait = 24, kTagSizeStart = 25, kTagSizeEnd = 26, kTagX = 27, kTagEffectLower = 28,
  kTagShowAll = 30, kTagSize = 31,
};

constexpr int32_t kMaxWait = 999;
constexpr int32_t kMaxSizePercent = 255;  // the size lives in one byte
constexpr int32_t kMaxEffectNumber = 99;

// The table index of the tag at text, or -1.
int FindTag(const char* text) {
  for (int code = 0; code < kMarkupTagCount; ++code) {
    const char* tag = MarkupTagTable[code];
    if (std::strncmp(text, tag, std::strlen(tag)) == 0) return code;
  }
  return -1;
}

// Reads a decimal operand of exactly `width` characters with "%d".
bool ReadOperand(const char* p, int width, int32_t* value) {
  char buf[8] = {};
  std::memcpy(buf, p, static_cast<size_t>(width));
  int v = 0;
  if (std::sscanf(buf, "%d", &v) != 1) return false;
  *value = v;
  return true;
}

// Texts live in buffers of kMessageTextBytes; a longer one is cut to 1023
// bytes at a character boundary.
size_t CopyBounded(const char* text, char (&in)[kMessageTextBytes + 1]) {
  std::memcpy(in, text, strnlen(text, kMessageTextBytes));
  in[kMessageTextBytes] = '\0';
  return CutAtCharBoundary(in, kMessageTextMaxLength);
}

// Operand width of the tags that take one (0 for the others).
int OperandWidth(int code) {
  switch (code) {
    case kTagColour: return 4;
    case kTagGlossaryStart: case kTagWaitStart: case kTagCharWait: case kTagX: case kTagSize: return 3;
    case kTagEffectStart: case kTagSizeStart: case kTagEffectLower: return 2;
    default: return 0;
  }
}

// Whether the `width` bytes after a tag of tagLen bytes at text (len bytes
// readable from text) are there and end on a character boundary: an operand
// never takes part of a double-byte character.
bool HasWholeOperand(const char* text, size_t tagLen, int width, size_t len) {
  const size_t end = tagLen + static_cast<size_t>(width);
  if (width <= 0 || len < end) return false;
  size_t k = tagLen;
  while (k < end) k += IsDoubleByteAt(text, k, len) ? 2 : 1;
  return k == end;
}

}  // namespace

int32_t GetMarkupTagLength(const char* text) {
  int code = FindTag(text);
  if (code <= kTagBreak) return 0;
  const size_t tagLen = std::strlen(MarkupTagTable[code]);
  const int width = OperandWidth(code);
  if (width == 0) return static_cast<int32_t>(tagLen);
  const size_t len = strnlen(text, tagLen + static_cast<size_t>(width) + 1);
  return static_cast<int32_t>(HasWholeOperand(text, tagLen, width, len) ? tagLen + width : tagLen);
}

void ExtractRubyAnnotations(char* text, int32_t keepEntries) {
  MessageState& ms = gMessageState;
  if (keepEntries == 0) {
    ms.rubyCount = 0;
    std::memset(ms.ruby, 0, sizeof ms.ruby);
  }
  char* const target = text;
  char in[kMessageTextBytes + 1] = {};
  const size_t len = CopyBounded(target, in);
  text = in;
  char out[kMessageTextBytes] = {};
  size_t o = 0;
  int32_t tagBytes = 0;
  RubyEntry pending[kRubyEntryCount] = {};
  int32_t count = std::clamp(ms.rubyCount, 0, kRubyEntryCount);
  const int32_t firstNew = count;

  // Copies the tag at text + at, if any: its length (0 for no tag). Tag
  // bytes leave the parsed text, except "%N", which becomes the two bytes
  // of a line break; *textBytes gets what stays. A tag never reaches past
  // `end`.
  auto copyTag = [&](size_t at, size_t end, int32_t* textBytes) -> size_t {
    const int32_t found = GetMarkupTagLength(text + at);
    if (found <= 0) return 0;
    const int code = FindTag(text + at);
    size_t tag = static_cast<size_t>(found);
    if (at + tag > end) tag = std::strlen(MarkupTagTable[code]);
    std::memcpy(out + o, text + at, tag);
    o += tag;
    if (code == kTagNewLine) {
      *textBytes += static_cast<int32_t>(tag);
    } else {
      tagBytes += static_cast<int32_t>(tag);
    }
    return tag;
  };

  size_t i = 0;
  while (i < len) {
    if (IsDoubleByteAt(text, i, len)) {
      out[o++] = text[i];
      out[o++] = text[i + 1];
      i += 2;
      continue;
    }
    if (text[i] != '{') {
      int32_t textBytes = 0;
      const size_t tag = copyTag(i, len, &textBytes);
      if (tag > 0) {
        i += tag;
      } else {
        out[o++] = text[i++];
      }
      continue;
    }
    // A ruby group: "{" base ":" reading "}". Tags inside the base stay in
    // the text for the parser but are no part of the base's bytes.
    RubyEntry entry = {};
    entry.start = static_cast<int32_t>(o) - tagBytes;
    const char* colon = static_cast<const char*>(std::memchr(text + i + 1, ':', len - i - 1));
    const size_t baseEnd = colon ? static_cast<size_t>(colon - text) : len;
    size_t j = i + 1;
    while (j < len && text[j] != ':') {
      if (!IsDoubleByteAt(text, j, len)) {
        const size_t tag = copyTag(j, baseEnd, &entry.baseBytes);
        if (tag > 0) {
          j += tag;
          continue;
        }
      }
      size_t step = IsDoubleByteAt(text, j, len) ? 2 : 1;
      for (size_t k = 0; k < step; ++k) out[o++] = text[j + k];
      entry.baseBytes += static_cast<int32_t>(step);
      j += step;
    }
    if (j >= len) return;  // no ":": the text stays as it was
    ++j;
    size_t readingBytes = 0;
    while (j < len && text[j] != '}') {
      size_t step = IsDoubleByteAt(text, j, len) ? 2 : 1;
      if (readingBytes + step >= 31) return;  // reading too long
      std::memcpy(entry.reading + readingBytes, text + j, step);
      readingBytes += step;
      ++entry.readingChars;
      j += step;
    }
    if (j >= len) return;  // no "}"
    i = j + 1;
    if (count < kRubyEntryCount) pending[count++] = entry;
  }
  for (int32_t k = firstNew; k < count; ++k) ms.ruby[k] = pending[k];
  ms.rubyCount = count;
  std::memcpy(target, out, o);
  target[o] = '\0';
}

void ParseMessageMarkup(char* text, int32_t resume, int32_t resumeLength, int32_t defaultColour) {
  MessageState& ms = gMessageState;
  SetVariable(kVarVoiceSyncLength, 0);
  gMessageTypingState.charWaitTimer = Tween{};

  char in[kMessageTextBytes + 1] = {};
  const size_t len = CopyBounded(text, in);

  char out[kMessageTextBytes] = {};
  size_t o = 0;
  int32_t colour = std::clamp(defaultColour, 0, 15);
  int32_t glossary = -1;
  int32_t effect = 0;
  int32_t wait = 0;
  size_t lastBreak = 0;
  ms.sizePercent = std::clamp(ms.sizePercent, 0, kMaxSizePercent);

  // The size of a byte already shown while resuming (-1 for new text): a
  // shown byte keeps the size it was laid out in.
  int32_t shownSize = -1;
  auto setAttributes = [&](size_t at, bool full) {
    const uint32_t size = static_cast<uint32_t>(shownSize >= 0 ? shownSize : ms.sizePercent);
    ms.charEffect[at] = static_cast<uint8_t>(effect);
    if (full)
      ms.charLayout[at] = size;
    else
      ms.charLayout[at] = (ms.charLayout[at] & ~0xFFu) | size;
    ms.charColour[at] = static_cast<uint8_t>(colour);
    ms.charGlossary[at] = static_cast<int16_t>(glossary);
    if (ms.charWait[at] == 0) ms.charWait[at] = wait;
  };
  auto emitBreak = [&]() {
    lastBreak = o;
    for (int k = 0; k < 2; ++k) {
      out[o] = k == 0 ? '\\' : 'n';
      ms.charEffect[o] = 0;
      ms.charLayout[o] = 0;
      ms.charColour[o] = static_cast<uint8_t>(colour);
      ms.charGlossary[o] = static_cast<int16_t>(glossary);
      if (ms.charWait[o] == 0) ms.charWait[o] = wait;
      ++o;
    }
    ms.endsWithLineBreak = 1;
  };

  size_t i = 0;
  while (i < len) {
    shownSize = -1;
    if (resume != 0 && static_cast<int64_t>(i) < resumeLength) {
      colour = ms.charColour[i];
      glossary = ms.charGlossary[i];
      // The shown text was laid out: its size sits in the layout word.
      shownSize = std::min(static_cast<int32_t>(LayoutSize(ms.charLayout[i])), kMaxSizePercent);
    }
    if (IsDoubleByteAt(in, i, len)) {
      for (int k = 0; k < 2; ++k) {
        setAttributes(o, true);
        out[o++] = in[i + k];
      }
      i += 2;
      ms.endsWithLineBreak = 0;
      ms.noVisibleText = 0;
      continue;
    }
    int code = FindTag(in + i);
    if (code < 0) {
      setAttributes(o, false);
      out[o++] = in[i++];
      ms.endsWithLineBreak = 0;
      ms.noVisibleText = 0;
      continue;
    }
    const size_t tagPos = i;
    const size_t tagLen = std::strlen(MarkupTagTable[code]);
    const int width = OperandWidth(code);
    const char* operand = in + i + tagLen;
    const bool hasOperand = HasWholeOperand(in + i, tagLen, width, len - i);
    i += tagLen + (hasOperand ? static_cast<size_t>(width) : 0);
    int32_t n = 0;
    const bool parsed = hasOperand && ReadOperand(operand, width, &n);

    switch (code) {
      case kTagBreak:
      case kTagNewLine: emitBreak(); break;
      case kTagCentre: ms.lineAlign[0] = 1; break;
      case kTagRight: ms.lineAlign[0] = 2; break;
      case kTagLeft:
      case kTagLeftF: ms.lineAlign[0] = 0; break;
      case kTagColour:
        if (hasOperand) {
          for (int c = 0; c < 16; ++c)
            if (std::memcmp(operand, TextColorCodes[c], 4) == 0) colour = c;
        }
        break;
      case kTagGlossaryStart:
        if (!hasOperand) {
          glossary = -1;
          break;
        }
        glossary = parsed && n >= 0 ? n : -1;
        ++ms.glossarySpanCount;
        if (glossary >= 0 && glossary < kKeywordCount && KeywordStates[glossary] == 0) KeywordStates[glossary] = 1;
        break;
      case kTagGlossaryEnd: glossary = -1; break;
      case kTagEffectStart:
      case kTagEffectLower:
        if (hasOperand) effect = parsed ? std::clamp(n, 0, kMaxEffectNumber) + 1 : 1;
        break;
      case kTagEffectEnd: effect = 0; break;
      case kTagWaitStart:
        if (hasOperand) wait = parsed ? std::clamp(n, 0, kMaxWait) : 0;
        break;
      case kTagWaitEnd: wait = 0; break;
      case kTagClick: ms.waitForClick = 1; break;
      case kTagFadeOut:
      case kTagEnd:
        if (!(ms.skipMode || ms.readSkipMode || (gSettingsBlock.effectSkip && InputLock == 0))) {
          ms.fadeRequested = 1;
          ms.textFadeOut = 1;
        }
        break;
      case kTagVoice:
        if (gSoundEntryPoints.voiceLengthBytes) {
          // The variable holds 16 bits: longer voices are held at its maximum.
          const int64_t bytes = gSoundEntryPoints.voiceLengthBytes();
          const int64_t value = 2 * static_cast<int64_t>(0.01 * static_cast<double>(bytes));
          if (value > 0) SetVariable(kVarVoiceSyncLength, static_cast<int16_t>(std::min<int64_t>(value, 32767)));
        }
        break;
      case kTagMotion: ms.motionTriggerPos = static_cast<int32_t>(tagPos); break;
      case kTagCharWait:
        if (hasOperand) ms.charWait[o] = parsed ? std::clamp(n, 0, kMaxWait) : 0;
        break;
      case kTagSizeStart:
        if (hasOperand) {
          // A size that does not parse, is not positive or is 99 is 24 pixels.
          if (!parsed || n <= 0 || n == 99) n = 24;
          ms.sizePercent = std::clamp(static_cast<int32_t>(n * 4.166666666666666), 0, kMaxSizePercent);
        }
        break;
      case kTagSizeEnd: ms.sizePercent = 100; break;
      case kTagShowAll: ms.showAll = 1; break;
      case kTagSize:
        if (hasOperand) ms.sizePercent = parsed ? std::clamp(n, 0, kMaxSizePercent) : 100;
        break;
      default: break;  // "%P", "%p", "%FE", "%FS", "%X": removed
    }
  }

  ms.lineAlign[1] = ms.lineAlign[0];
  ms.lineAlign[2] = ms.lineAlign[0];
  if (gNovelPageState.novelMode && ms.endsWithLineBreak && !ms.noVisibleText) {
    // Drop the last break and what follows it (only tags were there).
    o = lastBreak;
    ms.endsWithLineBreak = 0;
  }
  std::memcpy(text, out, o);
  text[o] = '\0';
}
