#include "text/choice_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "core/surface_roles.h"
#include "core/work_buffers.h"
#include "script/frame_driver.h"
#include "script/text_instructions.h"
#include "tests/render/render_fixture.h"
#include "text/message_window.h"
#include "text/message_window_links.h"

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

  // Nothing asks for a redraw: the rows are not composed again (a changed
  // frame picture does not show), but the composed panel goes back onto
  // the frame, which the scene painted over.
  FillSurfaceSlot(ChoiceFrameSlot3, kWindow);
  SetPixel(FrameSlot, 640, ChoiceRowTop(0, 2) + 10, kScene);
  DrawMessageWindowBase(1, 0, 0);
  EXPECT_EQ(Row(0), kNormal);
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

// The scene is painted over the frame every pass: while the choice waits,
// the window keeps showing the message that led to it.
TEST_F(ChoicePanelDrawing, WindowStaysOnTheFrameWhileTheChoiceWaits) {
  ASSERT_EQ(CreateSurfaceSlot(MessageWindowSlot, 912, 175), 1);
  FillSurfaceSlot(MessageWindowSlot, kWindow);
  gMessageWindowAnimation.shown = 1;
  gSettingsBlock.msgPos[0] = 184;
  gSettingsBlock.msgPos[1] = 545;  // below the rows' area
  int32_t x = 0, y = 0;
  GetMessageWindowPos(&x, &y);
  for (int32_t pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    FillSurfaceSlot(FrameSlot, kScene);
    DrawMessageWindowBase(1, 0, 0);
    EXPECT_EQ(GetPixel(FrameSlot, x + 450, y + 100) & 0xFFFFFF, kWindow);
  }
  gMessageWindowAnimation.shown = 0;
  FillSurfaceSlot(FrameSlot, kScene);
  DrawMessageWindowBase(1, 0, 0);
  EXPECT_EQ(GetPixel(FrameSlot, x + 450, y + 100) & 0xFFFFFF, kScene);
}

// A pass that holds the window leaves the rows alone; the next one composes
// them over the scene as it is then.
TEST_F(ChoicePanelDrawing, HeldPassComposesTheRowsAfterwards) {
  gChoiceBlock.active = 1;
  FramePass held{};
  held.cappedFrames = 1;
  held.messageWindowHeld = 1;
  DrawMessageWindowFrame(held);
  EXPECT_EQ(gChoiceBlock.panelRedraw, 1);
  EXPECT_EQ(Row(0), kScene);
  FramePass next = held;
  next.messageWindowHeld = 0;
  DrawMessageWindowFrame(next);
  EXPECT_EQ(gChoiceBlock.panelRedraw, 0);
  EXPECT_EQ(Row(0), kNormal);
}

// The side panel slides in from the left at y 222 with its share of the
// slide as alpha, then leaves its lower part beside the window.
TEST_F(ChoicePanelDrawing, SidePanelSlidesInAndLeavesItsLowerPart) {
  constexpr uint32_t kPanel = 0xF0F0F0;
  ASSERT_EQ(CreateSurfaceSlot(ChoiceSidePanelSlot, 268, 498), 1);
  FillSurfaceSlot(ChoiceSidePanelSlot, kPanel);
  AlignedBuffer& mask = gStartupMasks.selExt;
  ASSERT_TRUE(AllocateAlignedBuffer(&mask, 268 * 498, false));
  std::fill(mask.data, mask.data + 268 * 498, uint8_t{255});
  mask.width = 268;
  mask.height = 498;
  const auto grey = [](int32_t x, int32_t y) { return static_cast<int32_t>(GetPixel(FrameSlot, x, y) & 0xFF); };

  StartChoicePanelSlideIn();
  DrawMessageWindowBase(9, 0, 0);  // step 10: half way, at x -134 with alpha 127
  const int32_t half = 0x10 + (0xF0 - 0x10) * 127 / 255;
  struct Case {
    const char* where;
    int32_t x, y, value;
  } sliding[] = {{"in the rows' area", 50, 400, half},   {"below it", 50, 600, half},
                 {"right of the panel", 140, 400, 0x10}, {"above the panel", 50, 200, 0x10}};
  for (const Case& c : sliding) {
    SCOPED_TRACE(c.where);
    EXPECT_NEAR(grey(c.x, c.y), c.value, 1);
  }

  FillSurfaceSlot(FrameSlot, kScene);  // the scene painted afresh
  DrawMessageWindowBase(11, 0, 0);     // the slide ends
  EXPECT_EQ(IsChoiceSidePanelSliding(), 0);
  const Case after[] = {{"upper part gone", 50, 400, 0x10}, {"lower part", 50, 600, 0xF0}, {"lower part's end", 267, 719, 0xF0}};
  for (const Case& c : after) {
    SCOPED_TRACE(c.where);
    EXPECT_EQ(grey(c.x, c.y), c.value);
  }
  FreeAlignedBuffer(&mask);
}

}  // namespace
