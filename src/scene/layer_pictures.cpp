/*
 * Rebuilds the surfaces and masks of a layer from the names, part mask, effect and filter kept in
 * its record and animation. The records hold no pixels, so after an exchange or a loaded game
 * everything is decoded again: picture or cells first, then a sprite's mask, the filter and the
 * working slot. ExchangeSpriteLayers and ReloadLayerPictures share ReloadSpritePictures for this,
 * and the background takes a shorter path without mask and working slot. ApplyLayerFilter changes
 * the pixels in place, so a stored filter has to run again after each decode.
 */
#include "scene/layer_pictures.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "render/image_filters.h"
#include "render/image_to_slot.h"
#include "render/surface_slots.h"
#include "resources/archive_choice.h"
#include "scene/layer_animation.h"
#include "scene/layer_records.h"

namespace {

constexpr int32_t kPictureFilterCount = static_cast<int32_t>(sizeof PictureFilterTable / sizeof PictureFilterTable[0]);

// `base` (at most 15 characters) with `extension` appended.
template <size_t N>
void FileNameOf(const char* base, size_t baseSize, const char* extension, char (&out)[N]) {
  // strnlen stops at the end of the field, so a name that fills it without a terminator is not
  // read past. Fifteen characters, a four-character extension and the terminator make exactly the
  // 20 bytes of the callers' buffers.
  std::snprintf(out, N, "%.*s%s", static_cast<int>(strnlen(base, baseSize)), base, extension);
}

// The sprite's mask from frame 1 of `maskFile`.
bool LoadSpriteMask(int32_t layer, const char* archive, const char* maskFile) {
  return LoadLayerMask(layer, archive, maskFile) == 1;
}

// Takes its size from the base slot, so the layer's picture has to be loaded before; an empty base
// slot makes it fail.
bool CreateWorkingSlot(int32_t layer) {
  int32_t w = 0, h = 0;
  if (!GetSurfaceSize(LayerBaseSlot(layer), &w, &h)) return false;
  return CreateSurfaceSlot(LayerCopySlot(layer), w, h) == 1;
}

// The layer's picture, mask and working slot again after the exchange.
bool ReloadSpritePictures(int32_t layer) {
  LayerRecord& r = layers[layer];
  gLayerMasks[layer].zoomMaskRaw = gLayerMasks[layer].zoomMask = nullptr;
  if (r.zoomed) r.zoomDirty = 1;
  char picture[kLayerImageNameSize + 4];
  char maskFile[kLayerImageNameSize + 4];
  char archive[kCellArchiveNameSize];
  if (!r.animated) {
    // A sprite without a picture counts as reloaded, and its slots are left as they are.
    if (r.imageName[0] == '\0') return true;
    FileNameOf(r.imageName, sizeof r.imageName, ".vip", picture);
    FileNameOf(r.imageName, sizeof r.imageName, ".msk", maskFile);
    ResolveCellArchive(picture, archive, sizeof archive);
    if (!LoadImageWithParts(LayerBaseSlot(layer), r.partMask, archive, picture, r.effect)) return false;
    if (!LoadSpriteMask(layer, archive, maskFile)) return false;
    // The fresh picture is unfiltered while the record still holds the total strength, so the
    // filter is forced: a stored 30 is applied as 30 and stays 30 instead of becoming 60.
    if (r.filterStrength != 0 && !ApplyLayerFilter(layer, r.filterIndex, r.filterStrength, 1)) return false;
    return CreateWorkingSlot(layer);
  }
  if (!LoadLayerAnimationImages(layer)) return false;
  const LayerAnimation& a = layerAnimations[layer];
  FileNameOf(a.name, sizeof a.name, ".vip", picture);
  FileNameOf(a.name, sizeof a.name, ".msk", maskFile);
  ResolveCellArchive(picture, archive, sizeof archive);
  if (!LoadSpriteMask(layer, archive, maskFile)) return false;
  return CreateWorkingSlot(layer);
}

}  // namespace

int ReloadLayerPictures(int32_t layer) {
  if (LayerBaseSlot(layer) < 0) return 0;
  LayerRecord& r = layers[layer];
  if (layer != 0) {
    if (!ReloadSpritePictures(layer)) return 0;
    // A still sprite's filter went with its picture already.
    return !r.animated || r.filterStrength == 0 || ApplyLayerFilter(layer, r.filterIndex, r.filterStrength, 1);
  }
  if (r.animated) {
    if (!LoadLayerAnimationImages(0)) return 0;
  } else if (r.imageName[0] != '\0') {
    char picture[kLayerImageNameSize + 4];
    FileNameOf(r.imageName, sizeof r.imageName, ".vip", picture);
    if (!LoadImageWithParts(LayerBaseSlot(0), r.partMask, ResolveImageArchive(picture), picture, r.effect)) return 0;
  } else {
    // Without a picture there is nothing to filter either, so the stored filter is passed over.
    return 1;
  }
  return r.filterStrength == 0 || ApplyLayerFilter(0, r.filterIndex, r.filterStrength, 1);
}

void ExchangeSpriteLayers(int32_t a, int32_t b) {
  if (a < 0 || a >= kSpriteCount || b < 0 || b >= kSpriteCount) return;
  // Sprite numbers start at 0 and layers at 1: sprites 0 and 2 are layers 1 and 3.
  const int32_t pair[2] = {a + 1, b + 1};
  std::swap(layers[pair[0]], layers[pair[1]]);
  std::swap(layerAnimations[pair[0]], layerAnimations[pair[1]]);
  // Only records and animations are swapped. Masks and slots belong to the layer number, so both
  // layers are cleared here before either one loads under its new record.
  for (int32_t layer : pair) {
    FreeLayerMask(layer);
    FreeLayerZoomMask(layer);
    if (layers[layer].animated) UnloadLayerAnimation(layer, 1);
  }
  for (int32_t layer : pair) {
    if (!ReloadSpritePictures(layer)) return;
  }
}

int ApplyLayerFilter(int32_t layer, int32_t index, int32_t strength, int32_t force) {
  if (LayerBaseSlot(layer) < 0 || index < 0 || index >= kPictureFilterCount) return 0;
  LayerRecord& r = layers[layer];
  // Strengths add up only within one kind: with index 2 at strength 20 stored, another 10 of index
  // 2 gives 30, while index 3 is refused.
  if (!force && r.filterStrength != 0 && r.filterIndex != index) return 0;
  const PictureFilter filter = PictureFilterTable[index];
  uint8_t* mask = layer == 0 ? nullptr : gLayerMasks[layer].mask;
  if (!filter(LayerBaseSlot(layer), mask, strength)) return 0;
  if (r.animated) {
    const int32_t count = LayerAnimationPictureCount(layer);
    // Cell 0 is the base slot, which the call above has filtered already; starting at 0 would
    // filter it twice.
    for (int32_t cell = 1; cell < count; ++cell) {
      if (!filter(LayerCellSlot(layer, cell), nullptr, strength)) return 0;
    }
  }
  // Counted only once every picture has taken the filter.
  if (!force) {
    r.filterStrength += strength;
    r.filterIndex = index;
  }
  if (r.zoomed) r.zoomDirty = 1;
  return 1;
}
