#include <gtest/gtest.h>

#include "../script/script_fixture.h"
#include "core/screen_mode_flags.h"
#include "render/transition_state.h"
#include "script/script_state.h"
#include "text/message_state.h"

namespace {

using TransitionInstructions = ScriptTest;

TEST_F(TransitionInstructions, TransitionStartsWithItsDurationAndCutOff) {
  struct Row {
    const char* name;
    const char* line;
    int32_t skipMode, skippable;
    int32_t wantType;
  };
  const Row rows[] = {
      {"as given", "TRANSITION 25, 500, 40", 0, 0, 25},
      {"a signed type", "TRANSITION -3, 500, 40", 0, 0, -3},
      {"skipping in an ordinary script", "TRANSITION 25, 500, 40", 1, 0, 0},
      {"skipping in the skippable script", "TRANSITION 25, 500, 40", 1, 1, 25},
      {"duration 0", "TRANSITION 25, 0, 40", 0, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ResetAll();
    Start("s", {r.line, "YIELD"});
    gMessageState.skipMode = r.skipMode;
    ScriptSkippable = r.skippable;
    Step();
    EXPECT_EQ(gScreenModeFlags.TransitionActive, 1);
    EXPECT_EQ(gTransitionState.type, r.wantType);
    EXPECT_EQ(gTransitionState.cutOffTime, 40u);
    EXPECT_EQ(gTransitionState.holdLayers, 1);
    EXPECT_EQ(gTransitionState.step, 0);
  }
  EXPECT_EQ(gTransitionState.duration, 0u);
}

TEST_F(TransitionInstructions, RuleMaskFreeClearsTheRecord) {
  ASSERT_TRUE(AllocateAlignedBuffer(&gScriptRuleMask.mask, 16, true));
  gScriptRuleMask.name[0] = 'a';
  Start("s", {"RULE-MASK-FREE", "YIELD"});
  Step();
  EXPECT_EQ(gScriptRuleMask.mask.data, nullptr);
  EXPECT_EQ(gScriptRuleMask.name[0], '\0');
}

}  // namespace
