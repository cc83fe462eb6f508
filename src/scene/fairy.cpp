/*
 * Draws a trail of drifting, fading sprites from one global effect record. Loading fills a surface
 * slot and a mask and sets the status; starting, clearing and drawing a flight do nothing unless
 * that status is 0. A start lays out all particles at once, each with a tween and its own delay,
 * so the trail appears over time. Each draw call turns the tweens into positions and strengths,
 * then advances them.
 */
#include "scene/fairy.h"

#include <cstdlib>
#include <cstring>

#include "core/surface_roles.h"
#include "platform/random.h"
#include "render/blend_blit.h"
#include "render/image_to_slot.h"
#include "render/mask_ops.h"
#include "render/surface_slots.h"
#include "scene/layer_records.h"

FairyEffect gFairyEffect;

namespace {

constexpr char kFairyArchive[] = "effect.arc";
constexpr char kFairyPicture[] = "fairy.vip";
constexpr char kFairyMask[] = "fairy.msk";
constexpr int32_t kPictureMissing = -1;
constexpr int32_t kMaskMissing = -2;
// How far a particle drifts over its whole life.
constexpr double kDriftX = -100.0;
constexpr double kDriftY = 300.0;

int32_t PictureWidth() { return static_cast<int32_t>(gFairyEffect.pictureInfo.width); }

void DrawCell(int32_t x, int32_t y) {
  const FairyEffect& f = gFairyEffect;
  BlendSurfaceRect(FrameSlot, FrameSlot, f.slot, x, y, x, y, f.cell * kFairyCellSize, 0, kFairyCellSize,
                   kFairyCellSize, 255, f.mask.data(), kBlendMask);
}

void DrawParticle(const FairyPose& pose) {
  FairyEffect& f = gFairyEffect;
  const int32_t left = f.cell * kFairyCellSize;
  DimmedRect dim{};
  // The blend is called at full strength, so the fade comes from dimming this cell's part of the
  // shared mask. It must be restored before the next particle, which uses the same cell.
  SaveAndDimRect(Rect32{left, 0, left + kFairyCellSize, kFairyCellSize}, &dim, pose.alpha, f.mask.data(),
                 PictureWidth(), kFairyCellSize);
  DrawCell(pose.x, pose.y);
  if (f.mirrored) DrawCell(kSceneWidth - pose.x, pose.y);
  RestoreDimmedRect(&dim);
}

}  // namespace

void ResetFairyEffect() {
  // Clearing alone would leave the status at 0, which means ready, so it is overwritten right
  // after.
  gFairyEffect = FairyEffect{};
  gFairyEffect.status = kPictureMissing;  // nothing is loaded until the effect is made
  gFairyEffect.slot = FairySpriteSlot;
  gFairyEffect.life = kFairyLife;
}

void CreateFairyEffect() {
  ResetFairyEffect();
  FairyEffect& f = gFairyEffect;
  ImageInfo info{};
  if (!LoadImageToSlotWithInfo(kFairyPicture, f.slot, 1, kFairyArchive, &info, nullptr) ||
      info.width < kFairyCellSize || info.height < kFairyCellSize) {
    f.status = kPictureMissing;
    return;
  }
  f.pictureInfo = info;
  int32_t slotWidth = 0, slotHeight = 0;
  GetSurfaceSize(f.slot, &slotWidth, &slotHeight);
  uint8_t *raw = nullptr, *data = nullptr;
  int32_t w = 0, h = 0;
  if (!LoadMaskImage(1, kFairyArchive, kFairyMask, &raw, &data, &w, &h)) {
    f.status = kMaskMissing;
    return;
  }
  // The blend reads the mask with the picture's row length: any other
  // shape would have it read the wrong bytes or past the buffer.
  if (w == PictureWidth() && w == slotWidth && h >= kFairyCellSize) {
    // Only the first 8 rows are kept: the cells lie side by side and are read from y 0.
    f.mask.assign(data, data + static_cast<size_t>(w) * kFairyCellSize);
    f.status = 0;
  } else {
    f.status = kMaskMissing;
  }
  std::free(raw);
}

void DestroyFairyEffect() {
  FairyEffect& f = gFairyEffect;
  f.particles = std::vector<FairyParticle>();
  f.count = f.active = 0;
  f.mask = std::vector<uint8_t>();
  ReleaseSurfaceSlot(FairySpriteSlot);
  f.status = kPictureMissing;
}

