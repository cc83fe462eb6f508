/*
 * Steps the timed moves and zooms of the scene layers and works out the rectangles that a zoomed
 * layer is drawn with. StepLayerMoves and StepLayerZooms read the millisecond clock, let
 * PassStartPause hold back or release the tracks, then give each armed layer its state from the
 * elapsed time and the track's stored start, so no rounding builds up between ticks. Layer 0 is
 * the background, whose source rectangle moves; the other layers are sprites, whose destination
 * moves. The hurry and cut functions only rewrite delays, durations and pauses, and leave it to
 * the next step to put the layers in their final state.
 */
#include "scene/layer_motion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/screen_mode_flags.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "render/surface_slots.h"
#include "scene/layer_records.h"
#include "sound/voices.h"

LayerTrackClock MoveTrackClock;
LayerTrackClock ZoomTrackClock;
ZoomCentre BackgroundZoomCentre;
ZoomCentre BackgroundZoomCentreTarget;
ZoomCentre SpriteZoomCentre;
int32_t SpriteZoomMode;

namespace {

constexpr uint32_t kHurriedDurationMs = 100;
constexpr double kRadiansPerDegree = 0.017453292519943295;

// A computed edge held inside a range where widths and sums cannot
// overflow, whatever scale a script or a save gives.
int32_t Edge(double v) {
  constexpr double kLimit = 1 << 30;
  // The test is written as a negation so that NaN, which fails every comparison, also takes this
  // branch and never reaches the cast.
  if (!(v > -kLimit)) return static_cast<int32_t>(-kLimit);
  if (v > kLimit) return static_cast<int32_t>(kLimit);
  return static_cast<int32_t>(v);
}

enum class TrackPhase { kWaiting, kRunning, kEnded };

// Where a track stands `elapsed` ms after the common start; `t` is the
// eased share while it runs.
TrackPhase Progress(uint32_t elapsed, uint32_t delay, uint32_t duration, int32_t easing, double* t) {
  // With delay 200 and duration 400, elapsed 199 waits, 200 runs with share 0 and 600 has ended.
  // The sum is made in 64 bits so that large values do not wrap.
  if (elapsed < delay) return TrackPhase::kWaiting;
  if (static_cast<uint64_t>(elapsed) >= static_cast<uint64_t>(delay) + duration) return TrackPhase::kEnded;
  *t = EaseTrackProgress(easing, static_cast<double>(elapsed - delay) / duration);
  return TrackPhase::kRunning;
}

// The start pause of a clock: false while it runs. When it ends, the
// hidden layers with an armed track are shown and the clock restarts from
// the pause's end.
bool PassStartPause(LayerTrackClock& clock, uint32_t now, uint32_t* elapsed, int32_t LayerRecord::*armed) {
  if (!clock.pausePending) return true;
  if (*elapsed < clock.pauseLength) return false;
  clock.pausePending = 0;
  for (LayerRecord& r : layers) {
    if (!r.visible && r.*armed) r.visible = 1;
  }
  // The overshoot counts as running time: with a pause of 500 and elapsed 520, the clock restarts
  // 20 ms before now and the caller goes on with elapsed 20. This line needs the unreduced
  // elapsed, so it must stay before the subtraction.
  clock.startTime = now - (*elapsed - clock.pauseLength);
  *elapsed -= clock.pauseLength;
  return true;
}

// The end action of a track hides the layer: -1 leaves black behind, any
// other negative action white.
void HideAtEnd(LayerRecord& r, int32_t endAction) {
  if (endAction >= 0) return;
  r.visible = 0;
  r.fillColour = endAction == -1 ? 0x000000u : 0xFFFFFFu;
  // With the name blank, a later instruction naming the same picture finds no match and loads it
  // again.
  std::memset(r.imageName, 0, sizeof r.imageName);
}

Rect32 Offset(const Rect32& r, int32_t dx, int32_t dy) { return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// One shake displacement of amplitude a: a value in -(a >> 1)..a - (a >> 1).
// A negative amplitude shakes nothing.
int32_t ShakeOffset(int32_t amplitude) { return platform::Random() % (amplitude + 1) - (amplitude >> 1); }

// Places one armed layer for this tick. Positions are counted from moveFrom and not from the last
// tick, so a late or skipped tick does not alter the path. In a shake, moveDx and moveDy are
// amplitudes and not distances, and easing plays no part.
void StepMove(int32_t layer, uint32_t elapsed) {
  LayerRecord& r = layers[layer];
  double t = 0;
  const TrackPhase phase = Progress(elapsed, r.moveDelay, r.moveDuration, MoveTrackClock.easing, &t);
  if (phase == TrackPhase::kWaiting) return;
  const bool sprite = layer != 0;
  if (phase == TrackPhase::kRunning) {
    if (!sprite) {
      r.src = Offset(r.moveFrom, static_cast<int32_t>(t * r.moveDx), static_cast<int32_t>(t * r.moveDy));
    } else if (!r.shake) {
      r.dst = Offset(r.moveFrom, static_cast<int32_t>(t * r.moveDx), static_cast<int32_t>(t * r.moveDy));
    } else {
      if (r.moveDx > 0) {
        const int32_t dx = ShakeOffset(r.moveDx);
        r.dst.left = r.moveFrom.left + dx;
        r.dst.right = r.moveFrom.right + dx;
      }
      if (r.moveDy > 0) {
        const int32_t dy = ShakeOffset(r.moveDy);
        r.dst.top = r.moveFrom.top + dy;
        r.dst.bottom = r.moveFrom.bottom + dy;
      }
    }
    return;
  }
  if (!sprite) {
    r.src = Offset(r.moveFrom, r.moveDx, r.moveDy);
  } else {
    // A shake ends where it began, while a plain move takes the whole distance without going
    // through the eased share.
    r.dst = r.shake ? r.moveFrom : Offset(r.moveFrom, r.moveDx, r.moveDy);
  }
  HideAtEnd(r, r.moveEndAction);
  r.moveActive = 0;
}

bool SameRect(const Rect32& a, const Rect32& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The zoom rectangles of a zoomed layer again after it moved; the zoomed
// picture is redrawn when what it shows changed.
void RefreshZoomAfterMove(int32_t layer) {
  LayerRecord& r = layers[layer];
  // Kept before the calls below overwrite both rectangles in the record.
  const Rect32 oldSrc = r.zoomSrc, oldDst = r.zoomDst;
  if (layer == 0) {
    ComputeBackgroundZoomRect(r.scaleX, r.scaleY, BackgroundZoomCentre.x, BackgroundZoomCentre.y);
    if (r.zoomVisible && !SameRect(oldSrc, r.zoomSrc)) r.zoomDirty = 1;
    return;
  }
  ComputeLayerZoomRect(layer - 1, r.scaleX, r.scaleY, r.angle);
  if (!r.zoomVisible) return;
  // Without rotation, the zoomed picture depends on which part of the source is left after
  // clipping, so a sprite that moves wholly inside the screen needs no redraw. With rotation,
  // zoomSrc is not cut, so the size of the clipped destination is compared instead.
  const bool changed = r.angle == 0.0 ? !SameRect(oldSrc, r.zoomSrc)
                                      : oldDst.right - oldDst.left != r.zoomDst.right - r.zoomDst.left ||
                                            oldDst.bottom - oldDst.top != r.zoomDst.bottom - r.zoomDst.top;
  if (changed) r.zoomDirty = 1;
}

// The background's zoom centre on one axis: the travel is scaled by the
// ratio of the final to the current zoom, unless the zoom does not change
// on that axis, the centre does not move, or the current zoom is 0.
int32_t CentreAlong(double t, int32_t from, int32_t target, double zoomFrom, double zoomTo, double scale) {
  const double travel = t * (target - from);
  if (zoomFrom == zoomTo || from == target || scale == 0.0) return Edge(from + travel);
  // With zoom 1 to 2, centre 400 to 600 and t 0.5, the scale is 1.5 and the travel 100, which
  // becomes 100 * 2 / 1.5 and gives 533. At the end the scale equals zoomTo, the ratio is 1 and
  // the target is met.
  return Edge(from + travel * zoomTo / scale);
}

// The zoom of layer `layer` after its scales or angle changed.
void ApplyZoom(int32_t layer) {
  LayerRecord& r = layers[layer];
  // The angle counts in whole tenths of a degree and full turns drop out: 360 gives 3600 and a
  // remainder of 0, so the layer is not turned, as is also the case for 0.05.
  const bool turned = std::fmod(std::trunc(r.angle * 10), 3600.0) != 0.0;
  if (r.scaleX != 1.0 || r.scaleY != 1.0 || turned) {
    r.zoomed = 1;
    if (layer == 0) {
      ComputeBackgroundZoomRect(r.scaleX, r.scaleY, BackgroundZoomCentre.x, BackgroundZoomCentre.y);
    } else {
      ComputeLayerZoomRect(layer - 1, r.scaleX, r.scaleY, r.angle);
    }
    if (r.zoomVisible) r.zoomDirty = 1;
    return;
  }
  // Back at natural size, the layer leaves the zoomed path and a sprite gives up its zoom mask and
  // transform slot. The background has neither to release here.
  r.zoomed = 0;
  if (layer != 0) {
    FreeLayerZoomMask(layer);
    ReleaseSurfaceSlot(LayerTransformSlot(layer));
  }
}

// Sets scales, angle and, for layer 0, the zoom centre, then has ApplyZoom derive the rectangles.
// The scales must be set before the centre, because CentreAlong divides by the current scale.
void StepZoom(int32_t layer, uint32_t elapsed) {
  LayerRecord& r = layers[layer];
  double t = 0;
  const TrackPhase phase = Progress(elapsed, r.zoomDelay, r.zoomDuration, ZoomTrackClock.easing, &t);
  if (phase == TrackPhase::kWaiting) return;
  const bool rotates = layer != 0 && r.angleDelta != 0.0;
  if (phase == TrackPhase::kRunning) {
    r.scaleX = r.zoomFromX + t * (r.zoomToX - r.zoomFromX);
    r.scaleY = r.zoomFromY + t * (r.zoomToY - r.zoomFromY);
    if (rotates) r.angle = r.rotateForward ? r.angleFrom + t * r.angleDelta : r.angleFrom - t * r.angleDelta;
    if (layer == 0) {
      BackgroundZoomCentre.x =
          CentreAlong(t, r.centreFromX, BackgroundZoomCentreTarget.x, r.zoomFromX, r.zoomToX, r.scaleX);
      BackgroundZoomCentre.y =
          CentreAlong(t, r.centreFromY, BackgroundZoomCentreTarget.y, r.zoomFromY, r.zoomToY, r.scaleY);
    }
  } else {
    // The final values are assigned directly, so the end is exact whatever the easing or the time
    // of the last tick.
    r.scaleX = r.zoomToX;
    r.scaleY = r.zoomToY;
    HideAtEnd(r, r.zoomEndAction);
    r.zoomActive = 0;
    if (rotates) r.angle = r.rotateForward ? r.angleFrom + r.angleDelta : r.angleFrom - r.angleDelta;
    if (layer == 0) BackgroundZoomCentre = BackgroundZoomCentreTarget;
  }
  ApplyZoom(layer);
}

bool AnyArmed(int32_t LayerRecord::*armed) {
  return std::any_of(std::begin(layers), std::end(layers), [armed](const LayerRecord& r) { return r.*armed != 0; });
}

// Both clocks with the delay and duration fields of their tracks.
struct TrackKind {
  LayerTrackClock* clock;
  int32_t LayerRecord::*armed;
  uint32_t LayerRecord::*delay;
  uint32_t LayerRecord::*duration;
};
// The index is the bit number in the `kinds` argument of HurryLayerTracks, so the moves must stay
// first and the zooms second.
const TrackKind kTrackKinds[2] = {
    {&MoveTrackClock, &LayerRecord::moveActive, &LayerRecord::moveDelay, &LayerRecord::moveDuration},
    {&ZoomTrackClock, &LayerRecord::zoomActive, &LayerRecord::zoomDelay, &LayerRecord::zoomDuration},
};

}  // namespace

// Resets the shared state only; tracks armed in the layer records stay armed.
void ResetLayerMotion() {
  MoveTrackClock = {};
  ZoomTrackClock = {};
  BackgroundZoomCentre = BackgroundZoomCentreTarget = SpriteZoomCentre = kSceneCentre;
  SpriteZoomMode = 0;
}

double EaseTrackProgress(int32_t easing, double t) {
  if (easing == 1) return 1 - (1 - t) * (1 - t);
  if (easing == 2) return t * t;
  return t;
}

int32_t StepLayerMoves() {
  const uint32_t now = platform::TimeGetTime();
  // Unsigned subtraction gives the right span even when the millisecond counter wraps between
  // start and now.
  uint32_t elapsed = now - MoveTrackClock.startTime;
  if (!PassStartPause(MoveTrackClock, now, &elapsed, &LayerRecord::moveActive)) return 0;
  for (int32_t layer = 0; layer < kLayerCount; ++layer) {
    if (layers[layer].moveActive) StepMove(layer, elapsed);
  }
  // Runs after all moves, over every zoomed layer, because the zoom rectangles are derived from
  // the src and dst that the loop above has just changed.
  for (int32_t layer = 0; layer < kLayerCount; ++layer) {
    if (layers[layer].zoomed) RefreshZoomAfterMove(layer);
  }
  UpdateVoicePan();
  if (!AnyArmed(&LayerRecord::moveActive)) gScreenModeFlags.LayerMotionWait = 0;
  return 1;
}

int32_t StepLayerZooms() {
  const uint32_t now = platform::TimeGetTime();
  uint32_t elapsed = now - ZoomTrackClock.startTime;
  if (!PassStartPause(ZoomTrackClock, now, &elapsed, &LayerRecord::zoomActive)) return 0;
  for (int32_t layer = 0; layer < kLayerCount; ++layer) {
    LayerRecord& r = layers[layer];
    if (!r.visible) {
      // A hidden layer loses its zoom track, so it cannot keep CameraWait set. PassStartPause has
      // to come first: it shows the armed layers that were hidden for the pause, which would
      // otherwise be disarmed here.
      r.zoomActive = 0;
    } else if (r.zoomActive) {
      StepZoom(layer, elapsed);
    }
  }
  if (!AnyArmed(&LayerRecord::zoomActive)) gScreenModeFlags.CameraWait = 0;
  return 1;
}

void ScaleRect(double sx, double sy, const Rect32& in, Rect32* out) {
  out->left = Edge(std::floor(in.left * sx + 0.5));
  out->top = Edge(std::floor(in.top * sy + 0.5));
  out->right = Edge(std::floor(in.right * sx + 0.5));
  out->bottom = Edge(std::floor(in.bottom * sy + 0.5));
}

void ComputeBackgroundZoomRect(double sx, double sy, int32_t cx, int32_t cy) {
  LayerRecord& r = layers[0];
  Rect32 s;
  ScaleRect(sx, sy, r.src, &s);
  const int32_t sw = s.right - s.left, sh = s.bottom - s.top;
  // An empty scaled view would make the divisions below divide by zero. The layer is marked as not
  // visible and its old rectangles stay.
  if (sw <= 0 || sh <= 0) {
    r.zoomVisible = 0;
    return;
  }
  const int32_t vw = r.src.right - r.src.left, vh = r.src.bottom - r.src.top;
  // Zooming in shows a smaller part of the picture. Were the scene and the view 800 wide, scale 2
  // would give sw 1600 and zw 400; about cx 400 with src.left 0, the part runs from 200 to 600.
  const int32_t zw = Edge(std::trunc(static_cast<double>(kSceneWidth) / sw * vw));
  const int32_t zh = Edge(std::trunc(static_cast<double>(kSceneHeight) / sh * vh));
  Rect32 z;
  z.left = Edge(static_cast<double>(cx) + r.src.left - (zw >> 1));
  z.top = Edge(static_cast<double>(cy) + r.src.top - (zh >> 1));
  z.right = z.left + zw;
  z.bottom = z.top + zh;
  int32_t pw = 0, ph = 0;
  if (GetSurfaceSize(LayerBaseSlot(0), &pw, &ph)) {
    // The part is shifted and not shrunk at the picture's borders, so that the scale stays the
    // same.
    if (z.left < 0) z = {0, z.top, zw, z.bottom};
    if (z.top < 0) z = {z.left, 0, z.right, zh};
    if (z.right > pw) z = Offset(z, pw - z.right, 0);
    if (z.bottom > ph) z = Offset(z, 0, ph - z.bottom);
  }
  r.zoomSrc = z;
  r.zoomDst = {0, 0, kSceneWidth, kSceneHeight};
  r.zoomVisible = 1;
}

void ComputeLayerZoomRect(int32_t sprite, double sx, double sy, double angle) {
  if (sprite < 0 || sprite >= kSpriteCount) return;
  LayerRecord& r = layers[sprite + 1];
  r.zoomSrc = r.src;
  Rect32 z;
  // Only the size of this scaled rectangle is used; its position is replaced below.
  ScaleRect(sx, sy, r.src, &z);
  const int32_t w = z.right - z.left, h = z.bottom - z.top;
  if (SpriteZoomMode == 1) {
    const double dx = static_cast<double>(r.dst.left) - SpriteZoomCentre.x;
    const double dy = static_cast<double>(r.dst.top) - SpriteZoomCentre.y;
    // The distance to the centre grows with the scale: left 500, centre 400 and scale 2 give dx
    // 100 and a new left of 600.
    z.left = Edge(r.dst.left - std::trunc(dx - sx * dx));
    z.top = Edge(r.dst.top - std::trunc(dy - sy * dy));
  } else {
    // A sprite from 100 to 300 zoomed to width 400 gets left 100 + 100 - 200 = 0, so its middle
    // stays at 200.
    z.left = Edge(static_cast<double>(r.dst.left) + ((r.dst.right - r.dst.left) >> 1) - (w >> 1));
    z.top = r.dst.top;
  }
  z.right = z.left + w;
  z.bottom = z.top + h;
  if (angle != 0.0) {
    const double a = angle * kRadiansPerDegree;
    const double c = std::cos(a), s = std::sin(a);
    const double cx = (static_cast<double>(z.left) + z.right) / 2, cy = (static_cast<double>(z.top) + z.bottom) / 2;
    const double xs[4] = {double(z.left), double(z.right), double(z.right), double(z.left)};
    const double ys[4] = {double(z.top), double(z.top), double(z.bottom), double(z.bottom)};
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    // The four corners are turned about the rectangle's middle, and the upright box around them
    // becomes the destination.
    for (int i = 0; i < 4; ++i) {
      const double x = cx + c * (xs[i] - cx) - s * (ys[i] - cy);
      const double y = cy + s * (xs[i] - cx) + c * (ys[i] - cy);
      minX = i == 0 ? x : std::min(minX, x);
      maxX = i == 0 ? x : std::max(maxX, x);
      minY = i == 0 ? y : std::min(minY, y);
      maxY = i == 0 ? y : std::max(maxY, y);
    }
    z = {Edge(std::floor(minX + 0.5)), Edge(std::floor(minY + 0.5)), Edge(std::floor(maxX + 0.5)),
         Edge(std::floor(maxY + 0.5))};
    r.rotOffsetX = (z.right - z.left) / 2;
    r.rotOffsetY = (z.bottom - z.top) / 2;
    r.pivotX = (r.zoomSrc.right - r.zoomSrc.left) * 0.5;
    r.pivotY = (r.zoomSrc.bottom - r.zoomSrc.top) * 0.5;
  }
  r.zoomDst = z;
  const Rect32 clip{std::max(z.left, 0), std::max(z.top, 0), std::min(z.right, kSceneWidth),
                    std::min(z.bottom, kSceneHeight)};
  // Besides sprites off the screen, this catches an empty zoomed size, so the divisions by w and h
  // below never meet 0.
  if (clip.left >= clip.right || clip.top >= clip.bottom) {
    r.zoomVisible = 0;
    return;
  }
  if (angle != 0.0) {
    // Makes the offset count from the clipped edge, which is 0 here: a box 200 wide with left -30
    // goes from 100 to 70.
    if (clip.left != z.left) r.rotOffsetX += z.left;
    if (clip.top != z.top) r.rotOffsetY += z.top;
  } else {
    // Both sizes are taken before the edges change. With z from -100 to 300 and a source 200 wide,
    // the left edge moves in by 100 / 400 * 200 = 50.
    const int32_t srcW = r.zoomSrc.right - r.zoomSrc.left, srcH = r.zoomSrc.bottom - r.zoomSrc.top;
    r.zoomSrc.left += static_cast<int32_t>(static_cast<double>(clip.left - z.left) / w * srcW);
    r.zoomSrc.top += static_cast<int32_t>(static_cast<double>(clip.top - z.top) / h * srcH);
    r.zoomSrc.right -= static_cast<int32_t>(static_cast<double>(z.right - clip.right) / w * srcW);
    r.zoomSrc.bottom -= static_cast<int32_t>(static_cast<double>(z.bottom - clip.bottom) / h * srcH);
  }
  r.zoomDst = clip;
  r.zoomVisible = 1;
}

void HurryLayerTracks(int32_t mode, int32_t kinds) {
  if (mode != 0 && mode != 2) return;
  for (int32_t k = 0; k < 2; ++k) {
    if (!(kinds & (1 << k))) continue;
    const TrackKind& kind = kTrackKinds[k];
    // The start time is kept, so a running track jumps ahead: at elapsed 200, a duration of 900
    // becomes 300 and the linear share goes from 0.22 to 0.67. Each further call divides again.
    if (mode == 0) kind.clock->pauseLength /= 3;
    if (mode == 2) kind.clock->pausePending = 0;
    for (LayerRecord& r : layers) {
      if (mode == 0) {
        r.*kind.delay /= 3;
        r.*kind.duration /= 3;
      } else {
        // Clearing pausePending bypasses PassStartPause, which would have shown the hidden armed
        // layers, so their tracks are dropped instead.
        if (!r.visible) r.*kind.armed = 0;
        r.*kind.delay = 0;
        // Counted from the unchanged common start: a track already 100 ms old ends at the next
        // step, a younger one when it reaches 100 ms.
        r.*kind.duration = kHurriedDurationMs;
      }
    }
  }
}

int32_t IsLayerMotionCuttable(int32_t messageActive) {
  const ScreenModeFlags& f = gScreenModeFlags;
  const bool moves = f.LayerMotionWait && !MoveTrackClock.pausePending && (!f.layerMotionWhitelist || !messageActive);
  const bool zooms = f.CameraWait && !ZoomTrackClock.pausePending && !f.cameraWhitelist;
  return moves || zooms ? 1 : 0;
}

// The tracks stay armed, so the next step still applies their final positions and end actions. A
// pending start pause is not touched and has to run out first.
void CutAllLayerMotion() {
  for (const TrackKind& kind : kTrackKinds) {
    for (LayerRecord& r : layers) r.*kind.delay = r.*kind.duration = 0;
  }
}

void CutActiveLayerMotion() {
  for (const TrackKind& kind : kTrackKinds) {
    for (LayerRecord& r : layers) {
      if (r.*kind.armed) r.*kind.delay = r.*kind.duration = 0;
    }
  }
}

void ClearLayerMotionDurations() {
  // With pausePending still set, the next StepLayerMoves goes through PassStartPause at once and
  // shows the hidden armed layers. The zooms skip that step, so a hidden layer's zoom is disarmed
  // instead.
  MoveTrackClock.pauseLength = 0;
  ZoomTrackClock.pausePending = 0;
}
