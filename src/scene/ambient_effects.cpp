#include "scene/ambient_effects.h"

#include "core/screen_mode_flags.h"
#include "scene/layer_records.h"
#include "scene/scene_composition.h"
#include "scene/fairy.h"
#include "scene/fog.h"
#include "scene/mat_animation.h"
#include "scene/scene_draw_hooks.h"
#include "scene/ticker.h"
#include "script/frame_driver.h"
#include "text/choice_panel.h"
#include "text/message_state.h"
#include "text/message_typing.h"
#include "text/message_window.h"
#include "text/novel_page_state.h"

namespace {

enum CoveredArea { kCoveredWindow = 1, kCoveredFace = 2 };

void RedrawFairy() { DrawFairyEffect(0); }

// After the display was made anew: the pictures drawn into surfaces of
// their own are drawn again before they are next shown. The inset panel's
// and the fairy's pictures come back from their files with their slots,
// and the composition that follows draws the panel again.
void MarkEffectPicturesStale() {
  gTicker.renderPending = 1;
  gFogEffect.colorPending = 1;
}

void RedrawMatAnimations(const Rect32& window, const Rect32& face, const Rect32& region) {
  DrawMatAnimations(&window, &face, &region, false);
}

void RedrawTicker(const Rect32& window, const Rect32& face, const Rect32& region) {
  DrawTicker(&window, &face, &region);
}

// What an effect drew over goes on top again.
void RedrawCoveredAreas(int32_t covered) {
  if (covered & kCoveredWindow) {
    if (gMessageState.messageActive || gScreenModeFlags.ChoiceActive) {
      RedrawMessageText(1);
      gMessageState.windowDirty = 1;
    }
    if (gScreenModeFlags.ChoiceActive) MarkChoicePanelRedraw();
  }
  if (covered & kCoveredFace) gFacePictureState.composed = 0;
}

}  // namespace

void StepEffectsBeforeWeather(const FramePass& pass) {
  AdvanceFogEffect(pass.elapsedMs);
  if (gFairyEffect.active) DrawFairyEffect(pass.elapsedMs);
}

void StepEffectsAfterWeather(const FramePass& pass) {
  const Rect32 window = gNovelPageState.novelMode ? Rect32{0, 0, kSceneWidth, kSceneHeight} : MessageWindowRect();
  const Rect32 face = FaceAreaRect(window);
  int32_t covered = DrawMatAnimations(&window, &face, nullptr);
  AdvanceTicker(pass.cappedFrames);
  covered |= DrawTicker(&window, &face, nullptr);
  RedrawCoveredAreas(covered);
}

void InstallAmbientEffects() {
  SceneDrawHooks& h = gSceneDrawHooks;
  h.drawMatAnimations = RedrawMatAnimations;
  h.drawTicker = RedrawTicker;
  h.fogRunning = FogChangesScene;
  h.drawFog = DrawFogEffect;
  h.drawFairy = RedrawFairy;
  h.markEffectPicturesStale = MarkEffectPicturesStale;
}

void ResetAmbientEffectRecords() {
  ResetMatAnimManager();
  ResetTicker();
  DestroyFogEffect();
  ResetFogEffect();
  DestroyFairyEffect();
  ResetFairyEffect();
}
