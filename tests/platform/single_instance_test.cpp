#include "platform/single_instance.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

TEST(SingleInstance, SecondStartAsksTheFirstToRaise) {
  testing_support::TempDir dir;
  testing_support::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.path().c_str());
  EXPECT_EQ(platform::RuntimeFolder(), dir.path());

  ASSERT_EQ(platform::AcquireSingleInstance("ブレヴァロン～体験版"), platform::InstanceResult::kFirst);
  EXPECT_FALSE(platform::TakeRaiseRequest());

  EXPECT_EQ(platform::AcquireSingleInstance("ブレヴァロン～体験版"), platform::InstanceResult::kAnother);
  EXPECT_TRUE(platform::TakeRaiseRequest());
  EXPECT_FALSE(platform::TakeRaiseRequest());

  // Another title is another program.
  EXPECT_EQ(platform::AcquireSingleInstance("other title"), platform::InstanceResult::kFirst);
}

}  // namespace
