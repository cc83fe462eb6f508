#include "resources/archive_choice.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "core/game_tables.h"
#include "tests/resources/archive_fixture.h"

namespace {

using archive_testing::ScopedCurrentDir;
using archive_testing::WriteArchive;
using testing_support::TempDir;

class ArchiveChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The patch archive, stored in lower case on disk.
    WriteArchive(dir_.File("chip+.arc"), {{"patch.vip", "p"},
                                          {"twin.png", "t"},
                                          {"bg02l.vip", "patched large"},
                                          {"apatch.vip", "cell"},
                                          {"table.tbl", "map"}});
  }
  TempDir dir_;
};

TEST_F(ArchiveChoiceTest, ImageArchiveOrder) {
  ScopedCurrentDir cwd(dir_.path());
  struct Case {
    const char* name;
    const char* archive;
  } cases[] = {
      {"patch.vip", "CHIP+.ARC"},
      {"PATCH.VIP", "CHIP+.ARC"},
      {"twin.vip", "CHIP+.ARC"},   // its PNG twin is patched
      {"Twin.ViP", "CHIP+.ARC"},
      {"twin.msk", "CHIP.ARC"},    // only container pictures have a twin
      {"twin.png", "CHIP+.ARC"},
      {"table.tbl", "CHIP+.ARC"},
      {"bg02l.vip", "CHIP+.ARC"},  // the patch wins over the large rule
      {"bg01l.vip", "LCHIP.ARC"},
      {"BG01L.VIP", "LCHIP.ARC"},
      {"evcg03l.vip", "LCHIP2.ARC"},
      {"stnd01L.vip", "LCHIP3.ARC"},
      {"xx01l.vip", "CHIP.ARC"},   // 'l' before the dot but no prefix row
      {"bg01.vip", "CHIP.ARC"},    // prefix row but no 'l' before the dot
      {"bg01l.msk", "CHIP.ARC"},   // not a container picture
      {"bg.l.vip", "CHIP.ARC"},    // the extension is "l.vip"
      {"l.vip", "CHIP.ARC"},
      {"noext", "CHIP.ARC"},
      {"", "CHIP.ARC"},
  };
  for (const Case& c : cases) EXPECT_STREQ(ResolveImageArchive(c.name), c.archive) << c.name;
}

TEST_F(ArchiveChoiceTest, WithoutPatchArchiveLargeRulesStillApply) {
  TempDir empty;
  ScopedCurrentDir cwd(empty.path());
  EXPECT_STREQ(ResolveImageArchive("patch.vip"), "CHIP.ARC");
  EXPECT_STREQ(ResolveImageArchive("bg02l.vip"), "LCHIP.ARC");
  for (size_t i = 0; i < kLargeImagePrefixCount; ++i) {
    const std::string name = std::string(kLargeImagePrefixes[i].prefix) + "99l.vip";
    EXPECT_STREQ(ResolveImageArchive(name.c_str()), kLargeImagePrefixes[i].archive) << name;
  }
}

TEST_F(ArchiveChoiceTest, CellArchiveByFirstLetterUnlessPatched) {
  ScopedCurrentDir cwd(dir_.path());
  struct Case {
    const char* name;
    const char* archive;
  } cases[] = {
      {"apatch.vip", "CHIP+.ARC"},
      {"twin.vip", "CHIP+.ARC"},
      {"abc.vip", "Chip_a.arc"},
      {"Zed.msk", "Chip_Z.arc"},
      {"3d01.anm", "Chip_3.arc"},
      {"bg01l.vip", "Chip_b.arc"},  // no large-picture rule for cells
  };
  for (const Case& c : cases) {
    char out[kCellArchiveNameSize];
    std::memset(out, 'x', sizeof out);
    ResolveCellArchive(c.name, out);
    EXPECT_STREQ(out, c.archive) << c.name;
  }
  char small[5];
  ResolveCellArchive("abc.vip", small, sizeof small);
  EXPECT_STREQ(small, "Chip");
}

}  // namespace
