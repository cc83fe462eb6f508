// The inset panel: a small picture with its own pan of the part shown and
// an eased move with an optional fade, composed into the scene.
#include <algorithm>
#include <string>

#include "core/screen_mode_flags.h"
#include "core/surface_roles.h"
#include "platform/clock.h"
#include "render/blend_blit.h"
#include "render/draw_list.h"
#include "render/image_to_slot.h"
#include "render/mask_ops.h"
#include "render/surface_slots.h"
#include "resources/archive_choice.h"
#include "scene/layer_motion.h"
#include "scene/overlays.h"

namespace {

// The share of a span that has passed: 1 from its end on, and for a span
// of 0.
double SpanShare(uint32_t elapsed, uint32_t duration) {
  if (duration == 0 || elapsed >= duration) return 1.0;
  return static_cast<double>(elapsed) / duration;
}

int32_t Width(const Rect32& r) { return r.right - r.left; }
int32_t Height(const Rect32& r) { return r.bottom - r.top; }

}  // namespace

// Drops the old mask first, so a failed load leaves none behind. Picture and mask are looked up
// separately and may come from different archives. The mask's result is not checked: without one,
// DrawInsetPanel falls back to a plain copy.
int32_t LoadInsetPicture() {
  InsetPanel& p = gInsetPanel;
  FreeOverlayMaskBlock(&gInsetMask);
  const std::string picture = std::string(p.name) + ".vip";
  const std::string maskFile = std::string(p.name) + ".msk";
  const char* archive = ResolveImageArchive(picture.c_str());
  if (!GetImageInfo(picture.c_str(), archive, 1, 0, &p.info, nullptr) ||
      !LoadImageWithParts(InsetPanelSlot, p.partMask, archive, picture.c_str(), 0)) {
    return 0;
  }
  int32_t w = 0, h = 0;
  GetSurfaceSize(InsetPanelSlot, &w, &h);
  p.full = Rect32{0, 0, w, h};
  LoadShapedMask(maskFile.c_str(), ResolveImageArchive(maskFile.c_str()), w, h, &gInsetMask);
  return 1;
}

// Both copies of the flag must agree: StepInsetPanel reads the screen mode's, DrawInsetPanel the
// panel's own.
void SetInsetPanelMoving(int32_t on) { gInsetPanel.moving = gScreenModeFlags.insetPanelMoving = on; }
void SetInsetPanelPanning(int32_t on) { gInsetPanel.panning = gScreenModeFlags.insetPanelPanning = on; }

void StepInsetPanel() {
  InsetPanel& p = gInsetPanel;
  if (!p.shown) {
    // A hidden panel neither pans nor moves: nothing would end the hold.
    SetInsetPanelMoving(0);
    SetInsetPanelPanning(0);
    return;
  }
  const uint32_t now = platform::TimeGetTime();
  if (gScreenModeFlags.insetPanelPanning) {
    // The unsigned difference stays right when the millisecond clock wraps. From 10 with a pan of
    // 40, half the span gives 30.
    const double d = SpanShare(now - p.panStart, p.panDuration);
    const int32_t w = Width(p.dst), h = Height(p.dst);
    p.src.left = p.panFromX + static_cast<int32_t>(d * p.panDx);
    p.src.top = p.panFromY + static_cast<int32_t>(d * p.panDy);
    p.src.right = p.src.left + w;
    p.src.bottom = p.src.top + h;
    // Ended only after the last position is written, so the pan lands on its start plus the full
    // distance.
    if (d >= 1.0) SetInsetPanelPanning(0);
  }
  if (gScreenModeFlags.insetPanelMoving) {
    const uint32_t elapsed = now - p.moveStart;
    const double d = EaseTrackProgress(p.easing, SpanShare(elapsed, p.moveDuration));
    const int32_t w = Width(p.src), h = Height(p.src);
    p.dst.left = p.moveFromX + static_cast<int32_t>(d * p.moveDx);
    p.dst.top = p.moveFromY + static_cast<int32_t>(d * p.moveDy);
    p.dst.right = p.dst.left + w;
    p.dst.bottom = p.dst.top + h;
    // The end is judged by time, not by the eased value. Fade action -1 hides the panel here even
    // if its fade has time left.
    if (elapsed >= p.moveDuration) {
      SetInsetPanelMoving(0);
      if (p.fadeAction == -1) p.shown = 0;
    }
  }
}

void DrawInsetPanel(int32_t target) {
  InsetPanel& p = gInsetPanel;
  if (!p.shown) return;
  // The part shown is kept inside the picture (the blits clip what is
  // outside the target).
  Rect32 src = p.src;
  int32_t dx = p.dst.left, dy = p.dst.top;
  int32_t pw = 0, ph = 0;
  if (!GetSurfaceSize(InsetPanelSlot, &pw, &ph)) return;
  // The destination moves by what is cut off, so the rest stays in place: a left of -5 becomes 0
  // and dx grows by 5.
  if (src.left < 0) dx -= src.left, src.left = 0;
  if (src.top < 0) dy -= src.top, src.top = 0;
  src.right = std::min(src.right, pw);
  src.bottom = std::min(src.bottom, ph);
  if (src.right <= src.left || src.bottom <= src.top) return;
  const OverlayMaskBlock& m = gInsetMask;
  // A mask of another size would be read with the wrong row length, so the picture is copied
  // without it, and without a fade.
  if (!m.data || m.width != pw || m.height != ph) {
    CopySlotRect(target, dx, dy, InsetPanelSlot, src, false);
    return;
  }
  DimmedRect dim{};
  if (p.moving && p.fadeAction != 0) {
    const uint32_t elapsed = platform::TimeGetTime() - p.moveStart;
    int32_t alpha = static_cast<int32_t>(std::min(SpanShare(elapsed, p.fadeDuration), 1.0) * 255.0);
    // A quarter of the way through, alpha is 63 fading in and 192 fading out.
    if (p.fadeAction < 0) alpha = 255 - alpha;
    SaveAndDimRect(src, &dim, alpha, m.data, m.width, m.height);
    if (elapsed >= p.fadeDuration) {
      // A finished fade-out hides the panel at once, even if the move has time left.
      if (p.fadeAction == -1) {
        p.shown = 0;
        SetInsetPanelMoving(0);
      }
      p.fadeAction = 0;
    }
  }
  // Tested again because a fade that ended above may have hidden the panel.
  if (p.shown) {
    BlendSurfaceRect(target, target, InsetPanelSlot, dx, dy, dx, dy, src.left, src.top, Width(src), Height(src), 255,
                     m.data, kBlendMask);
  }
  // Runs whether or not the panel was drawn, so the shared mask is whole for the next draw.
  // Without a fade the record is still zeroed.
  RestoreDimmedRect(&dim);
}
