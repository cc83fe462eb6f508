// The scene-effect instructions that write the effect records.
#include <gtest/gtest.h>

#include "../script/script_fixture.h"
#include "scene/weather.h"
#include "tests/support/test_support.h"

namespace {

using EffectInstructions = ScriptTest;

TEST_F(EffectInstructions, WeatherSwitchesOnAndOffAndLevelsAboveOneBurst) {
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
  testing_support::MessageCapture capture;
  Start("s", {"WEATHER-CLIP \"nofile\"", "WEATHER 1, 0, 0", "YIELD"});
  Step();
  ASSERT_EQ(capture.messages().size(), 1u);
  EXPECT_NE(capture.messages()[0].text.find("nofile"), std::string::npos);
  EXPECT_EQ(gWeatherState.on, 1);
  EXPECT_EQ(gWeatherClip.clipBits, nullptr);
}

}  // namespace
