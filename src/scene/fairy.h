// The fairy effect: a trail of small 8x8 sprites laid one after another
// along a smooth path through four points, each drifting left and down and
// fading out over its life. Its particles are never saved.
#pragma once

#include <cstdint>
#include <vector>

#include "resources/image_container.h"
#include "scene/tween.h"

constexpr int32_t kFairyCellSize = 8;
constexpr uint32_t kFairyLife = 2000;
constexpr uint32_t kFairyDefaultInterval = 15;
// A flight holds at most this many particles, whatever its duration.
constexpr int32_t kFairyMaxParticles = 4000;

struct FairyParticle {
  int32_t alive;
  int32_t x, y;
  Tween tween;
};

struct FairyEffect {
  int32_t status;  // 0 ready; -1 the picture, -2 the mask did not load
  int32_t active;
  int32_t mirrored;
  int32_t cell;
  uint32_t interval;
  uint32_t life;
  int32_t points[8];  // x0, y0 .. x3, y3
  int32_t slot;       // FairySpriteSlot
  ImageInfo pictureInfo;
  std::vector<uint8_t> mask;  // shaped like the picture
  int32_t count;
  std::vector<FairyParticle> particles;
};

extern FairyEffect gFairyEffect;

struct FairyPose {
  int32_t x, y;
  int32_t alpha;
};

// Loads "fairy.vip" into FairySpriteSlot and frame 1 of "fairy.msk", both
// from "effect.arc"; sets `status`.
void CreateFairyEffect();
void DestroyFairyEffect();
// 1 when the flight started; 0 when the effect is not ready or the cell
// lies past the picture's width.
int32_t StartFairyEffect(int32_t cell, uint32_t durationMs, uint32_t intervalMs, const int32_t points[8],
                         int32_t mirrored);
void ClearFairyParticles();
// Draws the live particles into FrameSlot, then advances them; 0 when the
// effect is not ready.
int32_t DrawFairyEffect(uint32_t elapsedMs);
bool GetFairyParticlePose(const FairyParticle& particle, FairyPose* pose);
// The polynomial through (0, a), (0.25, b), (0.7, c), (1, d) at t.
double InterpolateLagrange4(const double values[4], double t);
void ResetFairyEffect();
