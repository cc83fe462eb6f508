// Frame animations: short sequences of pictures played at a place over the
// composed scene. A ".mat" file of "effect.arc" describes the steps (which
// frame, how long) of a set; its frames come from the ".vip" (and, for
// masked drawing, the ".msk") of the same name. Three sets can be loaded at
// once, and up to 16 instances, each tied to a set, run on the millisecond
// clock and are blended into FrameSlot every frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/rect32.h"
#include "resources/image_container.h"

constexpr int32_t kMatSetCount = 3;
constexpr int32_t kMatInstanceCount = 16;
constexpr int32_t kMatStepCount = 100;
constexpr int32_t kMatFrameCount = 30;  // frames of a set's picture, at most
constexpr int32_t kMatFileSize = 820;
// A set's name is kept in 16 bytes, but a saved game holds only 13 of them
// (12 characters and the end): longer names are refused so that every
// loaded set can be brought back by a saved game.
constexpr int32_t kMatSetNameSize = 16;
constexpr int32_t kMatSavedNameSize = 13;
constexpr char kMatArchive[] = "effect.arc";

enum MatEndMode { kMatEndFadeOut = 1, kMatEndHold = 2 };

// The ".mat" file: 205 little-endian i32.
struct MatAnimFile {
  int32_t playCount;   // 0 and 1 once, n > 1 n times, negative for ever
  int32_t blendFlags;  // BlendFlags; exactly kBlendMask loads the frame masks
  int32_t stepCount;   // 1..100
  int32_t fadeIn;      // 1: the first step fades in (first pass only)
  int32_t endMode;     // MatEndMode; any other value: the instance vanishes
  int32_t images[kMatStepCount];      // per step a 0-based frame of the set
  uint32_t durations[kMatStepCount];  // per step its length in ms
};

struct MatAnimSet {
  int32_t firstSlot;  // MatAnimFirstSlot + kMatFrameCount x set number
  int32_t status;     // 0 loaded, -1 not (yet) loaded
  MatAnimFile file;
  int32_t frameCount;
  std::vector<uint8_t> masks[kMatFrameCount];  // shaped like their frames; empty without masks
  ImageInfo images[kMatFrameCount];
  char name[kMatSetNameSize];
};

struct MatAnimInstance {
  int32_t set;
  int32_t step;
  int32_t loopsLeft;     // passes still to play; negative: endless
  int32_t erasePending;  // vanished: its last rectangle is reported once
  int32_t active;
  int32_t holding;       // shows its current step (end mode 2, or fading out)
  int32_t waiting;       // the start delay has not passed yet
  uint32_t total;        // sum of the step durations
  uint32_t delay;
  int32_t x, y;
  uint32_t startTime;    // clock value at which the current pass started
  uint32_t elapsed;      // time into the pass at the last step
  double blend;          // 0..1
  int32_t fadingOut;
  uint32_t fadeDuration;
};

struct MatAnimManager {
  int32_t frozen;
  Rect32 lastRect[kMatInstanceCount];
  std::unique_ptr<MatAnimSet> sets[kMatSetCount];  // null: no set
  MatAnimInstance instances[kMatInstanceCount];
};

extern MatAnimManager gMatAnimManager;

// Not frozen, every instance idle, no sets.
void InitMatAnimManager();
// Frees the three sets and idles every instance (start-up, shutdown and the
// one reset).
void ResetMatAnimManager();

// Loads the set (0..2) from "<name>.mat", "<name>.vip" and, for masked
// drawing, "<name>.msk"; 1, or 0 when anything fails (the set is then
// empty). What the set held before is freed first.
int32_t LoadMatAnimSet(int32_t set, const char* name);
// Fills the set's frames and file from its kept name into its slots; 0 on
// any failure (the set then stays with status -1).
int32_t LoadMatAnimFiles(MatAnimSet& set, int32_t number);
// Every active instance of the set ends at once and the set is freed.
void UnloadMatAnimSet(int32_t set);
void FreeMatAnimSets();
// After a saved game named its sets: each loads again from its name; a set
// that no longer loads stays empty, and an instance without its set or with
// a step outside it stops without being drawn.
void ReloadMatAnimSets();
// The set's record when it is loaded, else null.
const MatAnimSet* LoadedMatAnimSet(int32_t set);

// Starts instance 0..15 of a loaded set at (x, y) after `delayMs`; held: it
// shows its last step at once. Anything else does nothing.
void StartMatAnimation(int32_t instance, int32_t set, int32_t x, int32_t y, uint32_t delayMs, int32_t held);
// With `fade`, an active instance holds its step and fades out over
// `fadeMs`; without, it ends at once.
void StopMatAnimation(int32_t instance, uint32_t fadeMs, int32_t fade);
// After a pause: the start times of the active instances move on by ms.
void ShiftMatAnimTimes(uint32_t ms);

// Advances the instance to `now`: the frame to draw, or -1.
int32_t StepMatAnimInstance(MatAnimInstance& instance, MatAnimSet& set, uint32_t now);
// Steps (unless frozen or `advance` is 0) and draws every instance; bit 1,
// 2, 4 for each given rectangle (null skipped) that a drawn or vanished
// instance touched.
int32_t DrawMatAnimations(const Rect32* r1, const Rect32* r2, const Rect32* r3, bool advance = true);
