// The last steps of a frame: shown screen into the frame surface, frame
// surface into the frame texture, and what the main loop presents.
#include "script/frame_presentation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "core/engine_records.h"
#include "core/shell_globals.h"
#include "core/surface_roles.h"
#include "platform/soft_surface.h"
#include "render/blend_blit.h"
#include "render/draw_list.h"
#include "render/renderer_device.h"
#include "render/renderer_state.h"
#include "render/transition_state.h"
#include "render/surface_slots.h"
#include "script/frame_driver.h"
#include "tests/render/render_fixture.h"
#include "tests/support/test_support.h"

namespace {

// Reads one 32-bit pixel without its top byte, so only colour is compared. Rows are found by
// pitch, since it may exceed width times four. A missing slot gives a value with a nonzero top
// byte, which no masked colour can equal. The caller keeps x and y inside the surface.
uint32_t PixelAt(int32_t slot, int32_t x, int32_t y) {
  platform::SoftSurface* s = SlotSurface(slot);
  if (!s) return 0xDEADBEEF;
  uint32_t v = 0;
  std::memcpy(&v, s->pixels + static_cast<size_t>(y) * s->pitch + static_cast<size_t>(x) * 4, 4);
  return v & 0xFFFFFF;
}

// Works on real software surfaces instead of recorded calls. Only slot A of the screen pair exists
// at the start; tests that need slot B or the frame texture create them.
class FramePresentationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Ends any renderer left by an earlier test before its state is overwritten with defaults.
    ShutdownRenderer();
    gRendererState = RendererState{};
    ASSERT_EQ(SetUpSoftwareDevice(1280, 720, 32, 1), 1);
    ASSERT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
    ASSERT_EQ(CreateSurfaceSlot(ScreenSlotA, 1280, 720), 1);
  }
  void TearDown() override {
    ShutdownRenderer();
    gRendererState = RendererState{};
  }
  // Installs the steps with the display record of a private settings folder.
  void Install(bool useCV) {
    WriteDisplayRecord(useCV);
    InstallFramePresentation();
  }
  // Writes a registry export in which UseCV has eight hex digits: seven zeros from the literal and
  // a last digit 0 or 1. The folder may already exist, so a test can call this again to change the
  // setting between passes.
  void WriteDisplayRecord(bool useCV) {
    std::string dir = home_.File("Tandrell");
    std::filesystem::create_directories(dir);
    testing_support::WriteFile(dir + "/brevalon_t_Disp.reg",
                               std::string("Windows Registry Editor Version 5.00\r\n\r\n"
                                           "[HKEY_CURRENT_USER\\software\\Tandrell\\brevalon_t_Disp]\r\n"
                                           "\"UseCV\"=dword:0000000") +
                                   (useCV ? "1" : "0") + "\r\n");
  }
  // Must stay declared before env_, which takes its path while being constructed. Members are
  // destroyed in reverse, so the variable is dropped before the folder it points to.
  testing_support::TempDir home_;
  testing_support::ScopedEnv env_{"XDG_CONFIG_HOME", home_.path().c_str()};
};

// The hooks are plain function pointers, so comparing addresses shows exactly which function was
// installed.
TEST_F(FramePresentationTest, InstallsTheThreeSteps) {
  Install(false);
  EXPECT_EQ(gFrameDriverHooks.copyShownToFrame, &CopyShownToFrame);
  EXPECT_EQ(gFrameDriverHooks.copyFrameTexture, &CopyFrameTexture);
  EXPECT_EQ(gFrameDriverHooks.presentFrameTexture, &PresentFrameTexture);
}

