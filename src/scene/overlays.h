// Small picture objects the script places in or over the scene: the
// overlay picture over the frame (it can glide), the inset panel (a framed
// picture with its own pan, eased move and fade), the six scene pictures
// attached to the sprite layers and the masked full-screen picture drawn
// among the layers. The records are saved in the slot saves; their mask
// pointer fields keep 4-byte zero placeholders and the blocks live beside
// them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/rect32.h"
#include "resources/image_container.h"

constexpr size_t kOverlayNameSize = 20;
constexpr size_t kInsetNameSize = 16;
constexpr size_t kScenePictureNameSize = 16;
constexpr size_t kMaskedPictureNameSize = 20;
constexpr int32_t kScenePictureCount = 6;

struct OverlayPicture {
  char name[kOverlayNameSize];
  int32_t x, y;  // current position
  int32_t width, height;
  uint32_t maskRaw;  // placeholder, see gOverlayMask
  uint32_t mask;     // placeholder
  int32_t loaded;
  int32_t moving;
  int32_t fromX, fromY, toX, toY;
  uint32_t duration;  // ms
  uint32_t startTime;
};
static_assert(sizeof(OverlayPicture) == 76, "OverlayPicture is saved byte for byte");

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
  uint32_t fadeDuration;  // from moveStart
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

struct MaskedPicture {
  int32_t shown;
  int32_t depth;     // -1 under the sprites, k (0..5) just over sprite layer k + 1; a stored 6 becomes -1
  uint32_t maskRaw;  // placeholder, see gMaskedPictureMask
  uint32_t mask;     // placeholder
  char name[kMaskedPictureNameSize];
};
static_assert(sizeof(MaskedPicture) == 36, "MaskedPicture is saved byte for byte");

// An 8-bit mask block as allocated (freed with std::free) and aligned to 8.
struct OverlayMaskBlock {
  uint8_t* raw;
  uint8_t* data;
  int32_t width, height;
};
// Frame 1 of `file` from the archive as the block's mask, kept only when
// it has the given size (the drawing reads it with that stride); the old
// mask is freed first. False with no mask kept.
bool LoadShapedMask(const char* file, const char* archive, int32_t width, int32_t height, OverlayMaskBlock* block);

extern OverlayPicture gOverlayPicture;
extern OverlayMaskBlock gOverlayMask;  // shaped like the overlay's picture
extern InsetPanel gInsetPanel;
extern OverlayMaskBlock gInsetMask;  // shaped like the panel's picture (`full`)
// Scene picture i belongs to sprite layer i + 1.
extern ScenePicture gScenePictures[kScenePictureCount];
extern OverlayMaskBlock gScenePictureMasks[kScenePictureCount];
extern MaskedPicture gMaskedPicture;
extern OverlayMaskBlock gMaskedPictureMask;  // shaped like slot 13's picture

void FreeOverlayMaskBlock(OverlayMaskBlock* block);

// The overlay picture: name + ".vip" into its slot with name + ".msk" as
// its mask, at (x, y). 1, or 0 with nothing loaded.
int32_t LoadOverlayPicture(int32_t x, int32_t y, const char* name);
void FreeOverlayPicture();
// Glides it from where it is to (x, y) over the duration from now.
void MoveOverlayPicture(int32_t x, int32_t y, uint32_t duration, uint32_t now);
// Moves it along its glide and draws it over FrameSlot (not while the
// save/load or settings screen is open).
void DrawOverlayPicture(uint32_t now);

// Scene picture i (0..5): the picture and mask of the name into its slot,
// at (x, y) from its layer's top-left; the same name keeps the loaded
// picture. 1, or 0 when the picture or its mask cannot be had.
int32_t LoadScenePicture(int32_t index, int32_t x, int32_t y, const char* name);
// Scene picture i through its mask at the layer's top-left plus its offset,
// when it is shown.
void DrawScenePicture(int32_t target, int32_t index, const Rect32& layerDst);

// The masked full-screen picture (at least 1280x720) with its mask, drawn
// at a depth among the layers. 1, or 0 with nothing shown.
int32_t LoadMaskedPicture(const char* name, int32_t depth);
void ReleaseMaskedPicture();
void DrawMaskedPicture(int32_t target, int32_t depth);

// The inset panel's picture and mask from the record's name and part mask
// (the picture's size read anew into `info` and `full`); the name is kept.
// 1, or 0 when the picture cannot be had; a missing mask leaves the panel
// unmasked.
int32_t LoadInsetPicture();
// The move and pan flags, kept with the script's holds.
void SetInsetPanelMoving(int32_t on);
void SetInsetPanelPanning(int32_t on);
// Per tick while it moves or pans: the part shown and the place follow
// their spans; a finished move with end action -1 hides the panel.
void StepInsetPanel();
// The panel into the composed scene, through its mask (dimmed while its
// fade runs) or copied when it has none.
void DrawInsetPanel(int32_t target);

// The records cleared, their pictures and masks given up.
void ResetOverlayRecords();
