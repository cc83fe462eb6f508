// The background of the scene: its view, its animation cells, the fade of
// its move or zoom from the picture in slot 2015, the ".mos" overlay of a
// save thumbnail and the zoomed picture.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/call_entry.h"
#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/surface_roles.h"
#include "platform/soft_surface.h"
#include "render/blend_blit.h"
#include "render/draw_list.h"
#include "render/image_filters.h"
#include "render/image_to_slot.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"
#include "render/transition_state.h"
#include "resources/archive_choice.h"
#include "scene/compose_steps.h"
#include "scene/layer_animation.h"
#include "scene/layer_motion.h"
#include "scene/layer_records.h"
#include "scene/scene_composition.h"
#include "scene/scene_draw_hooks.h"

namespace {

constexpr Rect32 kScreenRect{0, 0, kSceneWidth, kSceneHeight};
constexpr uint32_t kWhite = 0xFFFFFF;

// The view of the background picture (width x height) kept on the picture:
// `src` becomes the part of the picture that is shown, `dst` where it goes
// on the screen. True when anything was cut off.
bool ClampView(int32_t width, int32_t height, Rect32* src, Rect32* dst) {
  bool clamped = false;
  *dst = kScreenRect;
  if (src->left < 0) {
    dst->left = -src->left;
    src->left = 0;
    clamped = true;
  }
  if (src->top < 0) {
    dst->top = -src->top;
    src->top = 0;
    clamped = true;
  }
  if (src->right > width) {
    dst->right = width - src->right + kSceneWidth;
    src->right = width;
    clamped = true;
  }
  if (src->bottom > height) {
    dst->bottom = height - src->bottom + kSceneHeight;
    src->bottom = height;
    clamped = true;
  }
  return clamped;
}

// The background's running cells over the view: fully shown cells are
// gathered into one draw list, a cell fading in is blended at its share
// after the cells gathered before it.
void DrawBackgroundCells(int32_t target, const Rect32& view) {
  const LayerAnimation& a = layerAnimations[0];
  std::vector<Rect32> rects;
  rects.reserve(2 * kAnimationTrackCount);
  std::vector<BlitCommand> list;
  list.reserve(kAnimationTrackCount + 1);
  auto flush = [&] {
    if (list.empty()) return;
    list.push_back(BlitCommand{kBlitListEnd, 0, nullptr, nullptr, 0});
    RunBlitList(list.data());
    list.clear();
  };
  for (int32_t t = 0; t < kAnimationTrackCount; ++t) {
    const AnimationTrackState& s = a.states[t];
    const int32_t cell = ShownAnimationCell(0, t);
    const int32_t slot = AnimationCellSlot(0, cell);
    int32_t w = 0, h = 0;
    if (cell < 0 || !GetSurfaceSize(slot, &w, &h)) continue;
    const ImageInfo& info = a.images[cell];
    const int32_t x = info.offsetX - view.left, y = info.offsetY - view.top;
    const bool keyed = info.colorKeyed != 0;
    if (s.blend == 1.0) {
      rects.push_back(Rect32{0, 0, w, h});
      const Rect32* source = &rects.back();
      rects.push_back(Rect32{x, y, x + w, y + h});
      list.push_back(BlitCommand{target, slot, source, &rects.back(), keyed ? kBlitSourceColourKey : kBlitNoColourKey});
    } else {
      flush();
      const int32_t alpha = static_cast<int32_t>(s.blend * 255);
      BlendSurfaceRect(target, target, slot, x, y, x, y, 0, 0, w, h, alpha, nullptr, keyed ? uint32_t{kBlendColourKey} : 0u);
    }
  }
  flush();
}

// The fade of the background's move from (or to) the picture in slot 2015.
void FadeBackgroundMove(int32_t target, uint32_t now) {
  const LayerRecord& bg = layers[0];
  if (!MoveClockRuns() || !bg.moveActive || bg.moveEndAction == 0) return;
  if (bg.zoomActive && bg.zoomEndAction != 0 && ZoomClockRuns()) return;
  const uint32_t elapsed = now - MoveTrackClock.startTime;
  if (elapsed <= bg.moveDelay) return;
  const int32_t p = FadeProgress(elapsed, bg.moveDelay, bg.moveFadeDuration);
  const int32_t alpha = bg.moveEndAction > 0 ? p : 255 - p;
  BlendSurfaceRect(target, FadeColourSlot, target, 0, 0, 0, 0, 0, 0, kSceneWidth, kSceneHeight, alpha, nullptr, 0);
}

// A save thumbnail shows the background through its ".mos" mask towards
// white; a mask that is missing, not 8-bit or not of the picture's size is
// passed over.
void DrawThumbnailOverlay(int32_t target, int32_t width, int32_t height, const Rect32& src, const Rect32& dst) {
  const LayerRecord& bg = layers[0];
  const char* base = bg.animated ? layerAnimations[0].name : bg.imageName;
  const size_t baseSize = bg.animated ? kAnimationNameSize : kLayerImageNameSize;
  char file[32];
  std::snprintf(file, sizeof file, "%.*s.mos", static_cast<int>(strnlen(base, baseSize)), base);
  uint8_t* raw = nullptr;
  uint8_t* mask = nullptr;
  int32_t mw = 0, mh = 0;
  if (!LoadMaskImage(1, ResolveImageArchive(file), file, &raw, &mask, &mw, &mh)) return;
  if (mw == width && mh == height && CreateSurfaceSlot(SceneWorkSlot, width, height)) {
    FillSurfaceSlot(SceneWorkSlot, kWhite);
    BlendSurfaceRect(target, target, SceneWorkSlot, dst.left, dst.top, dst.left, dst.top, src.left, src.top,
                     src.right - src.left, src.bottom - src.top, 0, mask, kBlendMask);
    ReleaseSurfaceSlot(SceneWorkSlot);
  }
  std::free(raw);
}

// The zoomed background: rendered again from slot 1125 when dirty, then put
// on the screen slot, faded from slot 2015 while a zoom with an end action
// runs.
void DrawZoomedBackground(int32_t thumbnail, uint32_t now) {
  LayerRecord& bg = layers[0];
  const int32_t screen = gTransitionState.composeSlot;
  const int32_t composed = LayerCopySlot(0), zoomedSlot = LayerTransformSlot(0);
  if (bg.zoomDirty) {
    Rect32 from{bg.zoomSrc.left - bg.src.left, bg.zoomSrc.top - bg.src.top, bg.zoomSrc.right - bg.src.left,
                bg.zoomSrc.bottom - bg.src.top};
    int32_t cw = 0, ch = 0;
    GetSurfaceSize(composed, &cw, &ch);
    if (from.left < 0) from.left = 0;
    if (from.top < 0) from.top = 0;
    if (from.right > cw) from.right = cw;
    if (from.bottom > ch) from.bottom = ch;
    if (CreateSurfaceSlot(zoomedSlot, kSceneWidth, kSceneHeight))
      ScaleBlitSlots(zoomedSlot, composed, bg.zoomDst, from, nullptr, nullptr, ZoomSmoothing());
    if (!thumbnail) bg.zoomDirty = 0;
    CallEntry(gSceneDrawHooks.rebuildZoomedClipMap, bg.zoomSrc);
  }
  if (!bg.visible) return;
  if (bg.zoomActive && bg.zoomEndAction != 0 && ZoomClockRuns()) {
    const uint32_t elapsed = now - ZoomTrackClock.startTime;
    const int32_t p = FadeProgress(elapsed, bg.zoomDelay, bg.zoomFadeDuration);
    const int32_t alpha = bg.zoomEndAction > 0 ? p : 255 - p;
    BlendSurfaceRect(screen, FadeColourSlot, zoomedSlot, 0, 0, 0, 0, 0, 0, kSceneWidth, kSceneHeight, alpha, nullptr,
                     0);
  } else {
    CopySlotRect(screen, bg.zoomDst.left, bg.zoomDst.top, zoomedSlot, bg.zoomDst, false);
  }
}

}  // namespace

