#include "scene/scene_entry_points.h"

#include "scene/layer_animation.h"
#include "scene/layer_motion.h"
#include "scene/layer_track_start.h"
#include "scene/scene_composition.h"
#include "script/frame_driver.h"

SceneEntryPoints gSceneEntryPoints;

namespace {

int32_t AnyLayerAnimationAwaited() { return IsAnyLayerAnimationActive() ? 1 : 0; }

void ClearAnimationAwaitFlags() {
  for (LayerAnimation& a : layerAnimations) {
    for (AnimationTrackState& s : a.states) s.awaited = 0;
  }
}

int32_t StepAnimationsFromBackground(const FramePass&) { return StepLayerAnimations(0); }
int32_t StepMoves(const FramePass&) { return StepLayerMoves(); }
int32_t StepZooms(const FramePass&) { return StepLayerZooms(); }

}  // namespace

void InstallSceneEntryPoints() {
  gSceneEntryPoints = SceneEntryPoints{};
  SceneEntryPoints& e = gSceneEntryPoints;
  e.isAnyLayerAnimationActive = AnyLayerAnimationAwaited;
  e.clearAnimationAwaitFlags = ClearAnimationAwaitFlags;
  e.isLayerMotionCuttable = IsLayerMotionCuttable;
  e.cutAllLayerMotion = CutAllLayerMotion;
  e.cutActiveLayerMotion = CutActiveLayerMotion;
  e.clearLayerMotionDurations = ClearLayerMotionDurations;
  e.startTextMotion = StartTextMotion;
  gFrameDriverHooks.stepLayerAnimations = StepAnimationsFromBackground;
  gFrameDriverHooks.stepLayerMoves = StepMoves;
  gFrameDriverHooks.stepLayerZooms = StepZooms;
  InstallSceneComposition();
}
