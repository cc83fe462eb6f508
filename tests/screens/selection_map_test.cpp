// Selection maps: loading a ".tbl" and its mask, hits and focus moves gated
// by the bound variables, replacement by a second map, and table files that
// are refused.
#include "screens/selection_map.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/settings_block.h"
#include "core/variable_table.h"
#include "resources/archive_choice.h"
#include "resources/folder_listing.h"
#include "screens/selection_map_instructions.h"
#include "tests/resources/archive_fixture.h"
#include "tests/screens/dialog_fixture.h"
#include "tools/lib/select_map_writer.h"

namespace {

using dialog_test::Container;
using dialog_test::Plane;

// With 30 columns and 10 rows, x = 30 and y = 10 are the first coordinates outside the mask. The
// hit cases below probe exactly these two edges.
constexpr int32_t kMaskW = 30, kMaskH = 10;

// Ids 1, 2, 3 side by side, ten columns each.
std::string ThreeAreaMask(ImageContainerKind kind = ImageContainerKind::kIndexed8) {
  ImageWriterFrame f = Plane(kMaskW, kMaskH, 0);
  // Any other kind gets three bytes per pixel. The loop below still writes only the first 300
  // bytes and leaves the rest 0, which is enough because a mask of that kind is only used to be
  // refused.
  if (kind != ImageContainerKind::kIndexed8) f.planes.assign(static_cast<size_t>(kMaskW) * kMaskH * 3, 0);
  // Integer division makes the areas: x 0..9 gives 1, 10..19 gives 2 and 20..29 gives 3.
  for (int32_t y = 0; y < kMaskH; ++y)
    for (int32_t x = 0; x < kMaskW; ++x) f.planes[static_cast<size_t>(y) * kMaskW + x] = static_cast<uint8_t>(1 + x / 10);
  return Container(kind, {f});
}

// Entry i of `variables` binds id i + 1, so by default id 2 depends on variable 101. The grid
// names each id twice in a row, so a focus move has to leave the whole area and not just step one
// column.
SelectMapTable Table(const std::string& mask, std::vector<uint32_t> variables = {100, 101, 102}) {
  SelectMapTable t;
  t.value = 7;
  t.maskName = mask;
  t.variables = std::move(variables);
  t.grid = {{1, 1, 2, 2, 3, 3}};
  return t;
}

// Gives each test one archive in a temporary folder, holding a good table, its mask and several
// damaged tables. Variables 100 and 102 are set and 101 is left alone, so ids 1 and 3 start
// enabled and id 2 disabled.
class SelectMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::snprintf(gSettingsBlock.installDir, sizeof gSettingsBlock.installDir, "%s", dir_.path().c_str());
    std::snprintf(gSettingsBlock.installSrc, sizeof gSettingsBlock.installSrc, "%s", dir_.path().c_str());
    gSettingsBlock.installType = 2;
    // The archive is named by resolving "town.msk", while Archive() resolves "town.tbl", so the
    // tests rely on both giving the same file. The thirteen letters in "noend.tbl" fill the mask
    // name's field, and the cut at 17 + 4 bytes keeps just one four-byte variable.
    archive_testing::WriteArchive(
        dir_.File(ResolveImageArchive("town.msk")),
        {{"town.msk", ThreeAreaMask()},
         {"deep.msk", ThreeAreaMask(ImageContainerKind::kColour24)},
         {"town.tbl", BuildSelectMapTable(Table("town"))},
         {"wide.tbl", BuildSelectMapTable(Table("town", {200, 200, 200}))},
         {"noend.tbl", BuildSelectMapTable(Table("abcdefghijklm"))},
         {"nomask.tbl", BuildSelectMapTable(Table("absent"))},
         {"deep.tbl", BuildSelectMapTable(Table("deep"))},
         {"short.tbl", BuildSelectMapTable(Table("town")).substr(0, 17 + 4)},
         {"noname.tbl", BuildSelectMapTable(Table(""))}});
    // Must come after the archive is written, or a folder listing cached earlier might not contain
    // it.
    ClearFolderListingCache();
    SetVariable(100, 1);
    SetVariable(102, 1);
  }
  testing_support::TempDir dir_;
  const char* Archive() { return ResolveImageArchive("town.tbl"); }
};

// An id counts only if the point is inside the mask and its variable is set. At x = 15 the mask
// holds 1 + 15 / 10 = 2, but variable 101 is 0, so the result is 0.
TEST_F(SelectMapTest, HitsOnlyEnabledIdsInsideTheMask) {
  ASSERT_EQ(LoadSelectMap("town.tbl", Archive()), 1);
  EXPECT_EQ(gSelectMap.value, 7u);
  EXPECT_EQ(gSelectMap.maskWidth, kMaskW);
  EXPECT_EQ(gSelectMap.maskHeight, kMaskH);
  EXPECT_STREQ(gSelectMap.fileName, "town.tbl");
  struct Case {
    const char* name;
    int32_t x, y, id;
  } cases[] = {{"open area", 5, 5, 1},
               {"area whose variable is 0", 15, 5, 0},
               {"third area", 29, 9, 3},
               {"x = mask width", kMaskW, 5, 0},
               {"y = mask height", 5, kMaskH, 0},
               {"negative", -1, 5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HitTestSelectMap(c.x, c.y), c.id);
  }
}

