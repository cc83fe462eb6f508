// Fitting the 1280x720 picture onto the window or the screen, and mapping
// pointer positions between the screen and the picture.
#pragma once

#include <cstdint>

#include "render/rect32.h"

struct Point32 {
  int32_t x, y;
};

enum AspectMode : int32_t {
  kAspectStretch = 0,    // the picture covers the whole screen
  kAspectKeep = 1,       // largest centred 16:9 rectangle, bars at the sides
  kAspectFillCrop = 2,   // covers the screen, the overflow cut off equally
  kAspectNoScaling = 3,  // 1280x720 centred
};

struct ViewportCorner {
  float x, y, z, w;
};

struct Viewport {
  int32_t Mode;
  int32_t ScreenWidth, ScreenHeight;
  int32_t TextureWidth, TextureHeight;
  ViewportCorner Corners[4];  // top-left, top-right, bottom-right, bottom-left
  Rect32 Crop;                // the part of the picture that is shown
};

// The one viewport; null until created.
extern Viewport* gViewport;

// Creates (or replaces) the viewport and computes it.
Viewport* CreateViewport(int32_t mode, int32_t screenWidth, int32_t screenHeight, int32_t textureWidth,
                         int32_t textureHeight);
void DestroyViewport();

void ComputeViewport(Viewport* viewport);
void CycleAspectMode();
void ScreenToInternal(int32_t* x, int32_t* y);
void InternalToScreen(int32_t* x, int32_t* y);

// The screen rectangle the picture covers, in whole pixels (the corners
// without their half-pixel offset, rounded).
Rect32 GetViewportScreenRect(const Viewport& viewport);

// When the viewport exists, stores the new screen size and recomputes it.
void SetViewportScreenSize(int32_t width, int32_t height);
// When the viewport exists, converts a client point into picture
// coordinates in place; otherwise leaves it unchanged.
void MapClientPointToPicture(Point32* point);
