/*
 * Checks that platform::WriteFileAtomically either replaces the whole file or reports failure, and
 * in both cases leaves no ".tmp" file beside the target.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/test_support.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(FilesTest, WritesCutShortBySignalsAreMadeAgain) {
  TempDir dir;
  const std::string path = dir.path() + "/save001.x";
  WriteFile(path, "old");
  const std::string data(300000, 'n');
  // Asks for three interrupted writes. The count must be back at 0 afterwards, which shows that
  // the interruptions really happened during this save.
  platform::gInterruptedFileWrites = 3;
  EXPECT_TRUE(platform::WriteFileAtomically(path, data.data(), data.size()));
  EXPECT_EQ(platform::gInterruptedFileWrites, 0);
  EXPECT_TRUE(ReadFile(path) == data);
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(FilesTest, AFileThatCannotBeWrittenIsReportedAndLeavesNothing) {
  TempDir dir;
  const std::string path = dir.path() + "/no folder/save001.x";
  EXPECT_FALSE(platform::WriteFileAtomically(path, "abc", 3));
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

}  // namespace