TEST_F(SelectMapTest, FocusMovesPassOverDisabledIds) {
  ASSERT_EQ(LoadSelectMap("town.tbl", Archive()), 1);
  // The move functions return the new id, and the caller has to store it in focusId before the
  // next move.
  gSelectMap.focusId = static_cast<int16_t>(SelectFirstSelectMapItem());
  EXPECT_EQ(gSelectMap.focusId, 1);
  gSelectMap.focusId = static_cast<int16_t>(MoveSelectMapFocusRight());
  EXPECT_EQ(gSelectMap.focusId, 3);
  gSelectMap.focusId = static_cast<int16_t>(MoveSelectMapFocusLeft());
  EXPECT_EQ(gSelectMap.focusId, 1);
  // Once its variable is set the middle area is reached and hit.
  SetVariable(101, 1);
  gSelectMap.focusId = static_cast<int16_t>(MoveSelectMapFocusRight());
  EXPECT_EQ(gSelectMap.focusId, 2);
  // The same point gave no hit while variable 101 was 0. The map was not loaded again, so
  // variables are read at the time of the hit and not copied at loading.
  EXPECT_EQ(HitTestSelectMap(15, 5), 2);
}

TEST_F(SelectMapTest, SecondMapReplacesTheFirst) {
  ASSERT_EQ(LoadSelectMap("town.tbl", Archive()), 1);
  // Values other than 0 are planted here, so the zeros checked below can only come from the second
  // load.
  gSelectMap.focusId = 3;
  gSelectMap.focusColumn = 5;
  ASSERT_EQ(LoadSelectMap("wide.tbl", Archive()), 1);
  EXPECT_EQ(gSelectMap.focusId, 0);
  EXPECT_EQ(gSelectMap.focusColumn, 0);
  EXPECT_EQ(HitTestSelectMap(5, 5), 0);  // variable 200 is 0
  SetVariable(200, 1);
  // All three ids of this table share variable 200, so setting it once enables the middle area
  // too.
  EXPECT_EQ(HitTestSelectMap(15, 5), 2);
}

TEST_F(SelectMapTest, LooseTableFileWithoutArchive) {
  testing_support::WriteFile(dir_.File("loose.tbl"), BuildSelectMapTable(Table("town")));
  // The table is named without a folder, so the temporary folder has to be the current one while
  // it loads. Its mask "town" still comes from the archive.
  archive_testing::ScopedCurrentDir here(dir_.path());
  ASSERT_EQ(LoadSelectMap("loose.tbl", ""), 1);
  EXPECT_EQ(HitTestSelectMap(25, 0), 3);
}

TEST_F(SelectMapTest, OutsideBoundVariableReadsZero) {
  archive_testing::WriteArchive(dir_.File("extra.arc"),
                                {{"far.tbl", BuildSelectMapTable(Table("town", {3000, 0xFFFFFFFFu, 100}))}});
  // Variable numbers outside the table do not make the load fail. Their ids just read as disabled,
  // while id 3, bound to variable 100, still gets its hit.
  ASSERT_EQ(LoadSelectMap("far.tbl", "extra.arc"), 1);
  EXPECT_EQ(HitTestSelectMap(5, 5), 0);
  EXPECT_EQ(HitTestSelectMap(15, 5), 0);
  EXPECT_EQ(HitTestSelectMap(25, 5), 3);
}

TEST_F(SelectMapTest, CorruptTablesAreRefusedCleanly) {
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {{"missing table", "absent.tbl"},
               {"mask name fills its field", "noend.tbl"},
               {"mask missing", "nomask.tbl"},
               {"mask of 24 bits", "deep.tbl"},
               {"empty mask name", "noname.tbl"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A refused table must leave nothing half loaded: no loaded flag, no mask data, and a hit test
    // that answers 0 without a mask.
    EXPECT_EQ(LoadSelectMap(c.file, Archive()), 0);
    EXPECT_EQ(gSelectMap.loaded, 0);
    EXPECT_EQ(gSelectMapMask.data, nullptr);
    EXPECT_EQ(HitTestSelectMap(5, 5), 0);
  }
  // A table cut short after id 1's variable loads with the rest cleared.
  EXPECT_EQ(LoadSelectMap("short.tbl", Archive()), 1);
  EXPECT_EQ(HitTestSelectMap(5, 5), 1);
  // Id 3 gets no hit although variable 102 is set, because its binding was lost in the cut.
  EXPECT_EQ(HitTestSelectMap(25, 5), 0);
}

}  // namespace
