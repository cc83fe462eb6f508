// Timed moves and zooms of the scene layers. All move tracks share one
// clock and all zoom tracks another, so that one start, pause and wait
// covers every layer; both are stepped once per tick while they run.
#pragma once

#include <cstdint>

#include "render/rect32.h"
#include "scene/layer_records.h"

// A clock of one kind of track. Its `running` and `wait` flags are members
// of gScreenModeFlags: LayerMotionWait and layerMotionWhitelist for the
// moves, CameraWait and cameraWhitelist for the zooms.
struct LayerTrackClock {
  int32_t easing;        // 1 ease-out, 2 ease-in, else linear
  int32_t pausePending;  // the tracks start only after pauseLength
  uint32_t pauseLength;  // ms
  uint32_t startTime;    // common start, from the millisecond clock
};

extern LayerTrackClock MoveTrackClock;
extern LayerTrackClock ZoomTrackClock;

struct ZoomCentre {
  int32_t x, y;  // screen pixels
};
// Where every zoom centre starts: the middle of the screen.
constexpr ZoomCentre kSceneCentre{kSceneWidth / 2, kSceneHeight / 2};
// The point of the view about which the background is zoomed, and where a
// background zoom track moves it.
extern ZoomCentre BackgroundZoomCentre;
extern ZoomCentre BackgroundZoomCentreTarget;
// In mode 1 every sprite zooms about SpriteZoomCentre; otherwise each about
// its own horizontal centre with its top edge fixed.
extern ZoomCentre SpriteZoomCentre;
extern int32_t SpriteZoomMode;

// Clocks idle, centres at the middle of the screen.
void ResetLayerMotion();

// The eased share of a track: 1 - (1 - t)^2, t^2, or t.
double EaseTrackProgress(int32_t easing, double t);

// One tick of the move or zoom tracks: 0 while the start pause runs, else 1.
int32_t StepLayerMoves();
int32_t StepLayerZooms();

// Each edge v becomes floor(v * s + 0.5), x edges with sx, y edges with sy.
void ScaleRect(double sx, double sy, const Rect32& in, Rect32* out);
// The part of the background picture that the zoomed view shows about
// (cx, cy), kept inside the picture.
void ComputeBackgroundZoomRect(double sx, double sy, int32_t cx, int32_t cy);
// The screen rectangle of sprite k (0..5) zoomed and rotated by `angle`
// degrees, clipped to the screen, with its source cut to match.
void ComputeLayerZoomRect(int32_t sprite, double sx, double sy, double angle);

// Shortens the armed or running tracks while the reader skips: kinds bit 0
// the moves, bit 1 the zooms; mode 0 divides delays and durations by 3,
// mode 2 ends them at the next step; other modes do nothing.
void HurryLayerTracks(int32_t mode, int32_t kinds);

// The decide key or a click may cut the tracks short: the moves run past
// their pause with no whitelisted wait (or no message shown), or the zooms
// run past their pause with no whitelisted wait.
int32_t IsLayerMotionCuttable(int32_t messageActive);
// Every layer's move and zoom delays and durations become 0, so the tracks
// end at their next step.
void CutAllLayerMotion();
// The same for the layers whose move or zoom is armed.
void CutActiveLayerMotion();
// What a script abort clears: the moves' start pause and the zooms' pending
// pause.
void ClearLayerMotionDurations();
