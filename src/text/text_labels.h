// Text labels: a line of text placed on the screen outside the message
// window (the chapter title and the clock). A label types its text in after
// a delay, shows a blinking block after the last character and, once
// complete, fades out by itself a while later.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scene/tween.h"

// The label's 8-bit coverage of its rendered text, shaped like its slot.
struct TextLabelBuffer {
  int32_t size;
  std::vector<uint8_t> raw;
  uint8_t* aligned;
};

struct TextLabel {
  int32_t active;
  int32_t dirty;
  int32_t x, y;
  int32_t glyphWidth, glyphHeight;
  int32_t colourIndex;
  int32_t slot;
  int32_t revealedBytes;
  std::string text;  // the label keeps its own copy
  int32_t autoFadeOut;
  TextLabelBuffer buffer;
  Tween reveal;
  Tween blink;
  Tween fade;
};

// The engine's labels, addressed by the text instructions' label ids.
constexpr int32_t kTextLabelCount = 4;
extern TextLabel gTextLabels[kTextLabelCount];

// Allocates size bytes aligned to 16, zeroed; {0, none, null} on failure.
void CreateAlignedBuffer(TextLabelBuffer* out, int32_t size);

void ConstructTextLabel(TextLabel* label);
void DestroyTextLabel(TextLabel* label);
void ShowTextLabel(TextLabel* label, int32_t x, int32_t y, int32_t slot, const char* text);
// Draws the label onto the frame surface and advances its timers; 0 when
// the label is inactive or has no text.
int32_t UpdateTextLabel(TextLabel* label, uint32_t elapsedMs);
// Draws the label as it stands, advancing nothing.
void DrawTextLabel(TextLabel* label);
void FadeOutTextLabel(TextLabel* label);
void ResetTextLabel(TextLabel* label);

// Characters of a Shift-JIS text (a legal double-byte pair counts one).
int32_t CountLabelChars(const char* text);
// Byte offset of the n-th character, stopping at the end of the text.
int32_t GetLabelCharOffset(const char* text, int32_t n);

// Every label back to its empty start.
void ResetTextLabels();
// Fills the text entries and the frame's label steps.
void InstallTextLabels();
