// The fade-in of newly typed text: rectangles of the text image that are
// blended onto the window in sixteen steps, brightening from left to right,
// with an optional blinking block at the end of the newest one.
#pragma once

#include <cstdint>

#include "render/rect32.h"
#include "scene/tween.h"

constexpr int32_t kTextFadeCapacity = 1024;
constexpr int32_t kTextFadeStartLevel = 16;

struct TextFadeEntry {
  int32_t level;      // 16 down to 1; 0 when finished
  Rect32 rect;
  int32_t direction;  // 0 fade in, -1 fade out
  int32_t effect;
  int32_t effectWidth;
  int32_t spare;
  uint32_t colour;    // 0x00RRGGBB
  int32_t accumulator;
};

struct TextFadeQueue {
  int32_t count;
  int32_t speedMode;  // 0..3
  int32_t finish;     // the next draw completes every entry
  TextFadeEntry entries[kTextFadeCapacity];
  Tween blink;        // loops for ever, 500 ms a pass
};

extern TextFadeQueue gTextFadeQueue;

int32_t QueueTextFadeRect(int32_t speed, const Rect32& rect, int32_t instant, int32_t effectsOff, int32_t direction,
                          int32_t effect, int32_t effectWidth, int32_t spare, uint32_t colour, int32_t screenClip);
void AdvanceTextFade(int32_t frames, uint32_t elapsedMs);
int32_t DrawTextFade(int32_t destination, int32_t background, int32_t text, uint8_t* coverage, int32_t pitch);
int32_t IsTextFadeActive();

// Empties the queue and clears the finish flag (a new message starts typing).
void ClearTextFadeQueue();
// Also restarts the effect blink (engine start, tests).
void ResetTextFadeQueue();
