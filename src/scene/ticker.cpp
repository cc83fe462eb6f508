/*
 * Scrolls a line of text from right to left through a window on the frame, fading it at both
 * window edges. SetTickerText copies the text and allocates a strip, made of a surface and a
 * coverage mask of the same size; the first DrawTicker renders into both, and each draw blends the
 * visible columns. AdvanceTicker moves the scroll position, which counts columns since the text
 * began to enter. All of it shares gTicker, and a text shown once is stopped by DrawTicker after
 * it has left the window.
 */
#include "scene/ticker.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/surface_roles.h"
#include "render/blend_blit.h"
#include "render/surface_slots.h"
#include "scene/layer_records.h"
#include "text/glyph_renderer.h"
#include "text/message_face.h"
#include "text/sjis.h"

Ticker gTicker;

namespace {

// One column more than the two 32-pixel edges together, so the fades never meet.
constexpr int32_t kSmallestWindow = 65;
constexpr int32_t kEdge = 32;         // width of each fading edge
constexpr int32_t kRampLow = 64;      // coverage factor at a ramp's faint end
constexpr int32_t kRampHigh = 255;
constexpr int32_t kLargestGlyph = 255;
constexpr int32_t kTextMargin = 2;    // the text is rendered at (2, 2) of its strip

void ReleaseTickerPicture() {
  ReleaseSurfaceSlot(TickerSlot);
  // Assigning a new vector gives the memory back, which clear() would not. DrawTicker takes an
  // empty coverage as having nothing to draw.
  gTicker.coverage = std::vector<uint8_t>();
}

void RenderTickerText() {
  Ticker& t = gTicker;
  FillSurfaceSlot(TickerSlot, 0);
  std::fill(t.coverage.begin(), t.coverage.end(), 0);
  DrawTextToSlot(TickerSlot, t.colorIndex, kTextMargin, kTextMargin, t.charWidth, t.charHeight,
                 GetMessageFace(t.specialFont), t.text, t.coverage.data(), nullptr);
  t.renderPending = 0;
}

enum Ramp { kPlain, kRising, kFalling };

// Blends strip columns [column, column + width) at screen x through the
// coverage, scaled column by column along a ramp and restored afterwards.
void DrawTickerPart(int32_t screenX, int32_t column, int32_t width, Ramp ramp) {
  Ticker& t = gTicker;
  if (width <= 0) return;
  std::vector<uint8_t> saved;
  if (ramp != kPlain) {
    saved.resize(static_cast<size_t>(width) * t.textHeight);
    // The ramp spans the part's own width. At 32 columns the step is 191 / 32 = 5 and the factor
    // runs from 64 to 219, so a coverage of 200 becomes 50 at the faint end and 171 at the other.
    const int32_t step = (kRampHigh - kRampLow) / width;
    for (int32_t row = 0; row < t.textHeight; ++row) {
      uint8_t* line = t.coverage.data() + static_cast<size_t>(row) * t.textWidth + column;
      // The same strip columns pass through other parts of the window on later draws, so the
      // unscaled coverage is kept and put back after the blend.
      std::memcpy(saved.data() + static_cast<size_t>(row) * width, line, width);
      for (int32_t i = 0; i < width; ++i) {
        const int32_t k = ramp == kRising ? i : width - 1 - i;
        const int32_t factor = std::min(kRampHigh, kRampLow + step * k);
        line[i] = static_cast<uint8_t>(line[i] * factor / 256);
      }
    }
  }
  BlendSurfaceRect(FrameSlot, FrameSlot, TickerSlot, screenX, t.y, screenX, t.y, column, 0, width, t.textHeight, 255,
                   t.coverage.data(), kBlendMask);
  // For a plain part nothing was saved, so this loop has no rows to restore.
  for (int32_t row = 0; row < static_cast<int32_t>(saved.size() / width); ++row) {
    std::memcpy(t.coverage.data() + static_cast<size_t>(row) * t.textWidth + column,
                saved.data() + static_cast<size_t>(row) * width, width);
  }
}

// One piece of the strip, cut at the two fading edges of the window.
void DrawTickerPiece(int32_t screenX, int32_t column, int32_t width) {
  const Ticker& t = gTicker;
  const int32_t leftCut = t.x + kEdge, rightCut = t.x + t.visibleWidth - kEdge;
  const int32_t end = screenX + width;
  // The cuts are clamped to the piece, so a part outside it gets width 0 and is skipped. With a
  // window from 0 to 1280, a piece at 1200 of width 80 has a = 1200 and b = 1248: 48 plain
  // columns, then 32 falling.
  const int32_t a = std::clamp(leftCut, screenX, end);
  const int32_t b = std::clamp(std::max(rightCut, a), screenX, end);
  DrawTickerPart(screenX, column, a - screenX, kRising);
  DrawTickerPart(a, column + (a - screenX), b - a, kPlain);
  DrawTickerPart(b, column + (b - screenX), end - b, kFalling);
}

// Rectangles that merely share an edge do not touch, and a null rectangle never does.
bool Touches(const Rect32& a, const Rect32* b) {
  return b && a.left < b->right && b->left < a.right && a.top < b->bottom && b->top < a.bottom;
}

}  // namespace

