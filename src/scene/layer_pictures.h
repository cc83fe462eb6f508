// Pictures of the sprite layers: the exchange of two sprites with the
// reload of their pictures, and the picture filter of a layer.
#pragma once

#include <cstdint>

// Sprites a and b (0..5 for layers 1..6) swap their records and
// animations, and each reloads its picture, mask and working slot into its
// own slots. Sprites outside 0..5 are ignored.
void ExchangeSpriteLayers(int32_t a, int32_t b);

// Filters the layer's picture (and its animation cells) with
// PictureFilterTable[index]. Without `force` the strength is added to the
// layer's and a filter of another kind than the one applied is refused;
// with it a stored filter is applied again without counting it. 1 or 0.
int ApplyLayerFilter(int32_t layer, int32_t index, int32_t strength, int32_t force);

// Loads a layer's pictures again from its record (a loaded game): the
// animation's cells or the still picture with its parts, a sprite's mask
// and working slot, and the stored filter. 1, or 0 when one did not load.
int ReloadLayerPictures(int32_t layer);