TEST_F(FramePresentationTest, ShownScreenCoversTheWholeFrame) {
  FillSurfaceSlot(ScreenSlotA, 0x00336699);  // colour word 0x00BBGGRR
  // White differs from the screen colour, so a copy that stops short leaves pixels the checks can
  // tell apart. The first and the last pixel stand for the full extent.
  FillSurfaceSlot(FrameSlot, 0x00FFFFFF);
  EXPECT_EQ(CopyShownToFrame(FramePass{}), 1);
  EXPECT_EQ(PixelAt(FrameSlot, 0, 0), PixelAt(ScreenSlotA, 0, 0));
  EXPECT_EQ(PixelAt(FrameSlot, 1279, 719), PixelAt(ScreenSlotA, 0, 0));
  EXPECT_NE(PixelAt(FrameSlot, 640, 360), 0xFFFFFFu);
}

TEST_F(FramePresentationTest, TheShownMemberOfThePairIsCopied) {
  ASSERT_EQ(CreateSurfaceSlot(ScreenSlotB, 1280, 720), 1);
  FillSurfaceSlot(ScreenSlotA, 0x00336699);
  FillSurfaceSlot(ScreenSlotB, 0x00996633);
  ExchangeScreenSlots();
  ASSERT_EQ(gTransitionState.shownSlot, ScreenSlotB);
  EXPECT_EQ(CopyShownToFrame(FramePass{}), 1);
  EXPECT_EQ(PixelAt(FrameSlot, 640, 360), PixelAt(ScreenSlotB, 0, 0));
  // Besides testing the way back, this leaves slot A shown, the only one of the pair that SetUp
  // creates.
  ExchangeScreenSlots();
  EXPECT_EQ(CopyShownToFrame(FramePass{}), 1);
  EXPECT_EQ(PixelAt(FrameSlot, 640, 360), PixelAt(ScreenSlotA, 0, 0));
  ReleaseSurfaceSlot(ScreenSlotB);
}

// Each copy of the shown screen leaves the frame equal to it, however the
// frame was drawn over since the last copy, and whether the screen changed.
TEST_F(FramePresentationTest, EveryCopyLeavesTheFrameEqualToTheShownScreen) {
  ASSERT_EQ(CreateSurfaceSlot(2036, 172, 172), 1);
  FillSurfaceSlot(2036, 0x00FFFFFF);
  std::vector<uint8_t> mask(172 * 172, 200);
  // The drawing functions cannot capture the mask, so it is handed to each of them.
  struct Draw {
    const char* name;
    void (*draw)(const uint8_t* mask);
  };
  const Draw draws[] = {
      {"nothing", [](const uint8_t*) {}},
      {"a copy", [](const uint8_t*) { CopySlotRect(FrameSlot, 100, 500, 2036, Rect32{0, 0, 172, 172}, false); }},
      {"a blend", [](const uint8_t* m) {
         // Reaches past the lower right corner: from 1200,650 only 80 by 70 of the 172 by 172
         // pixels lie inside the frame. The next copy has to restore a clipped area as well.
         BlendSurfaceRect(FrameSlot, FrameSlot, 2036, 1200, 650, 1200, 650, 0, 0, 172, 172, 0, m, kBlendMask);
       }},
      {"copies in many places", [](const uint8_t*) {
         // Twelve separate squares run from 0,0 to 1100,550, so the changed area is not one
         // compact rectangle.
         for (int32_t i = 0; i < 12; ++i)
           CopySlotRect(FrameSlot, i * 100, i * 50, 2036, Rect32{0, 0, 20, 20}, false);
       }},
      {"a fill", [](const uint8_t*) { FillSurfaceSlot(FrameSlot, 0x00FFFFFF); }},
      {"a change of the shown screen", [](const uint8_t*) { FillSurfaceSlot(ScreenSlotA, 0x00112233); }},
  };
  FillSurfaceSlot(ScreenSlotA, 0x00336699);
  ASSERT_EQ(CopyShownToFrame(FramePass{}), 1);
  // The rows share one frame, each starting from the result of the last. The change of the screen
  // colour comes at the end and has to reach every pixel.
  for (const Draw& d : draws) {
    SCOPED_TRACE(d.name);
    d.draw(mask.data());
    ASSERT_EQ(CopyShownToFrame(FramePass{}), 1);
    // A result of -1 means that no row differs.
    EXPECT_EQ(render_test::FirstDifferingRow(FrameSlot, ScreenSlotA, 1280, 720), -1);
  }
}