// Cuts a long text without splitting a two-byte character: a pair that would pass the limit is
// dropped whole. A lead byte right before the terminator counts as a single byte, so the scan
// cannot step over the end. memmove allows the source to be gTicker.text itself.
void CopyTickerText(const char* text) {
  size_t n = 0;
  const size_t limit = kTickerTextSize - 1;
  while (text[n] != '\0' && n < limit) {
    const bool pair = IsSjisLeadByte(static_cast<uint8_t>(text[n])) && text[n + 1] != '\0';
    if (pair && n + 2 > limit) break;
    n += pair ? 2 : 1;
  }
  std::memmove(gTicker.text, text, n);
  gTicker.text[n] = '\0';
}

void ResetTicker() {
  ReleaseTickerPicture();
  gTicker = Ticker{};
  gTicker.slot = TickerSlot;
  gTicker.visibleWidth = kSceneWidth;
}

int32_t SetTickerText(const char* text, int32_t charWidth, int32_t charHeight, int32_t colorIndex,
                      int32_t specialFont, int32_t speed, int32_t once, int32_t width) {
  Ticker& t = gTicker;
  // The old ticker is taken down before any check, so a refused or failed call leaves none
  // running.
  ReleaseTickerPicture();
  t.active = 0;
  CopyTickerText(text ? text : "");
  t.charWidth = charWidth;
  t.charHeight = charHeight;
  t.colorIndex = colorIndex;
  t.specialFont = specialFont;
  t.speed = speed;
  t.once = once;
  t.requestedWidth = width;
  const int32_t length = static_cast<int32_t>(std::strlen(t.text));
  // The width counts bytes, so a two-byte character takes two cells: 10 bytes at width 12 make 124
  // columns with the margins.
  t.textWidth = charWidth * length + 2 * kTextMargin;
  t.textHeight = charHeight + 2 * kTextMargin;
  // Glyph sizes come from the script as bytes; anything else is refused.
  if (charWidth <= 0 || charHeight <= 0 || charWidth > kLargestGlyph || charHeight > kLargestGlyph) return 0;
  if (!CreateSurfaceSlot(TickerSlot, t.textWidth, t.textHeight)) return 0;
  try {
    t.coverage.assign(static_cast<size_t>(t.textWidth) * t.textHeight, 0);
  } catch (const std::bad_alloc&) {
    // The surface already exists at this point and has to be released along with the coverage.
    ReleaseTickerPicture();
    return 0;
  }
  t.renderPending = 1;
  t.entering = 1;
  t.active = 1;
  t.scroll = 0;
  t.visibleWidth = width > kSmallestWindow - 1 ? width : kSmallestWindow;
  return 1;
}

void StopTicker() {
  ReleaseTickerPicture();
  gTicker.active = 0;
}

void DestroyTicker() { ReleaseTickerPicture(); }

void AdvanceTicker(int32_t frames) {
  Ticker& t = gTicker;
  if (!t.active) return;
  // Speed times frames may pass 32 bits, so the sum is made in 64 and narrowed after it is wrapped
  // or clamped.
  const int64_t s = static_cast<int64_t>(t.scroll) + static_cast<int64_t>(t.speed) * frames;
  const int64_t period = t.textWidth;
  const int64_t end = static_cast<int64_t>(t.visibleWidth) + period;
  // A repeating text looks the same one period later: the position stays
  // below the window plus one period, so it never overflows.
  if (!t.once && s >= end && period > 0) {
    // With a window of 1280 and a period of 200, position 1485 becomes 1285; both start the window
    // at strip column 5.
    t.scroll = static_cast<int32_t>(t.visibleWidth + (s - t.visibleWidth) % period);
  } else {
    // A text shown once stops at window plus text width, the value at which DrawTicker ends it. A
    // negative speed cannot go below 0.
    t.scroll = static_cast<int32_t>(std::clamp<int64_t>(s, 0, end));
  }
}

int32_t DrawTicker(const Rect32* r1, const Rect32* r2, const Rect32* r3) {
  Ticker& t = gTicker;
  if (!t.active || t.coverage.empty()) return 0;
  // Rendering waits for the first draw and is done once per text.
  if (t.renderPending) RenderTickerText();
  const int32_t W = t.visibleWidth, T = t.textWidth, s = t.scroll;
  int32_t v = W;
  if (t.entering) {
    if (s < W) {
      // While the text enters, only s columns are visible: at s = 300 in a window of 1280 the
      // drawing starts 980 columns from its left edge.
      v = std::max(s, 0);
    } else {
      t.entering = 0;
    }
  }
  if (t.once && s >= W + T) {
    StopTicker();
    return 0;
  }
  int32_t screenX = t.x + W - v;
  // The first visible strip column; the second modulo keeps it from being negative. At s = 1300, a
  // window of 1280 and a strip of 200 it is 20, so the loop draws 180 columns and then whole
  // strips from column 0 until the window is full.
  int32_t column = t.entering ? 0 : ((s - v) % T + T) % T;
  int32_t left = v;
  while (left > 0) {
    const int32_t width = std::min(T - column, left);
    DrawTickerPiece(screenX, column, width);
    screenX += width;
    left -= width;
    column = 0;
    // A text shown once has no follower, so the rest of the window stays free.
    if (t.once) break;
  }
  const Rect32 window{t.x, t.y, t.x + W, t.y + t.textHeight};
  // Bits 1, 2 and 4 report which of the three rectangles the window overlaps. The whole window is
  // tested, even where no text has reached yet.
  return (Touches(window, r1) ? 1 : 0) | (Touches(window, r2) ? 2 : 0) | (Touches(window, r3) ? 4 : 0);
}
