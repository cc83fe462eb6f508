// The overlays on the finished frame: the full-screen effect (scrolls,
// waves, blinking, jitter, shakes, a shaking message window), the pulsing
// screen tint and the screen frame (letterbox bands or a framing picture
// that fades with the next transition).
#pragma once

#include <cstddef>
#include <cstdint>

#include "scene/tween.h"

constexpr int32_t kScreenEffectKindCount = 8;  // kinds 1..8
constexpr int32_t kScreenEffectPatternSize = 256;

// Saved whole in the slot saves. The kind and the count live in
// gScreenModeFlags (ScreenEffectKind, ScreenEffectCount), where the holds
// of the script read them; their two places here are zero placeholders.
struct ScreenEffectState {
  int32_t kind;       // placeholder
  int32_t count;      // placeholder
  int32_t phase;      // frame or pixel counter
  int32_t p1;         // kind 1: x speed; kinds 2, 3, 8: target amplitude (8: of the row wave)
  int32_t p2;         // kind 1: y speed; kind 8: target amplitude of the column wave
  int32_t p3;         // kind 1: x wrap length; kind 6: x strength
  int32_t p4;         // kind 1: y wrap length; kind 6: y strength
  int32_t p5;         // the no-wait operand
  int32_t amplitude;  // current amplitude of kinds 2, 3 and 8
  int32_t pattern[kScreenEffectPatternSize];  // kind 5: frames that jitter
};
static_assert(offsetof(ScreenEffectState, amplitude) == 32 && sizeof(ScreenEffectState) == 1060,
              "ScreenEffectState is saved whole");

// Saved raw in the slot saves; its pulse Tween is gScreenTintPulse.
struct ScreenTintState {
  int32_t on;
  int32_t additive;
  uint8_t peakAlpha;
  uint8_t reserved0[3];
  int32_t reserved1;  // 0 when a pulse starts
  int32_t alpha;      // current
  int32_t cycle;      // tenths of a second; the pulse's total is 100 x cycle ms
  uint32_t colour;    // 0x00BBGGRR
};
static_assert(sizeof(ScreenTintState) == 28, "ScreenTintState is saved raw");

struct ScreenFrame {
  int32_t index;          // 0 none, 1 letterbox bands, 2 and 3 pictures
  int32_t previousIndex;
  int32_t direction;      // 1 fade in, -1 fade out
  int32_t armed;          // a fade waits for or runs with the next transition
  uint8_t* maskRaw;       // the picture's mask, as allocated (std::free)
  uint8_t* mask;          // aligned to 8
  Tween fade;
};

extern ScreenEffectState gScreenEffectState;
extern ScreenTintState gScreenTintState;
extern Tween gScreenTintPulse;
extern ScreenFrame gScreenFrame;

// Applies the effect and the tint to FrameSlot and advances them by the
// frames (0 redraws without advancing).
void DrawFullScreenEffect(int32_t frames);
// Ends the running effect: the message window goes back home.
void StopScreenEffect();

// The SCREEN-EFFECT instruction's record: the kind's parameters and, for
// kind 5, its jitter pattern from p1. Kinds outside 0..8 are refused (0).
int32_t StartScreenEffect(int32_t kind, int32_t count, int32_t p1, int32_t p2, int32_t noWait, int32_t p3,
                          int32_t p4);

// Sets the frame to show from the next transition on: 1 or 0 when its
// picture cannot be had (or the index is outside 0..3).
int32_t SetScreenFrame(int32_t index);
// Advances the armed fade and draws the frame over FrameSlot; 1 while a
// fade is armed.
int32_t UpdateScreenFrame(uint32_t elapsedMs);
// The fade while one is armed, else null.
Tween* ArmedScreenFrameFade();

// The effect, the tint and its pulse cleared.
void ResetScreenEffects();
// The frame cleared, its mask freed.
void ResetScreenFrame();
