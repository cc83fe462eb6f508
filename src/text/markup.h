// The markup of message texts: ruby groups "{base:reading}" and the "%" tags
// that set colours, sizes, waits, effects, glossary spans and line breaks.
#pragma once

#include <cstdint>

constexpr int32_t kMarkupTagCount = 32;
// Tag literals in match order; the index is the tag code.
extern const char* const MarkupTagTable[kMarkupTagCount];
// The "%C" operands; the position is the colour index.
extern const char* const TextColorCodes[16];

// Removes the ruby groups from text in place and records them in the message
// state; with keepEntries 0 the ruby table is cleared first.
void ExtractRubyAnnotations(char* text, int32_t keepEntries);

// Parses the markup of text in place, writing the message state's per-byte
// arrays and flags; afterwards text holds only characters and "\n" breaks.
void ParseMessageMarkup(char* text, int32_t resume, int32_t resumeLength, int32_t defaultColour);

// Byte length of the tag at text, operand included; 0 for no tag and "\n".
int32_t GetMarkupTagLength(const char* text);