TEST_F(FramePresentationTest, NoShownScreenLeavesTheFrame) {
  ReleaseSurfaceSlot(ScreenSlotA);
  FillSurfaceSlot(FrameSlot, 0x00FFFFFF);
  // A result of 0 reports that nothing was copied; the white fill has to survive.
  EXPECT_EQ(CopyShownToFrame(FramePass{}), 0);
  EXPECT_EQ(PixelAt(FrameSlot, 10, 10), 0xFFFFFFu);
}

// The frame surface is presented itself; the frame texture is drawn and
// shown only while the 3D pass builds the frame in it.
TEST_F(FramePresentationTest, TheFrameIsShownItselfAndTheTextureOnlyForThe3DPass) {
  ASSERT_EQ(CreateSurfaceSlot(FrameTextureSlot, 2048, 2048), 1);
  Install(false);
  // Not black, so a copy into the texture, which still reads 0, would show up.
  FillSurfaceSlot(FrameSlot, 0x000000FF);
  EXPECT_EQ(CopyFrameTexture(FramePass{}), 0);
  EXPECT_EQ(PixelAt(FrameTextureSlot, 640, 360), 0u);
  PresentFrameTexture(FramePass{});
  EXPECT_EQ(gRendererState.PresentSlot, FrameSlot);
  // The slot reported to the main loop must agree with the one just presented, here and during the
  // 3D pass below.
  EXPECT_EQ(FramePresentationSlot(), FrameSlot);
  gFrameDriverHooks.chipShatterRunning = [](const FramePass&) { return 1; };
  PresentFrameTexture(FramePass{});
  EXPECT_EQ(gRendererState.PresentSlot, FrameTextureSlot);
  EXPECT_EQ(FramePresentationSlot(), FrameTextureSlot);
}

TEST_F(FramePresentationTest, TextureTooSmallForThePictureShowsTheFrameItself) {
  // 1024 by 512 is smaller than the 1280 by 720 picture in both directions, so the texture is
  // refused even while the 3D pass runs.
  ASSERT_EQ(CreateSurfaceSlot(FrameTextureSlot, 1024, 512), 1);
  Install(false);
  gFrameDriverHooks.chipShatterRunning = [](const FramePass&) { return 1; };
  FillSurfaceSlot(FrameSlot, 0x000000FF);
  EXPECT_EQ(CopyFrameTexture(FramePass{}), 0);
  EXPECT_EQ(PixelAt(FrameTextureSlot, 0, 0), 0u);
  PresentFrameTexture(FramePass{});
  EXPECT_EQ(gRendererState.PresentSlot, FrameSlot);
}

// The texture is large enough and the 3D pass runs, so the UseCV setting alone makes the frame
// surface the one presented.
TEST_F(FramePresentationTest, SoftwareScalingAt32BitsShowsTheFrameSurface) {
  ASSERT_EQ(CreateSurfaceSlot(FrameTextureSlot, 2048, 2048), 1);
  Install(true);
  gFrameDriverHooks.chipShatterRunning = [](const FramePass&) { return 1; };
  FillSurfaceSlot(FrameSlot, 0x000000FF);
  EXPECT_EQ(CopyFrameTexture(FramePass{}), 0);
  EXPECT_EQ(PixelAt(FrameTextureSlot, 0, 0), 0u);
  PresentFrameTexture(FramePass{});
  EXPECT_EQ(gRendererState.PresentSlot, FrameSlot);
}

TEST_F(FramePresentationTest, EachPassReadsTheDisplayRecordAgain) {
  ASSERT_EQ(CreateSurfaceSlot(FrameTextureSlot, 2048, 2048), 1);
  Install(false);
  gFrameDriverHooks.chipShatterRunning = [](const FramePass&) { return 1; };
  // Changes only the file. The steps are not installed again, so the new slot proves that the
  // setting is read while presenting.
  WriteDisplayRecord(true);
  PresentFrameTexture(FramePass{});
  EXPECT_EQ(gRendererState.PresentSlot, FrameSlot);
  WriteDisplayRecord(false);
  PresentFrameTexture(FramePass{});
  EXPECT_EQ(gRendererState.PresentSlot, FrameTextureSlot);
}

