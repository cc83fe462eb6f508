/*
 * Advances the running screen change once per frame, drawing a mix of the old picture (shownSlot)
 * and the new one (composeSlot) into FrameSlot. StartScreenTransition arms it; StepTransition then
 * shortens it if asked, lets DrawStep pick the drawing by type number, and on the last step
 * releases the work slots and exchanges the screen slots. The shared TransitionState carries the
 * type, duration and last step from frame to frame. With no change running, the same entry point
 * copies the shown picture to FrameSlot, and it steps the layer animations either way.
 */
#include "render/screen_transitions.h"

#include <algorithm>

#include "core/call_entry.h"
#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/surface_roles.h"
#include "core/variable_table.h"
#include "platform/clock.h"
#include "platform/soft_surface.h"
#include "render/blend_blit.h"
#include "render/held_layers.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"
#include "render/transition_pixels.h"
#include "render/transition_primitives.h"
#include "render/transition_state.h"
#include "render/transition_sweeps.h"
#include "scene/layer_animation.h"
#include "scene/scene_entry_points.h"
#include "scene/tween.h"
#include "script/frame_driver.h"
#include "script/interpreter.h"
#include "text/message_state.h"

using transition_pixels::BlendWhole;
using transition_pixels::CopyWholeSlot;
using transition_pixels::H;
using transition_pixels::W;

