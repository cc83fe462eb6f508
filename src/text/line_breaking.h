// Japanese line-breaking rules for message texts: where a line has to be
// broken, a "\n" is inserted so that no line ends with an opening bracket
// and none starts with a closing bracket, small kana or a sentence mark.
#pragma once

#include <cstdint>

// Shift-JIS lists of the line-start and line-end rules.
struct KinsokuTables {
  const char* fullNoLineEnd;    // two bytes per character
  const char* fullNoLineStart;
  const char* halfNoLineEnd;    // one byte per character
  const char* halfNoLineStart;
};
extern const KinsokuTables gKinsokuTables;

// Inserts the rule-driven breaks into text (the message state's text and
// per-byte arrays), measuring each line in pixels at its characters' sizes
// as the layout does; 1, or 0 when a line cannot be broken (text unchanged).
int32_t WrapMessageLines(char* text);

// Line length in bytes at a size percent.
int32_t ComputeCharsPerLine(int32_t sizePercent);

// Ends line with "\n" after moving characters off its end (mode 0: opening
// characters; mode 1: the character before a forbidden line start); the
// moved byte count goes to *moved. 0 when no break point exists (line
// unchanged). The buffer behind line needs room for the two bytes of the
// break beyond the line's terminator.
int32_t AdjustLineBreakForKinsoku(char* line, int32_t* moved, int32_t mode);

// 1 when the character at text may not start a line.
int32_t IsLineStartForbidden(const char* text);

// 1 when the last character of the first length bytes is a single byte.
int32_t EndsWithSingleByteChar(const char* text, int32_t length);

// Opens a two-entry gap for an inserted "\n" at sourcePos - moved + inserted
// in every per-byte array of the message state.
void ShiftCharAttributes(int32_t sourcePos, int32_t moved, int32_t inserted);
