/*
 * Checks how a folder and a file name become a path: an exact match comes first, then one that
 * ignores case, and with neither the name is joined as given. The files are made in a temporary
 * folder for each test.
 */
#include "resources/folder_listing.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

class FolderListingTest : public ::testing::Test {
 protected:
  TempDir dir_;
};

TEST_F(FolderListingTest, MatchesNamesWithoutRegardToCase) {
  WriteFile(dir_.File("chip.arc"), "a");
  WriteFile(dir_.File("Chip_3D.arc"), "b");
  const std::string p = dir_.path() + "/";
  EXPECT_EQ(ResolveFolderEntry(p, "CHIP.ARC"), p + "chip.arc");
  EXPECT_EQ(ResolveFolderEntry(p, "chip.arc"), p + "chip.arc");
  EXPECT_EQ(ResolveFolderEntry(p, "chip_3d.ARC"), p + "Chip_3D.arc");
  EXPECT_EQ(ResolveFolderEntry(p, "none.arc"), p + "none.arc");
}

TEST_F(FolderListingTest, ExactNameWinsThenFirstInByteOrder) {
  WriteFile(dir_.File("data.arc"), "lower");
  WriteFile(dir_.File("DATA.arc"), "upper");
  WriteFile(dir_.File("Data.arc"), "mixed");
  const std::string p = dir_.path() + "/";
  EXPECT_EQ(ResolveFolderEntry(p, "Data.arc"), p + "Data.arc");
  // There is no exact match, and 'A' (0x41) sorts before 'a' (0x61), so DATA.arc comes before
  // Data.arc and data.arc.
  EXPECT_EQ(ResolveFolderEntry(p, "data.ARC"), p + "DATA.arc");
}

TEST_F(FolderListingTest, FilesAddedLaterAreFound) {
  const std::string p = dir_.path() + "/";
  // Looking before the file exists shows that an earlier miss does not hide a file made later.
  EXPECT_EQ(ResolveFolderEntry(p, "LATE.ARC"), p + "LATE.ARC");
  WriteFile(dir_.File("late.arc"), "x");
  EXPECT_EQ(ResolveFolderEntry(p, "LATE.ARC"), p + "late.arc");
}

TEST_F(FolderListingTest, MissingFolderGivesTheNameAsGiven) {
  EXPECT_EQ(ResolveFolderEntry(dir_.path() + "/nope/", "X.ARC"), dir_.path() + "/nope/X.ARC");
}

}  // namespace