// Each term's factor is 1 at its own node and 0 at the other three, so the curve passes through
// all four values. At t = 0.25, for instance, only values[1] is left.
double InterpolateLagrange4(const double values[4], double t) {
  static constexpr double kNodes[4] = {0.0, 0.25, 0.7, 1.0};
  double sum = 0.0;
  for (int i = 0; i < 4; ++i) {
    double term = values[i];
    for (int j = 0; j < 4; ++j) {
      if (j != i) term *= (t - kNodes[j]) / (kNodes[i] - kNodes[j]);
    }
    sum += term;
  }
  return sum;
}

int32_t StartFairyEffect(int32_t cell, uint32_t durationMs, uint32_t intervalMs, const int32_t points[8],
                         int32_t mirrored) {
  FairyEffect& f = gFairyEffect;
  if (f.status != 0) return 0;
  // Compared by division: a cell number from a script variable can be large
  // enough for (cell + 1) * 8 to overflow.
  if (cell < 0 || cell >= PictureWidth() / kFairyCellSize) return 0;
  ClearFairyParticles();
  f.cell = cell;
  f.life = kFairyLife;
  f.interval = intervalMs != 0 ? intervalMs : kFairyDefaultInterval;
  std::memcpy(f.points, points, sizeof f.points);
  f.active = 1;
  f.mirrored = mirrored;
  // 3000 ms at 15 ms gives 200 particles, the last with delay 2985 and t = 0.995. A duration of 0
  // gives none, so the loop never divides by it. When the cap cuts the count, the trail stops
  // short of the path's end.
  const uint32_t count = durationMs / f.interval;
  f.count = count > static_cast<uint32_t>(kFairyMaxParticles) ? kFairyMaxParticles : static_cast<int32_t>(count);
  const double xs[4] = {double(points[0]), double(points[2]), double(points[4]), double(points[6])};
  const double ys[4] = {double(points[1]), double(points[3]), double(points[5]), double(points[7])};
  f.particles.resize(static_cast<size_t>(f.count));
  for (int32_t i = 0; i < f.count; ++i) {
    const uint32_t delay = static_cast<uint32_t>(i) * f.interval;
    const double t = static_cast<double>(delay) / durationMs;
    FairyParticle& p = f.particles[static_cast<size_t>(i)];
    const int32_t r1 = platform::Random();
    const int32_t r2 = platform::Random();
    p.x = static_cast<int32_t>(InterpolateLagrange4(xs, t)) + r1 % 50;
    p.y = static_cast<int32_t>(InterpolateLagrange4(ys, t)) + r2 % 50 - 25;
    p.tween = Tween{};
    p.tween.total = f.life;
    p.tween.delay = delay;
    // Only the first particle has no delay; the others stay undrawn until AdvanceTween starts
    // them.
    p.tween.started = delay == 0 ? 1 : 0;
    p.tween.active = f.life != 0 ? 1 : 0;
    p.alive = 1;
  }
  return 1;
}

void ClearFairyParticles() {
  FairyEffect& f = gFairyEffect;
  if (f.status != 0 || !f.active) return;
  f.particles.clear();
  f.count = 0;
  f.active = 0;
}

bool GetFairyParticlePose(const FairyParticle& particle, FairyPose* pose) {
  const Tween& t = particle.tween;
  // This also catches a total of 0, before the division below.
  if (!t.started || t.value >= t.total) return false;
  // At 500 of 2000 ms p is 0.25: the particle is 25 further left, 75 further down and has alpha
  // 191.
  const double p = t.active ? static_cast<double>(t.value) / t.total : 0.0;
  pose->x = static_cast<int32_t>(particle.x + kDriftX * p);
  pose->y = static_cast<int32_t>(particle.y + kDriftY * p);
  pose->alpha = static_cast<int32_t>((1.0 - p) * 255.0);
  return true;
}

int32_t DrawFairyEffect(uint32_t elapsedMs) {
  FairyEffect& f = gFairyEffect;
  if (f.status != 0) return 0;
  for (FairyParticle& p : f.particles) {
    FairyPose pose{};
    if (p.alive && GetFairyParticlePose(p, &pose)) DrawParticle(pose);
    // Advancing after drawing shows the first particle at its starting point. Undrawn particles
    // are advanced too, since their delays have to run down.
    AdvanceTween(&p.tween, elapsedMs);
  }
  return 1;
}
