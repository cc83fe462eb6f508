#include <gtest/gtest.h>

#include "../script/script_fixture.h"
#include "core/screen_mode_flags.h"
#include "core/variable_table.h"
#include "render/render_entry_points.h"
#include "render/transition_state.h"
#include "scene/layer_records.h"
#include "text/message_window.h"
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

TEST_F(TransitionInstructions, TransitionStartsTheStagedLayerChanges) {
  for (LayerRecord& layer : layers) layer.pending = 1;
  layerAnimations[3].forceRedraw = 1;
  gRenderEntryPoints.isChipModeOn = [] { return 1; };
  SetVariable(kVarKeepWindowShown, 1);
  gMessageWindowAnimation.shown = 1;
  gMessageWindowAnimation.animating = 1;
  Start("s", {"TRANSITION 25, 500, 0", "YIELD"});
  Step();
  for (int32_t i = 0; i < kLayerCount; ++i) EXPECT_EQ(layers[i].pending, 0) << "layer " << i;
  EXPECT_EQ(layerAnimations[3].forceRedraw, 0);  // the animations were stepped
  EXPECT_EQ(GetVariable(kVarKeepWindowShown), 0);
  EXPECT_EQ(gMessageWindowAnimation.shown, 0);
  EXPECT_EQ(gMessageWindowAnimation.animating, 0);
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
