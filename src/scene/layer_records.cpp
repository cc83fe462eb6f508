#include "scene/layer_records.h"

#include <cstdlib>
#include <cstring>

#include "core/surface_roles.h"

LayerRecord layers[kLayerCount];
LayerAnimation layerAnimations[kLayerCount];
LayerMaskBlocks gLayerMasks[kLayerCount];

namespace {
bool ValidLayer(int32_t layer) { return layer >= 0 && layer < kLayerCount; }
}  // namespace

void FreeLayerMask(int32_t layer) {
  if (!ValidLayer(layer)) return;
  std::free(gLayerMasks[layer].maskRaw);
  gLayerMasks[layer].maskRaw = gLayerMasks[layer].mask = nullptr;
}

void FreeLayerZoomMask(int32_t layer) {
  if (!ValidLayer(layer)) return;
  std::free(gLayerMasks[layer].zoomMaskRaw);
  gLayerMasks[layer].zoomMaskRaw = gLayerMasks[layer].zoomMask = nullptr;
}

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
}
