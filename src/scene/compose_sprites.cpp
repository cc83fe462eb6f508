// The sprite layers of the scene: each layer's working picture with its
// cells, its style, its fade and its zoomed or rotated copy, drawn through
// its mask; and the fades of several sprites drawn as one cross-fade.
#include <cstdint>

#include "core/call_entry.h"
#include "core/surface_roles.h"
#include "core/work_buffers.h"
#include "platform/random.h"
#include "render/blend_blit.h"
#include "render/draw_list.h"
#include "render/image_filters.h"
#include "render/mask_ops.h"
#include "render/surface_slots.h"
#include "scene/compose_steps.h"
#include "scene/layer_animation.h"
#include "scene/layer_motion.h"
#include "scene/layer_records.h"
#include "scene/scene_composition.h"
#include "scene/scene_draw_hooks.h"

namespace {

// Effect codes that also choose how a sprite is drawn.
constexpr int32_t kEffectNoise = 18;
constexpr int32_t kEffectChatWindow = 19;  // window picture behind, noise over
constexpr int32_t kEffectChatWindowPlain = 20;
// The window picture sits this far up and left of the sprite.
constexpr int32_t kChatWindowDx = 28;
constexpr int32_t kChatWindowDy = 40;
constexpr int32_t kNoisePieceSide = 220;
constexpr int32_t kNoisePieceSpan = 356;  // source x of the piece: rand() % 356
constexpr int32_t kNoiseAlpha = 64;

// The sprite's mask when it is shaped like the picture it belongs to.
uint8_t* UsableMask(uint8_t* mask, int32_t maskWidth, int32_t maskHeight, int32_t width, int32_t height) {
  return mask && maskWidth == width && maskHeight == height ? mask : nullptr;
}

// Whether a running track of the layer shows a cell now.
bool ShowsCells(int32_t layer) {
  for (int32_t t = 0; t < kAnimationTrackCount; ++t) {
    if (ShownAnimationCell(layer, t) >= 0) return true;
  }
  return false;
}

// The working picture (slot 1125 + layer): the picture's source rectangle
// with the cells of the running tracks over it. False when it cannot be
// made.
bool BuildWorkingPicture(int32_t layer, int32_t width, int32_t height) {
  const LayerRecord& r = layers[layer];
  const LayerAnimation& a = layerAnimations[layer];
  const int32_t work = LayerCopySlot(layer);
  if (!CreateSurfaceSlot(work, width, height)) return false;
  Rect32 rects[2 * kAnimationTrackCount];
  BlitCommand list[kAnimationTrackCount + 2];
  int32_t n = 0, used = 0;
  list[n++] = BlitCommand{work, LayerBaseSlot(layer), &r.src, &r.src, kBlitNoColourKey};
  for (int32_t t = 0; t < kAnimationTrackCount; ++t) {
    const int32_t cell = ShownAnimationCell(layer, t);
    const int32_t slot = AnimationCellSlot(layer, cell);
    int32_t w = 0, h = 0;
    if (cell < 0 || !GetSurfaceSize(slot, &w, &h)) continue;
    const ImageInfo& info = a.images[cell];
    rects[used] = Rect32{0, 0, w, h};
    rects[used + 1] = Rect32{info.offsetX, info.offsetY, info.offsetX + w, info.offsetY + h};
    list[n++] = BlitCommand{work, slot, &rects[used], &rects[used + 1],
                            info.colorKeyed ? kBlitSourceColourKey : kBlitNoColourKey};
    used += 2;
  }
  list[n] = BlitCommand{kBlitListEnd, 0, nullptr, nullptr, 0};
  RunBlitList(list);
  return true;
}

// The alpha of the sprite's move fade, or -1 while it does not fade.
int32_t SpriteFadeAlpha(const LayerRecord& r, uint32_t now) {
  if (!MoveClockRuns() || !r.moveActive || r.moveEndAction == 0 || r.moveFadeDuration == 0) return -1;
  const uint32_t since = now - MoveTrackClock.startTime;
  if (since <= r.moveDelay) return -1;
  const int32_t p = FadeProgress(since, r.moveDelay, r.moveFadeDuration);
  return r.moveEndAction > 0 ? p : 255 - p;
}

// Draws `from` of `slot` at (x, y) of the target through the mask (shaped
// like the slot), dimmed by `fade` while the layer fades; without a mask
// the picture is copied opaque, or blended by the fade.
void DrawThroughMask(int32_t target, int32_t slot, const Rect32& from, int32_t x, int32_t y, uint8_t* mask,
                     int32_t maskWidth, int32_t maskHeight, int32_t fade, bool additive) {
  if (!mask && fade < 0 && !additive) {
    CopySlotRect(target, x, y, slot, from, false);
    return;
  }
  DimmedRect dimmed{};
  if (mask && fade >= 0) SaveAndDimRect(from, &dimmed, fade, mask, maskWidth, maskHeight);
  const uint32_t flags = kBlendMask | (additive ? uint32_t{kBlendAdditive} : 0u);
  const int32_t alpha = mask ? 0 : (fade >= 0 ? fade : 255);
  BlendSurfaceRect(target, target, slot, x, y, x, y, from.left, from.top, from.right - from.left,
                   from.bottom - from.top, alpha, mask, flags);
  RestoreDimmedRect(&dimmed);
}

// The zoomed or rotated copy of the working picture `work` in slot 1132 + layer,
// rendered again when dirty, drawn at the zoom rectangle.
void DrawZoomedSprite(int32_t target, int32_t layer, int32_t work, int32_t fade) {
  LayerRecord& r = layers[layer];
  if (!r.zoomVisible) return;
  LayerMaskBlocks& m = gLayerMasks[layer];
  const int32_t zoomedSlot = LayerTransformSlot(layer);
  const int32_t w = r.zoomDst.right - r.zoomDst.left, h = r.zoomDst.bottom - r.zoomDst.top;
  if (w <= 0 || h <= 0) return;
  if (r.zoomDirty) {
    FreeLayerZoomMask(layer);
    if (!CreateSurfaceSlot(zoomedSlot, w, h)) return;
    int32_t ww = 0, wh = 0;
    GetSurfaceSize(work, &ww, &wh);
    uint8_t* source = UsableMask(m.mask, m.maskWidth, m.maskHeight, ww, wh);
    uint8_t* zoomMask = source ? AllocateLayerZoomMask(layer, w, h) : nullptr;
    if (!zoomMask) source = nullptr;
    r.zoomDirty = 0;
    const Rect32 to{0, 0, w, h};
    if (r.angle == 0) {
      ScaleBlitSlots(zoomedSlot, work, to, r.zoomSrc, zoomMask, source, ZoomSmoothing());
    } else {
      RotateZoomSurface(to, zoomedSlot, work, zoomMask, source, ZoomSmoothing(), r.scaleX, r.angle, r.rotOffsetX,
                        r.rotOffsetY, r.pivotX, r.pivotY);
    }
  }
  int32_t zw = 0, zh = 0;
  if (!GetSurfaceSize(zoomedSlot, &zw, &zh)) return;
  uint8_t* mask = UsableMask(m.zoomMask, m.zoomMaskWidth, m.zoomMaskHeight, zw, zh);
  DrawThroughMask(target, zoomedSlot, Rect32{0, 0, zw, zh}, r.zoomDst.left, r.zoomDst.top, mask, zw, zh, fade,
                  r.additive != 0);
}

void DrawSprite(int32_t target, int32_t layer, uint32_t now, int32_t noFade) {
  LayerRecord& r = layers[layer];
  int32_t width = 0, height = 0;
  if (!GetSurfaceSize(LayerBaseSlot(layer), &width, &height)) return;
  // Without cells or noise the working picture would be the picture
  // itself: the picture is drawn straight from its slot.
  int32_t work = LayerBaseSlot(layer);
  if (r.effect == kEffectNoise || ShowsCells(layer)) {
    if (!BuildWorkingPicture(layer, width, height)) return;
    work = LayerCopySlot(layer);
  }
  if (r.effect == kEffectNoise) BlendNoiseBands(work, 0, 0, width, height, platform::Random() % kSceneHeight);
  const int32_t fade = noFade ? -1 : SpriteFadeAlpha(r, now);
  if (r.zoomed) {
    DrawZoomedSprite(target, layer, work, fade);
    return;
  }
  if (r.effect == kEffectChatWindow || r.effect == kEffectChatWindowPlain) {
    int32_t cw = 0, ch = 0;
    const AlignedBuffer& chat = gStartupMasks.chatwnd;
    if (GetSurfaceSize(ChatWindowPictureSlot, &cw, &ch)) {
      uint8_t* mask = UsableMask(chat.data, chat.width, chat.height, cw, ch);
      DrawThroughMask(target, ChatWindowPictureSlot, Rect32{0, 0, cw, ch}, r.dst.left - kChatWindowDx,
                      r.dst.top - kChatWindowDy, mask, cw, ch, -1, false);
    }
  }
  LayerMaskBlocks& m = gLayerMasks[layer];
  uint8_t* mask = UsableMask(m.mask, m.maskWidth, m.maskHeight, width, height);
  DrawThroughMask(target, work, r.src, r.dst.left, r.dst.top, mask, width, height, fade, r.additive != 0);
  if (r.effect == kEffectChatWindow) {
    const int32_t sx = platform::Random() % kNoisePieceSpan;
    BlendSurfaceRect(target, target, NoisePictureSlot, r.dst.left, r.dst.top, r.dst.left, r.dst.top, sx, 0,
                     kNoisePieceSide, kNoisePieceSide, kNoiseAlpha, nullptr, 0);
  }
}

}  // namespace

