// Six point markers: green crosshairs over the frame that glide to a new
// target, with an optional ring that closes in on it.
#pragma once

#include <cstdint>

#include "scene/tween.h"

constexpr int32_t kPointMarkerCount = 6;
constexpr uint32_t kPointMarkerMoveMs = 200;

struct PointMarker {
  int32_t shown;
  int32_t ring;
  int32_t x, y;  // target point
  Tween move;
  int32_t prevX, prevY;
};
static_assert(sizeof(PointMarker) == 52);

extern PointMarker gPointMarkers[kPointMarkerCount];

// Marker i's crosshair (and ring) over FrameSlot, when shown; 1 when drawn.
int32_t DrawPointMarker(int32_t marker);
// The marker glides from its target to the point over 200 ms; with the
// ring the ring comes too.
void MovePointMarker(int32_t marker, int32_t x, int32_t y);
void MovePointMarkerWithRing(int32_t marker, int32_t x, int32_t y);
// The frame's step: each marker drawn, then its move advanced by the
// elapsed milliseconds; 1 when any drew.
int32_t DrawPointMarkers(uint32_t elapsedMs);

// Every marker hidden at (400, 300) with its move cleared.
void ResetPointMarkers();
