// The scene-effect instructions that write the effect records.
#include <gtest/gtest.h>

#include "../script/script_fixture.h"
#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/variable_table.h"
#include "scene/screen_effects.h"
#include "scene/weather.h"
#include "script/interpreter.h"
#include "text/message_state.h"
#include "tests/scene/scene_script_fixture.h"
#include "tests/support/test_support.h"

namespace {

using EffectInstructions = ScriptTest;

TEST_F(EffectInstructions, WeatherSwitchesOnAndOffAndLevelsAboveOneBurst) {
  // The burst tells switching off from being ignored: WEATHER 0 still writes a burst of 1, whereas
  // a refused line leaves the 0 from the reset. A second operand of 4 gives a burst of 4, and 0
  // gives 1.
  const struct {
    const char* line;
    int32_t on, type, level, burst;
  } rows[] = {
      {"WEATHER 1, 0, 0", 1, 1, 0, 1},
      {"WEATHER 12, 4, 1", 1, 12, 1, 4},
      {"WEATHER 0, 0, 0", 0, 0, 0, 1},
      {"WEATHER 17, 0, 0", 0, 0, 0, 0},   // outside 0..16: ignored
      {"WEATHER 2, -1, 0", 0, 0, 0, 0},   // negative level: ignored
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    ResetAll();
    Start("s", {row.line, "YIELD"});
    Step();
    EXPECT_EQ(gWeatherState.on, row.on);
    EXPECT_EQ(gWeatherState.type, row.type);
    EXPECT_EQ(gWeatherState.level, row.level);
    EXPECT_EQ(gWeatherState.burst, row.burst);
  }
}

TEST_F(EffectInstructions, AMissingClipMaskIsToldAndTheScriptGoesOn) {
  // The capture has to exist before the step, since the message is raised while the script runs.
  testing_support::MessageCapture capture;
  Start("s", {"WEATHER-CLIP \"nofile\"", "WEATHER 1, 0, 0", "YIELD"});
  Step();
  ASSERT_EQ(capture.messages().size(), 1u);
  EXPECT_NE(capture.messages()[0].text.find("nofile"), std::string::npos);
  EXPECT_EQ(gWeatherState.on, 1);
  EXPECT_EQ(gWeatherClip.clipBits, nullptr);
}

TEST_F(EffectInstructions, ScreenEffectHoldsTheScriptWhileItCountsUnlessTold) {
  // A count of 3 holds the script unless the fifth operand is 1, and a count of -1 never holds it.
  // While skipping, the counted effect is dropped but the one with -1 is still set. Kind 12 writes
  // nothing and the script goes on.
  const struct {
    const char* line;
    bool skipping;
    int32_t kind, count;
    bool ended;
  } rows[] = {
      {"SCREEN-EFFECT 4, 3, 0, 0, 0, 0, 0", false, 4, 3, true},
      {"SCREEN-EFFECT 4, 3, 0, 0, 1, 0, 0", false, 4, 3, false},
      {"SCREEN-EFFECT 4, -1, 0, 0, 0, 0, 0", false, 4, -1, false},
      {"SCREEN-EFFECT 4, -1, 0, 0, 0, 0, 0", true, 4, -1, false},
      {"SCREEN-EFFECT 4, 3, 0, 0, 0, 0, 0", true, 0, 0, false},
      {"SCREEN-EFFECT 12, 3, 0, 0, 0, 0, 0", false, 0, 0, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.line << (row.skipping ? " skipping" : ""));
    ResetAll();
    gMessageState.skipMode = row.skipping ? 1 : 0;
    Start("s", {row.line, "VAR 1, 20, 0, 1", "YIELD"});
    Step();
    EXPECT_EQ(gScreenModeFlags.ScreenEffectKind, row.kind);
    EXPECT_EQ(gScreenModeFlags.ScreenEffectCount, row.count);
    // Here ended means that the step stopped at the effect: variable 20 is still 0 because the VAR
    // behind it was not reached.
    EXPECT_EQ(GetVariable(20) == 0, row.ended);
  }
}

TEST_F(EffectInstructions, PulseStartsUnlessEffectsAreShortenedAndStops) {
  // The shortening setting suppresses the pulse only while the input lock is 0; with both at 1 it
  // starts.
  const struct {
    int32_t effectSkip, inputLock, on;
  } rows[] = {{0, 0, 1}, {1, 0, 0}, {1, 1, 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.effectSkip << "/" << row.inputLock);
    ResetAll();
    gSettingsBlock.effectSkip = row.effectSkip;
    InputLock = row.inputLock;
    Start("s", {"PULSE 20, 180, 1, 0x00FF8040", "YIELD"});
    Step();
    const ScreenTintState& t = gScreenTintState;
    EXPECT_EQ(t.on, row.on);
    // These hold in every row: a suppressed pulse still fills its record and runs its tween, and
    // only the on flag stays 0.
    EXPECT_EQ(t.peakAlpha, 180);
    EXPECT_EQ(t.additive, 1);
    EXPECT_EQ(t.colour, 0x00FF8040u);
    // The first operand of 20 becomes a tween length of 2000, a factor of 100.
    EXPECT_EQ(gScreenTintPulse.total, 2000u);
    EXPECT_EQ(gScreenTintPulse.loops, -1);
    EXPECT_EQ(gScreenTintPulse.active, 1);
  }
  // There is no reset here, so PULSE-OFF meets the pulse that the last row left on. The peak of 90
  // from PULSE-SET outlives it.
  Start("s2", {"PULSE-SET 0, 90, 0, 0", "PULSE-OFF", "YIELD"});
  Step();
  EXPECT_EQ(gScreenTintState.on, 0);
  EXPECT_EQ(gScreenTintState.peakAlpha, 90);
  EXPECT_EQ(gScreenTintPulse.active, 0);
  EXPECT_EQ(gScreenTintPulse.total, 0u);
}

}  // namespace

namespace {

using ScreenFrameVariable = SceneScriptTest;

// Variable 991 names the screen frame: a VAR that changes it sets the
// frame, one that writes the same value again leaves the frame alone.
TEST_F(ScreenFrameVariable, AVarThatChangesItSetsTheFrame) {
  // Each YIELD ends one step, so the three writes are checked one at a time.
  Start("s", {"VAR 1, 991, 0, 1", "YIELD", "VAR 1, 991, 0, 1", "YIELD", "VAR 1, 991, 0, 0", "YIELD"});
  Step();
  EXPECT_EQ(gScreenFrame.index, 1);
  EXPECT_EQ(gScreenFrame.armed, 1);  // fading in with the next transition
  EXPECT_EQ(gScreenFrame.direction, 1);
  // The same value again keeps the fade that waits for the transition.
  Step();
  EXPECT_EQ(gScreenFrame.index, 1);
  EXPECT_EQ(gScreenFrame.armed, 1);
  Step();
  EXPECT_EQ(gScreenFrame.index, 0);
  EXPECT_EQ(gScreenFrame.armed, 1);
  // The frame was already armed, so the direction turning from 1 to -1 is what shows that the fade
  // was set anew.
  EXPECT_EQ(gScreenFrame.direction, -1);
}

}  // namespace
