#include "scene/scene_effects.h"

#include "scene/overlays.h"
#include "scene/scene_draw_hooks.h"
#include "scene/scene_entry_points.h"
#include "scene/weather.h"
#include "script/frame_driver.h"

namespace {

int32_t IsWeatherOn() { return gWeatherState.on; }
void StopWeather() { gWeatherState.on = 0; }
void RedrawWeather() { DrawWeatherEffect(0); }

}  // namespace

int32_t DrawSceneEffects(const FramePass& pass) {
  DrawWeatherEffect(pass.cappedFrames);
  return 0;
}

void InstallSceneEffects() {
  gFrameDriverHooks.drawSceneEffects = DrawSceneEffects;
  SceneDrawHooks& h = gSceneDrawHooks;
  h.rebuildZoomedClipMap = BuildZoomedClipMap;
  h.drawWeather = RedrawWeather;
  SceneEntryPoints& e = gSceneEntryPoints;
  e.isWeatherOn = IsWeatherOn;
  e.stopWeather = StopWeather;
}

void ResetEffectGameRecords() { ResetWeatherState(); }

void ResetEffectRecords() { ResetOverlayRecords(); }
