/*
 * Keeps the global record of the screen transition and turns the clock into its progress.
 * StartTransition stamps the start time and duration, and GetTransitionProgress later scales the
 * elapsed share to a caller's step range. The two screen slots swap roles through
 * ExchangeScreenSlots, while RuleMask and MakeRuleAlpha supply the masks for rule transitions.
 */
#include "render/transition_state.h"

#include <cmath>
#include <cstddef>

#include "core/call_entry.h"
#include "core/screen_mode_flags.h"
#include "core/surface_roles.h"
#include "render/chip_manager.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"
#include "platform/clock.h"
#include "scene/scene_entry_points.h"
#include "scene/tween.h"

TransitionState gTransitionState = {0, 0, ScreenSlotA, ScreenSlotB, 0, 0, 0, 0, {}};
ScriptRuleMask gScriptRuleMask = {};

namespace {

// Nominal step counts of types 0..50.
constexpr int32_t kTransitionStepCounts[51] = {
    1,   16,  16,  16,  16,  32,  64,  360, 16,  16,  128, 61,  61,  96,  96,  72,  640,
    720, 720, 1280, 1280, 18, 32,  255, 255, 255, 511, 767, 720, 720, 1280, 1280, 90, 90,
    32,  32,  720, 1280, 360, 360, 360, 360, 511, 255, 511, 767, 255, 0,   0,   1280, 720};

constexpr size_t kRulePixels = static_cast<size_t>(kTransitionWidth) * kTransitionHeight;

// The exact size matters because users of the mask walk kRulePixels bytes without further checks.
bool FullScreenMask(const AlignedBuffer& b) {
  return b.data && b.width == kTransitionWidth && b.height == kTransitionHeight;
}

}  // namespace

void ExchangeScreenSlots() {
  gTransitionState.shownSlot = gTransitionState.composeSlot;
  // Reads the shownSlot just assigned, so the order of the two lines matters.
  gTransitionState.composeSlot = gTransitionState.shownSlot == ScreenSlotA ? ScreenSlotB : ScreenSlotA;
}

void FreeScriptRuleMask() {
  FreeAlignedBuffer(&gScriptRuleMask.mask);
  gScriptRuleMask = {};
}

void ResetTransitionState() {
  gTransitionState = TransitionState{};
  gTransitionState.shownSlot = ScreenSlotA;
  gTransitionState.composeSlot = ScreenSlotB;
}

void StartTransition(int32_t type, uint32_t duration) {
  TransitionState& t = gTransitionState;
  gScreenModeFlags.TransitionActive = 1;
  t.step = 0;
  t.type = type;
  t.duration = duration;
  t.startTime = platform::TimeGetTime();
  // The shatter is drawn by the 3D pass from the two screens as they are now.
  if (type == kShatterTransition)
    StartChipTransition(type, duration, SlotSurface(t.shownSlot), SlotSurface(t.composeSlot),
                        gRendererState.BitsPerPixel);
  // An armed screen frame fades in or out with this transition.
  Tween* fade = CallEntry(gSceneEntryPoints.armedScreenFrameFade);
  if (fade && !fade->active) {
    *fade = Tween{};
    fade->total = duration;
    fade->started = 1;
    // A zero duration leaves the fade inactive.
    fade->active = duration != 0 ? 1 : 0;
  }
}

int32_t GetTransitionProgress(int32_t max) {
  const TransitionState& t = gTransitionState;
  if (max == 0) return 0;
  // Unsigned subtraction stays right when the clock wraps: start 0xFFFFFFF0 and now 0x10 give 32
  // ms.
  const uint32_t elapsed = platform::TimeGetTime() - t.startTime;
  if (elapsed == 0 || t.duration == 0) return 0;
  const double v = static_cast<double>(elapsed) / static_cast<double>(t.duration) * max;
  // Casting a double outside the int32_t range is undefined, so it is caught first.
  if (!(v < 2147483648.0 && v > -2147483649.0)) return max + 1;
  return static_cast<int32_t>(v);
}

int32_t GetTransitionStepCount(int32_t code) {
  // 105 is read as 5, but 100 itself is not reduced and yields 0.
  if (code > 100) code -= 100;
  if (code < 0 || code > 50) return 0;
  return kTransitionStepCounts[code];
}

const uint8_t* RuleMask(int32_t maskKind) {
  const AlignedBuffer& b = maskKind == 0 ? gScriptRuleMask.mask : gStartupMasks.saveEf;
  return FullScreenMask(b) ? b.data : nullptr;
}

int32_t MakeRuleAlpha(int32_t maskKind, int32_t t, int32_t direction) {
  const uint8_t* mask = RuleMask(maskKind);
  uint8_t* map = gWorkBuffers.transitionAlphaMap.data;
  if (!mask || !map) return 0;
  for (size_t i = 0; i < kRulePixels; ++i) {
    const int32_t m = mask[i];
    // Direction 0 with t = 300 gives 200 for m = 100 and a clamped 255 for m = 0, so dark mask
    // areas change first. Direction 1 with t = -50 gives 51 for m = 100, and bright areas lead.
    int32_t v = direction == 0 ? t - m : m + t + 1;
    map[i] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
  }
  return 1;
}
