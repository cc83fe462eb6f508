// Typing of the current message into the window: how many characters show
// after the time that passed (message speed, per-character waits, voice
// synchronisation), rendering the new ones into the text image
// (MessageTextSlot and its coverage), fading them in, composing the window
// (MessageWindowSlot over the background in MessageWindowBaseSlot) and
// ending the message when it is typed out.
#pragma once

#include <cstdint>

#include "render/rect32.h"
#include "scene/tween.h"

constexpr int32_t kMessageTextPitch = 912;
constexpr int32_t kMessageTextRows = 175;

struct MessageTypingState {
  int32_t frameAccumulator;  // frames since the last reveal
  Tween charWaitTimer;       // the wait of a character with a wait value
  int32_t fullRedraw;        // the next frame composes the whole text image
  uint32_t typedOutTime;     // when text, waits and fades were complete
  int32_t typedOutTimeSet;
  int32_t drawnBytes;        // bytes of the text drawn so far
};

extern MessageTypingState gMessageTypingState;

// The coverage of the text image: one byte per pixel of MessageTextSlot.
uint8_t* GetMessageTextCoverage();

// Bytes of the character at text: two for a legal double-byte pair or a
// backslash pair ("\n"), else one; 0 at the terminator.
int32_t MessageCharBytes(const char* text);

int32_t CountTextUntilWait(const char* text, int32_t n, uint32_t elapsedMs);
int32_t GetMessageCharOffset(const char* text, int32_t n);
int32_t CountRevealedChars(const char* text, uint32_t length, uint32_t start, uint32_t elapsedMs);

// How far the typing of the current message gets after `frames` frames:
// the byte count revealed (the window's and the novel page's pace).
int32_t AdvanceMessageTyping(int32_t frames, uint32_t elapsedMs);
// The end of a typed-out message: its last wait, its typed-out time (the
// auto-advance runs from there) and the end of a message that waits for no
// click.
void FinishTypedOutMessage(int32_t typedAtStart, uint32_t elapsedMs);

void DrawMessageWindowText(int32_t frames, int32_t redrawAll, uint32_t elapsedMs);
// The window's picture (slot 2) copied onto the frame at the window's
// position, with the buttons over it.
void PutMessageWindowOnFrame(int32_t frames);
void RedrawMessageText(int32_t keep);
// Lays the window out again from the message state as it stands: the
// background into the window picture and, with `redrawText`, the whole
// text (name, lines, readings) into the text image; then the text area
// (as wide as the message's size makes it) over the window picture.
void LayOutMessageWindow(int32_t redrawText);

// Draws length bytes of a message text into MessageTextSlot at (x, y) in
// pieces of equal glyph size; returns the largest height drawn and the union of the
// drawn pieces in *out. Glossary words (glossary ids 0..256, or no ids when
// null) become clickable regions where the window shows them.
int32_t MeasureAttributedText(const char* text, int32_t length, const int16_t* glossary, const uint32_t* layout,
                              int32_t x, int32_t y, int32_t colourIndex, uint8_t* coverage, const uint8_t* colours,
                              int32_t useSpecialFont, Rect32* out);

// Draws a string in runs of equal glossary id; glossary words in colour 7
// (15 once viewed) with an underline, their rectangles made clickable.
int32_t DrawAttributedText(int32_t slot, int32_t colourIndex, int32_t x, int32_t y, int32_t glyphWidth,
                           int32_t glyphHeight, int32_t useSpecialFont, const char* text, uint8_t* coverage,
                           const uint8_t* colours, const int16_t* glossary, int32_t hitOffset);

// Draws a ruby reading of readingChars characters over a base of baseWidth
// pixels whose left edge is x; *out gets what it drew (empty when nothing).
void DrawTextLineWithRuby(int32_t baseWidth, Rect32* out, int32_t slot, int32_t colourIndex, int32_t x, int32_t y,
                          int32_t readingChars, const char* reading, uint8_t* coverage, int32_t pitch);

// The message speed in force: 2 while the script holds the input.
int32_t CurrentMessageSpeed();

// Clears the typing record (engine start, tests).
void ResetMessageTyping();
