#include "text/choice_panel.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/screen_mode_flags.h"
#include "core/shell_globals.h"
#include "core/surface_roles.h"
#include "script/text_instructions.h"
#include "tests/render/render_fixture.h"
#include "text/message_window.h"

namespace {

using render_test::GetPixel;
using render_test::SetPixel;

TEST(ChoicePanel, RowsAreCentredAbove545Pixels) {
  struct Case {
    int32_t rows;
    std::vector<int32_t> tops;
  } cases[] = {{3, {124, 229, 334}}, {2, {173, 278}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    for (int32_t k = 0; k < c.rows; ++k) EXPECT_EQ(ChoiceRowTop(k, c.rows), c.tops[k]);
  }
}

class ChoicePanelDrawing : public ::testing::Test {
 protected:
  // Colours that read the same as 0xRRGGBB and as the fill's 0xBBGGRR.
  static constexpr uint32_t kScene = 0x101010, kWindow = 0x202020, kNormal = 0x00C000, kHovered = 0xC000C0;
  void SetUp() override {
    render_test::SetUpDevice(32, 1280, 720);
    ASSERT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
    ASSERT_EQ(CreateSurfaceSlot(ChoiceWindowSlot, kChoicePanelWidth, kChoicePanelHeight), 1);
    ASSERT_EQ(CreateSurfaceSlot(ChoiceTextSlot, kChoicePanelWidth, kChoicePanelHeight), 1);
    ASSERT_EQ(CreateSurfaceSlot(ChoiceFrameSlot3, kChoiceRowWidth, kChoiceRowHeight), 1);
    ASSERT_EQ(CreateSurfaceSlot(ChoiceFrameSlot2, kChoiceRowWidth, kChoiceRowHeight), 1);
    FillSurfaceSlot(FrameSlot, kScene);
    FillSurfaceSlot(ChoiceFrameSlot3, kNormal);
    FillSurfaceSlot(ChoiceFrameSlot2, kHovered);
    gMessageWindowStyle.choiceMask[0] = gMessageWindowStyle.choiceMask[1] = opaque_.data();
    gMessageWindowStyle.work = coverage_.data();
    AntialiasedText = 1;
    // Two shown rows of three, without text: row 1 hidden.
    gScreenModeFlags.ChoiceActive = 1;
    gChoiceBlock.rowCount = 3;
    gChoiceBlock.shownRows = 2;
    gChoiceBlock.rows[0].shown = gChoiceBlock.rows[2].shown = 1;
  }
  void TearDown() override {
    gMessageWindowStyle.choiceMask[0] = gMessageWindowStyle.choiceMask[1] = nullptr;
    gMessageWindowStyle.work = nullptr;
    render_test::TearDownDevice();
  }
  uint32_t Row(int32_t k) { return GetPixel(FrameSlot, 640, ChoiceRowTop(k, 2) + 10) & 0xFFFFFF; }

  std::vector<uint8_t> opaque_ = std::vector<uint8_t>(kChoiceRowWidth * kChoiceRowHeight, 255);
  std::vector<uint8_t> coverage_ = std::vector<uint8_t>(kChoicePanelWidth * kChoicePanelHeight, 0);
};

TEST_F(ChoicePanelDrawing, HoverRedrawsOnlyThePanel) {
  gChoiceBlock.rows[0].hovered = 1;
  DrawMessageWindowBase(1, 1, 1);
  EXPECT_EQ(Row(0), kHovered);
  EXPECT_EQ(Row(1), kNormal);
  EXPECT_EQ(GetPixel(FrameSlot, 640, 100) & 0xFFFFFF, kScene);  // above the rows

  // The window below has its own picture; the hover moves to the other row.
  SetPixel(FrameSlot, 640, 600, kWindow);
  gChoiceBlock.rows[0].hovered = 0;
  gChoiceBlock.rows[2].hovered = 1;
  gChoiceBlock.panelRedraw = 1;
  gChoiceBlock.windowRedraw = 0;
  DrawMessageWindowBase(1, gChoiceBlock.panelRedraw, gChoiceBlock.windowRedraw);
  EXPECT_EQ(Row(0), kNormal);
  EXPECT_EQ(Row(1), kHovered);
  EXPECT_EQ(GetPixel(FrameSlot, 640, 600) & 0xFFFFFF, kWindow);
  EXPECT_EQ(gChoiceBlock.panelRedraw, 0);

  // Nothing asks for a redraw: the frame is left alone.
  SetPixel(FrameSlot, 640, ChoiceRowTop(0, 2) + 10, kScene);
  DrawMessageWindowBase(1, 0, 0);
  EXPECT_EQ(Row(0), kScene);
}

TEST_F(ChoicePanelDrawing, SlideFadesTheRowsInAndEnds) {
  StartChoicePanelSlideIn();
  DrawMessageWindowBase(9, 0, 0);  // step 10: half the frame over the scene
  const uint32_t half = (Row(0) >> 8) & 0xFF;  // green
  EXPECT_GT(half, 0x10u);
  EXPECT_LT(half, 0xC0u);
  EXPECT_EQ(IsChoiceSidePanelSliding(), 1);
  DrawMessageWindowBase(11, 0, 0);
  EXPECT_EQ(IsChoiceSidePanelSliding(), 0);
  EXPECT_EQ(Row(0), kNormal);
}

}  // namespace
