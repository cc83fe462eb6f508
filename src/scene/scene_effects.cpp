#include "scene/scene_effects.h"

#include "scene/overlays.h"
#include "scene/screen_effects.h"
#include "scene/scene_draw_hooks.h"
#include "scene/scene_entry_points.h"
#include "scene/weather.h"
#include "script/frame_driver.h"
#include "text/message_state.h"
#include "text/message_typing.h"

namespace {

int32_t IsWeatherOn() { return gWeatherState.on; }
void StopWeather() { gWeatherState.on = 0; }
void RedrawWeather() { DrawWeatherEffect(0); }
void RedrawFullScreenEffect() { DrawFullScreenEffect(0); }
void RedrawScreenFrame() { UpdateScreenFrame(0); }
void SetScreenFrameEntry(int32_t index) { SetScreenFrame(index); }

}  // namespace

int32_t DrawSceneEffects(const FramePass& pass) {
  DrawWeatherEffect(pass.cappedFrames);
  DrawFullScreenEffect(pass.cappedFrames);
  // The frame drawn over the window's place: the text goes on top again.
  if (UpdateScreenFrame(pass.elapsedMs) && !gMessageState.windowDirty) RedrawMessageText(1);
  return 0;
}

void InstallSceneEffects() {
  gFrameDriverHooks.drawSceneEffects = DrawSceneEffects;
  SceneDrawHooks& h = gSceneDrawHooks;
  h.rebuildZoomedClipMap = BuildZoomedClipMap;
  h.drawWeather = RedrawWeather;
  h.drawFullScreenEffect = RedrawFullScreenEffect;
  h.drawScreenFrame = RedrawScreenFrame;
  SceneEntryPoints& e = gSceneEntryPoints;
  e.isWeatherOn = IsWeatherOn;
  e.stopWeather = StopWeather;
  e.setScreenFrame = SetScreenFrameEntry;
  e.armedScreenFrameFade = ArmedScreenFrameFade;
}

void ResetEffectGameRecords() {
  ResetWeatherState();
  ResetScreenEffects();
}

void ResetEffectRecords() {
  ResetOverlayRecords();
  ResetScreenFrame();
}
