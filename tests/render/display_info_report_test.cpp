#include "render/display_info_report.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/render/render_fixture.h"
#include "tests/resources/archive_fixture.h"
#include "tests/support/test_support.h"

namespace {

const char* const kVramOnly =
    "VRAM -------------------------------------------------------------------------\n"
    "Total           : 0\n"
    "Free            : 0\n";

TEST(DisplayInfoReportTest, WithoutADeviceTheReportHoldsOnlyTheVideoMemoryWithZeros) {
  testing_support::TempDir dir;
  archive_testing::ScopedCurrentDir cd(dir.path());
  EXPECT_EQ(WriteDisplayInfoReport(), 1);
  EXPECT_EQ(testing_support::ReadFile(dir.File("info.txt")), kVramOnly);
}

TEST(DisplayInfoReportTest, TheRasteriserStandsForTheThreeDDevice) {
  render_test::SetUpDevice(32);
  const std::string report = FormatDisplayInfoReport();
  render_test::TearDownDevice();
  EXPECT_EQ(report.rfind("D3DDEVICEDESC ---", 0), 0u);
  EXPECT_NE(report.find("MaxTextureSize   : 256x256\n"), std::string::npos);
  EXPECT_NE(report.find("deviceGUID       : RGB\n"), std::string::npos);
  EXPECT_EQ(report.find("Version"), std::string::npos);
  EXPECT_NE(report.find(kVramOnly), std::string::npos);
}

TEST(DisplayInfoReportTest, ReplacesAnOldReportButNoOtherFile) {
  struct Row {
    const char* name;
    std::string before;
    bool replaced;
  };
  for (const Row& row : {Row{"an old report", kVramOnly + std::string("x"), true}, Row{"an empty file", "", true},
                         Row{"someone's notes", "notes\n", false}}) {
    SCOPED_TRACE(row.name);
    testing_support::TempDir dir;
    archive_testing::ScopedCurrentDir cd(dir.path());
    testing_support::WriteFile(dir.File("info.txt"), row.before);
    EXPECT_EQ(WriteDisplayInfoReport(), row.replaced ? 1 : 0);
    EXPECT_EQ(testing_support::ReadFile(dir.File("info.txt")), row.replaced ? kVramOnly : row.before);
  }
}

}  // namespace
