// The seven scene layers: layer 0 the background, layers 1..6 the sprites.
// Each has a LayerRecord (picture, place, motion, zoom, filter, blending)
// and a LayerAnimation (an optional cell animation from an ".anm" file).
// Both arrays are written byte for byte into the slot saves, so their
// layouts below are part of that format. The four mask pointers of a
// record keep their 4-byte places as zero placeholders; the blocks
// themselves are held in gLayerMasks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/rect32.h"
#include "resources/image_container.h"

// The scene is drawn on the 1280x720 screen.
constexpr int32_t kSceneWidth = 1280;
constexpr int32_t kSceneHeight = 720;

constexpr int32_t kLayerCount = 7;
constexpr int32_t kSpriteCount = 6;
constexpr int32_t kAnimationTrackCount = 100;
constexpr int32_t kAnimationFrameCount = 100;
constexpr int32_t kAnimationImageCount = 100;  // the base picture and 99 cells
constexpr size_t kAnimationNameSize = 13;
constexpr size_t kLayerImageNameSize = 16;

struct LayerRecord {
  int32_t pending;        // the script set the picture; cleared when the staged changes start
  int32_t visible;
  int32_t animated;       // the picture comes from the layer's animation
  int32_t additive;       // blended additively instead of by cross-fade
  uint32_t partMask;      // difference frames laid over the picture
  Rect32 src;             // sprite: drawn part of its picture; background: the 1280x720 view
  Rect32 dst;             // on the screen
  uint32_t maskRaw;       // placeholder, see gLayerMasks
  uint32_t mask;          // placeholder
  uint32_t fillColour;    // background: colour word 0x00BBGGRR while it is hidden
  char imageName[kLayerImageNameSize];
  int32_t effect;         // colour effect code the picture was decoded with
  int32_t filterIndex;    // index into PictureFilterTable
  int32_t filterStrength; // accumulated; 0 no filter
  int32_t moveEndAction;  // 0 none, > 0 fade in, < 0 fade out and hide (-1 black, else white)
  int32_t moveActive;
  int32_t shake;
  int32_t moveKind;
  int16_t moveDx;
  int16_t moveDy;
  Rect32 moveFrom;
  uint32_t moveDuration;
  uint32_t moveFadeDuration;
  uint32_t moveDelay;
  uint32_t reserved0;
  double scaleX;
  double scaleY;
  double angle;           // degrees
  int32_t zoomed;
  int32_t zoomEndAction;
  int32_t zoomDirty;
  int32_t zoomVisible;
  Rect32 zoomSrc;
  Rect32 zoomDst;
  uint32_t zoomMaskRaw;   // placeholder
  uint32_t zoomMask;      // placeholder
  double pivotX;
  double pivotY;
  double rotOffsetX;
  double rotOffsetY;
  int32_t zoomActive;
  uint32_t reserved1;
  double zoomFromX;
  double zoomToX;
  double zoomFromY;
  double zoomToY;
  int32_t centreFromX;    // background: zoom centre at the start of the track
  int32_t centreFromY;
  uint32_t zoomDuration;
  uint32_t zoomFadeDuration;
  uint32_t zoomDelay;
  int32_t rotateForward;
  double angleFrom;
  double angleDelta;
};

struct AnimationTrack {
  int32_t loop;                                     // 0 once, else restarts at its end
  int32_t image[kAnimationFrameCount];              // -1 ends, 0 no cell, n cell n
  uint32_t durationMs[kAnimationFrameCount];
  int32_t crossfadePercent[kAnimationFrameCount];   // share of the frame the cell fades in
};

struct AnimationTrackState {
  int32_t frameCount;    // index of the first image -1, else 100
  int32_t currentFrame;
  double blend;          // fade-in of the current cell, 1.0 fully shown
  int32_t restarted;     // a looping track wrapped
  int32_t active;
  int32_t awaited;       // the script waits for this track
  int32_t stopRequest;   // a looping track ends at its next wrap
  int32_t finished;
  uint32_t startTime;    // clock ms at which the current pass began
};

