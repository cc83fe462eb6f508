/*
 * Checks timed screen transitions with a clock that the tests move by hand. A test starts a
 * transition, advances the fixture's clock, calls StepTransition and then reads the shared state,
 * the slots and the frame's pixels. Elapsed time ends a transition only when a step is made, so an
 * advance needs a step after it before the end can be checked. An ended transition leaves the two
 * screen slots with exchanged roles, so loops that run one to its end reset the state first. The
 * tests of weather and screen frame put stubs over plain globals into the scene entry points.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/variable_table.h"
#include "render/screen_transitions.h"
#include "scene/scene_entry_points.h"
#include "scene/tween.h"
#include "script/interpreter.h"
#include "text/message_state.h"
#include "transition_fixture.h"

namespace {

using transition_test::kBlack;
using transition_test::kH;
using transition_test::kW;
using transition_test::kWhite;
using transition_test::TransitionTest;

using ScreenTransitions = TransitionTest;

// The cut-off is written before the start because StartTransition takes no argument for it and
// leaves the field as it is. With 0 there is no cut-off and the transition runs for its whole
// duration.
void Start(int32_t type, uint32_t duration, uint32_t cutOff = 0) {
  gTransitionState.cutOffTime = cutOff;
  StartTransition(type, duration);
}

bool Active() { return gScreenModeFlags.TransitionActive != 0; }

// The result is elapsed x max / duration, truncated: 500 x 255 / 1000 = 127.5 gives 127. It is not
// held to max, since 2000 ms of 1000 give 510, and a product too large gives max + 1, so a caller
// has to expect values above max.
TEST_F(ScreenTransitions, ProgressOfTheElapsedTime) {
  struct Row {
    const char* name;
    uint32_t duration, elapsed;
    int32_t max, want;
  };
  const Row rows[] = {
      {"no millisecond passed", 1000, 0, 255, 0},
      {"duration 0", 0, 500, 255, 0},
      {"max 0", 1000, 500, 0, 0},
      {"half way, truncated", 1000, 500, 255, 127},
      {"not limited to max", 1000, 2000, 255, 510},
      {"overflow gives max + 1", 1, 0xFFFFFFF0u, 1280, 1281},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    clock_.Set(5000);
    Start(25, r.duration);
    clock_.Advance(r.elapsed);
    EXPECT_EQ(GetTransitionProgress(r.max), r.want);
  }
}

// Code 127 has the count of code 27. A count of 0 does not mean that the code ends at once: 51
// counts 0 here, yet EveryTypeEndsWithTheSlotsExchanged expects it to be still active half way.
TEST_F(ScreenTransitions, StepCountsOfTheCodes) {
  EXPECT_EQ(GetTransitionStepCount(0), 1);
  EXPECT_EQ(GetTransitionStepCount(21), 18);
  EXPECT_EQ(GetTransitionStepCount(127), GetTransitionStepCount(27));
  EXPECT_EQ(GetTransitionStepCount(145), 767);
  EXPECT_EQ(GetTransitionStepCount(150), 720);
  for (int32_t code : {-128, -1, 51, 100, 151, 100000}) EXPECT_EQ(GetTransitionStepCount(code), 0) << code;
}

// The last argument picks the direction: 0 gives t - m, 1 gives m + t + 1, both limited to 0..255.
// With t = 100 the mask values 50 and 200 give 50 and 0; with t = 5 the values 10 and 255 give 16
// and 255.
TEST_F(ScreenTransitions, RuleAlphaBothWays) {
  MakeMask(&gScriptRuleMask.mask, kW, kH, 0);
  uint8_t* m = gScriptRuleMask.mask.data;
  m[0] = 50, m[1] = 200, m[2] = 10, m[3] = 255;
  ASSERT_EQ(MakeRuleAlpha(0, 100, 0), 1);
  const uint8_t* a = gWorkBuffers.transitionAlphaMap.data;
  EXPECT_EQ(a[0], 50);   // t - m
  EXPECT_EQ(a[1], 0);    // clamped below
  ASSERT_EQ(MakeRuleAlpha(0, 5, 1), 1);
  EXPECT_EQ(a[0], 56);   // m + t + 1
  EXPECT_EQ(a[2], 16);
  EXPECT_EQ(a[3], 255);  // clamped above
  // Every pixel is new once t reaches 254.
  ASSERT_EQ(MakeRuleAlpha(0, 254, 1), 1);
  // The last pixel still has the mask's fill of 0, the slowest value in this direction: 0 + 254 +
  // 1 = 255.
  EXPECT_EQ(a[kW * kH - 1], 255);

  // No script mask, or one of the wrong size: nothing is written.
  FreeAlignedBuffer(&gScriptRuleMask.mask);
  EXPECT_EQ(MakeRuleAlpha(0, 100, 0), 0);
  MakeMask(&gScriptRuleMask.mask, 640, 360, 0);
  EXPECT_EQ(MakeRuleAlpha(0, 100, 0), 0);
  // The 255 is left from the call with t = 254. A refused call that had written t - m would have
  // left at most 100 here.
  EXPECT_EQ(a[0], 255);
  // The built-in mask.
  EXPECT_EQ(MakeRuleAlpha(1, 30, 0), 1);
  // 30 - m = 30, so the built-in mask is 0 at its first pixel.
  EXPECT_EQ(a[0], 30);
}

// Every type runs a step half way and then ends once its time has passed
// twice: the new picture is shown and the slots have exchanged roles.
TEST_F(ScreenTransitions, EveryTypeEndsWithTheSlotsExchanged) {
  MakeMask(&gScriptRuleMask.mask, kW, kH, 128);
  std::vector<int32_t> types;
  for (int32_t t = 0; t <= 60; ++t) types.push_back(t);
  for (int32_t t : {127, 142, 144, 145, 130}) types.push_back(t);
  for (int32_t type : types) {
    SCOPED_TRACE(type);
    ResetTransitionState();
    // Grey beforehand, so that white in both corners at the end can only come from the transition
    // and not from the type run before.
    FillSurfaceSlot(FrameSlot, 0x404040);
    clock_.Set(1000);
    Start(type, 1000);
    StepTransition();
    clock_.Advance(500);
    StepTransition();
    // Types 0 and 47 are cuts: they are over after the first steps, whatever the duration.
    const bool cut = type == 0 || type == 47;
    EXPECT_EQ(Active(), !cut);
    clock_.Advance(1500);
    StepTransition();
    EXPECT_FALSE(Active());
    EXPECT_EQ(gTransitionState.shownSlot, ScreenSlotB);
    EXPECT_EQ(gTransitionState.composeSlot, ScreenSlotA);
    EXPECT_EQ(At(FrameSlot, 0, 0), kWhite);
    EXPECT_EQ(At(FrameSlot, 1279, 719), kWhite);
    // Types 32 and 33 may still hold the work slot when they end, so the check leaves them out.
    // The release at the end of the loop keeps their surface from reaching the next type.
    const bool keepsWorkSlot = type == 32 || type == 33;
    if (!keepsWorkSlot) {
      EXPECT_EQ(SlotSurface(TransitionWorkSlot), nullptr);
    }
    EXPECT_EQ(SlotSurface(SceneWorkSlot), nullptr);
    ReleaseSurfaceSlot(TransitionWorkSlot);
  }
}

// Type 25 is a valid code and is here only for its duration of 0; the other codes have a full
// second and still end at the first step.
TEST_F(ScreenTransitions, CodesOutsideTheTableAndDuration0EndAtOnce) {
  for (int32_t type : {-1, -128, 146, 25}) {
    SCOPED_TRACE(type);
    ResetTransitionState();
    Start(type, type == 25 ? 0 : 1000);
    StepTransition();
    EXPECT_FALSE(Active());
    EXPECT_EQ(gTransitionState.shownSlot, ScreenSlotB);
  }
}

// Only 10 of the 1000 ms have passed, so it is the size of slot B that ends the transition, not
// the time.
TEST_F(ScreenTransitions, SlotsOfAnotherSizeEndAsACut) {
  ASSERT_EQ(CreateSurfaceSlot(ScreenSlotB, 640, 360), 1);
  Start(25, 1000);
  clock_.Advance(10);
  StepTransition();
  EXPECT_FALSE(Active());
  EXPECT_EQ(gTransitionState.shownSlot, ScreenSlotB);
}

TEST_F(ScreenTransitions, EffectSkipHalvesOnEveryFrameOfStep0) {
  gSettingsBlock.effectSkip = 1;
  Start(25, 1000);
  StepTransition();  // step 0: halved
  EXPECT_EQ(gTransitionState.duration, 500u);
  StepTransition();  // still step 0: halved again
  EXPECT_EQ(gTransitionState.duration, 250u);
  clock_.Advance(100);
  StepTransition();  // halved once more, then step 100 / 125 x 255
  EXPECT_EQ(gTransitionState.duration, 125u);
  EXPECT_EQ(gTransitionState.step, 204);
  clock_.Advance(10);
  StepTransition();
  EXPECT_EQ(gTransitionState.duration, 125u);
  // 110 x 255 / 125 = 224.4, truncated to 224. The step before was 204 and no longer 0, so the
  // duration was not halved again.
  EXPECT_EQ(At(FrameSlot, 5, 5), Grey(Fade(0, 255, 224)));
}

// EffectSkip 2 or skip mode is enough alone, while EffectSkip 1 and the variable work only
// together. The input lock overrules EffectSkip 2. An immediate change shows as a duration of 0.
TEST_F(ScreenTransitions, ImmediateChangeWhenSkipping) {
  struct Row {
    const char* name;
    int32_t effectSkip, inputLock, skipMode, keepWindow;
    bool immediate;
  };
  const Row rows[] = {
      {"EffectSkip 2", 2, 0, 0, 0, true},
      {"EffectSkip 1 with variable 996", 1, 0, 0, 1, true},
      {"skip mode", 0, 0, 1, 0, true},
      {"EffectSkip 2 under the input lock", 2, 1, 0, 0, false},
      {"no skipping", 0, 0, 0, 1, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ResetTransitionState();
    gSettingsBlock.effectSkip = r.effectSkip;
    InputLock = r.inputLock;
    gMessageState.skipMode = r.skipMode;
    SetVariable(kVarKeepWindowShown, static_cast<int16_t>(r.keepWindow));
    Start(25, 1000);
    StepTransition();
    EXPECT_EQ(Active(), !r.immediate);
    EXPECT_EQ(gTransitionState.duration, r.immediate ? 0u : 1000u);
  }
}

// The cut-off time itself already ends the transition. The slots exchange roles, but the frame
// keeps the blend of that moment, 500 x 255 / 1000 = 127, instead of the finished picture.
TEST_F(ScreenTransitions, CutOffKeepsTheLastStep) {
  Start(25, 1000, 500);
  clock_.Advance(400);
  StepTransition();
  EXPECT_TRUE(Active());
  clock_.Advance(100);
  StepTransition();
  EXPECT_FALSE(Active());
  EXPECT_EQ(gTransitionState.shownSlot, ScreenSlotB);
  EXPECT_EQ(At(FrameSlot, 640, 360), Grey(Fade(0, 255, 127)));
}

// CutTransition only takes effect at the next step, which needs no further time and shows the
// whole new picture, unlike a cut-off.
TEST_F(ScreenTransitions, CutEndsAtTheNextStep) {
  StartScreenTransition(25, 1000);
  clock_.Advance(100);
  StepTransition();
  EXPECT_TRUE(Active());
  CutTransition();
  StepTransition();
  EXPECT_FALSE(Active());
  EXPECT_EQ(At(FrameSlot, 0, 0), kWhite);
}

// If the old cut-off of 10 ms were kept, the step at 20 ms would end the transition.
TEST_F(ScreenTransitions, ScreenStartClearsTheCutOff) {
  gTransitionState.cutOffTime = 10;
  StartScreenTransition(25, 1000);
  clock_.Advance(20);
  StepTransition();
  EXPECT_TRUE(Active());
}

// The scene effects' side of the weather and the screen frame, as the
// transitions reach them.
int32_t gWeatherOn = 0;
int32_t gWeatherStops = 0;
Tween gFrameFade = {};
bool gFrameArmed = false;

// The lambdas capture nothing and read the globals when called, so a test can change what the
// transition sees by setting a variable after this call. The globals are cleared here so that no
// row sees the counts or the fade of the one before.
void InstallEffects() {
  gWeatherOn = 0;
  gWeatherStops = 0;
  gFrameFade = {};
  gFrameArmed = false;
  gSceneEntryPoints.isWeatherOn = [] { return gWeatherOn; };
  gSceneEntryPoints.stopWeather = [] { ++gWeatherStops; };
  gSceneEntryPoints.armedScreenFrameFade = []() -> Tween* { return gFrameArmed ? &gFrameFade : nullptr; };
}

// The variable is used up, set back to 0, only if weather is on at the end; without weather a 2
// stays for later.
TEST_F(ScreenTransitions, WeatherControlAtTheEnd) {
  struct Row {
    const char* name;
    int32_t weatherOn, control;
    int32_t wantStops, wantControl;
  };
  const Row rows[] = {
      {"2 ends the weather", 1, 2, 1, 0},
      {"1 keeps it", 1, 1, 0, 0},
      {"no weather leaves the variable", 0, 2, 0, 2},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ResetTransitionState();
    InstallEffects();
    gWeatherOn = r.weatherOn;
    SetVariable(kVarWeatherControl, static_cast<int16_t>(r.control));
    Start(25, 100);
    clock_.Advance(50);
    StepTransition();
    EXPECT_EQ(gWeatherStops, 0);  // not while it runs
    clock_.Advance(100);
    StepTransition();
    EXPECT_FALSE(Active());
    EXPECT_EQ(gWeatherStops, r.wantStops);
    EXPECT_EQ(GetVariable(kVarWeatherControl), r.wantControl);
  }
}

// The fade is set by the start itself, before any step. InstallEffects clears it for each row, so
// zeros in the unarmed row mean it was not touched, and 333 in the running row would turn into 800
// if the start wrote over it.
TEST_F(ScreenTransitions, ArmedScreenFrameFadesWithTheTransition) {
  struct Row {
    const char* name;
    bool armed, running;
    uint32_t duration;
    int32_t wantActive;
    uint32_t wantTotal;
  };
  const Row rows[] = {
      {"armed: starts over the duration", true, false, 800, 1, 800},
      {"duration 0: set but not running", true, false, 0, 0, 0},
      {"a running fade is left alone", true, true, 800, 1, 333},
      {"not armed", false, false, 800, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    InstallEffects();
    gFrameArmed = r.armed;
    if (r.running) gFrameFade = {0, 1, 100, 333, 1, 0, 0};
    Start(25, r.duration);
    EXPECT_EQ(gFrameFade.active, r.wantActive);
    EXPECT_EQ(gFrameFade.total, r.wantTotal);
    if (!r.running && r.wantActive) {
      EXPECT_EQ(gFrameFade.value, 0u);
      EXPECT_EQ(gFrameFade.started, 1);
      EXPECT_EQ(gFrameFade.loops, 0);
    }
  }
}

// The fade's total follows the transition's duration: halved to 500 at step 0, then 0 with the
// immediate change.
TEST_F(ScreenTransitions, EffectSkipShortensTheScreenFrameFade) {
  InstallEffects();
  gFrameArmed = true;
  gSettingsBlock.effectSkip = 1;
  Start(25, 1000);
  StepTransition();
  EXPECT_EQ(gFrameFade.total, 500u);
  gSettingsBlock.effectSkip = 2;
  StepTransition();  // immediate: the fade ends with it
  EXPECT_EQ(gFrameFade.total, 0u);
}

}  // namespace