void ComposeSpriteLayer(int32_t target, int32_t sprite, uint32_t now, int32_t noFade) {
  if (sprite < 0 || sprite >= kSpriteCount) return;
  if (layers[sprite + 1].visible) DrawSprite(target, sprite + 1, now, noFade);
  CallEntry(gSceneDrawHooks.drawMaskedPicture, target, sprite);
}

bool ClassifyLayerFades(uint32_t now, const int32_t order[6], int32_t values[6]) {
  for (int32_t i = 0; i < kSpriteCount; ++i) values[i] = 0;
  bool any = false;
  for (int32_t i = 0; i < kSpriteCount; ++i) {
    const int32_t sprite = order[i];
    if (sprite < 0 || sprite >= kSpriteCount) continue;
    const LayerRecord& r = layers[sprite + 1];
    if (!r.visible || !MoveClockRuns() || !r.moveActive || r.moveEndAction == 0 || r.moveFadeDuration == 0) continue;
    if (now - MoveTrackClock.startTime <= r.moveDelay) continue;
    values[i] = (r.moveDx != 0 || r.moveDy != 0) ? 2 : r.moveEndAction;
    if (values[i] > 1) return false;
    any = true;
  }
  return any;
}

// The sprites from layer 6 (at the back) to layer 1 (in front). Sprites
// that only fade in or out are drawn as one cross-fade between the scene
// without the ones fading in and the scene without the ones fading out, so
// that where they overlap nothing shows through twice.
void ComposeSprites(int32_t screen, uint32_t now) {
  const int32_t order[kSpriteCount] = {5, 4, 3, 2, 1, 0};
  int32_t values[kSpriteCount];
  if (!ClassifyLayerFades(now, order, values)) {
    for (int32_t sprite : order) ComposeSpriteLayer(screen, sprite, now, 0);
    return;
  }
  const bool work = CreateSurfaceSlot(SceneWorkSlot, kSceneWidth, kSceneHeight) == 1;
  if (work) CopySlotRect(SceneWorkSlot, 0, 0, screen, Rect32{0, 0, kSceneWidth, kSceneHeight}, false);
  // Fading out (any negative end action) shows in the screen slot only,
  // fading in in the work slot only.
  for (int32_t i = 0; i < kSpriteCount; ++i) {
    if (values[i] != 1) ComposeSpriteLayer(screen, order[i], now, 1);
  }
  if (!work) return;
  for (int32_t i = 0; i < kSpriteCount; ++i) {
    if (values[i] >= 0) ComposeSpriteLayer(SceneWorkSlot, order[i], now, 1);
  }
  int32_t timing = 0;
  for (int32_t i = 0; i < kSpriteCount; ++i) {
    if (values[i] == 1) timing = order[i];
  }
  const LayerRecord& r = layers[timing + 1];
  if (r.moveFadeDuration != 0) {
    const int32_t p = FadeProgress(now - MoveTrackClock.startTime, r.moveDelay, r.moveFadeDuration);
    BlendSurfaceRect(screen, screen, SceneWorkSlot, 0, 0, 0, 0, 0, 0, kSceneWidth, kSceneHeight, p, nullptr, 0);
  }
  ReleaseSurfaceSlot(SceneWorkSlot);
}
