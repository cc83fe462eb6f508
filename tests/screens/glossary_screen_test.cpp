// The glossary's list and page screens on their pictures: the parts drawn
// for the focus, the "new" badge, the hit tests, the page's hot spots and
// the reactions that move between the list, the page and the scene.
#include "screens/glossary_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/work_buffers.h"
#include "input/hit_regions.h"
#include "render/transition_state.h"
#include "screens/glossary_screen_reactions.h"
#include "screens/glossary_state.h"
#include "screens/screen_pattern.h"
#include "screens/system_screen_redraw.h"
#include "screens/tips_table.h"
#include "tests/screens/dialog_fixture.h"
#include "text/keyword_states.h"
#include "tools/lib/tips_writer.h"

namespace {

using dialog_test::Container;
using dialog_test::Plane;
using dialog_test::Solid;
using render_test::GetPixel;

constexpr int32_t kListFrames = 42, kPageFrames = 13;
constexpr int32_t kPartSize = 4, kPartY = 700;
constexpr uint32_t kBase = 0x808080;

// Part frame index k (frame k + 1) is a 4x4 square at (8k, 700) in its own
// colour, so a look at its place tells whether it was drawn.
int32_t PartX(int32_t index) { return 8 * index; }
uint32_t PartColour(int32_t index) { return 0x0000C8u | (static_cast<uint32_t>(index * 5) << 16); }

std::vector<ImageWriterFrame> Frames(int32_t count) {
  std::vector<ImageWriterFrame> frames = {Solid(1280, 720, 0x80, 0x80, 0x80)};
  for (int32_t k = 1; k < count; ++k) {
    const uint32_t c = PartColour(k);
    frames.push_back(Solid(kPartSize, kPartSize, c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF, PartX(k), kPartY));
  }
  return frames;
}

std::vector<ImageWriterFrame> Masks(int32_t count) {
  std::vector<ImageWriterFrame> masks = {Plane(1280, 720, 255)};
  for (int32_t k = 1; k < count; ++k) masks.push_back(Plane(kPartSize, kPartSize, 255));
  return masks;
}

struct Area {
  int32_t id, left, top, right, bottom;
};
// The list's map: row 0 at its title, row 1 below it, scroll down, tab 2.
const Area kListAreas[] = {{kGlossaryListFirstRow, 140, 48, 400, 72},
                           {kGlossaryListFirstRow + 1, 140, 90, 400, 114},
                           {kGlossaryListScrollDown, 1200, 600, 1220, 620},
                           {kGlossaryListFirstTab + 2, 10, 100, 30, 120}};
// The page's map: back to the list, previous and next page.
const Area kPageAreas[] = {{kGlossaryPageList, 900, 600, 920, 620},
                           {kGlossaryPagePrevious, 1000, 600, 1020, 620},
                           {kGlossaryPageNext, 1100, 600, 1120, 620}};

template <size_t N>
ImageWriterFrame Map(const Area (&areas)[N]) {
  ImageWriterFrame f = Plane(1280, 720, 0);
  for (const Area& a : areas)
    for (int32_t y = a.top; y < a.bottom; ++y)
      for (int32_t x = a.left; x < a.right; ++x) f.planes[size_t(y) * 1280 + size_t(x)] = static_cast<uint8_t>(a.id);
  return f;
}

// Keyword 13's pages: a span of 51 bytes and a double-byte character that
// does not fit the first line's 52; a span on the eleventh line; one on the
// twelfth, which is not drawn.
std::vector<std::string> LinePages() {
  std::string breaks10;
  for (int i = 0; i < 10; ++i) breaks10 += "%N";
  return {"%TS012" + std::string(51, 'a') + "\x88\x9f%TE", breaks10 + "%TS012b%TE", breaks10 + "%N%TS012b%TE"};
}

class GlossaryScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::snprintf(gSettingsBlock.installDir, sizeof gSettingsBlock.installDir, "%s", dir_.path().c_str());
    std::snprintf(gSettingsBlock.installSrc, sizeof gSettingsBlock.installSrc, "%s", dir_.path().c_str());
    gSettingsBlock.installType = 2;
    render_test::SetUpDevice(32, 1280, 720);
    for (int32_t slot : {FrameSlot, ScreenSlotA, ScreenSlotB}) ASSERT_EQ(CreateSurfaceSlot(slot, 1280, 720), 1);
    gRenderEntryPoints.startTransition = [](int32_t, int32_t) {};
    // Keyword 10 has three pages, its first with a span of keyword 12.
    const std::string tips = BuildTipsFile({{10, "Ten", {"%TS012twelve%TE is near", "p2", "p3"}},
                                            {11, "Eleven", {"x"}},
                                            {12, "Twelve", {"only"}},
                                            {13, "Thirteen", LinePages()}},
                                           {{}, {}, {10, 11, 12}, {13}});
    ASSERT_EQ(ParseTipsTable(reinterpret_cast<const uint8_t*>(tips.data()), tips.size(), &gTipsTable), 1);
    KeywordStates[10] = 1;
    KeywordStates[12] = 2;
    // The "new" badge: a red 18x15 part at (0, 18) of a 56x38 picture.
    ASSERT_EQ(CreateSurfaceSlot(NewBadgeSlot, 56, 38), 1);
    FillSurfaceSlot(NewBadgeSlot, 0xFF0000);
    AlignedBuffer& mask = gStartupMasks.newBadge;
    ASSERT_TRUE(AllocateAlignedBuffer(&mask, 56 * 38, true));
    mask.width = 56;
    mask.height = 38;
    for (int32_t y = 18; y < 33; ++y)
      for (int32_t x = 0; x < 18; ++x) mask.data[y * 56 + x] = 255;
  }
  void TearDown() override {
    FreeAlignedBuffer(&gStartupMasks.newBadge);
    ResetSystemScreen();
    render_test::TearDownDevice();
  }
  void WritePictures(bool page = true) {
    std::vector<ArchiveInputMember> members = {
        {"key_w.vip", Container(ImageContainerKind::kColour24, Frames(kListFrames))},
        {"key_w.msk", Container(ImageContainerKind::kIndexed8, Masks(kListFrames))},
        {"key_wi.msk", Container(ImageContainerKind::kIndexed8, {Map(kListAreas)})}};
    if (page) {
      members.push_back({"key_d.vip", Container(ImageContainerKind::kColour24, Frames(kPageFrames))});
      members.push_back({"key_d.msk", Container(ImageContainerKind::kIndexed8, Masks(kPageFrames))});
      members.push_back({"key_di.msk", Container(ImageContainerKind::kIndexed8, {Map(kPageAreas)})});
    }
    archive_testing::WriteArchive(dir_.File(ResolveImageArchive("key_w.vip")), members);
    ClearFolderListingCache();
  }
  static uint32_t At(int32_t x, int32_t y) { return GetPixel(gTransitionState.composeSlot, x, y) & 0xFFFFFF; }
  static bool Drawn(int32_t index) { return At(PartX(index) + 1, kPartY + 1) == PartColour(index); }
  static void Redraw(void (*draw)(int32_t)) { draw(gTransitionState.composeSlot); }
  static void Click(int32_t x, int32_t y, bool page) {
    (page ? GlossaryPageHover : GlossaryListHover)(x, y, 0);
    (page ? GlossaryPageClick : GlossaryListClick)(nullptr, x, y);
  }

  testing_support::TempDir dir_;
};

