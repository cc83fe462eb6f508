/*
 * Builds the scene picture bottom to top in the current compose slot and tells the frame driver
 * when a still scene must be composed again. ComposeScene draws through its own steps and through
 * hooks that may be empty, then applies the effects that cover the finished picture. The three
 * driver steps read the layer records, a script variable and the fog hook.
 */
#include "scene/scene_composition.h"

#include "core/call_entry.h"
#include "core/variable_table.h"
#include "platform/clock.h"
#include "render/transition_state.h"
#include "scene/compose_steps.h"
#include "scene/layer_records.h"
#include "scene/scene_draw_hooks.h"
#include "scene/scene_entry_points.h"
#include "script/frame_driver.h"
#include "text/message_state.h"
#include "text/message_window.h"

namespace {

constexpr int32_t kSceneFilterSoftFocus = 6;
constexpr int32_t kSceneFilterNoise = 7;
// Effect codes whose drawing style changes the picture every frame.
constexpr int32_t kEffectNoise = 18;
constexpr int32_t kEffectChatWindow = 19;

// Starts at layer 1, so an effect code on the background does not count.
int32_t EffectLayerShown(const FramePass&) {
  for (int32_t layer = 1; layer < kLayerCount; ++layer) {
    const LayerRecord& r = layers[layer];
    if (r.visible && (r.effect == kEffectNoise || r.effect == kEffectChatWindow)) return 1;
  }
  return 0;
}

// Noise forces a new picture each frame. Under soft focus the answer is 0 even while fog runs;
// otherwise the fog hook decides, and an empty hook counts as 0.
int32_t SceneChangesEveryFrame(const FramePass&) {
  const int32_t filter = GetVariable(kVarSceneFilter);
  if (filter == kSceneFilterNoise) return 1;
  return filter != kSceneFilterSoftFocus && CallEntry(gSceneDrawHooks.fogRunning) ? 1 : 0;
}

int32_t MarkZoomedLayersDirty(const FramePass&) {
  for (LayerRecord& r : layers) {
    if (r.visible && r.zoomed) r.zoomDirty = 1;
  }
  return 0;
}

}  // namespace

// The order is the stacking order: fog lies over the background and under the sprites. A single
// time value serves background and sprites, so their fades agree within one picture. The filter
// comes before the camera zoom, and soft focus works on the zoomed result.
void ComposeScene(int32_t thumbnail) {
  const uint32_t now = platform::TimeGetTime();
  const int32_t screen = gTransitionState.composeSlot;
  const SceneDrawHooks& h = gSceneDrawHooks;
  ComposeBackground(thumbnail, now);
  if (GetVariable(kVarFogHidden) == 0) CallEntry(h.drawFog, screen);
  CallEntry(h.drawMaskedPicture, screen, -1);
  ComposeSprites(screen, now);
  for (int32_t picture = 0; picture < kSpriteCount; ++picture) {
    // Scene picture k goes with sprite k, whose record is layer k + 1.
    const LayerRecord& r = layers[picture + 1];
    if (r.visible) CallEntry(h.drawScenePicture, screen, picture, r.dst);
  }
  CallEntry(h.drawInsetPanel, screen);
  // What lies behind the message window and the face picture changed.
  gMessageState.windowDirty = 1;
  gFacePictureState.composed = 0;
  ApplySceneFilter(screen);
  ApplyCameraZoom(screen);
  if (GetVariable(kVarSceneFilter) == kSceneFilterSoftFocus) ApplySoftFocus(screen);
}

void InstallSceneComposition() {
  gSceneEntryPoints.composeScene = ComposeScene;
  gSceneEntryPoints.composeFrame = ComposeFrame;
  gFrameDriverHooks.effectLayerShown = EffectLayerShown;
  gFrameDriverHooks.sceneChangesEveryFrame = SceneChangesEveryFrame;
  gFrameDriverHooks.markZoomedLayersDirty = MarkZoomedLayersDirty;
}
