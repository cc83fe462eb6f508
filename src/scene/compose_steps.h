// The steps of ComposeScene that live in their own files: the background,
// the noise bands, the scene filter and the camera zoom.
#pragma once

#include <cstdint>

#include "render/rect32.h"

// Background of the scene (layer 0) into the current screen slot: the view
// of its picture with its cells, the fade of its move, the ".mos" overlay
// of a thumbnail, and the zoomed picture while it is zoomed.
void ComposeBackground(int32_t thumbnail, uint32_t now);

// The six sprite layers into the screen slot, layer 6 first.
void ComposeSprites(int32_t screen, uint32_t now);

// Blends the noise picture (slot 1981) over `height` rows of `slot` from
// (x, y), `width` wide, with alpha 64, its rows taken from `startRow` on and
// wrapping to its first row.
void BlendNoiseBands(int32_t slot, int32_t x, int32_t y, int32_t width, int32_t height, int32_t startRow);

// The scene filter of system variable 999 and the camera zoom of variable
// 984 on the whole current screen slot.
void ApplySceneFilter(int32_t slot);
void ApplyCameraZoom(int32_t slot);
// The part of the screen the camera zoom (thousandths, above 1000) shows
// about (cx, cy), kept on the screen.
Rect32 CameraZoomRect(int32_t zoom, int32_t cx, int32_t cy);
void ApplySoftFocus(int32_t slot);

// Whether the move (or zoom) clock runs past its start pause.
bool MoveClockRuns();
bool ZoomClockRuns();

// The "UseFilt" smoothing of zoomed pictures.
int32_t ZoomSmoothing();
