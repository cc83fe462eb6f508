/*
 * Keeps a queue of text rectangles that fade in or out over the window, sharing one pace and one
 * blinking block. QueueTextFadeRect appends entries at level 16, AdvanceTextFade lowers the levels
 * as frames pass but stops at 1, and DrawTextFade blends each live entry and sets it to 0 after
 * its last drawing. Both walks go from the newest entry back and stop at the first that is done,
 * so they count on older entries ending first. The count falls only when the queue is cleared.
 */
#include "text/text_fade_queue.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "core/surface_roles.h"
#include "render/blend_blit.h"
#include "render/draw_list.h"
#include "render/surface_slots.h"

TextFadeQueue gTextFadeQueue = [] {
  TextFadeQueue q{};
  q.blink.loops = -1;
  q.blink.active = 1;
  q.blink.started = 1;
  q.blink.total = 500;
  return q;
}();

namespace {

// Frames an entry spends on one level, by speed mode: in mode 0 the way from 16 down to 1 takes 15
// * 3 = 45 frames.
constexpr int32_t kFadeStepFrames[4] = {3, 2, 1, 1};

bool ClipRect(Rect32* r, int32_t width, int32_t height) {
  r->left = std::max(r->left, 0);
  r->top = std::max(r->top, 0);
  r->right = std::min(r->right, width);
  r->bottom = std::min(r->bottom, height);
  return r->right > r->left && r->bottom > r->top;
}

// One rectangle serves destination, background, text and coverage alike, so all of them must share
// the same coordinates.
int32_t BlendEntry(int32_t destination, int32_t background, int32_t text, const Rect32& r, const uint8_t* coverage) {
  return BlendSurfaceRect(destination, background, text, r.left, r.top, r.left, r.top, r.left, r.top,
                          r.right - r.left, r.bottom - r.top, 0, coverage, kBlendMask);
}

// The rectangle of the coverage, clipped to the buffer of pitch x rows.
bool CoverageRect(const Rect32& in, int32_t pitch, int32_t rows, Rect32* out) {
  *out = in;
  return ClipRect(out, pitch, rows);
}

}  // namespace

int32_t QueueTextFadeRect(int32_t speed, const Rect32& rect, int32_t instant, int32_t effectsOff, int32_t direction,
                          int32_t effect, int32_t effectWidth, int32_t spare, uint32_t colour, int32_t screenClip) {
  TextFadeQueue& q = gTextFadeQueue;
  if (q.count < 0 || q.count >= kTextFadeCapacity) return 0;
  // Text shown at once is not queued. The newest entries still above level 1 drop to 1, so the
  // next draw shows them complete instead of leaving them half faded behind the new text.
  if (instant || speed >= 4 || effectsOff) {
    for (int32_t i = q.count - 1; i >= 0 && q.entries[i].level > 1; --i) q.entries[i].level = 1;
    return 1;
  }
  // The pace belongs to the whole queue: the rectangle queued last also sets the speed of those
  // still fading.
  q.speedMode = std::clamp(speed, 0, 3);
  Rect32 r = rect;
  if (!ClipRect(&r, screenClip ? 1280 : 912, screenClip ? 720 : 175)) return 0;
  TextFadeEntry& e = q.entries[q.count++];
  e = TextFadeEntry{};
  e.level = kTextFadeStartLevel;
  e.rect = r;
  e.direction = direction;
  e.effect = effect;
  e.effectWidth = effectWidth;
  e.spare = spare;
  e.colour = colour;
  e.accumulator = 0;
  return 1;
}

void AdvanceTextFade(int32_t frames, uint32_t elapsedMs) {
  TextFadeQueue& q = gTextFadeQueue;
  const int32_t step = kFadeStepFrames[std::clamp(q.speedMode, 0, 3)];
  const int32_t count = std::clamp(q.count, 0, kTextFadeCapacity);
  for (int32_t i = count - 1; i >= 0 && q.entries[i].level > 1; --i) {
    TextFadeEntry& e = q.entries[i];
    e.accumulator += std::max(frames, 0);
    // Frames beyond a whole step are carried over: with step 3, an accumulator of 2 plus 2 frames
    // gives 4, which is one level down and 1 kept. The floor of 1 leaves the final drawing to
    // DrawTextFade, which alone sets 0.
    if (e.accumulator >= step) {
      e.level = std::max(1, e.level - e.accumulator / step);
      e.accumulator %= step;
    }
  }
  AdvanceTween(&q.blink, elapsedMs);
}

