#include "scene/overlays.h"

#include <cstdlib>

InsetPanel gInsetPanel;
OverlayMaskBlock gInsetMask;
ScenePicture gScenePictures[kScenePictureCount];
OverlayMaskBlock gScenePictureMasks[kScenePictureCount];

void FreeOverlayMaskBlock(OverlayMaskBlock* block) {
  std::free(block->raw);
  block->raw = block->data = nullptr;
}

void ResetOverlayRecords() {
  FreeOverlayMaskBlock(&gInsetMask);
  for (OverlayMaskBlock& m : gScenePictureMasks) FreeOverlayMaskBlock(&m);
  gInsetPanel = InsetPanel{};
  for (ScenePicture& p : gScenePictures) p = ScenePicture{};
}
