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

// The frame's drawing of the choice panel: the side panel's slide advances
// by `frames`.
void DrawMessageWindowBase(int32_t frames, int32_t redrawText, int32_t redrawWindow);

void ResetChoicePanel();
