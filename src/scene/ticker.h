// The ticker: one line of text scrolling from right to left through a
// window of the screen, its first and last 32 pixels fading at the edges.
// The text is rendered once into TickerSlot and a coverage buffer; every
// frame the visible part is blended into FrameSlot.
#pragma once

#include <cstdint>
#include <vector>

#include "render/rect32.h"

constexpr int32_t kTickerTextSize = 256;

struct Ticker {
  int32_t speed;           // pixels a frame
  int32_t slot;            // TickerSlot
  int32_t x, y;            // top-left of the window
  int32_t visibleWidth;    // at least 65; 1280 before any text
  int32_t once;            // cross once and stop
  int32_t renderPending;
  int32_t active;
  int32_t entering;        // the head has not reached the left edge yet
  int32_t scroll;          // pixels scrolled (kept below window + one period while repeating)
  char text[kTickerTextSize];
  int32_t textWidth, textHeight;
  std::vector<uint8_t> coverage;  // textWidth x textHeight
  int32_t requestedWidth;
  int32_t charWidth, charHeight;
  int32_t colorIndex;
  int32_t specialFont;
};

extern Ticker gTicker;

// Start-up state: no text, a 1280-pixel window.
void ResetTicker();

// Sets the text and starts it entering from the window's right edge.
// Returns 0 when the text cannot be held (the ticker stays inactive).
int32_t SetTickerText(const char* text, int32_t charWidth, int32_t charHeight, int32_t colorIndex,
                      int32_t specialFont, int32_t speed, int32_t once, int32_t width);
// Copies at most 255 bytes of `text` into gTicker.text, never ending inside
// a double-byte character.
void CopyTickerText(const char* text);
void StopTicker();
void DestroyTicker();
// Adds speed x frames to the scroll position.
void AdvanceTicker(int32_t frames);
// Draws the visible part into FrameSlot; returns bit 1, 2, 4 for each of the
// rectangles (null skipped) that the window touches, 0 when nothing was drawn.
int32_t DrawTicker(const Rect32* r1, const Rect32* r2, const Rect32* r3);