TEST_F(FramePresentationTest, SafeModeFinishesTheFrameInTheBackBuffer) {
  Install(false);
  ExclusiveMode = 1;
  FillSurfaceSlot(FrameSlot, 0x0000FF00);
  // No frame texture exists here, yet the copy reports success, because its target is now the back
  // buffer.
  EXPECT_EQ(CopyFrameTexture(FramePass{}), 1);
  // The frame has one colour throughout, so its first pixel can stand for the one at 700,400.
  EXPECT_EQ(PixelAt(BackBufferSlot, 700, 400), PixelAt(FrameSlot, 0, 0));
  PresentFrameTexture(FramePass{});
  EXPECT_EQ(gRendererState.PresentSlot, BackBufferSlot);
}

}  // namespace

// Keeping the frame: over two passes (the shown screen copied back, the
// pass's drawings, the copy into the frame texture), the frame after the
// second pass is what the shown screen with the second pass's drawings on it
// is, drawn afresh; a second pass that repeats the first writes nothing.
namespace keeping {

constexpr int32_t kSquareSlot = 1500;
constexpr int32_t kBarSlot = 1501;
constexpr int32_t kReferenceSlot = 1502;
// Variable, so that a row can move the square between its two passes.
int32_t gSquareX = 100;

// Covers x 100 to 139 and y 500 to 539 at the starting position. The target slot is a parameter,
// so the frame and the reference get the same drawing.
void SquareInto(int32_t slot) { CopySlotRect(slot, gSquareX, 500, kSquareSlot, Rect32{0, 0, 40, 40}, false); }
// Covers x 90 to 389 and y 510 to 519, crossing the square, so the order of the two drawings is
// visible in the overlap.
void BarInto(int32_t slot) { CopySlotRect(slot, 90, 510, kBarSlot, Rect32{0, 0, 300, 10}, false); }
// The frame functions take a drawing without arguments, so the target is fixed here.
void Square() { SquareInto(FrameSlot); }
void Bar() { BarInto(FrameSlot); }

// What a pass does, and what it leaves on the shown screen.
enum Action { kKeepSquare, kDrawSquare, kKeepBar, kDrawBar, kUnlistedBar, kReadFrame };

// Keeps the order of a real pass: screen copy, drawings, texture copy. The keep actions are for a
// drawing repeated from the last pass, the draw actions for a new or moved one. A keep still hands
// over its drawing function, since the frame may have changed beneath it and need the drawing
// again.
void RunPass(const std::vector<Action>& pass) {
  CopyShownToFrame(FramePass{});
  for (Action a : pass) {
    switch (a) {
      case kKeepSquare: KeepFrameDrawing(Square); break;
      case kDrawSquare: DrawListedIntoFrame(Square); break;
      case kKeepBar: KeepFrameDrawing(Bar); break;
      case kDrawBar: DrawListedIntoFrame(Bar); break;
      case kUnlistedBar: Bar(); break;
      // Only reads the frame. The few pixels it leaves in the reference slot do no harm, because
      // Reference overwrites that slot completely before the comparison.
      case kReadFrame: CopySlotRect(kReferenceSlot, 0, 0, FrameSlot, Rect32{0, 0, 8, 8}, false); break;
    }
  }
  CopyFrameTexture(FramePass{});
}

// The shown screen with the pass's drawings on it.
void Reference(const std::vector<Action>& pass) {
  // Starts from the whole shown screen, so nothing from an earlier row remains.
  CopySlotRect(kReferenceSlot, 0, 0, ScreenSlotA, Rect32{0, 0, 1280, 720}, false);
  for (Action a : pass) {
    // Kept, listed and unlisted drawings must look the same, so they share a branch. Following the
    // pass order gives overlaps the right colour on top.
    if (a == kKeepSquare || a == kDrawSquare) SquareInto(kReferenceSlot);
    if (a == kKeepBar || a == kDrawBar || a == kUnlistedBar) BarInto(kReferenceSlot);
  }
}

}  // namespace keeping

