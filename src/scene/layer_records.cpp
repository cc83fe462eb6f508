/*
 * Holds the state of all layers and owns the heap blocks of their masks. The records are plain
 * data that can be cleared and saved as bytes, so the mask pointers live beside them in
 * gLayerMasks and are released through the two free functions before they are replaced. The slot
 * functions turn a layer number into its fixed surface slots, and an invalid layer gives -1, 0 or
 * null instead of an access outside the arrays.
 */
#include "scene/layer_records.h"

#include <cstdlib>
#include <cstring>

#include "core/surface_roles.h"
#include "render/image_to_slot.h"

LayerRecord layers[kLayerCount];
LayerAnimation layerAnimations[kLayerCount];
LayerMaskBlocks gLayerMasks[kLayerCount];
int32_t SpriteEffectCode[kSpriteCount];

namespace {
bool ValidLayer(int32_t layer) { return layer >= 0 && layer < kLayerCount; }
}  // namespace

void FreeLayerMask(int32_t layer) {
  if (!ValidLayer(layer)) return;
  LayerMaskBlocks& m = gLayerMasks[layer];
  // The raw pointer is the one that was allocated; the aligned one may point up to 7 bytes into
  // the block. A layer without a mask passes null, which std::free ignores.
  std::free(m.maskRaw);
  m.maskRaw = m.mask = nullptr;
  m.maskWidth = m.maskHeight = 0;
}

void FreeLayerZoomMask(int32_t layer) {
  if (!ValidLayer(layer)) return;
  LayerMaskBlocks& m = gLayerMasks[layer];
  std::free(m.zoomMaskRaw);
  m.zoomMaskRaw = m.zoomMask = nullptr;
  m.zoomMaskWidth = m.zoomMaskHeight = 0;
}

int LoadLayerMask(int32_t layer, const char* archiveName, const char* fileName) {
  if (!ValidLayer(layer)) return 0;
  FreeLayerMask(layer);
  LayerMaskBlocks& m = gLayerMasks[layer];
  int32_t w = 0, h = 0;
  if (LoadMaskImage(1, archiveName, fileName, &m.maskRaw, &m.mask, &w, &h) != 1) {
    m.maskRaw = m.mask = nullptr;
    return 0;
  }
  m.maskWidth = w;
  m.maskHeight = h;
  return 1;
}

uint8_t* AllocateLayerZoomMask(int32_t layer, int32_t w, int32_t h) {
  if (!ValidLayer(layer) || w <= 0 || h <= 0) return nullptr;
  FreeLayerZoomMask(layer);
  LayerMaskBlocks& m = gLayerMasks[layer];
  const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h);
  m.zoomMaskRaw = static_cast<uint8_t*>(std::calloc(bytes + 7, 1));
  if (!m.zoomMaskRaw) return nullptr;
  // Rounds up to a multiple of 8, for which the 7 spare bytes were allocated: a block at 0x1003
  // gives 0x1008.
  m.zoomMask = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(m.zoomMaskRaw) + 7) & ~uintptr_t{7});
  m.zoomMaskWidth = w;
  m.zoomMaskHeight = h;
  return m.zoomMask;
}

// Each layer has a fixed run of slots: with a stride of 101, layer 2 begins 202 slots after layer
// 0.
int32_t LayerBaseSlot(int32_t layer) { return ValidLayer(layer) ? LayerSlotBase + LayerSlotStride * layer : -1; }

int32_t LayerCellSlot(int32_t layer, int32_t cell) {
  if (!ValidLayer(layer) || cell < 0 || cell >= LayerSlotStride) return -1;
  return LayerBaseSlot(layer) + cell;
}

int32_t LayerCopySlot(int32_t layer) { return ValidLayer(layer) ? LayerCopyFirstSlot + layer : -1; }

int32_t LayerTransformSlot(int32_t layer) { return ValidLayer(layer) ? LayerTransformFirstSlot + layer : -1; }

void ResetLayerRecords() {
  for (int32_t layer = 0; layer < kLayerCount; ++layer) {
    FreeLayerMask(layer);
    FreeLayerZoomMask(layer);
  }
  std::memset(layers, 0, sizeof layers);
  std::memset(layerAnimations, 0, sizeof layerAnimations);
  std::memset(SpriteEffectCode, 0, sizeof SpriteEffectCode);
}
