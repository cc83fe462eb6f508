// Frame animations: loading a set and what is refused, the passes of an
// instance on the clock (play count, delay, fade-in on the first pass only,
// the last frame held, the fade-out stop, a pause), the pixels it blends
// into the frame with and without masks, and the rectangles it reports.
#include "scene/mat_animation.h"

#include <gtest/gtest.h>

#include <string>

#include "app/clock_pause.h"
#include "core/settings_block.h"
#include "core/surface_roles.h"
#include "mat_fixture.h"
#include "render/surface_slots.h"
#include "scene/scene_effects.h"
#include "scene_script_fixture.h"
#include "script/frame_driver.h"
#include "text/message_state.h"
#include "tests/support/test_support.h"

namespace {

using mat_testing::FrameBlue;
using mat_testing::SetFiles;
using mat_testing::Steps;
using render_test::GetPixel;

// Plays frame animations against a manual clock and checks both the instance state and the pixels
// in the frame slot. A test describes a set in SetFiles, StartWith writes, loads and starts it,
// and DrawMatAnimations then moves the instance on to the current time and blends its frame.
// Because drawing changes the state, the times in a table must rise and a draw cannot be repeated
// freely. Frames are 8 by 6 pixels with a blue value of their own, so Shown can name the frame
// from one pixel.
constexpr int32_t kX = 300, kY = 200;  // where the tests place an instance

class MatAnimationTest : public SceneScriptTest {
 protected:
  void SetUp() override {
    SceneScriptTest::SetUp();
    ASSERT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
    FillSurfaceSlot(FrameSlot, 0);
  }
  void Write(const SetFiles& set, const std::string& name = "spark") {
    mat_testing::WriteEffectArchive(dir_.path(), {{name, set}});
  }
  // Loads `set` as set 0 and starts instance 0 of it at (kX, kY).
  void StartWith(const SetFiles& set, uint32_t delay = 0) {
    Write(set);
    ASSERT_EQ(LoadMatAnimSet(0, "spark"), 1);
    StartMatAnimation(0, 0, kX, kY, delay, 0);
  }
  // The frame drawn now: a black frame slot, one draw, the blue of the
  // instance's place told back as its frame number (-1: nothing drawn).
  int32_t Shown() {
    // Over black the pixel is just the frame's colour times its weight. At full opacity without a
    // mask that weight is 255 of 256, hence the scaled blue in the comparison; -2 stands for a
    // blue that fits no frame, as a half faded one may give.
    FillSurfaceSlot(FrameSlot, 0);
    DrawMatAnimations(nullptr, nullptr, nullptr);
    const uint32_t blue = GetPixel(FrameSlot, kX + 1, kY + 1) & 0xFF;
    for (int32_t k = 0; k < kMatFrameCount; ++k) {
      if (blue == ((FrameBlue(k) * 255u) >> 8)) return k;
    }
    return blue == 0 ? -1 : -2;
  }
  static const MatAnimInstance& Instance(int32_t i = 0) { return gMatAnimManager.instances[i]; }

