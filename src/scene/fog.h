// The fog: an 800x600 surface of one colour blended over the whole scene
// through an 8-bit mask repeated like a tile, its strength swinging between
// two alpha values while the pattern drifts back and forth.
#pragma once

#include <cstdint>
#include <vector>

#include "scene/tween.h"

constexpr int32_t kFogWidth = 800;
constexpr int32_t kFogHeight = 600;

struct FogEffect {
  int32_t slot;          // FogSlot
  int32_t active;
  int32_t leaving;       // stopped, but still in the last composed picture
  int32_t colorPending;  // the slot must be filled with `color` before the next draw
  uint8_t color[3];      // blue, green, red
  int32_t alphaFrom, alphaTo;
  int32_t alphaCycle;
  Tween alphaTween;
  int32_t xTravel;
  int32_t yCycle;
  Tween xTween;
  int32_t yTravel;
  int32_t xCycle;
  Tween yTween;
  std::vector<uint8_t> mask;    // kFogWidth x kFogHeight, empty when "fog.msk" did not load
  std::vector<uint8_t> scaled;  // the mask scaled by the strength, for the blend below 32 bits
};

extern FogEffect gFogEffect;

// Sizes FogSlot and loads the mask: frame 1 of "fog.msk" from "chip.arc".
void CreateFogEffect();
void DestroyFogEffect();
void StartFogEffect(int32_t alphaFrom, int32_t alphaTo, int32_t alphaCycle, int32_t red, int32_t green, int32_t blue,
                    int32_t xTravel, int32_t xCycle, int32_t yTravel, int32_t yCycle);
void StopFogEffect();
// The fog changes the composed scene: every frame while it runs, and once
// more after it stopped, so that the next composition takes it out.
int32_t FogChangesScene();
void AdvanceFogEffect(uint32_t elapsedMs);
// The strength and the drift now (offsets already inside the surface).
int32_t FogAlpha();
void FogOffsets(int32_t* ox, int32_t* oy);
// Draws the fog into the slot being composed.
void DrawFogEffect(int32_t target);
void ResetFogEffect();
