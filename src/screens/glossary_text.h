// The texts of the glossary screens: titles and page texts narrowed to
// half-width punctuation, the page markup parsed into per-character colours
// and keyword ids, and the list's row titles.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t kGlossaryPageTextBytes = 1024;

// A page text with the colour index and the keyword id (-1 none) of each
// byte, and the number of keyword spans it holds.
struct GlossaryPageText {
  char text[kGlossaryPageTextBytes];
  uint8_t colours[kGlossaryPageTextBytes];
  int16_t keywordIds[kGlossaryPageTextBytes];
  int32_t spanCount;
};

// Rewrites the text in place (capacity bytes, terminator included): markup
// tags are kept whole; a few full-width marks become half-width ones.
void NarrowGlossaryText(char* text, size_t capacity);

// Parses the page markup of `source` into `page`: only characters stay, "%N"
// becomes a line break; "%C" sets the colour (start 15), "%TS"/"%TE" the
// keyword id. Each span counts and raises its keyword from 0 to 1.
void ParseGlossaryMarkup(const char* source, GlossaryPageText* page);

// The text a list row shows: the narrowed title, or for a keyword not met
// yet one "?" per byte of it.
void GlossaryRowTitle(const char* title, uint8_t keywordState, char* out, size_t outSize);
