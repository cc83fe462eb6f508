/*
 * Runs a fixed table of text labels, each with a picture in a surface slot, a coverage buffer of
 * the same shape and three timers. ShowTextLabel prepares all of these, and UpdateTextLabel then
 * draws the label once a pass and moves it from reveal to fade, after which it turns inactive.
 * Rendering the text is put off until a draw finds the label dirty. The engine reaches the labels
 * by id through the hooks that InstallTextLabels fills.
 */
#include "text/text_labels.h"

#include <algorithm>
#include <cstring>

#include "core/surface_roles.h"
#include "render/blend_blit.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"
#include "scene/scene_draw_hooks.h"
#include "script/frame_driver.h"
#include "text/glyph_renderer.h"
#include "text/message_face.h"
#include "text/message_window.h"
#include "text/sjis.h"
#include "text/text_entry_points.h"

TextLabel gTextLabels[kTextLabelCount];

namespace {

constexpr int32_t kLabelGlyphWidth = 15;
constexpr int32_t kLabelGlyphHeight = 30;
constexpr int32_t kLabelColourIndex = 15;
constexpr int32_t kLabelMargin = 4;  // the text sits at (4, 4) inside the label's picture
constexpr uint32_t kRevealMsPerChar = 100;
constexpr uint32_t kRevealDelayMs = 1500;
constexpr uint32_t kBlinkMs = 500;
constexpr uint32_t kFadeMs = 1000;
constexpr uint32_t kAutoFadeDelayMs = 2000;

// A tween without a delay counts as started at once; with one, started stays 0 here. DrawTextLabel
// reads that flag to decide on the block.
void StartTween(Tween* t, uint32_t total, uint32_t delay, int32_t loops) {
  *t = Tween{};
  t->loops = loops;
  t->active = 1;
  t->total = total;
  t->delay = delay;
  t->started = delay == 0 ? 1 : 0;
}

// Width follows bytes, not characters, so a double-byte character takes two cells: 4 bytes give 4
// * 15 + 8 = 68 pixels.
int32_t LabelWidth(const TextLabel& l) {
  return static_cast<int32_t>(l.text.size()) * kLabelGlyphWidth + 2 * kLabelMargin;
}
constexpr int32_t kLabelHeight = kLabelGlyphHeight + 2 * kLabelMargin;

// 0x00RRGGBB of the colour tables as the 0x00BBGGRR of a fill.
uint32_t FillColour(uint32_t rgb) {
  return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

// The fade queue uses the same work slot at other sizes, so the size is checked and the colour
// filled in on every call. The block stands after the last revealed byte and goes from opaque to
// clear in each blink.
void DrawBlinkBlock(const TextLabel& l) {
  int32_t w = 0, h = 0;
  if (!SlotSurface(LabelWorkSlot) || !GetSurfaceSize(LabelWorkSlot, &w, &h) || w != kLabelGlyphWidth ||
      h != kLabelGlyphHeight) {
    if (!CreateSurfaceSlot(LabelWorkSlot, kLabelGlyphWidth, kLabelGlyphHeight)) return;
  }
  FillSurfaceSlot(LabelWorkSlot, FillColour(gGlyphColorTables.top[l.colourIndex & 15]));
  const int32_t alpha = static_cast<int32_t>((1.0 - GetTweenProgress(&l.blink)) * 255.0);
  BlendSurfaceRect(FrameSlot, FrameSlot, LabelWorkSlot, l.x + kLabelGlyphWidth * l.revealedBytes, l.y,
                   l.x + kLabelGlyphWidth * l.revealedBytes, l.y, 0, 0, kLabelGlyphWidth, kLabelGlyphHeight, alpha,
                   nullptr, 0);
}

// An id outside the table gives null, which makes the entries below do nothing.
TextLabel* LabelById(int32_t id) { return id >= 0 && id < kTextLabelCount ? &gTextLabels[id] : nullptr; }

void ShowLabelEntry(int32_t id, const char* text, int32_t slot, int32_t x, int32_t y) {
  if (TextLabel* l = LabelById(id)) ShowTextLabel(l, x, y, slot, text);
}
void ResetLabelEntry(int32_t id) {
  if (TextLabel* l = LabelById(id)) ResetTextLabel(l);
}
void FadeOutLabelEntry(int32_t id) {
  if (TextLabel* l = LabelById(id)) FadeOutTextLabel(l);
}

int32_t UpdateTextLabelsStep(const FramePass& pass) {
  for (TextLabel& l : gTextLabels) UpdateTextLabel(&l, pass.elapsedMs);
  return 0;
}
void DrawTextLabels() {
  for (TextLabel& l : gTextLabels) DrawTextLabel(&l);
}
// Marks only active labels; their next draw renders the text again into both slot and buffer.
void MarkTextLabelsStale() {
  for (TextLabel& l : gTextLabels)
    if (l.active) l.dirty = 1;
}

}  // namespace

// Asks for 15 spare bytes so that a 16-byte boundary lies within reach: a start with remainder 5
// skips 11 bytes, one with remainder 0 skips none. The aligned pointer points into raw, so a plain
// copy of the struct would still point into the storage of the first.
void CreateAlignedBuffer(TextLabelBuffer* out, int32_t size) {
  *out = TextLabelBuffer{0, {}, nullptr};
  if (size <= 0) return;
  try {
    // A failed allocation leaves size 0 and a null pointer, which DrawTextLabel checks before it
    // uses the buffer.
    out->raw.assign(static_cast<size_t>(size) + 15, 0);
  } catch (...) {
    out->raw.clear();
    return;
  }
  const uintptr_t start = reinterpret_cast<uintptr_t>(out->raw.data());
  out->aligned = out->raw.data() + ((16 - start % 16) % 16);
  out->size = size;
}

void ConstructTextLabel(TextLabel* label) { *label = TextLabel{}; }

// Frees the coverage only; the surface in the slot stays.
void DestroyTextLabel(TextLabel* label) { label->buffer = TextLabelBuffer{0, {}, nullptr}; }

void ShowTextLabel(TextLabel* label, int32_t x, int32_t y, int32_t slot, const char* text) {
  TextLabel& l = *label;
  l.active = 1;
  l.dirty = 1;
  l.x = x;
  l.y = y;
  l.glyphWidth = kLabelGlyphWidth;
  l.glyphHeight = kLabelGlyphHeight;
  l.colourIndex = kLabelColourIndex;
  l.slot = slot;
  l.text = text ? text : "";
  l.autoFadeOut = 1;
  l.revealedBytes = 0;
  l.reveal = l.blink = l.fade = Tween{};
  const int32_t w = LabelWidth(l);
  int32_t sw = 0, sh = 0;
  // The surface is made anew only when its size no longer fits the text.
  if (!SlotSurface(slot) || !GetSurfaceSize(slot, &sw, &sh) || sw != w || sh != kLabelHeight) {
    CreateSurfaceSlot(slot, w, kLabelHeight);
  }
  // The height is constant, so an equal byte count means an equal width too.
  if (l.buffer.size != w * kLabelHeight) CreateAlignedBuffer(&l.buffer, w * kLabelHeight);
  // An empty label stays active but gets no timers, and UpdateTextLabel turns it away.
  if (l.text.empty()) {
    l.autoFadeOut = 0;
    return;
  }
  // Two characters take 200 ms to type, after the delay of 1500 ms.
  const uint32_t total = static_cast<uint32_t>(CountLabelChars(l.text.c_str())) * kRevealMsPerChar;
  if (total != 0) StartTween(&l.reveal, total, kRevealDelayMs, 0);
  StartTween(&l.blink, kBlinkMs, 0, -1);
}

void DrawTextLabel(TextLabel* label) {
  TextLabel& l = *label;
  if (!l.active) return;
  // Picture and coverage are cleared and drawn together, since the blend below needs them to
  // match.
  if (l.dirty) {
    if (SlotSurface(l.slot)) FillSurfaceSlot(l.slot, 0);
    if (l.buffer.aligned) std::memset(l.buffer.aligned, 0, static_cast<size_t>(l.buffer.size));
    if (l.buffer.aligned) {
      DrawTextToSlot(l.slot, l.colourIndex, kLabelMargin, kLabelMargin, l.glyphWidth, l.glyphHeight,
                     GetMessageFace(0), l.text.c_str(), l.buffer.aligned, nullptr);
    }
    l.dirty = 0;
  }
  if (l.revealedBytes > 0 && l.buffer.aligned) {
    int32_t sw = 0, sh = 0;
    // The mask is read in the shape of the slot, so nothing is blended if the slot has since been
    // given another size.
    if (GetSurfaceSize(l.slot, &sw, &sh) && sw * sh == l.buffer.size) {
      // Cuts the picture after the revealed bytes: 2 bytes give 15 * 2 + 5 = 35 pixels, of which 4
      // are the left margin.
      Rect32 from{0, 0, std::min(sw, l.glyphWidth * l.revealedBytes + 5), sh};
      double factor = 1.0;
      if (l.fade.active) factor = static_cast<int32_t>((1.0 - GetTweenProgress(&l.fade)) * 255.0) / 255.0;
      // Moved up and left by the margin, so that the text itself lands on (x, y).
      BlendSlotThroughScaledMask(l.slot, l.x - kLabelMargin, l.y - kLabelMargin, from, l.buffer.aligned, factor);
    }
  }
  // With autoFadeOut set the block blinks from the start, during the reveal delay too; otherwise
  // it waits for the reveal to start.
  if (l.blink.active && (l.autoFadeOut || l.reveal.started)) DrawBlinkBlock(l);
}

// Draws first and moves the timers afterwards, so each pass shows the state the last one left. An
// active fade comes before the reveal: fading out a label that is still typing stops its typing
// where it is.
int32_t UpdateTextLabel(TextLabel* label, uint32_t elapsedMs) {
  TextLabel& l = *label;
  if (!l.active || l.text.empty()) return 0;
  DrawTextLabel(label);
  if (l.fade.active) {
    AdvanceTween(&l.fade, elapsedMs);
    if (!l.fade.active) l.active = 0;
  } else if (l.reveal.active) {
    const int32_t chars = CountLabelChars(l.text.c_str());
    // Goes by whole characters and only then to bytes, so a double-byte character is never cut:
    // half of four double-byte characters is 2 characters, or 4 bytes.
    l.revealedBytes =
        GetLabelCharOffset(l.text.c_str(), static_cast<int32_t>(GetTweenProgress(&l.reveal) * chars));
    AdvanceTween(&l.reveal, elapsedMs);
    if (!l.reveal.active) {
      if (l.autoFadeOut) {
        StartTween(&l.fade, kFadeMs, kAutoFadeDelayMs, 0);
      } else {
        l.blink = Tween{};
      }
      // Set outright, because the offset above was taken before the timer moved and may fall short
      // of the end.
      l.revealedBytes = static_cast<int32_t>(l.text.size());
    }
  }
  if (l.blink.active) AdvanceTween(&l.blink, elapsedMs);
  return 1;
}

// Replaces a fade that is still waiting out its delay, so the label begins to go at once.
void FadeOutTextLabel(TextLabel* label) { StartTween(&label->fade, kFadeMs, 0, 0); }

// Keeps the text and the slot; with active at 0 the label is neither drawn nor updated until it is
// shown again.
void ResetTextLabel(TextLabel* label) {
  label->active = 0;
  DestroyTextLabel(label);
  label->reveal = label->blink = label->fade = Tween{};
}

// The index moves by one or two bytes while n grows by one, so n ends as the number of characters.
// Null counts 0.
int32_t CountLabelChars(const char* text) {
  if (!text) return 0;
  const size_t len = std::strlen(text);
  int32_t n = 0;
  for (size_t i = 0; i < len; ++n) i += IsDoubleByteAt(text, i, len) ? 2 : 1;
  return n;
}

// For a double-byte character followed by "A", n = 1 gives 2 and n = 2 gives 3; a larger n also
// gives 3, and 0 or less gives 0.
int32_t GetLabelCharOffset(const char* text, int32_t n) {
  if (!text) return 0;
  const size_t len = std::strlen(text);
  size_t i = 0;
  for (int32_t k = 0; k < n && i < len; ++k) i += IsDoubleByteAt(text, i, len) ? 2 : 1;
  return static_cast<int32_t>(i);
}

void ResetTextLabels() {
  for (TextLabel& l : gTextLabels) ConstructTextLabel(&l);
}

void InstallTextLabels() {
  gTextEntryPoints.showTextLabel = ShowLabelEntry;
  gTextEntryPoints.resetTextLabel = ResetLabelEntry;
  gTextEntryPoints.fadeOutTextLabel = FadeOutLabelEntry;
  gFrameDriverHooks.updateTextLabels = UpdateTextLabelsStep;
  gSceneDrawHooks.drawTextLabels = DrawTextLabels;
  gSceneDrawHooks.markTextPicturesStale = MarkTextLabelsStale;
}
