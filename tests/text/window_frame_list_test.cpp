// The message window's drawings into the frame, listed per pass: a pass
// whose list repeats the last one writes nothing into a kept frame, and any
// other list leaves the frame as the shown screen with that list drawn on it.
#include "text/window_frame_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/engine_records.h"
#include "core/surface_roles.h"
#include "platform/soft_surface.h"
#include "render/blend_blit.h"
#include "render/draw_list.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"
#include "script/frame_driver.h"
#include "script/frame_presentation.h"
#include "tests/render/render_fixture.h"

namespace {

constexpr int32_t kSource = 1500;
constexpr int32_t kReference = 1501;
// One mask byte for each of the 64 x 64 source pixels, shared by the passes and the reference
// drawing.
std::vector<uint8_t> gMask(64 * 64, 128);

// One drawing of the window: a copy or a blend of the source slot.
struct Drawing {
  bool blend;
  int32_t x;
  double factor;
};

// Draws straight into the given slot, without the list, to build the picture that a pass is
// compared with. The factor is applied by scaling a copy of the mask, so gMask stays unchanged for
// the next drawing: 128 at 0.5 becomes 64, with fractions cut off.
void DrawInto(int32_t slot, const Drawing& d) {
  const Rect32 from{0, 0, 64, 64};
  if (!d.blend) {
    CopySlotRect(slot, d.x, 100, kSource, from, false);
    return;
  }
  std::vector<uint8_t> scaled(gMask);
  if (d.factor < 1.0)
    for (uint8_t& m : scaled) m = static_cast<uint8_t>(m * d.factor);
  BlendSurfaceRect(slot, slot, kSource, d.x, 100, d.x, 100, 0, 0, 64, 64, 0, scaled.data(), kBlendMask);
}

// Runs one whole frame step: the shown screen goes into the frame, the list is opened, filled and
// finished, and the frame's texture is copied. The drawings have to stand between Begin and Finish
// to be listed; elsewhere they go straight into the frame.
void Pass(const std::vector<Drawing>& list) {
  CopyShownToFrame(FramePass{});
  BeginWindowFrameList();
  for (const Drawing& d : list) {
    if (d.blend) {
      BlendIntoFrame(d.x, 100, kSource, Rect32{0, 0, 64, 64}, gMask.data(), d.factor);
    } else {
      CopyIntoFrame(d.x, 100, kSource, Rect32{0, 0, 64, 64}, false);
    }
  }
  FinishWindowFrameList();
  CopyFrameTexture(FramePass{});
}

class WindowFrameListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    render_test::SetUpDevice(32, 1280, 720);
    for (int32_t slot : {FrameSlot, ScreenSlotA, kReference}) ASSERT_EQ(CreateSurfaceSlot(slot, 1280, 720), 1);
    ASSERT_EQ(CreateSurfaceSlot(kSource, 64, 64), 1);
  }
  void TearDown() override { render_test::TearDownDevice(); }
};

TEST_F(WindowFrameListTest, TheFrameIsTheShownScreenWithThePassListDrawnOnIt) {
  // The copy covers x 10 to 73 and the blend x 40 to 103, so they overlap and their order matters.
  // The one at 300 is clear of both, so the place at 10 has to show the screen again.
  const Drawing copy{false, 10, 1.0}, blend{true, 40, 1.0}, dim{true, 40, 0.5}, other{false, 300, 1.0};
  struct Row {
    const char* name;
    std::vector<Drawing> first;
    bool sourceChanges;
    std::vector<Drawing> second;
    // When false, the generation is not looked at; the picture is compared either way.
    bool writesNothing;
  };
  const Row rows[] = {
      {"the same list", {copy, blend}, false, {copy, blend}, true},
      {"the same list of a changed source", {copy, blend}, true, {copy, blend}, false},
      {"a fainter blend", {copy, blend}, false, {copy, dim}, false},
      {"the first drawing elsewhere", {copy, blend}, false, {other, blend}, false},
      {"one drawing fewer", {copy, blend}, false, {copy}, false},
      {"one drawing more", {copy}, false, {copy, blend}, false},
      {"no drawing any more", {copy, blend}, false, {}, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ResetEngineRecords();
    FillSurfaceSlot(ScreenSlotA, 0x00302010);  // colour words are 0x00BBGGRR
    // Filled again for each row, because a row may have left the source in the changed colour.
    FillSurfaceSlot(kSource, 0x000080F0);
    Pass(row.first);
    if (row.sourceChanges) FillSurfaceSlot(kSource, 0x00F08000);
    // Read between the two passes, so an equal value afterwards means that the second pass wrote
    // nothing into the frame.
    const uint64_t generation = SlotSurface(FrameSlot)->generation;
    Pass(row.second);
    if (row.writesNothing) {
      EXPECT_EQ(SlotSurface(FrameSlot)->generation, generation);
    }
    // The expected picture is the shown screen with the second list drawn in order; -1 below means
    // that no row differs.
    CopySlotRect(kReference, 0, 0, ScreenSlotA, Rect32{0, 0, 1280, 720}, false);
    for (const Drawing& d : row.second) DrawInto(kReference, d);
    EXPECT_EQ(render_test::FirstDifferingRow(FrameSlot, kReference, 1280, 720), -1);
  }
}

// Outside the window's step a drawing goes straight into the frame.
TEST_F(WindowFrameListTest, OutsideTheStepDrawingsGoStraightIntoTheFrame) {
  FillSurfaceSlot(FrameSlot, 0);
  FillSurfaceSlot(kSource, 0x000080F0);
  CopyIntoFrame(10, 100, kSource, Rect32{0, 0, 64, 64}, false);
  EXPECT_EQ(render_test::GetPixel(FrameSlot, 10, 100), render_test::Rgb(0xF0, 0x80, 0x00));
  // The frame was cleared to 0 and the copy ends at x 73, so a non-zero pixel at x 100 comes from
  // the blend.
  BlendIntoFrame(100, 100, kSource, Rect32{0, 0, 64, 64}, gMask.data(), 1.0);
  EXPECT_NE(render_test::GetPixel(FrameSlot, 100, 100), 0u);
}

}  // namespace
