// The script's side of the selection maps and the glossary: SELECT-MAP
// loads the map, SELECT-RESULT copies the pass's event and focus and ends
// the step, SELECT-FREE drops the map; KEYWORD only raises a keyword.
#include "screens/selection_map_instructions.h"

#include <gtest/gtest.h>

#include "core/variable_table.h"
#include "resources/archive_choice.h"
#include "resources/folder_listing.h"
#include "screens/selection_map.h"
#include "tests/resources/archive_fixture.h"
#include "tests/screens/dialog_fixture.h"
#include "tests/script/script_fixture.h"
#include "text/keyword_states.h"
#include "tools/lib/select_map_writer.h"

namespace {

using SelectMapScriptTest = ScriptTest;

TEST_F(SelectMapScriptTest, LoadReadResultAndFree) {
  gSettingsBlock.installType = 2;
  std::snprintf(gSettingsBlock.installSrc, sizeof gSettingsBlock.installSrc, "%s", dir_.path().c_str());
  SelectMapTable table;
  table.maskName = "spots";
  table.variables = {50};
  archive_testing::WriteArchive(
      dir_.File(ResolveImageArchive("spots.tbl")),
      {{"spots.tbl", BuildSelectMapTable(table)},
       {"spots.msk", dialog_test::Container(ImageContainerKind::kIndexed8, {dialog_test::Plane(8, 8, 1)})}});
  ClearFolderListingCache();
  Start("s", {"SELECT-MAP \"spots\"", "YIELD", "SELECT-RESULT 10, 11", "SELECT-FREE", "YIELD"});
  Step();
  ASSERT_EQ(gSelectMap.loaded, 1);
  SetVariable(50, 1);
  gSelectMap.chosenId = 1;
  gSelectMap.focusId = static_cast<int16_t>(HitTestSelectMap(3, 3));
  Step();  // the result ends the step, the map stays
  EXPECT_EQ(GetVariable(10), 1);
  EXPECT_EQ(GetVariable(11), 1);
  EXPECT_EQ(gSelectMap.loaded, 1);
  Step();
  EXPECT_EQ(gSelectMap.loaded, 0);
}

TEST_F(SelectMapScriptTest, KeywordOnlyRises) {
  KeywordStates[3] = 2;
  Start("s", {"KEYWORD 2", "KEYWORD 3", "KEYWORD 257", "KEYWORD -1", "YIELD"});
  Step();
  EXPECT_EQ(KeywordStates[2], 1);
  EXPECT_EQ(KeywordStates[3], 2);
}

}  // namespace
