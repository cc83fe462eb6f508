// The fade queue of newly typed text: queueing and clipping, levels per
// speed, drawing through the dimmed coverage, and completion.
#include "text/text_fade_queue.h"

#include <gtest/gtest.h>

#include <vector>

#include "render/surface_slots.h"
#include "tests/render/render_fixture.h"

namespace {

using render_test::GetPixel;
using render_test::Rgb;

// Queues rectangles of new text, steps their levels and draws them into the window, then reads
// pixels and queue fields back. An entry starts at level 16, AdvanceTextFade lowers the level, and
// Draw blends by it and retires an entry that has come down to 1. White text over a black
// background makes the red channel a direct reading of how far a fade has come. The queue is
// global, so tests write its fields directly to reach a state without playing the frames before
// it.
class TextFadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    render_test::SetUpDevice(32, 1280, 720);
    for (int32_t slot : {MessageWindowSlot, MessageTextSlot, MessageWindowBaseSlot})
      ASSERT_EQ(CreateSurfaceSlot(slot, 912, 175), 1);
    FillSurfaceSlot(MessageWindowSlot, 0);
    FillSurfaceSlot(MessageTextSlot, 0xFFFFFF);         // text: white
    FillSurfaceSlot(MessageWindowBaseSlot, 0x000000);  // background: black
    // One byte per pixel in rows of 912, the stride Draw passes on; 255 is full coverage, so any
    // dimming seen comes from the fade.
    coverage_.assign(912 * 175, 255);
  }
  void TearDown() override { render_test::TearDownDevice(); }
  int32_t Queue(Rect32 r, int32_t speed = 0, int32_t instant = 0, int32_t direction = 0, int32_t screenClip = 0) {
    return QueueTextFadeRect(speed, r, instant, 0, direction, 0, 0, 0, 0, screenClip);
  }
  int32_t Draw() {
    return DrawTextFade(MessageWindowSlot, MessageWindowBaseSlot, MessageTextSlot, coverage_.data(), 912);
  }
  uint32_t Red(int32_t x, int32_t y) { return render_test::Split(GetPixel(MessageWindowSlot, x, y)).r; }
  std::vector<uint8_t> coverage_;
};

TEST_F(TextFadeTest, QueueClipsAndRefuses) {
  EXPECT_EQ(Queue({900, 170, 1000, 300}), 1);
  EXPECT_EQ(gTextFadeQueue.entries[0].rect.right, 912);
  EXPECT_EQ(gTextFadeQueue.entries[0].rect.bottom, 175);
  EXPECT_EQ(gTextFadeQueue.entries[0].level, 16);
  EXPECT_EQ(Queue({950, 0, 1000, 10}), 0);  // outside the window
  // The rectangle just refused is taken here, because screenClip lifts the limit of the 912-pixel
  // window.
  EXPECT_EQ(Queue({950, 0, 1000, 10}, 0, 0, 0, /*screenClip=*/1), 1);
  EXPECT_EQ(Queue({10, 10, 10, 20}), 0);  // empty
  EXPECT_EQ(gTextFadeQueue.count, 2);

  // A count at capacity or below zero refuses the entry, which keeps the index of a new entry
  // inside the array.
  gTextFadeQueue.count = kTextFadeCapacity;
  EXPECT_EQ(Queue({0, 0, 10, 10}), 0);
  gTextFadeQueue.count = -3;
  EXPECT_EQ(Queue({0, 0, 10, 10}), 0);
}

TEST_F(TextFadeTest, InstantFinishesTheRunningEntries) {
  Queue({0, 0, 10, 10});
  Queue({10, 0, 20, 10});
  // An instant request returns 1 yet adds no entry: it brings the running ones to level 1, so the
  // next draw completes them. Speed 4 below acts the same way.
  EXPECT_EQ(Queue({20, 0, 30, 10}, 0, /*instant=*/1), 1);
  EXPECT_EQ(gTextFadeQueue.count, 2);
  EXPECT_EQ(gTextFadeQueue.entries[0].level, 1);
  EXPECT_EQ(gTextFadeQueue.entries[1].level, 1);
  EXPECT_EQ(Queue({20, 0, 30, 10}, /*speed=*/4), 1);
  EXPECT_EQ(gTextFadeQueue.count, 2);
  EXPECT_EQ(IsTextFadeActive(), 1);
  EXPECT_EQ(Draw(), 0);
  EXPECT_EQ(IsTextFadeActive(), 0);
  EXPECT_EQ(Red(5, 5), 255u);
}

