// SETTINGS opens the settings screen and ends the step.
#include <gtest/gtest.h>

#include "core/screen_mode_flags.h"
#include "core/variable_table.h"
#include "screens/settings_screen.h"
#include "tests/script/script_fixture.h"

namespace {

using SettingsScriptTest = ScriptTest;

TEST_F(SettingsScriptTest, SettingsEndsTheStep) {
  Start("s", {"SETTINGS", "VAR 2, 100, 0, 1", "YIELD"});
  Step();
  // Without the screen's pictures it does not open; the step ended anyway.
  EXPECT_EQ(gScreenModeFlags.SettingsScreenOpen, 0);
  EXPECT_EQ(GetVariable(100), 0);
  Step();
  EXPECT_EQ(GetVariable(100), 1);
}

}  // namespace
