/*
 * Records what the message window draws into the frame and skips the work while a pass repeats the
 * one before. CopyIntoFrame and BlendIntoFrame describe each drawing and hand it to Add, which
 * compares it with the drawing at the same place in the last list. As long as all match, drawing
 * is left to a callback that may never be needed; the first difference draws everything listed so
 * far. BeginWindowFrameList and FinishWindowFrameList must enclose the pass, and outside them
 * drawings are made directly.
 */
#include "text/window_frame_list.h"

#include <algorithm>
#include <vector>

#include "core/surface_roles.h"
#include "platform/soft_surface.h"
#include "render/blend_blit.h"
#include "render/draw_list.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"
#include "script/frame_presentation.h"

namespace {

struct FrameDrawing {
  enum Kind : int32_t { kCopy, kKeyedCopy, kBlend } kind;
  int32_t x, y;
  int32_t slot;
  Rect32 from;
  // Not owned, and compared by address only: new mask contents under the same pointer count as a
  // change only if the surface of the slot changes as well. It must stay valid while the drawing
  // may still be carried out.
  const uint8_t* mask;
  double factor;
  uint64_t sourceId;          // the slot's surface when listed
  uint64_t sourceGeneration;  // and its contents then
};

bool SameDrawing(const FrameDrawing& a, const FrameDrawing& b) {
  return a.kind == b.kind && a.x == b.x && a.y == b.y && a.slot == b.slot && a.from.left == b.from.left &&
         a.from.top == b.from.top && a.from.right == b.from.right && a.from.bottom == b.from.bottom &&
         a.mask == b.mask && a.factor == b.factor && a.sourceId == b.sourceId &&
         a.sourceGeneration == b.sourceGeneration;
}

void Draw(const FrameDrawing& d) {
  if (d.kind != FrameDrawing::kBlend) {
    CopySlotRect(FrameSlot, d.x, d.y, d.slot, d.from, d.kind == FrameDrawing::kKeyedCopy);
    return;
  }
  int32_t sw = 0, sh = 0;
  if (!d.mask || !GetSurfaceSize(d.slot, &sw, &sh)) return;
  const uint8_t* mask = d.mask;
  std::vector<uint8_t> scaled;
  // Scales a copy, as the mask belongs to the caller: a byte of 200 at factor 0.5 becomes 100. The
  // copy covers the whole slot, because the mask has the shape of the slot and not of the part
  // drawn.
  if (d.factor < 1.0) {
    const double f = std::max(0.0, d.factor);
    scaled.assign(d.mask, d.mask + static_cast<size_t>(sw) * sh);
    for (uint8_t& m : scaled) m = static_cast<uint8_t>(m * f);
    mask = scaled.data();
  }
  BlendSurfaceRect(FrameSlot, FrameSlot, d.slot, d.x, d.y, d.x, d.y, d.from.left, d.from.top, d.from.right - d.from.left,
                   d.from.bottom - d.from.top, 0, mask, kBlendMask);
}

struct FrameDrawingList {
  static constexpr int32_t kSize = 64;
  int32_t count = 0;
  int32_t drawn = 0;      // the first `drawn` are in the frame
  bool overflow = false;  // a drawing did not fit: the list is like no other
  FrameDrawing items[kSize];
};

struct WindowFrameList {
  bool open = false;       // the window's step runs
  bool repeating = false;  // every drawing so far repeats the last pass's
  FrameDrawingList current;
  FrameDrawingList last;
};
WindowFrameList gWindowFrameList;

// Draws what is listed and not drawn yet.
void DrawListed() {
  // The drawn counter moves along with the loop, so a later call goes on from there and nothing is
  // blended twice.
  FrameDrawingList& list = gWindowFrameList.current;
  while (list.drawn < list.count) Draw(list.items[list.drawn++]);
}

void Add(const FrameDrawing& d) {
  WindowFrameList& w = gWindowFrameList;
  if (!w.open) {
    Draw(d);
    return;
  }
  FrameDrawingList& list = w.current;
  // The 65th drawing has no place in the list and goes straight to the frame. The overflow mark
  // keeps the next pass from taking this shortened list for a match.
  if (list.count == FrameDrawingList::kSize) {
    list.overflow = true;
    w.repeating = false;
    RestoreKeptFrame();
    Draw(d);
    return;
  }
  // Compared place by place, since the order decides what covers what. The drawing is listed
  // before either branch, so DrawListed includes it.
  const int32_t i = list.count;
  list.items[list.count++] = d;
  if (w.repeating && FrameKept() && !w.last.overflow && i < w.last.count && SameDrawing(d, w.last.items[i])) {
    KeepFrameDrawing(DrawListed);
    return;
  }
  // From here on the rest of the pass is drawn too, even where it matches the last list again.
  w.repeating = false;
  DrawListedIntoFrame(DrawListed);
}

FrameDrawing Listed(FrameDrawing::Kind kind, int32_t x, int32_t y, int32_t slot, const Rect32& from,
                    const uint8_t* mask, double factor) {
  // The id and generation are taken now, so a slot redrawn since the last pass differs even at the
  // same place. A slot without a surface gets 0 for both.
  const platform::SoftSurface* s = SlotSurface(slot);
  return FrameDrawing{kind, x, y, slot, from, mask, factor, s ? s->id : 0, s ? s->generation : 0};
}

}  // namespace

void BeginWindowFrameList() {
  WindowFrameList& w = gWindowFrameList;
  w.last = w.current;
  w.current = FrameDrawingList{};
  w.open = true;
  w.repeating = true;
}

// Only a shorter list can differ in count here: a longer one has already cleared repeating in Add,
// at its first extra drawing.
void FinishWindowFrameList() {
  WindowFrameList& w = gWindowFrameList;
  // Fewer drawings than in the last pass: what is gone must go from the
  // frame too.
  if (w.repeating && w.current.count != w.last.count) RestoreKeptFrame();
  w.open = false;
}

void CopyIntoFrame(int32_t x, int32_t y, int32_t slot, const Rect32& from, bool keyed) {
  Add(Listed(keyed ? FrameDrawing::kKeyedCopy : FrameDrawing::kCopy, x, y, slot, from, nullptr, 1.0));
}

void BlendIntoFrame(int32_t x, int32_t y, int32_t slot, const Rect32& from, const uint8_t* mask, double factor) {
  Add(Listed(FrameDrawing::kBlend, x, y, slot, from, mask, factor));
}

// Forgets the last list as well, so the first drawing of the next pass finds no match and is
// drawn.
void ResetWindowFrameList() { gWindowFrameList = WindowFrameList{}; }
