// The stereo pan of a voice from the place of the sprite that speaks it:
// the sprite's picture names a "pan.dat" entry whose voice prefix begins
// the voice's file name.
#pragma once

#include <cstdint>

#include "scene/layer_records.h"
#include "sound/pan_table.h"

// GetVoicePan's answer when no sprite matches.
constexpr int32_t kNoVoicePan = 9999;

// truncate((x - offset) / ((right - left) / 2 + 640) * 1000) within
// -1000..1000, x being the layer's left edge on the screen and left, right
// its horizontal edges; a divisor of 0 or below, or a layer outside 0..6,
// gives the centre, 0.
int32_t GetLayerPan(int32_t layer, int32_t offset);
// Sprite layers 1..6 in order: the first one shown whose picture has an
// entry whose prefix begins `voiceFileName` gives its pan; `outOffset` and
// `outLayer` receive the entry's offset and the layer. kNoVoicePan (outputs
// untouched) when none does.
int32_t GetVoicePan(const char* voiceFileName, const LayerRecord* layerTable, const PanTable& table,
                    int32_t* outOffset, int32_t* outLayer);
