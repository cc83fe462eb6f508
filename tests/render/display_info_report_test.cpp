/*
 * Checks the text of the display report and when writing it may replace an existing info.txt. The
 * report comes either straight from memory or from a file in a temporary current directory, and
 * its identifier group is cut off first, because that group depends on whether video is up in the
 * process. The rest is compared with fixed text or searched for single lines.
 */
#include "render/display_info_report.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/presenter.h"
#include "tests/render/render_fixture.h"
#include "tests/resources/archive_fixture.h"
#include "tests/support/test_support.h"

namespace {

const char* const kVramOnly =
    "VRAM -------------------------------------------------------------------------\n"
    "Total           : 0\n"
    "Free            : 0\n";

// The report without its identifier group, which is written whenever the
// process's video is up (an earlier test of the same program may have
// started it, and nothing here stops it again).
std::string WithoutIdentifierGroup(const std::string& report) {
  if (report.rfind("DEVICEIDENTIFIER ---", 0) != 0) return report;
  // The group ends at the device section if there is one, otherwise at the video memory section.
  // One of the two must be present, as substr throws on npos.
  const size_t device = report.find("D3DDEVICEDESC ---");
  return report.substr(device != std::string::npos ? device : report.find("VRAM ---"));
}

std::string ReportOnDisk(const testing_support::TempDir& dir) {
  const std::string report = testing_support::ReadFile(dir.File("info.txt"));
  EXPECT_EQ(report.rfind("DEVICEIDENTIFIER ---", 0) == 0, !platform::VideoDriverName().empty());
  return WithoutIdentifierGroup(report);
}

TEST(DisplayInfoReportTest, WithoutADeviceTheReportHoldsOnlyTheVideoMemoryWithZeros) {
  testing_support::TempDir dir;
  // WriteDisplayInfoReport takes no path, so the current directory decides where info.txt lands;
  // cd is destroyed before dir.
  archive_testing::ScopedCurrentDir cd(dir.path());
  EXPECT_EQ(WriteDisplayInfoReport(), 1);
  EXPECT_EQ(ReportOnDisk(dir), kVramOnly);
}

TEST(DisplayInfoReportTest, TheRasteriserStandsForTheThreeDDevice) {
  render_test::SetUpDevice(32);
  const std::string report = WithoutIdentifierGroup(FormatDisplayInfoReport());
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
  // The first row has one x more than a complete report, so an old report must be recognised
  // without comparing its whole text.
  for (const Row& row : {Row{"an old report", kVramOnly + std::string("x"), true}, Row{"an empty file", "", true},
                         Row{"someone's notes", "notes\n", false}}) {
    SCOPED_TRACE(row.name);
    testing_support::TempDir dir;
    archive_testing::ScopedCurrentDir cd(dir.path());
    testing_support::WriteFile(dir.File("info.txt"), row.before);
    EXPECT_EQ(WriteDisplayInfoReport(), row.replaced ? 1 : 0);
    if (row.replaced)
      EXPECT_EQ(ReportOnDisk(dir), kVramOnly);
    else
      EXPECT_EQ(testing_support::ReadFile(dir.File("info.txt")), row.before);
  }
}

}  // namespace