int32_t DrawTextFade(int32_t destination, int32_t background, int32_t text, uint8_t* coverage, int32_t pitch) {
  TextFadeQueue& q = gTextFadeQueue;
  int32_t fadeOutEnded = 0;
  int32_t textWidth = 0, textHeight = 0;
  const int32_t count = std::clamp(q.count, 0, kTextFadeCapacity);
  if (!coverage || !GetSurfaceSize(text, &textWidth, &textHeight) || pitch != textWidth) {
    // Nothing can be drawn: the entries end at once rather than hold the
    // message for ever.
    for (int32_t i = count - 1; i >= 0 && q.entries[i].level != 0; --i) {
      if (q.entries[i].direction == -1) fadeOutEnded = 1;
      q.entries[i].level = 0;
    }
    q.finish = 0;
    return fadeOutEnded;
  }
  std::vector<uint8_t> saved;
  for (int32_t i = count - 1; i >= 0 && q.entries[i].level != 0; --i) {
    TextFadeEntry& e = q.entries[i];
    Rect32 r{};
    if (!CoverageRect(e.rect, pitch, textHeight, &r)) {
      e.level = 0;
      continue;
    }
    // Level 1, or the finish flag, means the last drawing: the full text for a fade-in, without
    // any dimming.
    if (e.level < 2 || q.finish) {
      if (e.direction == -1) {
        // A faded-out text ends gone: only the background stays.
        CopySlotRect(destination, r.left, r.top, background, r, false);
        fadeOutEnded = 1;
      } else {
        BlendEntry(destination, background, text, r, coverage);
      }
      e.level = 0;
      continue;
    }
    // A fade-in at level 16 has u = 256 and v = 240, turned into 0 and 16; at level 2 they are 224
    // and 240. The left edge of one level equals the right edge of the next, so the ramp moves on
    // without a jump.
    int32_t u = 16 * e.level, v = u - 16;
    if (e.direction == 0) {
      u = 256 - u;
      v = 256 - v;
    }
    // Dim the coverage in place from v/256 at the left to u/256 at the right,
    // blend, and put the coverage back.
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    saved.resize(static_cast<size_t>(w) * h);
    for (int32_t y = 0; y < h; ++y) {
      uint8_t* row = coverage + static_cast<size_t>(r.top + y) * pitch + r.left;
      // The coverage belongs to the caller and later draws need it undimmed, so each row is saved
      // before it is scaled.
      std::copy(row, row + w, saved.begin() + static_cast<ptrdiff_t>(y) * w);
      for (int32_t x = 0; x < w; ++x) {
        const int32_t f = v + (u - v) * x / w;  // 0..256
        row[x] = static_cast<uint8_t>(row[x] * f / 256);
      }
    }
    BlendEntry(destination, background, text, r, coverage);
    for (int32_t y = 0; y < h; ++y) {
      uint8_t* row = coverage + static_cast<size_t>(r.top + y) * pitch + r.left;
      std::copy(saved.begin() + static_cast<ptrdiff_t>(y) * w, saved.begin() + static_cast<ptrdiff_t>(y + 1) * w, row);
    }
    // Only the newest entry carries the block, and only before its last drawing, as finished
    // entries have already left the loop.
    if (i == count - 1 && e.direction == 0 && e.effect != 0 && e.effectWidth > 0) {
      if (CreateSurfaceSlot(LabelWorkSlot, e.effectWidth, h)) {
        const uint32_t bgr = ((e.colour & 0xFF) << 16) | (e.colour & 0xFF00) | ((e.colour >> 16) & 0xFF);
        FillSurfaceSlot(LabelWorkSlot, bgr);
        const int32_t alpha = static_cast<int32_t>(255 * GetTweenProgress(&q.blink));
        // The destination is also the background here, so the block lies over what has just been
        // blended.
        BlendSurfaceRect(destination, destination, LabelWorkSlot, r.right, r.top, r.right, r.top, 0, 0,
                         e.effectWidth, h, alpha, nullptr, 0);
      }
    }
  }
  q.finish = 0;
  return fadeOutEnded;
}

// Looks at every entry, so it does not depend on the order in which they end.
int32_t IsTextFadeActive() {
  const TextFadeQueue& q = gTextFadeQueue;
  const int32_t count = std::clamp(q.count, 0, kTextFadeCapacity);
  for (int32_t i = 0; i < count; ++i) {
    if (q.entries[i].level != 0) return 1;
  }
  return 0;
}

void ClearTextFadeQueue() {
  gTextFadeQueue.count = 0;
  gTextFadeQueue.finish = 0;
}

void ResetTextFadeQueue() {
  gTextFadeQueue.count = 0;
  gTextFadeQueue.finish = 0;
  gTextFadeQueue.speedMode = 0;
  // The same blink as the initial value of the queue, but given by position: it depends on the
  // field order of Tween.
  gTextFadeQueue.blink = Tween{-1, 1, 0, 500, 1, 0, 0};
}
