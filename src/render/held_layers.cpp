/*
 * Redraws held sprite layers over a target slot, using the layer records, masks and hold flags
 * kept elsewhere. DrawHeldLayers blends a layer's picture through its mask, then
 * DrawAnimationCells turns the shown cells into a small blit list on the stack and runs it at
 * once. RearmLayerHolds resets the flags between transitions.
 */
#include "render/held_layers.h"

#include "render/blend_blit.h"
#include "render/draw_list.h"
#include "render/renderer_state.h"
#include "render/transition_state.h"
#include "scene/layer_animation.h"
#include "scene/layer_records.h"

namespace {

// The cells the layer's tracks show now, in track order, over the picture
// drawn at (x, y) of `destSlot`.
void DrawAnimationCells(int32_t destSlot, int32_t layer, int32_t x, int32_t y) {
  const LayerAnimation& a = layerAnimations[layer];
  // One entry more than there are tracks, so the end marker fits even when all tracks show a cell.
  // The entries point into the two arrays below, which must outlive the RunBlitList call.
  BlitCommand list[kAnimationTrackCount + 1];
  Rect32 sourceRects[kAnimationTrackCount];
  Rect32 destRects[kAnimationTrackCount];
  int32_t n = 0;
  for (int32_t track = 0; track < kAnimationTrackCount; ++track) {
    const int32_t cell = ShownAnimationCell(layer, track);
    if (cell < 0) continue;
    const int32_t slot = AnimationCellSlot(layer, cell);
    const ImageInfo& info = a.images[cell];
    sourceRects[n] = {0, 0, static_cast<int32_t>(info.width), static_cast<int32_t>(info.height)};
    destRects[n] = {x + info.offsetX, y + info.offsetY, kSceneWidth, kSceneHeight};
    list[n] = {destSlot, slot, &sourceRects[n], &destRects[n],
               info.colorKeyed ? kBlitSourceColourKey : kBlitNoColourKey};
    ++n;
  }
  list[n] = {kBlitListEnd, 0, nullptr, nullptr, 0};
  if (n > 0) RunBlitList(list);
}

}  // namespace

void DrawHeldLayers(int32_t destSlot) {
  const TransitionState& t = gTransitionState;
  // From the back (layer 6) to the front (layer 1), as the scene draws them.
  for (int32_t layer = kSpriteCount; layer >= 1; --layer) {
    const LayerRecord& r = layers[layer];
    if (!r.visible || !t.layerHold[layer - 1]) continue;
    const int32_t picture = LayerBaseSlot(layer);
    const uint8_t* mask = gLayerMasks[layer].mask;
    // A layer without a mask skips its picture but still gets its animation cells.
    if (mask) {
      BlendSurfaceRect(destSlot, destSlot, picture, r.dst.left, r.dst.top, r.dst.left, r.dst.top, r.src.left,
                       r.src.top, r.src.right - r.src.left, r.src.bottom - r.src.top, 0, mask, kBlendMask);
    }
    // Gives the place of the picture's own corner, not of its visible part: dst.left 100 with
    // src.left 20 puts x at 80, and cell offsets count from there.
    DrawAnimationCells(destSlot, layer, r.dst.left - r.src.left, r.dst.top - r.src.top);
  }
}

void RearmLayerHolds() {
  TransitionState& t = gTransitionState;
  t.holdLayers = 0;
  for (int32_t layer = 1; layer <= kSpriteCount; ++layer) {
    t.layerHold[layer - 1] = SlotSurface(LayerBaseSlot(layer)) != nullptr ? 1 : 0;
  }
}