bool MoveClockRuns() { return gScreenModeFlags.LayerMotionWait && !MoveTrackClock.pausePending; }
bool ZoomClockRuns() { return gScreenModeFlags.CameraWait && !ZoomTrackClock.pausePending; }
int32_t ZoomSmoothing() { return gSettingsBlock.useFilt; }

int32_t FadeProgress(uint32_t sinceStart, uint32_t delayMs, uint32_t fadeMs) {
  if (sinceStart <= delayMs) return 0;
  if (fadeMs == 0) return 255;
  const double p = static_cast<double>(sinceStart - delayMs) / fadeMs * 255;
  return p >= 255 ? 255 : static_cast<int32_t>(p);
}

void ComposeBackground(int32_t thumbnail, uint32_t now) {
  LayerRecord& bg = layers[0];
  const int32_t screen = gTransitionState.composeSlot;
  if (bg.visible) {
    int32_t target = screen;
    bool drawView = true;
    if (bg.zoomed) {
      target = LayerCopySlot(0);
      // The composed view only feeds the zoomed picture, which is rendered
      // again only when dirty.
      drawView = bg.zoomDirty || thumbnail;
      if (drawView && !CreateSurfaceSlot(target, kSceneWidth, kSceneHeight)) drawView = false;
    }
    if (drawView) {
      int32_t width = 0, height = 0;
      GetSurfaceSize(LayerBaseSlot(0), &width, &height);
      Rect32 src = bg.src, dst{};
      const bool clamped = ClampView(width, height, &src, &dst);
      if (clamped || src.left >= width || src.top >= height)
        FillSurfaceSlot(target, bg.moveEndAction == -2 ? kWhite : 0);
      if (src.left < src.right && src.top < src.bottom) CopySlotRect(target, dst.left, dst.top, LayerBaseSlot(0), src, false);
      DrawBackgroundCells(target, bg.src);
      FadeBackgroundMove(target, now);
      if (thumbnail) {
        if (src.left < src.right && src.top < src.bottom) DrawThumbnailOverlay(target, width, height, src, dst);
        bg.zoomDirty = 1;
      }
    }
  } else {
    FillSurfaceSlot(screen, bg.fillColour);
  }
  if (bg.zoomed) DrawZoomedBackground(thumbnail, now);
}
