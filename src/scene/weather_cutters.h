// What is drawn in front of the weather particles, as cutters of their
// working masks: each visible sprite, shown scene picture and the inset
// panel, with its mask, its place and its opacity.
#pragma once

#include <cstdint>

#include "scene/layer_records.h"
#include "scene/overlays.h"

// The screen rectangle a particle's cell covers.
struct CutWindow {
  int32_t left, top, width, height;
};

// One picture in front over a window: where it cuts, in screen coordinates
// (inside its place and, with a mask, inside the mask), its value m at (x,
// y), mask[(y - originY) * maskWidth + x - originX] (no mask: 255
// everywhere), and its opacity 0..256, which scales m.
struct Cutter {
  int64_t left, top, right, bottom;
  const uint8_t* mask;
  int32_t maskWidth;
  int64_t originX, originY;
  int32_t opacity;
  int32_t solid;  // without a mask: 255 scaled by the opacity
};

constexpr int32_t kMaxCutters = kSpriteCount + kScenePictureCount + 1;

// The cutters that touch the window, in the order they cut: the sprites,
// the scene pictures, then the inset panel. Returns how many.
int32_t CollectCutters(const CutWindow& w, Cutter* out);