TEST_F(FramePresentationTest, AKeptFrameShowsWhatTheShownScreenAndThePassDrawingsShow) {
  using namespace keeping;
  for (int32_t slot : {kSquareSlot, kBarSlot}) ASSERT_EQ(CreateSurfaceSlot(slot, 300, 40), 1);
  ASSERT_EQ(CreateSurfaceSlot(kReferenceSlot, 1280, 720), 1);
  FillSurfaceSlot(kSquareSlot, 0x00FFFFFF);
  FillSurfaceSlot(kBarSlot, 0x000000FF);
  struct Row {
    const char* name;
    std::vector<Action> first;
    void (*between)();
    std::vector<Action> second;
    bool writesNothing;
  };
  // In the row with another order, the overlap at y 510 to 519 is the bar's colour after the first
  // pass and must become the square's white after the second. In the moved row, x 100 to 139 has
  // to show the screen again and the square appears at 300.
  const Row rows[] = {
      {"the same drawing again", {kDrawSquare}, nullptr, {kKeepSquare}, true},
      {"the same two drawings again", {kDrawSquare, kDrawBar}, nullptr, {kKeepSquare, kKeepBar}, true},
      {"nothing again", {}, nullptr, {}, true},
      {"a drawing moved", {kDrawSquare}, [] { gSquareX = 300; }, {kDrawSquare}, false},
      {"a drawing gone", {kDrawSquare}, nullptr, {}, false},
      {"one of two drawings gone", {kDrawSquare, kDrawBar}, nullptr, {kKeepSquare}, false},
      {"a drawing added", {kDrawSquare}, nullptr, {kKeepSquare, kDrawBar}, false},
      {"the drawings in another order", {kDrawSquare, kDrawBar}, nullptr, {kKeepBar, kKeepSquare}, false},
      {"an unlisted drawing over a kept one", {kDrawSquare}, nullptr, {kKeepSquare, kUnlistedBar}, false},
      {"an unlisted drawing under a kept one", {kDrawSquare}, nullptr, {kUnlistedBar, kKeepSquare}, false},
      {"an unlisted drawing where a kept one was", {kDrawSquare}, nullptr, {kUnlistedBar}, false},
      {"a read of the frame after a kept drawing", {kDrawSquare}, nullptr, {kKeepSquare, kReadFrame}, false},
      {"an unlisted drawing in the last pass", {kDrawSquare, kUnlistedBar}, nullptr, {kKeepSquare}, false},
      {"a drawing between the passes", {kDrawSquare}, [] { Bar(); }, {kKeepSquare}, false},
      {"a changed shown screen", {kDrawSquare}, [] { FillSurfaceSlot(ScreenSlotA, 0x00445566); }, {kKeepSquare},
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Together with the next three lines this gives every row the same start; the moved row, for
    // one, leaves the square at 300.
    ResetEngineRecords();
    gSquareX = 100;
    FillSurfaceSlot(ScreenSlotA, 0x00336699);
    // Differs from the screen colour, so the first pass has to copy the screen for real.
    FillSurfaceSlot(FrameSlot, 0x00123456);
    RunPass(row.first);
    if (row.between) row.between();
    // Taken after the step between the passes, so that only writes of the second pass can change
    // it.
    const uint64_t generation = SlotSurface(FrameSlot)->generation;
    RunPass(row.second);
    // Checked in one direction only: the other rows may write or not, as long as the picture is
    // right.
    if (row.writesNothing) {
      EXPECT_EQ(SlotSurface(FrameSlot)->generation, generation);
    }
    // Uses the current square position and screen colour, so changes made between the passes are
    // part of the expected picture.
    Reference(row.second);
    EXPECT_EQ(render_test::FirstDifferingRow(FrameSlot, kReferenceSlot, 1280, 720), -1);
  }
}