struct LayerAnimation {
  char name[kAnimationNameSize];  // picture file base name; empty: no animation
  uint8_t reserved0[3];
  AnimationTrack tracks[kAnimationTrackCount];
  int32_t forceRedraw;
  int32_t x;
  int32_t y;
  ImageInfo images[kAnimationImageCount];
  uint32_t reserved1;
  AnimationTrackState states[kAnimationTrackCount];
};

static_assert(sizeof(LayerRecord) == 336, "LayerRecord is saved byte for byte");
static_assert(offsetof(LayerRecord, maskRaw) == 52 && offsetof(LayerRecord, fillColour) == 60);
static_assert(offsetof(LayerRecord, imageName) == 64 && offsetof(LayerRecord, moveDx) == 108);
static_assert(offsetof(LayerRecord, moveFrom) == 112 && offsetof(LayerRecord, scaleX) == 144);
static_assert(offsetof(LayerRecord, zoomSrc) == 184 && offsetof(LayerRecord, zoomMaskRaw) == 216);
static_assert(offsetof(LayerRecord, pivotX) == 224 && offsetof(LayerRecord, zoomActive) == 256);
static_assert(offsetof(LayerRecord, zoomFromX) == 264 && offsetof(LayerRecord, centreFromX) == 296);
static_assert(offsetof(LayerRecord, rotateForward) == 316 && offsetof(LayerRecord, angleDelta) == 328);
static_assert(sizeof(AnimationTrack) == 1204 && sizeof(AnimationTrackState) == 40);
static_assert(offsetof(AnimationTrackState, blend) == 8 && offsetof(AnimationTrackState, startTime) == 36);
static_assert(sizeof(LayerAnimation) == 126832, "LayerAnimation is saved byte for byte");
static_assert(offsetof(LayerAnimation, tracks) == 16 && offsetof(LayerAnimation, forceRedraw) == 120416);
static_assert(offsetof(LayerAnimation, images) == 120428 && offsetof(LayerAnimation, states) == 122832);

extern LayerRecord layers[kLayerCount];
extern LayerAnimation layerAnimations[kLayerCount];

// The heap blocks behind a record's mask placeholders: the 8-bit mask of
// the picture and of its zoomed copy, each as allocated (freed with
// std::free) and aligned up to 8.
// The composition uses a mask only where its size is the size of the
// picture it belongs to, so a mask is set with its size (LoadLayerMask).
struct LayerMaskBlocks {
  uint8_t* maskRaw;
  uint8_t* mask;
  uint8_t* zoomMaskRaw;
  uint8_t* zoomMask;
  int32_t maskWidth, maskHeight;
  int32_t zoomMaskWidth, zoomMaskHeight;
};
extern LayerMaskBlocks gLayerMasks[kLayerCount];

// The colour effect code (see ImageEffectCode) with which each sprite's
// next picture is decoded; saved in the slot saves.
extern int32_t SpriteEffectCode[kSpriteCount];

void FreeLayerMask(int32_t layer);
void FreeLayerZoomMask(int32_t layer);
// Frame 1 of the 8-bit mask file as the layer's mask (the old one freed
// first); 1 or 0 (no mask).
int LoadLayerMask(int32_t layer, const char* archiveName, const char* fileName);
// A new zeroed zoom mask of w x h for the layer (the old one freed first);
// null when memory runs out.
uint8_t* AllocateLayerZoomMask(int32_t layer, int32_t w, int32_t h);

// Surface slots of a layer, or -1 for a layer outside 0..6 (sprites: 1..6
// for the working and transform slots' sprite roles). The layer owns the
// 101 slots from its base; the base holds its picture, base + n cell n.
int32_t LayerBaseSlot(int32_t layer);
int32_t LayerCellSlot(int32_t layer, int32_t cell);   // -1 unless cell is 0..100
int32_t LayerCopySlot(int32_t layer);                 // 1125 + layer
int32_t LayerTransformSlot(int32_t layer);            // 1132 + layer

// Both arrays and the sprite effect codes cleared, the masks freed.
void ResetLayerRecords();