TEST_F(GlossaryScreenTest, ListDrawsTheFocusedPartsTheCurrentTabAndTheBadges) {
  WritePictures();
  ASSERT_EQ(OpenGlossaryList(2, 0), 1);
  EXPECT_EQ(gScreenModeFlags.GlossaryListOpen, 1);
  EXPECT_EQ(SystemScreenFullRedraw, 0);  // the texts were drawn with the opening

  struct Case {
    const char* name;
    int32_t focus;
    std::vector<int32_t> drawn, notDrawn;
  } cases[] = {
      {"no focus", 0, {1, 2, 3, 7, 8, 34}, {4, 5, 6, 9, 10, 11, 22, 32, 33}},
      {"the back button", kGlossaryListBack, {4, 2, 3}, {1, 5}},
      {"scroll down", kGlossaryListScrollDown, {7, 10}, {8, 9}},
      {"the fourth tab", kGlossaryListFirstTab + 3, {25, 34}, {24, 35}},
      {"the second row", kGlossaryListFirstRow + 1, {12}, {11, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gSystemScreen.focus.id = c.focus;
    Redraw(DrawGlossaryList);
    for (int32_t index : c.drawn) EXPECT_TRUE(Drawn(index)) << index;
    for (int32_t index : c.notDrawn) EXPECT_FALSE(Drawn(index)) << index;
  }
  // Keyword 10 is met but not read (row 0); 11 is not met, 12 read.
  const uint32_t kBadge = GetPixel(NewBadgeSlot, 0, 18) & 0xFFFFFF;
  EXPECT_EQ(At(kGlossaryBadgeX + 1, kGlossaryRowTop + 1), kBadge);
  EXPECT_EQ(At(kGlossaryBadgeX + 17, kGlossaryRowTop + 14), kBadge);
  EXPECT_EQ(At(kGlossaryBadgeX + 18, kGlossaryRowTop + 1), kBase);
  for (int32_t row : {1, 2}) EXPECT_EQ(At(kGlossaryBadgeX + 1, kGlossaryRowTop + kGlossaryRowPitch * row + 1), kBase);
}

TEST_F(GlossaryScreenTest, ListHitTestClicksAndWheel) {
  WritePictures();
  ASSERT_EQ(OpenGlossaryList(2, 0), 1);
  struct Case {
    const char* name;
    int32_t x, y, id;
  } cases[] = {{"the first row", 150, 50, kGlossaryListFirstRow},
               {"scroll down", 1201, 601, kGlossaryListScrollDown},
               {"the current tab", 11, 101, 0},
               {"off the map", 1280, 100, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HitTestGlossaryList(c.x, c.y), c.id);
  }
  // The wheel scrolls until the last keyword is the top row.
  for (int32_t expected : {1, 2, 2}) {
    GlossaryListHover(0, 0, -1);
    EXPECT_EQ(gGlossaryList.scroll, expected);
  }
  GlossaryListHover(0, 0, 1);
  EXPECT_EQ(gGlossaryList.scroll, 1);
  // Row 0 now shows keyword 11, which is not met: its row does not open.
  Click(150, 50, false);
  EXPECT_EQ(gScreenModeFlags.GlossaryListOpen, 1);
  EXPECT_EQ(gScreenModeFlags.GlossaryPageOpen, 0);
  // Row 1 shows keyword 12: its page opens in place of the list.
  Click(150, 92, false);
  EXPECT_EQ(gScreenModeFlags.GlossaryListOpen, 0);
  EXPECT_EQ(gScreenModeFlags.GlossaryPageOpen, 1);
  EXPECT_EQ(gGlossaryPage.keyword, 12);
  EXPECT_EQ(gGlossaryPage.fromList, 1);
}

TEST_F(GlossaryScreenTest, PageTurnsHotSpotsAndTheWayBackToTheList) {
  WritePictures();
  ASSERT_EQ(OpenGlossaryPage(10, 0), 1);
  EXPECT_EQ(KeywordStates[10], 2);
  EXPECT_EQ(gScreenModeFlags.GlossaryPageOpen, 1);
  // Page 1 of 3: previous reads as nothing, next as itself.
  EXPECT_EQ(HitTestGlossaryPage(1001, 601), 0);
  EXPECT_EQ(HitTestGlossaryPage(1101, 601), kGlossaryPageNext);
  EXPECT_EQ(HitTestGlossaryPage(1280, 601), 0);
  // Page parts: buttons 1..4 index 1..4, previous and next 9 and 10.
  for (int32_t index : {1, 2, 3, 4, 9, 10}) EXPECT_TRUE(Drawn(index)) << index;
  for (int32_t index : {5, 8, 11, 12}) EXPECT_FALSE(Drawn(index)) << index;

  // The span of keyword 12 is a hot spot at the first line's start.
  ASSERT_EQ(gHitRegions.size(), 1u);
  const HitRegion spot = gHitRegions[0];
  EXPECT_EQ(spot.id, 12);
  EXPECT_EQ(spot.left, kGlossaryLineX);
  EXPECT_EQ(spot.top, kGlossaryLineTop);
  EXPECT_EQ(spot.right, kGlossaryLineX + 12 * 6);

  Click(1101, 601, true);
  EXPECT_EQ(gGlossaryPage.page, 1);
  EXPECT_EQ(SystemScreenRedraw, 1);
  Redraw(DrawGlossaryPage);
  EXPECT_TRUE(gHitRegions.empty());  // page 2 holds no span
  EXPECT_EQ(HitTestGlossaryPage(1001, 601), kGlossaryPagePrevious);
  Click(1001, 601, true);
  EXPECT_EQ(gGlossaryPage.page, 0);
  Redraw(DrawGlossaryPage);

  // A click on the hot spot turns to keyword 12, not opened from the list.
  gGlossaryPage.fromList = 1;
  Click(spot.left + 1, spot.top + 1, true);
  EXPECT_EQ(gGlossaryPage.keyword, 12);
  EXPECT_EQ(gGlossaryPage.page, 0);
  EXPECT_EQ(gGlossaryPage.fromList, 0);

  // Back to the list on the keyword's tab, scrolled to its row.
  Click(901, 601, true);
  EXPECT_EQ(gScreenModeFlags.GlossaryPageOpen, 0);
  EXPECT_EQ(gScreenModeFlags.GlossaryListOpen, 1);
  EXPECT_EQ(gGlossaryList.tab, 2);
  EXPECT_EQ(gGlossaryList.scroll, 2);
  EXPECT_TRUE(gHitRegions.empty());
}

TEST_F(GlossaryScreenTest, PageLinesAreCutAt52BytesAndElevenLines) {
  WritePictures();
  ASSERT_EQ(OpenGlossaryPage(13, 0), 1);
  struct Case {
    const char* name;
    int32_t page;
    std::vector<std::vector<int32_t>> spots;  // left, top, right
  } cases[] = {
      {"a double-byte character goes to the next line", 0,
       {{kGlossaryLineX, kGlossaryLineTop, kGlossaryLineX + 12 * 51},
        {kGlossaryLineX, kGlossaryLineTop + kGlossaryLinePitch, kGlossaryLineX + 24}}},
      {"the eleventh line", 1, {{kGlossaryLineX, kGlossaryLineTop + 10 * kGlossaryLinePitch, kGlossaryLineX + 12}}},
      {"no twelfth line", 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TurnGlossaryPage(13, c.page);
    Redraw(DrawGlossaryPage);
    ASSERT_EQ(gHitRegions.size(), c.spots.size());
    for (size_t k = 0; k < c.spots.size(); ++k) {
      EXPECT_EQ(gHitRegions[k].left, c.spots[k][0]);
      EXPECT_EQ(gHitRegions[k].top, c.spots[k][1]);
      EXPECT_EQ(gHitRegions[k].right, c.spots[k][2]);
    }
  }
}

TEST_F(GlossaryScreenTest, APageOpenedFromTheListGoesBackWhereTheListStood) {
  WritePictures();
  ASSERT_EQ(OpenGlossaryList(2, 1), 1);
  Click(150, 92, false);  // keyword 12
  ASSERT_EQ(gScreenModeFlags.GlossaryPageOpen, 1);
  GlossaryPageRightClick();
  EXPECT_EQ(gScreenModeFlags.GlossaryListOpen, 1);
  EXPECT_EQ(gGlossaryList.scroll, 1);
  // The list's right click returns to the scene.
  GlossaryListRightClick();
  EXPECT_EQ(gScreenModeFlags.GlossaryListOpen, 0);
  EXPECT_EQ(gScreenModeFlags.returnToSceneTransition, 1);
  EXPECT_EQ(SlotSurface(GlossaryListTextSlot), nullptr);
}

TEST_F(GlossaryScreenTest, AScreenWhosePicturesAreMissingDoesNotOpen) {
  WritePictures(false);
  EXPECT_EQ(OpenGlossaryPage(10, 0), 0);
  EXPECT_EQ(gScreenModeFlags.GlossaryPageOpen, 0);
  EXPECT_EQ(ClocksPaused, 0);
  EXPECT_EQ(OpenGlossaryPage(257, 0), 0);
  EXPECT_EQ(OpenGlossaryPage(-1, 0), 0);
  // With the list's pictures only, the page's list button cannot be reached
  // and a list row that fails to open its page brings the scene back.
  ASSERT_EQ(OpenGlossaryList(2, 0), 1);
  Click(150, 50, false);
  EXPECT_EQ(gScreenModeFlags.GlossaryListOpen + gScreenModeFlags.GlossaryPageOpen, 0);
  EXPECT_EQ(gScreenModeFlags.returnToSceneTransition, 1);
}

}  // namespace