TEST_F(TextFadeTest, LevelsDropByTheSpeedsStep) {
  // Speed 0 loses a level every 3 frames (9 frames: 16 to 13), speed 1 every 2 and speed 2 every
  // frame. The 40 frames at speed 3 show that advancing stops at 1, leaving the last step to the
  // draw.
  struct Case {
    int32_t speed, frames, level;
  } cases[] = {{0, 3, 15}, {0, 2, 16}, {0, 9, 13}, {1, 4, 14}, {2, 4, 12}, {3, 40, 1}};
  for (const Case& c : cases) {
    ResetTextFadeQueue();
    Queue({0, 0, 10, 10}, c.speed);
    for (int32_t f = 0; f < c.frames; ++f) AdvanceTextFade(1, 15);
    EXPECT_EQ(gTextFadeQueue.entries[0].level, c.level) << c.speed << " " << c.frames;
  }
  // Many frames at once drop several levels, keeping the remainder.
  ResetTextFadeQueue();
  Queue({0, 0, 10, 10}, 0);
  // Seven frames at 3 a level are two levels and one frame over: 16 to 14, accumulator 1.
  AdvanceTextFade(7, 105);
  EXPECT_EQ(gTextFadeQueue.entries[0].level, 14);
  EXPECT_EQ(gTextFadeQueue.entries[0].accumulator, 1);
}

TEST_F(TextFadeTest, FadeInBrightensFromLeftToRightAndRestoresTheCoverage) {
  Queue({0, 0, 100, 10});
  gTextFadeQueue.entries[0].level = 8;  // u = 128, v = 144
  EXPECT_EQ(Draw(), 0);
  const uint32_t left = Red(0, 5), right = Red(99, 5);
  EXPECT_NEAR(static_cast<int>(left), 144, 2);
  EXPECT_NEAR(static_cast<int>(right), 128, 3);
  EXPECT_EQ(Red(100, 5), 0u);  // outside the rectangle
  // The draw dims the coverage in place and must put it back, or each frame would dim what the
  // last one left.
  for (uint8_t c : coverage_) ASSERT_EQ(c, 255);
  EXPECT_EQ(IsTextFadeActive(), 1);
}

TEST_F(TextFadeTest, FinishFlagAndFadeOut) {
  Queue({0, 0, 10, 10});
  gTextFadeQueue.finish = 1;
  EXPECT_EQ(Draw(), 0);
  EXPECT_EQ(Red(5, 5), 255u);
  EXPECT_EQ(gTextFadeQueue.finish, 0);
  EXPECT_EQ(IsTextFadeActive(), 0);

  // The finished fade-in still holds index 0, so this entry lands at index 1.
  Queue({20, 0, 30, 10}, 0, 0, /*direction=*/-1);
  gTextFadeQueue.entries[1].level = 1;
  FillSurfaceSlot(MessageWindowSlot, 0xFFFFFF);
  // Completing a fade-out is what makes the draw return 1; the completed fade-in above gave 0.
  EXPECT_EQ(Draw(), 1);
  EXPECT_EQ(Red(25, 5), 0u);  // the faded-out text is gone
}

TEST_F(TextFadeTest, EntriesEndWhenNothingCanBeDrawn) {
  Queue({0, 0, 10, 10});
  Queue({10, 0, 20, 10}, 0, 0, -1);
  // With no coverage there is nothing to blend, but both entries must still end or the fade would
  // stay active.
  EXPECT_EQ(DrawTextFade(2, 4, 3, nullptr, 912), 1);
  EXPECT_EQ(IsTextFadeActive(), 0);
}

TEST_F(TextFadeTest, OlderFinishedEntriesStopTheWalk) {
  Queue({0, 0, 10, 10});
  Queue({10, 0, 20, 10});
  gTextFadeQueue.entries[0].level = 0;
  // Three frames take the newer entry from 16 to 15, while the finished one stays at 0 instead of
  // going negative.
  AdvanceTextFade(3, 45);
  EXPECT_EQ(gTextFadeQueue.entries[1].level, 15);
  EXPECT_EQ(gTextFadeQueue.entries[0].level, 0);
  ClearTextFadeQueue();
  EXPECT_EQ(gTextFadeQueue.count, 0);
  EXPECT_EQ(IsTextFadeActive(), 0);
}

}  // namespace
