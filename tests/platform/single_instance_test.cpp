/*
 * Checks two locks against a second copy: one by program title, through which a later start asks
 * the first to raise its window, and one by save folder. The second call within this one process
 * plays the part of the second program.
 */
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
  // Reading the request also clears it, so one later start raises the window once.
  EXPECT_FALSE(platform::TakeRaiseRequest());

  // Another title is another program.
  EXPECT_EQ(platform::AcquireSingleInstance("other title"), platform::InstanceResult::kFirst);
}

TEST(SingleInstance, OneCopyPerSaveFolder) {
  testing_support::TempDir dir;
  const std::string folder = dir.path() + "/Tandrell/game";
  EXPECT_TRUE(platform::AcquireFolderLock(folder)) << "the folder is made and locked";
  EXPECT_FALSE(platform::AcquireFolderLock(folder)) << "a second copy on the same saves";
  EXPECT_TRUE(platform::AcquireFolderLock(dir.path() + "/Tandrell/other"));
}

}  // namespace
