// The choice panel: the rows of a shown choice over the upper 1280x545 of
// the screen and the side panel ("SelExt") that slides in from the left
// while the choice opens and out when a row is picked.
#pragma once

#include <cstdint>

// The side panel's slide: `step` runs from 1 to the end step while `active`.
struct ChoicePanelSlide {
  int32_t active;
  int32_t opening;  // 1 sliding in, 0 sliding out
  int32_t step;
};

extern ChoicePanelSlide gChoicePanelSlide;

// Starts the slide-in, unless a skip mode runs or "EffectSkip" is on while
// the script's input lock is clear.
void StartChoicePanelSlideIn();
// Starts the slide-out, unless "EffectSkip" is on while the input lock is
// clear.
void StartChoicePanelSlideOut();
int32_t IsChoiceSidePanelSliding();
// The rows and the window under them are drawn again on the next frame.
void MarkChoicePanelRedraw();

// Rows are 924x99 frames at x 178, spaced 105 pixels apart and centred in
// the 545 pixels above the message window.
constexpr int32_t kChoiceRowLeft = 178;
constexpr int32_t kChoiceRowWidth = 924;
constexpr int32_t kChoiceRowHeight = 99;
constexpr int32_t kChoicePanelWidth = 1280;
constexpr int32_t kChoicePanelHeight = 545;
// The top of the k-th shown row (from 0) of `rows` shown rows.
int32_t ChoiceRowTop(int32_t k, int32_t rows);

// The frame's drawing of the choice panel: the side panel's slide advances
// by `frames`; while a choice is shown and the window is not hidden, the
// rows are composed again when they must be (a hover change, a redraw
// request, the end of the slide) and copied onto the frame surface. With
// `redrawText` their texts are drawn again: colour 12 for the hovered row,
// 1 for a row already read when "TextColor" is on, else 0.
void DrawMessageWindowBase(int32_t frames, int32_t redrawText, int32_t redrawWindow);

void ResetChoicePanel();
