/*
 * Draws full-scene crosshairs and their optional rings from the shared array gPointMarkers, and
 * keeps the tween that carries a marker from its old target to a new one. A move call stores both
 * points and arms a fresh tween; drawing reads the tween's progress and interpolates.
 * DrawPointMarker leaves the tween alone, so it can repeat a picture, while DrawPointMarkers also
 * advances time and belongs once in a frame update.
 */
#include "scene/point_markers.h"

#include <cmath>

#include "core/surface_roles.h"
#include "render/stroke.h"
#include "scene/layer_records.h"

namespace {

constexpr int32_t kHomeX = 400, kHomeY = 300;

constexpr uint32_t kMarkerColour = 0x0000E100;  // 0x00BBGGRR: green 225
constexpr int32_t kPenWidth = 2;
constexpr double kStillRingRadius = 110.0;
constexpr double kPi = 3.14159265358979323846;

// The values are positional and follow the field order of PointMarker, so the two must change
// together.
constexpr PointMarker kHiddenMarker{0, 0, kHomeX, kHomeY, {}, 0, 0};

bool ValidMarker(int32_t marker) { return marker >= 0 && marker < kPointMarkerCount; }

// The old target must be saved before x and y are overwritten. The fresh Tween drops progress left
// from an earlier move. shown is not touched, so moving a hidden marker does not make it appear.
void StartMove(PointMarker& m, int32_t x, int32_t y) {
  m.prevX = m.x;
  m.prevY = m.y;
  m.x = x;
  m.y = y;
  m.move = Tween{};
  m.move.total = kPointMarkerMoveMs;
  m.move.started = 1;
  m.move.active = 1;
}

void DrawRing(const PointMarker& m, bool moving, double p) {
  // The radius shrinks from 220 to 110, for example 165 at p = 0.5, and so ends exactly at the
  // still ring's size.
  const double r = moving ? std::trunc(220.0 - 110.0 * p) : kStillRingRadius;
  DrawStrokeCircle(FrameSlot, m.x, m.y, r, kPenWidth, kMarkerColour);
  if (moving) return;
  DrawStrokeCircle(FrameSlot, m.x, m.y, 1.07 * r, kPenWidth, kMarkerColour);
  // Four diagonal ticks cross the still ring. With r = 110 they run from 126.5 down to 93.5 from
  // the centre, so at 45 degrees the offsets go from 89 to 66 on both axes.
  for (const double degrees : {45.0, 135.0, 225.0, 315.0}) {
    const double a = degrees * kPi / 180.0, s = std::sin(a), c = std::cos(a);
    DrawStrokeLine(FrameSlot, m.x + static_cast<int32_t>(1.15 * r * s), m.y + static_cast<int32_t>(1.15 * r * c),
                   m.x + static_cast<int32_t>(0.85 * r * s), m.y + static_cast<int32_t>(0.85 * r * c), kPenWidth,
                   kMarkerColour);
  }
}

}  // namespace

PointMarker gPointMarkers[kPointMarkerCount] = {kHiddenMarker, kHiddenMarker, kHiddenMarker,
                                                kHiddenMarker, kHiddenMarker, kHiddenMarker};

int32_t DrawPointMarker(int32_t marker) {
  if (!ValidMarker(marker)) return 0;
  const PointMarker& m = gPointMarkers[marker];
  if (!m.shown) return 0;
  const bool moving = m.move.active != 0;
  const double p = moving ? GetTweenProgress(&m.move) : 1.0;
  int32_t x = m.x, y = m.y;
  if (moving) {
    // From 400 to 500 at p = 0.25 this gives 425. The ring does not follow this point: DrawRing
    // centres it on the target.
    x = m.prevX + static_cast<int32_t>(p * (static_cast<double>(m.x) - m.prevX));
    y = m.prevY + static_cast<int32_t>(p * (static_cast<double>(m.y) - m.prevY));
  }
  DrawStrokeLine(FrameSlot, 0, y, kSceneWidth, y, kPenWidth, kMarkerColour);
  DrawStrokeLine(FrameSlot, x, 0, x, kSceneHeight, kPenWidth, kMarkerColour);
  if (m.ring) DrawRing(m, moving, p);
  return 1;
}

void MovePointMarker(int32_t marker, int32_t x, int32_t y) {
  if (ValidMarker(marker)) StartMove(gPointMarkers[marker], x, y);
}

void MovePointMarkerWithRing(int32_t marker, int32_t x, int32_t y) {
  if (!ValidMarker(marker)) return;
  StartMove(gPointMarkers[marker], x, y);
  gPointMarkers[marker].ring = 1;
}

int32_t DrawPointMarkers(uint32_t elapsedMs) {
  int32_t drew = 0;
  for (int32_t i = 0; i < kPointMarkerCount; ++i) {
    if (DrawPointMarker(i)) drew = 1;
    // Advancing after drawing lets a new move show its starting point first. Hidden markers
    // advance as well.
    AdvanceTween(&gPointMarkers[i].move, elapsedMs);
  }
  return drew;
}

void ResetPointMarkers() {
  for (PointMarker& m : gPointMarkers) m = kHiddenMarker;
}
