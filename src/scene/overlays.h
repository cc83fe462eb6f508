// Small picture objects the script places in or over the scene: the inset
// panel (a framed picture with its own pan, eased move and fade) and the
// six scene pictures attached to the sprite layers. Both records are saved
// byte for byte in the slot saves; their mask pointers keep 4-byte zero
// placeholders and the blocks live beside them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/rect32.h"
#include "resources/image_container.h"

constexpr size_t kInsetNameSize = 16;
constexpr size_t kScenePictureNameSize = 16;
constexpr int32_t kScenePictureCount = 6;

struct InsetPanel {
  int32_t shown;
  uint32_t partMask;
  Rect32 full;  // (0, 0, width, height) of the picture
  Rect32 src;   // the part of the picture shown
  Rect32 dst;   // where it is shown
  char name[kInsetNameSize];
  ImageInfo info;
  uint32_t maskRaw;  // placeholder, see gInsetMask
  uint32_t mask;     // placeholder
  int32_t panning;
  int32_t panFromX, panFromY, panDx, panDy;
  uint32_t panDuration, panStart;
  int32_t moving;
  int32_t moveFromX, moveFromY, moveDx, moveDy;
  uint32_t moveDuration, moveStart;
  int32_t easing;      // 1 ease-out, 2 ease-in, else linear
  int32_t fadeAction;  // 0 none, > 0 fade in, < 0 fade out (-1 hides at the end)
  uint32_t fadeDuration;
};
static_assert(offsetof(InsetPanel, name) == 56 && offsetof(InsetPanel, maskRaw) == 96);
static_assert(offsetof(InsetPanel, moving) == 132 && sizeof(InsetPanel) == 172, "InsetPanel is saved byte for byte");

struct ScenePicture {
  int32_t shown;
  int32_t width, height;
  int32_t x, y;      // from the top-left of its layer
  uint32_t maskRaw;  // placeholder, see gScenePictureMasks
  uint32_t mask;     // placeholder
  char name[kScenePictureNameSize];
};
static_assert(sizeof(ScenePicture) == 44, "ScenePicture is saved byte for byte");

// An 8-bit mask block as allocated (freed with std::free) and aligned to 8.
struct OverlayMaskBlock {
  uint8_t* raw;
  uint8_t* data;
};

extern InsetPanel gInsetPanel;
extern OverlayMaskBlock gInsetMask;  // shaped like the panel's picture (`full`)
// Scene picture i belongs to sprite layer i + 1.
extern ScenePicture gScenePictures[kScenePictureCount];
extern OverlayMaskBlock gScenePictureMasks[kScenePictureCount];

void FreeOverlayMaskBlock(OverlayMaskBlock* block);

// The records cleared, their masks freed.
void ResetOverlayRecords();