namespace {

TransitionState& T() { return gTransitionState; }

bool SkipModeRuns() { return gMessageState.skipMode || gMessageState.readSkipMode; }

// On the frames whose step is still 0: "EffectSkip" halves the duration,
// and with "EffectSkip" 2, a skip mode or variable 996 the change is
// immediate.
void ShortenAtFirstStep() {
  TransitionState& t = T();
  const bool effectSkip = gSettingsBlock.effectSkip && InputLock == 0;
  // Type 0 with "EffectSkip" alone is left as it is, because DrawStep already ends it at once.
  if (!((effectSkip && t.type != 0) || SkipModeRuns())) return;
  if (GetVariable(kVarKeepWindowShown) != 0 || (gSettingsBlock.effectSkip == 2 && InputLock == 0) || SkipModeRuns()) {
    // Either value alone makes DrawStep return true, so the change ends within this same frame.
    t.type = 0;
    t.duration = 0;
  } else {
    t.duration /= 2;
  }
  // An active fade gets the new duration as its total, so that it doesn't outlast the shortened
  // change.
  Tween* fade = CallEntry(gSceneEntryPoints.armedScreenFrameFade);
  if (fade && fade->active) fade->total = t.duration;
}

// EndTransition frees TransitionWorkSlot by this list alone, so a type that starts drawing through
// that slot has to be added here as well.
bool UsesWorkSlot(int32_t type) {
  return type == 21 || type == 22 || (type >= 28 && type <= 31) || (type >= 34 && type <= 41) || type == 46;
}

// Clearing TransitionActive here is what StepTransition looks at afterwards to choose between the
// running and the finished case, so it has to call this before those tests.
void EndTransition() {
  const int32_t type = T().type;
  if (UsesWorkSlot(type)) ReleaseSurfaceSlot(TransitionWorkSlot);
  if (type >= 38 && type <= 41) ReleaseSurfaceSlot(SceneWorkSlot);
  gScreenModeFlags.TransitionActive = 0;
  ExchangeScreenSlots();
}

// Variable 987 at 2 ends a running weather with the change of the scene;
// the variable is read once.
void EndWeatherAfterTransition() {
  // Without weather the variable keeps its value; with weather it is cleared whatever it held, so
  // a 2 acts on one change only.
  if (!CallEntry(gSceneEntryPoints.isWeatherOn)) return;
  if (GetVariable(kVarWeatherControl) == 2) CallEntry(gSceneEntryPoints.stopWeather);
  SetVariable(kVarWeatherControl, 0);
}

// The slots the drawings read and write are 1280x720 of the screen's depth
// where they exist; a missing one only makes the drawing draw nothing.
bool SlotsFit() {
  // A slot that doesn't fit makes StepTransition end the change without drawing.
  for (int32_t slot : {static_cast<int32_t>(FrameSlot), T().shownSlot, T().composeSlot}) {
    const platform::SoftSurface* s = SlotSurface(slot);
    if (s && (s->width != W || s->height != H || s->bitsPerPixel != gRendererState.BitsPerPixel)) return false;
  }
  return true;
}

// Called again on each step of a type that needs the slot. The slides read their previous frame
// back from it, so they depend on a repeated call keeping its pixels.
bool MakeWorkSlot(int32_t slot) { return CreateSurfaceSlot(slot, W, H) != 0; }

// Stores and returns the step of `max` steps.
int32_t Step(int32_t max) {
  // The stored value serves the next frame: StepTransition tests it for 0, and the slides take it
  // as their previous step. The result can pass `max`, which is how most drawings notice their
  // end.
  T().step = GetTransitionProgress(max);
  return T().step;
}

// The slides with their trail of the previous frame: the step drawn
// before, and the scroll of this one already in FrameSlot.
void SlideTrail(int32_t previousStep, int32_t oldSlot) {
  // On the first step the work slot holds no earlier frame, so there is nothing to trail.
  if (previousStep != 0) BlendWhole(FrameSlot, FrameSlot, TransitionWorkSlot, 176, nullptr, 0);
  BlendWhole(FrameSlot, FrameSlot, oldSlot, 255 - std::min(GetTransitionProgress(255), 255), nullptr, 0);
  // Must come last: the finished frame, trail included, is what the next step blends in.
  CopyWholeSlot(TransitionWorkSlot, FrameSlot);
}

// The rule types on a mask kind (0 the script's, 1 the built-in one).
bool DrawRuleFlash(int32_t kind, int32_t direction, int32_t oldSlot, int32_t newSlot) {
  const int32_t t = Step(767);
  if (t > 767) return true;
  if (t <= 511) {
    MakeRuleAlpha(kind, t, direction);
    BlendWhole(FrameSlot, oldSlot, newSlot, 0, gWorkBuffers.transitionAlphaMap.data, kBlendMask | kBlendAdditive);
  } else {
    // The old picture fades off the new one: its weight is 255 at t = 512 and 0 at t = 767.
    BlendWhole(FrameSlot, newSlot, oldSlot, 767 - t, nullptr, kBlendAdditive);
  }
  return false;
}

bool DrawSoftRule(int32_t kind, int32_t direction, int32_t oldSlot, int32_t newSlot) {
  const int32_t t = Step(511);
  if (t > 511) return true;
  MakeRuleAlpha(kind, t, direction);
  BlendWhole(FrameSlot, oldSlot, newSlot, 0, gWorkBuffers.transitionAlphaMap.data, kBlendMask);
  return false;
}

// Types 38..41: both pictures rotated the opposite ways and cross-faded.
bool DrawRotations(int32_t type, int32_t oldSlot, int32_t newSlot) {
  const int32_t s = Step(360);
  if (s > 360) return true;
  // Step has already run, so when a slot can't be made the change draws nothing but still ends on
  // time.
  if (!MakeWorkSlot(TransitionWorkSlot) || !MakeWorkSlot(SceneWorkSlot)) return false;
  const bool oldForward = type == 38 || type == 40;
  const int32_t wrap = type < 40 ? 1 : 0;
  // The two angles add up to 360: at s = 90 type 38 turns the old picture by 90 and the new one by
  // 270, and at s = 360 the new one is upright again.
  RotateSurfaceDegrees(TransitionWorkSlot, oldSlot, oldForward ? s : 360 - s, wrap);
  RotateSurfaceDegrees(SceneWorkSlot, newSlot, oldForward ? 360 - s : s, wrap);
  // Scales 0..360 to 0..255, cutting the fraction: s = 180 gives 127.
  const int32_t alpha = static_cast<int32_t>(s * 0.7083333333333334);
  if (type >= 40) {
    BlendWhole(FrameSlot, TransitionWorkSlot, SceneWorkSlot, alpha, nullptr, 0);
    return false;
  }
  BlendWhole(TransitionWorkSlot, TransitionWorkSlot, SceneWorkSlot, alpha, nullptr, 0);
  // The wave grows up to s = 180 and shrinks back to 0 at 360, so the last step shows an
  // undistorted picture.
  ApplySineWaveEffect(FrameSlot, TransitionWorkSlot, 0, s <= 180 ? s : 360 - s, s);
  return false;
}

// Draws the step of the running type into FrameSlot; true when the
// transition has passed its last step (or has no steps at all).
bool DrawStep() {
  TransitionState& t = T();
  const int32_t type = t.type;
  const int32_t oldSlot = t.shownSlot, newSlot = t.composeSlot;
  // Type 47 (the 3D shatter) is drawn by the 3D pass; without its chip
  // manager it ends as a cut.
  if (type == 0 || type == 47 || t.duration == 0) return true;
  if (type >= 1 && type <= 20) {
    const int32_t count = GetTransitionStepCount(type);
    const int32_t s = Step(count);
    // Here the end is at `count` itself, so the last step drawn is count - 1; the finished picture
    // comes from the copy in StepTransition.
    if (s >= count) return true;
    TransitionTable[type](FrameSlot, newSlot, oldSlot, s);
    return false;
  }
  switch (type) {
    case 21: {
      const int32_t s = Step(18);
      if (s > 18) return true;
      if (MakeWorkSlot(TransitionWorkSlot)) {
        BlendWhole(TransitionWorkSlot, oldSlot, newSlot, GetTransitionProgress(255), nullptr, 0);
        SweepMosaic(FrameSlot, TransitionWorkSlot, FrameTextureSlot, s);
      }
      return false;
    }
    case 22: {
      const int32_t s = Step(32);
      if (s > 32) return true;
      ApplyZoomBlendEffect(newSlot, oldSlot, s);
      return false;
    }
    case 23:
    case 24:
    case 25: {
      const int32_t h = Step(255);
      if (h > 255) return true;
      if (type == 23) ApplyRuleThreshold(RuleMask(0), newSlot, oldSlot, h, 0);
      // Runs the same thresholds backwards, from 255 down to 0, with the flag reversed.
      if (type == 24) ApplyRuleThreshold(RuleMask(0), newSlot, oldSlot, 255 - h, 1);
      if (type == 25) BlendWhole(FrameSlot, oldSlot, newSlot, h, nullptr, 0);
      return false;
    }
    case 26: {
      const int32_t o = Step(511);
      if (o > 511) return true;
      // Two halves: the new picture is added onto the old with rising weight, then the old one's
      // share falls away from the new, down to 1 at o = 511.
      if (o <= 255) BlendWhole(FrameSlot, oldSlot, newSlot, o, nullptr, kBlendAdditive);
      else BlendWhole(FrameSlot, newSlot, oldSlot, 512 - o, nullptr, kBlendAdditive);
      return false;
    }
    case 27:
    case 45:
    case 127:
    case 145:
      // Codes above 100 are the same drawings on the built-in mask: 145 gives kind 1 and, through
      // 145 % 100 = 45, direction 1.
      return DrawRuleFlash(type > 100 ? 1 : 0, type % 100 == 45 ? 1 : 0, oldSlot, newSlot);
    case 28:
    case 29:
    case 30:
    case 31: {
      const int32_t limit = type < 30 ? H : W;
      // Read before Step overwrites it; SlideTrail needs to know whether a frame was drawn before.
      const int32_t previous = t.step;
      const int32_t w = Step(limit);
      if (w >= limit) return true;
      if (!MakeWorkSlot(TransitionWorkSlot)) return false;
      if (type == 28) ScrollSurfaceVertically(w, newSlot, oldSlot);
      // The opposite direction is the same scroll with the pictures swapped and the offset counted
      // down from H.
      if (type == 29) ScrollSurfaceVertically(H - w, oldSlot, newSlot);
      if (type == 30) ScrollSurfaceHorizontally(w, newSlot, oldSlot);
      if (type == 31) ScrollSurfaceHorizontally(W - w, oldSlot, newSlot);
      SlideTrail(previous, oldSlot);
      return false;
    }
    case 32:
    case 33: {
      const int32_t o = Step(15);
      if (o >= 15) return true;
      int32_t degrees[kRotatingBlurMaxPasses];
      // Each pass is one degree closer to the full turn and stops there: for type 32 at o = 10,
      // pass 0 has 355 degrees and pass 5 reaches 360. Type 33 comes down to 360 from above.
      for (int32_t k = 0; k < kRotatingBlurMaxPasses; ++k)
        degrees[k] = type == 32 ? std::min(345 + o + k, 360) : std::max(375 - o - k, 360);
      ApplyRotatingBlur(newSlot, degrees, kRotatingBlurMaxPasses);
      return false;
    }
    case 34:
    case 35: {
      const int32_t e = Step(32);
      if (e > 32) return true;
      if (type == 34) ApplyZoomBlendEffectDirected(newSlot, oldSlot, e, RuleMask(0), 0);
      else ApplyZoomBlendEffectDirected(oldSlot, newSlot, e, RuleMask(0), 1);
      return false;
    }
    case 36:
    case 37: {
      const int32_t length = type == 36 ? H : W;
      const int32_t s = Step(length);
      if (s > length) return true;
      if (!MakeWorkSlot(TransitionWorkSlot)) return false;
      // The division has to be in floating point, as 255 / 720 in integers would be 0. With length
      // 720, s = 360 gives 127.
      BlendWhole(TransitionWorkSlot, oldSlot, newSlot, static_cast<int32_t>(255.0 / length * s), nullptr, 0);
      // Rises to half the length and falls back to 0, so the wave is flat at both ends.
      const int32_t amplitude = s <= length / 2 ? s : length - s;
      ApplySineWaveEffect(FrameSlot, TransitionWorkSlot, type == 37 ? 1 : 0, amplitude, s);
      return false;
    }
    case 38:
    case 39:
    case 40:
    case 41:
      return DrawRotations(type, oldSlot, newSlot);
    case 42:
    case 44:
    case 142:
    case 144:
      return DrawSoftRule(type > 100 ? 1 : 0, type % 100 == 44 ? 1 : 0, oldSlot, newSlot);
    case 43: {
      const int32_t a = Step(255);
      if (a > 255) return true;
      ApplyLineJitterEffect(a, FrameSlot, newSlot, oldSlot);
      return false;
    }
    case 46: {
      // 12960 is 18 screen heights of 720. The picture rolls during the middle 12: 2161 % 720 = 1
      // starts the first roll and 10799 % 720 = 719 ends the last. Before and after, or without a
      // work slot, the jitter is drawn straight into FrameSlot.
      const int32_t s = Step(12960);
      if (s > 12960) return true;
      const int32_t alpha = GetTransitionProgress(255) + 1;
      if (s >= 2161 && s <= 10799 && MakeWorkSlot(TransitionWorkSlot)) {
        ApplyLineJitterEffect(alpha, TransitionWorkSlot, newSlot, oldSlot);
        RollSurfaceUp(FrameSlot, TransitionWorkSlot, s % H);
      } else {
        ApplyLineJitterEffect(alpha, FrameSlot, newSlot, oldSlot);
      }
      return false;
    }
    default:
      break;
  }
  // A code outside the table ends at once; a code of the table's range
  // without a drawing ends at its duration.
  if (type < 0 || type > 145) return true;
  return Step(1) >= 1;
}

}  // namespace

