/*
 * Connects the scene's effects to the frame driver, the composition hooks and the scene entry
 * points. An effect can be reached in two ways: the driver's steps pass elapsed time or frames and
 * advance it, while the Redraw functions pass zero or call a plain draw, so composing a frame
 * again does not speed up an animation. Effects that cover the message text cause it to be drawn
 * again through gMessageState.
 */
#include "scene/scene_effects.h"

#include "core/screen_mode_flags.h"
#include "scene/ambient_effects.h"
#include "platform/clock.h"
#include "scene/mode_indicator.h"
#include "scene/overlays.h"
#include "scene/point_markers.h"
#include "scene/screen_effects.h"
#include "scene/scene_draw_hooks.h"
#include "scene/scene_entry_points.h"
#include "scene/weather.h"
#include "script/frame_driver.h"
#include "text/message_state.h"
#include "text/message_typing.h"
#include "text/message_window.h"

namespace {

int32_t IsWeatherOn() { return gWeatherState.on; }
void StopWeather() { gWeatherState.on = 0; }
void RedrawWeather() { DrawWeatherEffect(0); }
void RedrawFullScreenEffect() { DrawFullScreenEffect(0); }
void RedrawScreenFrame() { UpdateScreenFrame(0); }
// Calls the single-marker draw because DrawPointMarkers would also advance the tweens.
void RedrawPointMarkers() {
  for (int32_t i = 0; i < kPointMarkerCount; ++i) DrawPointMarker(i);
}

int32_t StepInsetPanelStep(const FramePass&) {
  StepInsetPanel();
  return 0;
}

int32_t DrawModeIndicatorStep(const FramePass& pass) {
  DrawModeIndicator(pass.elapsedMs, pass.skipKeyHeld);
  return 0;
}

int32_t DrawOverlayPictureStep(const FramePass& pass) {
  if (gOverlayPicture.loaded) DrawOverlayPicture(pass.now);
  return 0;
}

// Drawn over the window's place: the text goes on top again while a
// message or a choice is shown.
void RedrawTextOverEffect() {
  if (!gMessageState.messageActive && !gScreenModeFlags.ChoiceActive) return;
  RedrawMessageText(1);
  gMessageState.windowDirty = 1;
}

}  // namespace

// The call order is the stacking order, from weather up to the screen frame. Markers that drew
// bring the text back on top at once. This also sets windowDirty, which the test after
// UpdateScreenFrame reads before it redraws the text.
int32_t DrawSceneEffects(const FramePass& pass) {
  StepEffectsBeforeWeather(pass);
  DrawWeatherEffect(pass.cappedFrames);
  StepEffectsAfterWeather(pass);
  if (DrawPointMarkers(pass.elapsedMs)) RedrawTextOverEffect();
  DrawFullScreenEffect(pass.cappedFrames);
  // The frame drawn over the window's place: the text goes on top again.
  if (UpdateScreenFrame(pass.elapsedMs) && !gMessageState.windowDirty) RedrawMessageText(1);
  return 0;
}

// The driver gets the advancing steps and the composition hooks get the redrawing ones; swapping
// them would advance effects twice or freeze them. It must run after InstallSceneEntryPoints has
// emptied its table, or the weather and screen frame entries would be lost.
void InstallSceneEffects() {
  FrameDriverHooks& f = gFrameDriverHooks;
  f.drawSceneEffects = DrawSceneEffects;
  f.stepInsetPanel = StepInsetPanelStep;
  f.drawModeIndicator = DrawModeIndicatorStep;
  f.drawOverlayPicture = DrawOverlayPictureStep;
  SceneDrawHooks& h = gSceneDrawHooks;
  h.drawMaskedPicture = DrawMaskedPicture;
  h.drawScenePicture = DrawScenePicture;
  h.drawInsetPanel = DrawInsetPanel;
  h.drawPointMarkers = RedrawPointMarkers;
  h.drawModeIndicator = RedrawModeIndicator;
  h.rebuildZoomedClipMap = BuildZoomedClipMap;
  h.drawWeather = RedrawWeather;
  h.drawFullScreenEffect = RedrawFullScreenEffect;
  h.drawScreenFrame = RedrawScreenFrame;
  InstallAmbientEffects();
  SceneEntryPoints& e = gSceneEntryPoints;
  e.isWeatherOn = IsWeatherOn;
  e.stopWeather = StopWeather;
  e.armedScreenFrameFade = ArmedScreenFrameFade;
}

void ResetEffectGameRecords() {
  ResetWeatherState();
  ResetScreenEffects();
}

// Weather and screen effects are not reset here, so a full clear needs ResetEffectGameRecords too.
void ResetEffectRecords() {
  ResetOverlayRecords();
  ResetPointMarkers();
  ResetModeIndicator();
  ResetScreenFrame();
  ResetAmbientEffectRecords();
}
