/*
 * Seeds the shared random generator and checks that a seed fixes its sequence and that results
 * span 0 to kRandomMax.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(RandomTest, SameSeedSameSequence) {
  platform::SeedRandom(42);
  std::vector<int32_t> first;
  for (int i = 0; i < 20; ++i) first.push_back(platform::Random());
  platform::SeedRandom(42);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(first[i], platform::Random());
  platform::SeedRandom(43);
  int same = 0;
  for (int i = 0; i < 20; ++i) same += platform::Random() == first[i];
  EXPECT_LT(same, 20);
}

TEST(RandomTest, FifteenBitRangeIsCovered) {
  platform::SeedRandom(1);
  int32_t low = platform::kRandomMax, high = 0;
  for (int i = 0; i < 100000; ++i) {
    int32_t r = platform::Random();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, platform::kRandomMax);
    low = std::min(low, r);
    high = std::max(high, r);
  }
  // Values within 16 of each end are enough, not the exact ends; the fixed seed makes the outcome
  // repeatable.
  EXPECT_LT(low, 16);
  EXPECT_GT(high, platform::kRandomMax - 16);
}

}  // namespace
