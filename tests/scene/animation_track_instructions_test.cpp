// The instructions on the tracks and cells of a layer's animation.
#include <gtest/gtest.h>

#include "scene/layer_animation.h"
#include "scene/layer_records.h"
#include "scene_script_fixture.h"

namespace {

using AnimationTrackInstructions = SceneScriptTest;

// The third operand asks the script to wait. Layer 6 and track 99 are still accepted, while layers
// -1 and 7 and tracks -1 and 100 are refused and never hold the script, even with a wait of 1.
TEST_F(AnimationTrackInstructions, StartStopAndHaltWriteTheTrackStateAndWaitWhenAsked) {
  const struct {
    const char* line;
    int32_t layer, track;  // layer -1: nothing is written
    int32_t active, stopRequest, awaited, finished, forceRedraw;
    bool goesOn;
  } rows[] = {
      {"TRACK-START 1, 3, 0", 1, 3, 1, 0, 0, 1, 0, true},
      {"TRACK-START 0, 99, 1", 0, 99, 1, 0, 0, 1, 0, false},
      {"TRACK-STOP 6, 0, 0", 6, 0, 1, 1, 0, 1, 0, true},
      {"TRACK-STOP 2, 5, 1", 2, 5, 1, 1, 1, 1, 0, false},
      {"TRACK-HALT 4, 7, 0", 4, 7, 0, 1, 0, 0, 1, true},
      {"TRACK-HALT 4, 7, 2", 4, 7, 0, 1, 0, 0, 1, false},
      {"TRACK-START 7, 0, 1", -1, 0, 0, 0, 0, 0, 0, true},
      {"TRACK-STOP 1, 100, 1", -1, 0, 0, 0, 0, 0, 0, true},
      {"TRACK-HALT -1, 0, 1", -1, 0, 0, 0, 0, 0, 0, true},
      {"TRACK-START 1, -1, 1", -1, 0, 0, 0, 0, 0, 0, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    ResetScene();
    // Every track runs, has finished once, and was asked to stop.
    for (LayerAnimation& a : layerAnimations) {
      // A start time of 5, a stop request of 1 and an awaited flag of 0 differ from what a start
      // or a waiting stop writes, so an untouched track can be told from a changed one.
      for (AnimationTrackState& s : a.states) s = {1, 2, 1.0, 1, 1, 0, 1, 1, 5};
    }
    // The VAR sits behind the tested instruction, so it runs in this step only when that
    // instruction does not hold the script.
    Start("s", {row.line, "VAR 1, 20, 0, 1", "YIELD"});
    Step(4321);
    EXPECT_EQ(WentOn(), row.goesOn);
    if (row.layer < 0) {
      for (const LayerAnimation& a : layerAnimations) {
        // One sum covers three fields: 5 + 0 + !1 is 5, while a new start time, a set wait or a
        // cleared stop request changes it.
        for (const AnimationTrackState& s : a.states) ASSERT_EQ(s.startTime + s.awaited + !s.stopRequest, 5u);
        ASSERT_EQ(a.forceRedraw, 0);
      }
      continue;
    }
    const AnimationTrackState& s = layerAnimations[row.layer].states[row.track];
    EXPECT_EQ(s.active, row.active);
    EXPECT_EQ(s.stopRequest, row.stopRequest);
    EXPECT_EQ(s.awaited, row.awaited);
    EXPECT_EQ(s.finished, row.finished);
    EXPECT_EQ(layerAnimations[row.layer].forceRedraw, row.forceRedraw);
    const bool started = std::string(row.line).rfind("TRACK-START", 0) == 0;
    // Only a start takes the step's time of 4321 and clears the restart mark; stop and halt keep
    // the values set above.
    EXPECT_EQ(s.startTime, started ? 4321u : 5u);
    EXPECT_EQ(s.restarted, started ? 0 : 1);
  }
}

// The picture operand is one below the image index: -1 moves image 0 and 1 moves image 2, the last
// of three.
TEST_F(AnimationTrackInstructions, CellOffsetMovesOnlyPicturesOfTheFile) {
  WriteCellArchive("wk.vip", {{"wk.vip", Picture(4, 4, 3)}});
  const struct {
    const char* line;
    int32_t picture;  // -1: skipped
    bool goesOn;
  } rows[] = {
      {"CELL-OFFSET 1, 0, 0, 12, -7", 1, true},
      {"CELL-OFFSET 1, 1, 1, 12, -7", 2, false},
      {"CELL-OFFSET 1, -1, 0, 12, -7", 0, true},
      {"CELL-OFFSET 1, 2, 1, 12, -7", -1, true},
      {"CELL-OFFSET 1, -2, 1, 12, -7", -1, true},
      {"CELL-OFFSET 2, 0, 1, 12, -7", -1, true},  // no animation there
      {"CELL-OFFSET 7, 0, 1, 12, -7", -1, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    ResetScene();
    std::snprintf(layerAnimations[1].name, sizeof layerAnimations[1].name, "wk");
    Start("s", {row.line, "VAR 1, 20, 0, 1", "YIELD"});
    Step();
    EXPECT_EQ(WentOn(), row.goesOn);
    // The -1 stands for no image moved, which matches the skipped rows directly.
    int32_t moved = -1;
    for (int32_t p = 0; p < kAnimationImageCount; ++p) {
      if (layerAnimations[1].images[p].offsetX == 12 && layerAnimations[1].images[p].offsetY == -7) moved = p;
    }
    EXPECT_EQ(moved, row.picture);
    EXPECT_EQ(layerAnimations[1].forceRedraw, row.picture >= 0 ? 1 : 0);
  }
}

}  // namespace