void StepTransition() {
  TransitionState& t = T();
  // Remembered up front because EndTransition clears the flag, and the copy below must tell an
  // idle frame from one where the change has just ended.
  const bool wasActive = gScreenModeFlags.TransitionActive != 0;
  if (wasActive && t.step == 0) ShortenAtFirstStep();
  bool ended = false;
  if (gScreenModeFlags.TransitionActive) {
    ended = !SlotsFit() || DrawStep();
    if (ended) EndTransition();
  }
  bool cutOff = false;
  // A cutOffTime of 0 means no limit. The flag is tested again so that a change that has just
  // ended isn't ended twice.
  if (gScreenModeFlags.TransitionActive && t.cutOffTime != 0 &&
      platform::TimeGetTime() - t.startTime >= t.cutOffTime) {
    // FrameSlot keeps the step just drawn.
    EndTransition();
    cutOff = true;
  }
  // After a cut-off the copy and the weather's end wait for the next frame, which finds no change
  // running and does both.
  if (!cutOff && (!wasActive || ended)) {
    CopyWholeSlot(FrameSlot, t.shownSlot);
    EndWeatherAfterTransition();
  }
  StepLayerAnimations(1);
  if (t.holdLayers) {
    DrawHeldLayers(gScreenModeFlags.TransitionActive ? static_cast<int32_t>(FrameSlot) : t.shownSlot);
    if (!gScreenModeFlags.TransitionActive) RearmLayerHolds();
  }
}

int32_t StepTransitionFrame(const FramePass&) {
  StepTransition();
  return 0;
}

void StartScreenTransition(int32_t type, int32_t duration) {
  // Drops the limit of an earlier change, so a caller that wants one has to set it after this
  // call.
  T().cutOffTime = 0;
  // A negative duration becomes 0, an immediate change; cast directly, -1 would turn into
  // 4294967295.
  StartTransition(type, static_cast<uint32_t>(std::max(duration, 0)));
}

// Ends nothing by itself: the next StepTransition finds type 0 and finishes the change there.
void CutTransition() { T().type = 0; }

// Draws one more step and keeps the result as the shown picture, so what was on screen at that
// moment becomes the picture that later drawing starts from. Does nothing when no change is
// running.
void FinishTransitionFrame() {
  if (!gScreenModeFlags.TransitionActive) return;
  StepTransition();
  CopyWholeSlot(T().shownSlot, FrameSlot);
}
