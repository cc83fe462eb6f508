#include "scene/scene_effects.h"

#include "scene/overlays.h"
#include "scene/weather.h"
#include "script/frame_driver.h"

int32_t DrawSceneEffects(const FramePass& pass) {
  DrawWeatherEffect(pass.cappedFrames);
  return 0;
}

void ResetEffectGameRecords() { ResetWeatherState(); }

void ResetEffectRecords() { ResetOverlayRecords(); }
