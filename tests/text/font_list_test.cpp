/*
 * Checks the linked list of selectable font faces kept in the global gFontList: which faces
 * AddFontFamily lets in, how the nodes are linked, and which node BuildFontList selects from the
 * settings. The tests share that one list, so the fixture frees it around each of them, and
 * Names() walks it from the head to compare both content and order.
 */
#include "app/font_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/settings_block.h"
#include "core/shell_services.h"
#include "platform/fonts.h"
#include "test_support.h"

namespace {

// The faces are compared by their English names.
const bool kEnglishFaceNames = testing_support::FixFontLanguage("en");

std::vector<std::string> Names() {
  std::vector<std::string> names;
  for (FontListNode* n = gFontList.head; n; n = n->next) names.push_back(n->face);
  return names;
}

class FontListTest : public ::testing::Test {
 protected:
  // Nodes left from an earlier test would appear in Names() and could make a new face count as
  // already listed.
  void SetUp() override { FreeFontList(); }
  void TearDown() override { FreeFontList(); }
};

TEST_F(FontListTest, FiltersTheFaces) {
  struct Case {
    platform::JapaneseFontFace face;
    bool kept;
  } cases[] = {
      {{"Mono", "Mono", "Regular", 100, true, "TrueType"}, true},
      {{"Dual", "Dual", "Regular", 90, true, "CFF"}, true},
      {{"Prop", "Prop", "Regular", 0, true, "TrueType"}, false},
      {{"Bitmap", "Bitmap", "Regular", 100, false, "PCF"}, false},
      {{"Type1", "Type1", "Regular", 100, true, "Type 1"}, false},
      {{"@Vert", "@Vert", "Regular", 100, true, "TrueType"}, false},
      {{"Heavy", "Heavy", "ExtraBold", 100, true, "TrueType"}, false},
      {{"Mono", "Mono", "Bold", 100, true, "TrueType"}, false},  // already listed
  };
  // The result is 1 for a rejected face too, so only the list itself tells what was kept. Of the
  // two accepted spacing values, 100 and 90, neither is special; 0 is turned away.
  for (const Case& c : cases) EXPECT_EQ(AddFontFamily(c.face), 1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Mono", "Dual"}));
  EXPECT_EQ(gFontList.head->next, gFontList.tail);
  EXPECT_EQ(gFontList.tail->previous, gFontList.head);
}

TEST_F(FontListTest, DefaultFaceIsSelected) {
  gSettingsBlock.useDefaultFont = 0;
  BuildFontList();
  const std::vector<std::string> names = Names();
  ASSERT_FALSE(names.empty());
  ASSERT_NE(gFontList.selected, nullptr);
  EXPECT_STREQ(gFontList.selected->face, LoadResourceText(1));
  for (const std::string& n : names) EXPECT_NE(n, "IPAPGothic");
  EXPECT_NE(std::find(names.begin(), names.end(), std::string(LoadResourceText(2))), names.end());
}

TEST_F(FontListTest, WithoutAMatchTheFirstNodeIsSelected) {
  gSettingsBlock.useDefaultFont = 1;
  // A saved name that matches no listed face must still give a usable selection, never a null one.
  std::strcpy(gSettingsBlock.fontName, "No Such Face");
  BuildFontList();
  ASSERT_NE(gFontList.head, nullptr);
  EXPECT_EQ(gFontList.selected, gFontList.head);
  FreeFontList();
  EXPECT_EQ(gFontList.head, nullptr);
  EXPECT_EQ(gFontList.tail, nullptr);
  EXPECT_EQ(gFontList.selected, nullptr);
}

}  // namespace
