/*
 * Derives a stereo pan from a sprite's horizontal place on the screen. GetVoicePan finds the
 * speaking sprite and hands back its layer and offset, the two values GetLayerPan needs to work
 * out the pan again from the layer's current place.
 */
#include "sound/voice_pan.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

constexpr int32_t kPanLimit = 1000;
constexpr int32_t kHalfScreen = kSceneWidth / 2;

int32_t PanOf(const LayerRecord& r, int32_t offset) {
  // Widened to 64 bits before subtracting, so extreme edges cannot overflow. Edges 320 and 960
  // give 320 + 640 = 960; with offset 0 the pan is 320 / 960 * 1000, cut to 333.
  const int64_t divisor = (static_cast<int64_t>(r.dst.right) - r.dst.left) / 2 + kHalfScreen;
  if (divisor <= 0) return 0;
  const double pan = static_cast<double>(static_cast<int64_t>(r.dst.left) - offset) / divisor * kPanLimit;
  return static_cast<int32_t>(std::clamp(pan, -double(kPanLimit), double(kPanLimit)));
}

}  // namespace

int32_t GetLayerPan(int32_t layer, int32_t offset) {
  if (layer < 0 || layer >= kLayerCount) return 0;
  return PanOf(layers[layer], offset);
}

int32_t GetVoicePan(const char* voiceFileName, const LayerRecord* layerTable, const PanTable& table,
                    int32_t* outOffset, int32_t* outLayer) {
  for (int32_t layer = 1; layer <= kSpriteCount; ++layer) {
    const LayerRecord& r = layerTable[layer];
    if (!r.visible) continue;
    char name[kLayerImageNameSize + 1];
    // The copy adds a terminator, as the name may fill its whole field.
    std::memcpy(name, r.imageName, kLayerImageNameSize);
    name[kLayerImageNameSize] = '\0';
    const PanEntry* e = FindPanEntryByName(table, name);
    if (!e) continue;
    const size_t n = std::strlen(e->voicePrefix);
    // Case is ignored; on a mismatch the search goes on to the next layer.
    if (strncasecmp(voiceFileName, e->voicePrefix, n) != 0) continue;
    *outOffset = e->offset;
    *outLayer = layer;
    return PanOf(r, e->offset);
  }
  return kNoVoicePan;
}
