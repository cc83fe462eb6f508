/*
 * Fills the table through which the engine reaches layers, motion, composition and effects, and
 * gives the frame driver its layer steps. Small adapters turn results into 0 or 1 and drop the
 * unused FramePass.
 */
#include "scene/scene_entry_points.h"

#include "render/surface_slots.h"
#include "scene/layer_animation.h"
#include "scene/layer_motion.h"
#include "scene/layer_track_start.h"
#include "scene/scene_composition.h"
#include "scene/scene_effects.h"
#include "script/frame_driver.h"

SceneEntryPoints gSceneEntryPoints;

namespace {

int32_t AnyLayerAnimationAwaited() { return IsAnyLayerAnimationActive() ? 1 : 0; }

// Clears the awaited marks alone; the animations themselves keep their state.
void ClearAnimationAwaitFlags() {
  for (LayerAnimation& a : layerAnimations) {
    for (AnimationTrackState& s : a.states) s.awaited = 0;
  }
}

// The background's view (layer 0's source rectangle) over its picture, as
// the free scroll moves it.
int32_t GetBackgroundView(Rect32* view, int32_t* pictureWidth, int32_t* pictureHeight) {
  // With no picture in layer 0's slot the answer is 0 and the view is left unwritten, so callers
  // must test the result first.
  if (!GetSurfaceSize(LayerBaseSlot(0), pictureWidth, pictureHeight)) return 0;
  *view = layers[0].src;
  return 1;
}

// A zoomed background is drawn from a rendered copy, so a new source rectangle needs that copy
// made again.
void SetBackgroundView(const Rect32& view) {
  layers[0].src = view;
  if (layers[0].zoomed) layers[0].zoomDirty = 1;
}

int32_t StepAnimationsFromBackground(const FramePass&) { return StepLayerAnimations(0); }
int32_t StepMoves(const FramePass&) { return StepLayerMoves(); }
int32_t StepZooms(const FramePass&) { return StepLayerZooms(); }

}  // namespace

// Emptying the table comes first; the two installers at the end add their own entries to it and
// would be undone by a later reset.
void InstallSceneEntryPoints() {
  gSceneEntryPoints = SceneEntryPoints{};
  SceneEntryPoints& e = gSceneEntryPoints;
  e.isAnyLayerAnimationActive = AnyLayerAnimationAwaited;
  e.clearAnimationAwaitFlags = ClearAnimationAwaitFlags;
  e.getBackgroundView = GetBackgroundView;
  e.setBackgroundView = SetBackgroundView;
  e.isLayerMotionCuttable = IsLayerMotionCuttable;
  e.cutAllLayerMotion = CutAllLayerMotion;
  e.cutActiveLayerMotion = CutActiveLayerMotion;
  e.clearLayerMotionDurations = ClearLayerMotionDurations;
  e.startTextMotion = StartTextMotion;
  gFrameDriverHooks.stepLayerAnimations = StepAnimationsFromBackground;
  gFrameDriverHooks.stepLayerMoves = StepMoves;
  gFrameDriverHooks.stepLayerZooms = StepZooms;
  InstallSceneComposition();
  InstallSceneEffects();
}
