/*
 * Checks how a Tween's clock moves and how its progress is read, on records built by hand without
 * a device or a scene. A step first uses up the delay, and what remains is added to the value.
 * Past the total the value wraps while loops are left or endless; otherwise it stops at the total
 * and the tween goes inactive. Progress is value over total, and reads 0 while the tween waits or
 * is inactive.
 */
#include "scene/tween.h"

#include <gtest/gtest.h>

namespace {

// The started flag has to agree with the delay: only a tween without one begins as started. A
// loops value of 0 means one pass, a positive one that many repeats, and -1 no end.
Tween Started(int32_t loops, uint32_t total, uint32_t delay = 0) {
  Tween t{};
  t.loops = loops;
  t.total = total;
  t.delay = delay;
  t.started = delay == 0 ? 1 : 0;
  t.active = 1;
  return t;
}

TEST(TweenTest, InactiveTweenIsUnchangedAndReadsZero) {
  Tween t = Started(0, 100);
  t.active = 0;
  t.value = 40;
  AdvanceTween(&t, 30);
  EXPECT_EQ(40u, t.value);
  EXPECT_EQ(0.0, GetTweenProgress(&t));
}

// Of the 130 ms, 100 finish the delay and 30 go into the value: 30 / 200 = 0.15.
TEST(TweenTest, DelayHoldsTheValueThenCarriesTheRest) {
  Tween t = Started(0, 200, 100);
  AdvanceTween(&t, 60);
  EXPECT_EQ(0u, t.value);
  EXPECT_EQ(60u, t.waited);
  EXPECT_EQ(0, t.started);
  EXPECT_EQ(0.0, GetTweenProgress(&t));
  t = Started(0, 200, 100);
  AdvanceTween(&t, 130);
  EXPECT_EQ(1, t.started);
  EXPECT_EQ(0u, t.delay);
  EXPECT_EQ(30u, t.value);
  EXPECT_DOUBLE_EQ(0.15, GetTweenProgress(&t));
}

TEST(TweenTest, ZeroStepChangesNothing) {
  Tween t = Started(0, 200, 100);
  AdvanceTween(&t, 0);
  EXPECT_EQ(0u, t.waited);
  Tween u = Started(0, 200);
  AdvanceTween(&u, 0);
  EXPECT_EQ(0u, u.value);
  EXPECT_EQ(1, u.active);
}

// 150 + 100 passes 200 and is cut there. Progress then reads 0.0, not 1.0, because the tween is no
// longer active.
TEST(TweenTest, OnceOnlyEndsAtTheTotal) {
  Tween t = Started(0, 200);
  AdvanceTween(&t, 150);
  EXPECT_DOUBLE_EQ(0.75, GetTweenProgress(&t));
  AdvanceTween(&t, 100);
  EXPECT_EQ(200u, t.value);
  EXPECT_EQ(0, t.active);
  EXPECT_EQ(0.0, GetTweenProgress(&t));
}

// 250 wraps twice to 50 although only one loop was left: the count stops at 0 and the wrapping
// goes on. The next pass has no loop to spend, so 50 + 60 ends at 100.
TEST(TweenTest, LoopingWrapsTheWholeOvershootInOneCall) {
  Tween t = Started(1, 100);
  AdvanceTween(&t, 250);
  EXPECT_EQ(50u, t.value);
  EXPECT_EQ(0, t.loops);
  EXPECT_EQ(1, t.active);
  AdvanceTween(&t, 60);
  EXPECT_EQ(100u, t.value);
  EXPECT_EQ(0, t.active);
}

TEST(TweenTest, LandingExactlyOnTheTotalDoesNotWrap) {
  Tween t = Started(3, 100);
  AdvanceTween(&t, 100);
  EXPECT_EQ(100u, t.value);
  EXPECT_EQ(3, t.loops);
  AdvanceTween(&t, 1);
  EXPECT_EQ(1u, t.value);
  EXPECT_EQ(2, t.loops);
}

TEST(TweenTest, ForeverIsNeverCountedDown) {
  Tween t = Started(-1, 100);
  AdvanceTween(&t, 1000001);
  EXPECT_EQ(1u, t.value);
  EXPECT_EQ(-1, t.loops);
  EXPECT_EQ(1, t.active);
}

TEST(TweenTest, LargeStepsMatchOneWrapAtATime) {
  const uint32_t totals[] = {1, 3, 7, 100, 65536, 3000000000u};
  const uint32_t steps[] = {1, 2, 99, 100, 101, 299, 300, 301, 123457, 4000000000u};
  for (uint32_t total : totals) {
    for (uint32_t step : steps) {
      if (step / total > 200000) continue;  // the one-at-a-time loop would take long
      // A loops value of 0 is left out, as such a tween stops at its total and the plain loop
      // below would wrap it.
      for (int32_t loops : {-1, 1, 5, 1000000}) {
        Tween fast = Started(loops, total);
        fast.value = total / 2;
        Tween slow = fast;
        AdvanceTween(&fast, step);
        slow.value += step;
        while (slow.value > slow.total) {
          slow.value -= slow.total;
          if (slow.loops > 0) --slow.loops;
        }
        EXPECT_EQ(slow.value, fast.value) << total << " " << step << " " << loops;
        EXPECT_EQ(slow.loops, fast.loops) << total << " " << step << " " << loops;
      }
    }
  }
}

// The progress of an empty tween is 1.0, with no division by the zero total. Even an endless one
// must stop here, since no amount of wrapping could use up the step.
TEST(TweenTest, TotalOfZeroEndsAtOnce) {
  for (int32_t loops : {0, 2, -1}) {
    Tween t = Started(loops, 0);
    EXPECT_EQ(1.0, GetTweenProgress(&t));
    AdvanceTween(&t, 5);
    EXPECT_EQ(0u, t.value);
    EXPECT_EQ(0, t.active) << loops;
  }
}

}  // namespace