  testing_support::ManualClock clock_{100000};
};

TEST_F(MatAnimationTest, PlayCountTwoShowsEveryStepTwiceAndEndsAfterBothPassesAndTheDelay) {
  SetFiles set;
  set.file = Steps({100, 100, 200});
  set.file.playCount = 2;
  StartWith(set, 50);
  EXPECT_EQ(Instance().total, 400u);
  EXPECT_EQ(Instance().waiting, 1);
  // Steps last 100, 100 and 200 ms and start at the delay of 50, so the first pass covers 50 to
  // 450. At exactly 450 the last step is still shown. The second pass counts from 450 and not from
  // the draw at 451: at 550 it has run 100 ms and shows frame 1. At 850 both passes are used up
  // and nothing is drawn.
  struct Row {
    uint32_t at;  // ms after the start
    int32_t frame;
    int32_t active;
  } rows[] = {{0, -1, 1},   {49, -1, 1},  {50, 0, 1},   {149, 0, 1}, {150, 1, 1},
              {250, 2, 1},  {449, 2, 1},  {450, 2, 1},  // the pass ends on its last step
              {451, 0, 1},  {550, 1, 1},  {650, 2, 1},  {849, 2, 1}, {850, -1, 0},
              {900, -1, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.at);
    clock_.Set(100000 + row.at);
    EXPECT_EQ(Shown(), row.frame);
    EXPECT_EQ(Instance().active, row.active);
  }
}

TEST_F(MatAnimationTest, StepsMayShowFramesForwardAndBack) {
  SetFiles set;
  // The second list gives the frame of each step, so step 3 shows frame 1 again; step and frame
  // are checked separately.
  set.file = Steps({100, 100, 100, 100, 100}, {0, 1, 2, 1, 0});
  StartWith(set);
  const int32_t expected[] = {0, 1, 2, 1, 0};
  for (int32_t s = 0; s < 5; ++s) {
    SCOPED_TRACE(s);
    clock_.Set(100000 + 100 * s + 10);
    EXPECT_EQ(Shown(), expected[s]);
    EXPECT_EQ(Instance().step, s);
  }
}

TEST_F(MatAnimationTest, FadeInRisesOnTheFirstPassOnly) {
  SetFiles set;
  set.file = Steps({100, 100});
  set.file.playCount = 2;
  set.file.fadeIn = 1;
  StartWith(set);
  // The blend rises over the first step: 50 of 100 ms gives 0.5. The second pass begins after 200,
  // where a repeated fade-in would give 0.01 at 201 and 0.5 at 250 instead of 1.
  struct Row {
    uint32_t at;
    double blend;
  } rows[] = {{0, 0.0}, {50, 0.5}, {99, 0.99}, {100, 1.0}, {200, 1.0}, {201, 1.0}, {250, 1.0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.at);
    clock_.Set(100000 + row.at);
    DrawMatAnimations(nullptr, nullptr, nullptr);
    EXPECT_NEAR(Instance().blend, row.blend, 1e-9);
  }
  // The flag is cleared in the loaded set itself, not in a field of the instance.
  EXPECT_EQ(LoadedMatAnimSet(0)->file.fadeIn, 0);
}

TEST_F(MatAnimationTest, EndModeOneFadesTheLastStepOut) {
  SetFiles set;
  set.file = Steps({100, 200});
  set.file.endMode = kMatEndFadeOut;
  StartWith(set);
  clock_.Set(100000 + 50);
  DrawMatAnimations(nullptr, nullptr, nullptr);
  EXPECT_DOUBLE_EQ(Instance().blend, 1.0);
  // The last step runs from 100 to 300, so at 150 it has used 50 of its 200 ms: 1 - 50 / 200 =
  // 0.75.
  clock_.Set(100000 + 150);
  DrawMatAnimations(nullptr, nullptr, nullptr);
  EXPECT_DOUBLE_EQ(Instance().blend, 0.75);
}

TEST_F(MatAnimationTest, EndModeTwoHoldsTheLastFrameUntilAFadingStopEndsIt) {
  SetFiles set;
  set.file = Steps({100, 100});
  set.file.endMode = kMatEndHold;
  StartWith(set);
  const Rect32 window{0, 0, 1280, 720};
  // The steps add up to 200 ms, so 250 is past the end, and the last frame stays for as long as no
  // stop comes.
  clock_.Set(100000 + 250);
  EXPECT_EQ(Shown(), 1);
  EXPECT_EQ(Instance().holding, 1);
  clock_.Set(100000 + 60000);
  EXPECT_EQ(Shown(), 1);

  StopMatAnimation(0, 300, 1);
  clock_.Advance(150);
  DrawMatAnimations(nullptr, nullptr, nullptr);
  EXPECT_DOUBLE_EQ(Instance().blend, 0.5);
  clock_.Advance(150);
  // The 300 ms of the fade are over, so this draw ends the instance and leaves the erase pending
  // for the next one.
  DrawMatAnimations(&window, nullptr, nullptr);
  EXPECT_EQ(Instance().active, 0);
  EXPECT_EQ(Instance().erasePending, 1);
  // The vanished frame's rectangle is reported once.
  EXPECT_EQ(DrawMatAnimations(&window, nullptr, nullptr), 1);
  EXPECT_EQ(DrawMatAnimations(&window, nullptr, nullptr), 0);
}

TEST_F(MatAnimationTest, StopWithoutFadeEndsAtOnceAndAHeldStartShowsTheLastStep) {
  SetFiles set;
  set.file = Steps({100, 100, 100});
  StartWith(set);
  // With the fade flag 0 the length of 300 has no effect.
  StopMatAnimation(0, 300, 0);
  EXPECT_EQ(Instance().active, 0);
  EXPECT_EQ(Instance().erasePending, 1);
  // The last argument starts the instance held: it goes straight to the last step, 2, and the
  // delay of 500 is passed over.
  StartMatAnimation(1, 0, kX, kY, 500, 1);
  EXPECT_EQ(Instance(1).holding, 1);
  EXPECT_EQ(Instance(1).waiting, 0);
  EXPECT_EQ(Instance(1).step, 2);
  StopMatAnimation(0, 0, 0);  // not active: nothing
  EXPECT_EQ(Shown(), 2);
}

TEST_F(MatAnimationTest, APauseFreezesTheFrameAndTheAnimationGoesOnWhereItStood) {
  SetFiles set;
  set.file = Steps({100, 100, 200});
  StartWith(set);
  clock_.Set(100000 + 120);
  EXPECT_EQ(Shown(), 1);
  // Drawing goes on during the pause, but the 5000 ms do not count: elapsed stays at 120. After
  // the resume 90 ms more make 210, which is past the 200 where step 2 starts.
  PauseClocks();
  clock_.Advance(5000);
  EXPECT_EQ(Shown(), 1);
  EXPECT_EQ(Instance().elapsed, 120u);
  ResumeClocks(0);
  EXPECT_EQ(Shown(), 1);
  EXPECT_EQ(Instance().elapsed, 120u);
  clock_.Advance(90);
  EXPECT_EQ(Shown(), 2);
  EXPECT_EQ(Instance().elapsed, 210u);
}

TEST_F(MatAnimationTest, FramesBlendAtTheirOffsetWithConstantAlphaOrThroughTheirMasks) {
  // Without a mask the weight is the blend times 255, rounded down: 0.5 gives 127. With a mask it
  // is the mask value plus 1. At full opacity the mask is not dimmed at all, so 128 gives 129;
  // scaling it by 255 / 256 would give 128.
  struct Row {
    const char* name;
    bool withMask;
    uint8_t maskValue;
    int32_t fadeIn;
    uint32_t at;
    uint32_t alpha;  // the weight of the frame's pixel, out of 256
  } rows[] = {
      {"full, no mask", false, 0, 0, 10, 255},
      {"half faded in, no mask", false, 0, 1, 50, 127},
      {"full, mask 128", true, 128, 0, 10, 129},
      // The mask is dimmed by a = 127: 128 x 127 >> 8 = 63, weight 64.
      {"half faded in, mask 128", true, 128, 1, 50, 64},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The rows share set 0 and instance 0, so what the previous row loaded is dropped first.
    ResetMatAnimManager();
    clock_.Set(100000);
    SetFiles set;
    set.file = Steps({100});
    set.file.fadeIn = row.fadeIn;
    set.file.blendFlags = row.withMask ? 2 : 0;
    set.withMask = row.withMask;
    set.maskValue = row.maskValue;
    set.offsetX = 5;
    set.offsetY = 7;
    StartWith(set);
    clock_.Set(100000 + row.at);
    FillSurfaceSlot(FrameSlot, 0);
    DrawMatAnimations(nullptr, nullptr, nullptr);
    const uint32_t inside = GetPixel(FrameSlot, kX + 5, kY + 7) & 0xFFFFFF;
    const uint32_t expected = (((mat_testing::kFrameRed * row.alpha) >> 8) << 16) |
                              (((mat_testing::kFrameGreen * row.alpha) >> 8) << 8) | ((FrameBlue(0) * row.alpha) >> 8);
    EXPECT_EQ(inside, expected);
    // One pixel left of the frame and one just past its 8 columns must stay black, which pins the
    // offset and the width.
    EXPECT_EQ(GetPixel(FrameSlot, kX + 4, kY + 7) & 0xFFFFFF, 0u);
    EXPECT_EQ(GetPixel(FrameSlot, kX + 5 + 8, kY + 7) & 0xFFFFFF, 0u);
    EXPECT_EQ(gMatAnimManager.lastRect[0].left, kX + 5);
    EXPECT_EQ(gMatAnimManager.lastRect[0].bottom, kY + 7 + 6);
    if (row.withMask) {
      // A fade dims the mask bytes for the draw. Were they left dimmed, the next draw would start
      // from them: 128 would become 63, then 31.
      EXPECT_EQ(LoadedMatAnimSet(0)->masks[0][0], row.maskValue);  // restored
    }
  }
}

TEST_F(MatAnimationTest, ReportsTheRectanglesADrawnOrVanishedInstanceTouches) {
  SetFiles set;
  set.file = Steps({1000});
  StartWith(set);
  const Rect32 apart{0, 0, 100, 100};
  // Right and bottom edges are exclusive. This rectangle shares exactly one pixel with the frame,
  // its last at (kX + 7, kY + 5), while the one starting at kX + 8 shares none.
  const Rect32 over{kX + 7, kY + 5, kX + 20, kY + 20};  // overlaps the 8x6 frame's corner
  const Rect32 beside{kX + 8, kY, kX + 20, kY + 6};      // just right of it
  // The result is a bit set, 1, 2 and 4 for the first, second and third rectangle. Here the second
  // alone is touched; in the next call the first and third are, 1 + 4 = 5, and a null rectangle
  // adds nothing.
  EXPECT_EQ(DrawMatAnimations(&apart, &over, &beside), 2);
  EXPECT_EQ(DrawMatAnimations(&over, nullptr, &over), 5);
  UnloadMatAnimSet(0);
  EXPECT_EQ(Instance().active, 0);
  EXPECT_EQ(LoadedMatAnimSet(0), nullptr);
  // The set is gone, but the place where the instance was last drawn is still reported, once, so
  // that the area can be redrawn.
  EXPECT_EQ(DrawMatAnimations(&apart, &over, nullptr), 2);
  EXPECT_EQ(DrawMatAnimations(&apart, &over, nullptr), 0);
}

TEST_F(MatAnimationTest, RedrawingForTheWholeFrameAdvancesNothing) {
  SetFiles set;
  set.file = Steps({100, 100});
  StartWith(set);
  clock_.Set(100000 + 10);
  EXPECT_EQ(Shown(), 0);
  clock_.Set(100000 + 150);
  FillSurfaceSlot(FrameSlot, 0);
  // At 150 ms a normal draw would go on to step 1. With false it draws the stored step 0 again, so
  // Shown, which advances, cannot be used here.
  DrawMatAnimations(nullptr, nullptr, nullptr, false);
  EXPECT_EQ(GetPixel(FrameSlot, kX + 1, kY + 1) & 0xFF, (FrameBlue(0) * 255u) >> 8);
  EXPECT_EQ(Instance().step, 0);
}

TEST_F(MatAnimationTest, TheFrameUpdateDrawsThemAndRedrawsTheMessageTextTheyCover) {
  InstallSceneEffects();
  gSettingsBlock.msgPos[0] = 184;
  gSettingsBlock.msgPos[1] = 545;  // the window: (184, 545) to (1096, 720)
  SetFiles set;
  set.file = Steps({1000});
  Write(set);
  ASSERT_EQ(LoadMatAnimSet(0, "spark"), 1);
  struct Row {
    int32_t y;
    // A frame at y = 540 ends at 546 and covers one row of the window that begins at 545; one at y
    // = 100 ends at 106, far above it.
    int32_t redrawn;
  } rows[] = {{100, 0}, {540, 1}};  // 6 rows high: the second reaches into the window
  for (const Row& row : rows) {
    SCOPED_TRACE(row.y);
    StartMatAnimation(0, 0, kX, row.y, 0, 0);
    gMessageState.messageActive = 1;
    // Cleared after the start, so a 1 found below comes from the drawing.
    gMessageState.windowDirty = 0;
    FillSurfaceSlot(FrameSlot, 0);
    DrawSceneEffects(FramePass{});
    EXPECT_EQ(GetPixel(FrameSlot, kX + 1, row.y + 1) & 0xFF, (FrameBlue(0) * 255u) >> 8);
    EXPECT_EQ(gMessageState.windowDirty, row.redrawn);
  }
}

TEST_F(MatAnimationTest, SetsThatCannotPlayAreRefusedAndLeaveTheirNumberEmpty) {
  // The first row is the valid base, and the others spoil one property each. They mark the limits:
  // 1 to 100 steps, frames from 0 to below the picture's count, at most 30 frames, a mask as wide
  // as the frame when blendFlags is 2, set 0 to 2, and a name of 1 to 12 bytes.
  struct Row {
    const char* what;
    int32_t set;
    std::string name;
    int32_t stepCount;      // written instead of the steps' number when 0 or more
    int32_t frame;          // the second step's frame
    int32_t frames;         // of the picture
    bool withMat;
    int32_t blendFlags;
    bool withMask;
    uint32_t maskWidth;
  } rows[] = {
      {"plays", 0, "spark", -1, 1, 3, true, 0, false, 0},
      {"no steps", 0, "spark", 0, 1, 3, true, 0, false, 0},
      {"101 steps", 0, "spark", 101, 1, 3, true, 0, false, 0},
      {"a frame past the picture", 0, "spark", -1, 3, 3, true, 0, false, 0},
      {"a negative frame", 0, "spark", -1, -1, 3, true, 0, false, 0},
      {"31 frames", 0, "spark", -1, 1, 31, true, 0, false, 0},
      {"no .mat", 0, "spark", -1, 1, 3, false, 0, false, 0},
      {"masked without a mask", 0, "spark", -1, 1, 3, true, 2, false, 0},
      {"a mask of another width", 0, "spark", -1, 1, 3, true, 2, true, 9},
      {"set 3", 3, "spark", -1, 1, 3, true, 0, false, 0},
      {"set -1", -1, "spark", -1, 1, 3, true, 0, false, 0},
      {"a name past 12 bytes", 0, "sparklesabcde", -1, 1, 3, true, 0, false, 0},
      {"no name", 0, "", -1, 1, 3, true, 0, false, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ResetMatAnimManager();
    SetFiles set;
    set.file = Steps({100, 100}, {0, row.frame});
    set.file.stepCountOverride = row.stepCount;
    set.file.blendFlags = row.blendFlags;
    set.frames = row.frames;
    set.withMat = row.withMat;
    set.withMask = row.withMask;
    set.maskWidth = row.maskWidth;
    // An empty or overlong name cannot be played, so the archive is written as "spark" for those
    // rows.
    Write(set, row.name.size() <= 12 && !row.name.empty() ? row.name : "spark");
    const int32_t ok = LoadMatAnimSet(row.set, row.name.c_str());
    const bool plays = std::string(row.what) == "plays";
    EXPECT_EQ(ok, plays ? 1 : 0);
    EXPECT_EQ(LoadedMatAnimSet(row.set) != nullptr, plays);
    StartMatAnimation(0, row.set, 0, 0, 0, 0);
    EXPECT_EQ(Instance().active, plays ? 1 : 0);
    if (!plays && row.set == 0) {
      // A refusal may come after part of the files was read; no surface may stay behind in the
      // set's first slot.
      EXPECT_FALSE(SlotSurface(MatAnimFirstSlot));
    }
  }
}

TEST_F(MatAnimationTest, SetsLoadIntoTheirOwnThirtySlotsAndStartsOutsideTheTableDoNothing) {
  SetFiles set;
  set.file = Steps({100});
  Write(set);
  ASSERT_EQ(LoadMatAnimSet(2, "spark"), 1);
  // Sets are 30 slots apart, so set 2 begins at 2 x 30 = 60. The picture has three frames and
  // fills slots 60 to 62, although the set has a single step.
  EXPECT_EQ(LoadedMatAnimSet(2)->firstSlot, MatAnimFirstSlot + 60);
  EXPECT_TRUE(SlotSurface(MatAnimFirstSlot + 62));
  EXPECT_FALSE(SlotSurface(MatAnimFirstSlot + 63));
  // The numbers just outside the instance table on either side.
  for (int32_t instance : {-1, 16}) {
    SCOPED_TRACE(instance);
    StartMatAnimation(instance, 2, 0, 0, 0, 0);
    StopMatAnimation(instance, 0, 0);
  }
  StartMatAnimation(0, 1, 0, 0, 0, 0);  // set 1 is not loaded
  for (const MatAnimInstance& in : gMatAnimManager.instances) EXPECT_EQ(in.active, 0);
  FreeMatAnimSets();
  EXPECT_FALSE(SlotSurface(MatAnimFirstSlot + 60));
}

}  // namespace
