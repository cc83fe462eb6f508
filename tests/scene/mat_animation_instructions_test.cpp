// MAT-LOAD, MAT-UNLOAD, MAT-START and MAT-STOP: loading a set or the fatal
// box, starting and stopping instances, and what skipping changes.
#include "scene/mat_animation_instructions.h"

#include <gtest/gtest.h>

#include <string>

#include "mat_fixture.h"
#include "scene/mat_animation.h"
#include "scene_script_fixture.h"
#include "text/message_state.h"

namespace {

// Runs the four MAT instructions through the script interpreter and reads the result from the
// global animation manager. SetUp writes one effect archive, "spark", with three steps of 100 ms,
// which the scripts load by name. A YIELD ends what one Step runs, so the tests can look at the
// instances between instructions. The manual clock stands at 5000, which makes start times exact.
class MatAnimationInstructions : public SceneScriptTest {
 protected:
  void SetUp() override {
    SceneScriptTest::SetUp();
    mat_testing::SetFiles set;
    set.file = mat_testing::Steps({100, 100, 100});
    mat_testing::WriteEffectArchive(dir_.path(), {{"spark", set}});
  }
  static const MatAnimInstance& Instance(int32_t i) { return gMatAnimManager.instances[i]; }
  testing_support::ManualClock clock_{5000};
};

TEST_F(MatAnimationInstructions, LoadStartStopAndUnload) {
  // MAT-START takes instance, set, x, y, delay and skip mode. MAT-STOP takes instance, fade flag
  // and length, while StopMatAnimation wants the length before the flag.
  Start("s", {"MAT-LOAD 1, \"spark\"", "MAT-START 3, 1, -20, 40, 250, 0", "YIELD", "MAT-STOP 3, 1, 300", "YIELD",
              "MAT-START 4, 1, 0, 0, 0, 0", "MAT-UNLOAD 1", "YIELD"});
  Step();
  ASSERT_NE(LoadedMatAnimSet(1), nullptr);
  EXPECT_EQ(gMessageState.windowDirty, 1);
  // A reference into the manager, so the checks after the later steps see the live state.
  const MatAnimInstance& in = Instance(3);
  EXPECT_EQ(in.active, 1);
  EXPECT_EQ(in.set, 1);
  EXPECT_EQ(in.x, -20);
  EXPECT_EQ(in.y, 40);
  EXPECT_EQ(in.delay, 250u);
  EXPECT_EQ(in.waiting, 1);
  // The start time is the moment of the instruction; the delay of 250 is kept apart and not added
  // to it.
  EXPECT_EQ(in.startTime, 5000u);
  Step();
  EXPECT_EQ(in.fadingOut, 1);
  EXPECT_EQ(in.holding, 1);
  EXPECT_EQ(in.fadeDuration, 300u);
  // Unloading set 1 ends both of its instances: 3 in the middle of its fade and 4, started in the
  // same step.
  Step();
  EXPECT_EQ(LoadedMatAnimSet(1), nullptr);
  EXPECT_EQ(in.active, 0);
  EXPECT_EQ(Instance(4).active, 0);
  EXPECT_EQ(Instance(4).erasePending, 1);
}

TEST_F(MatAnimationInstructions, StopWithoutALengthEndsAtOnce) {
  Start("s", {"MAT-LOAD 0, \"spark\"", "MAT-START 0, 0, 0, 0, 0, 0", "MAT-STOP 0, 0, 0", "YIELD"});
  Step();
  EXPECT_EQ(Instance(0).active, 0);
  EXPECT_EQ(Instance(0).erasePending, 1);
  EXPECT_EQ(Instance(0).fadingOut, 0);
}

TEST_F(MatAnimationInstructions, WhileSkippingStartsFollowTheirSkipModeAndStopsEndAtOnce) {
  struct Row {
    int32_t skipMode;
    // With skip mode 0 the instance does not start, with 1 it starts normally at step 0, and with
    // 2 it is held on the last of the three steps, index 2.
    int32_t active, holding, step;
  } rows[] = {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 1, 1, 2}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.skipMode);
    ResetScene();
    gMessageState.skipMode = 1;
    Start("s", {"MAT-LOAD 0, \"spark\"", "MAT-START 0, 0, 0, 0, 100, " + std::to_string(row.skipMode), "YIELD",
                "MAT-STOP 0, 0, 300", "YIELD"});
    Step();
    EXPECT_EQ(Instance(0).active, row.active);
    EXPECT_EQ(Instance(0).holding, row.holding);
    EXPECT_EQ(Instance(0).step, row.step);
    Step();
    EXPECT_EQ(Instance(0).active, 0);
    EXPECT_EQ(Instance(0).fadingOut, 0);
  }
}

TEST_F(MatAnimationInstructions, ASetThatDoesNotLoadShowsTheFatalBoxAndOneOutsideTheThreeIsPassedOver) {
  // A set number within the three whose name cannot be loaded brings the box and stops the script;
  // "sparklesabcde" has 13 bytes, one more than a set name may have. Numbers outside the tables
  // are skipped without a box.
  struct Row {
    const char* line;
    const char* box;  // the name the box shows; null: no box, the script goes on
  } rows[] = {
      {"MAT-LOAD 0, \"missing\"", "missing"},
      {"MAT-LOAD 2, \"sparklesabcde\"", "sparklesabcde"},
      {"MAT-LOAD 3, \"spark\"", nullptr},
      {"MAT-LOAD -1, \"spark\"", nullptr},
      {"MAT-UNLOAD 7", nullptr},
      {"MAT-START 0, 5, 0, 0, 0, 0", nullptr},
      {"MAT-START -2, 0, 0, 0, 0, 0", nullptr},
      {"MAT-STOP 20, 0, 0", nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    ResetScene();
    // Made anew for each row, so the count of one box below belongs to this row alone.
    testing_support::MessageCapture boxes;
    Start("s", {row.line, "VAR 1, 20, 0, 1", "YIELD"});
    Step();
    for (int32_t s = 0; s < kMatSetCount; ++s) EXPECT_EQ(LoadedMatAnimSet(s), nullptr);
    for (int32_t i = 0; i < kMatInstanceCount; ++i) EXPECT_EQ(Instance(i).active, 0);
    if (!row.box) {
      EXPECT_TRUE(WentOn());
      EXPECT_TRUE(boxes.messages().empty());
      continue;
    }
    EXPECT_FALSE(WentOn());
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_NE(boxes.messages()[0].text.find(row.box), std::string::npos) << boxes.messages()[0].text;
  }
}

}  // namespace
