// The message window: position and opacity, style loading and hit test, the
// open and close animation, the button fades, the face picture and the
// click-wait icon.
#include "text/message_window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/variable_table.h"
#include "core/work_buffers.h"
#include "platform/soft_surface.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"
#include "resources/folder_listing.h"
#include "script/frame_driver.h"
#include "script/frame_presentation.h"
#include "script/interpreter.h"
#include "script/tick_timers.h"
#include "tests/render/render_fixture.h"
#include "tests/resources/archive_fixture.h"
#include "tests/support/test_support.h"
#include "text/message_state.h"
#include "text/message_typing.h"
#include "text/message_window_links.h"
#include "text/novel_page_state.h"
#include "text/text_fade_queue.h"
#include "tools/lib/archive_writer.h"
#include "tools/lib/image_writer.h"

namespace {

using render_test::GetPixel;
using render_test::Rgb;

// Builds a one-colour picture frame as three planes of w * h bytes in the order blue, green, red.
// For 0xC00000 the first two planes are 0 and the third is 0xC0. The offset places the frame
// within the window picture.
ImageWriterFrame Colour(uint32_t w, uint32_t h, uint32_t rgb, int32_t x = 0, int32_t y = 0) {
  ImageWriterFrame f;
  f.width = w;
  f.height = h;
  f.offsetX = x;
  f.offsetY = y;
  const size_t n = static_cast<size_t>(w) * h;
  f.planes.resize(n * 3);
  for (size_t i = 0; i < n; ++i) {
    f.planes[i] = rgb & 0xFF;
    f.planes[n + i] = (rgb >> 8) & 0xFF;
    f.planes[2 * n + i] = (rgb >> 16) & 0xFF;
  }
  return f;
}

// A mask frame is a single plane with one byte per pixel, so its planes vector is a third as long
// as that of a colour frame of the same size.
ImageWriterFrame Mask(uint32_t w, uint32_t h, uint8_t value, int32_t x = 0, int32_t y = 0) {
  ImageWriterFrame f;
  f.width = w;
  f.height = h;
  f.offsetX = x;
  f.offsetY = y;
  f.planes.assign(static_cast<size_t>(w) * h, value);
  return f;
}

std::string Container(ImageContainerKind kind, const std::vector<ImageWriterFrame>& frames) {
  std::string out, error;
  // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
  // function returning a string. After a failed build the caller still gets whatever out holds,
  // and the test is marked failed.
  EXPECT_TRUE(BuildImageContainer(kind, frames, &out, &error)) << error;
  return out;
}

constexpr uint32_t kWindowRgb = 0xC00000;

// Style 0: the window frame, 33 button images of 8x8 at (10 k, 20) and a hit
// mask whose columns 100..199 of rows 10..19 are control 3.
std::vector<ArchiveInputMember> StyleMembers(bool withHitMask = true, bool colourMask = false) {
  std::vector<ImageWriterFrame> pictures{Colour(912, 175, kWindowRgb)};
  std::vector<ImageWriterFrame> masks{Mask(912, 175, 255)};
  // Frame 0 is the window itself, so the button images are numbered from 1 to 33. From k = 16 on
  // the sum carries into the green byte: k = 20 gives 0x000104, which is green 1 and blue 4. The
  // images thus still differ in colour from one another.
  for (int k = 1; k < 34; ++k) {
    pictures.push_back(Colour(8, 8, 0x0000F0 + static_cast<uint32_t>(k), 10 * k, 20));
    // The masks must stay parallel to the pictures: mask k has the size and offset of picture k.
    masks.push_back(Mask(8, 8, 255, 10 * k, 20));
  }
  // The hit mask covers the whole window, so a pixel's index is y * 912 + x. The value is a
  // control number, and 0 stands for a spot without a control.
  ImageWriterFrame hit = Mask(912, 175, 0);
  for (int y = 10; y < 20; ++y)
    for (int x = 100; x < 200; ++x) hit.planes[static_cast<size_t>(y) * 912 + x] = 3;
  // With colourMask the .msk member holds the 24-bit pictures in place of the 8-bit masks. The
  // file then exists and is well formed but is of the wrong kind, which the loader has to refuse.
  std::vector<ArchiveInputMember> members{
      {"WinBase0.vip", Container(ImageContainerKind::kColour24, pictures)},
      {"WinBase0.msk", colourMask ? Container(ImageContainerKind::kColour24, pictures)
                                  : Container(ImageContainerKind::kIndexed8, masks)},
  };
  if (withHitMask) members.push_back({"Winip0.msk", Container(ImageContainerKind::kIndexed8, {hit})});
  // The three choice frames belong to a style too: loading style 0 also fills the choice frame
  // slots.
  for (int i = 0; i < 3; ++i) {
    members.push_back({"SelWnd0" + std::to_string(i) + ".vip", Container(ImageContainerKind::kColour24, {Colour(4, 4, 0x101010)})});
    members.push_back({"SelWnd0" + std::to_string(i) + ".msk", Container(ImageContainerKind::kIndexed8, {Mask(4, 4, 200)})});
  }
  members.push_back({"face1.vip", Container(ImageContainerKind::kColour24, {Colour(172, 172, 0x00C000)})});
  members.push_back({"face1.msk", Container(ImageContainerKind::kIndexed8, {Mask(172, 172, 255)})});
  return members;
}

// Gives the tests a 1280x720 device with a frame slot and a window at (100, 500) at full opacity.
// The game's folders point into a temporary directory, which stays without an archive until a test
// calls WriteStyle.
class MessageWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::snprintf(gSettingsBlock.installDir, sizeof gSettingsBlock.installDir, "%s", dir_.path().c_str());
    std::snprintf(gSettingsBlock.installSrc, sizeof gSettingsBlock.installSrc, "%s", dir_.path().c_str());
    gSettingsBlock.installType = 2;
    gSettingsBlock.msgPos[0] = 100;
    gSettingsBlock.msgPos[1] = 500;
    gSettingsBlock.msgAlpha = 11;
    gSettingsBlock.effectSkip = 0;
    // The device has to stand before the frame slot can be created on it.
    render_test::SetUpDevice(32, 1280, 720);
    ASSERT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
  }
  void TearDown() override {
    // The style's and the face's pictures go while the device still stands.
    FreeMessageWindowStyle();
    ResetMessageWindow();
    render_test::TearDownDevice();
  }
  // Writes CHIP.ARC anew, replacing one written earlier in the same test. The listing cache is
  // cleared afterwards so that the next load looks at the folder as it is now.
  void WriteStyle(bool withHitMask = true, bool colourMask = false) {
    archive_testing::WriteArchive(dir_.File("CHIP.ARC"), StyleMembers(withHitMask, colourMask));
    ClearFolderListingCache();
  }

  testing_support::TempDir dir_;
  // Declared after dir_ because it takes its path from it. Members are destroyed in reverse order,
  // so the current directory is given up before the temporary directory goes.
  archive_testing::ScopedCurrentDir cwd_{dir_.path()};
};

// The 912x175 window has to fit into 1280x720, which limits x to 1280 - 912 = 368 and y to 720 -
// 175 = 545. The last two cases are the limit itself and one pixel beyond it.
TEST_F(MessageWindowTest, PositionIsKeptOnScreen) {
  struct Case {
    int32_t x, y, wantX, wantY;
  } cases[] = {{400, 600, 368, 545}, {100, 100, 100, 100}, {368, 545, 368, 545}, {369, 546, 368, 545}};
  for (const Case& c : cases) {
    gSettingsBlock.msgPos[0] = c.x;
    gSettingsBlock.msgPos[1] = c.y;
    int32_t x = -1, y = -1;
    GetMessageWindowPos(&x, &y);
    EXPECT_EQ(x, c.wantX) << c.x;
    EXPECT_EQ(y, c.wantY) << c.y;
  }
}

// The settings 1 to 11 map to (setting - 1) * 255 / 10, rounded down: 9 gives 8 * 255 / 10 = 204,
// and 6 gives 127.5, cut to 127.
TEST_F(MessageWindowTest, AlphaSteps) {
  struct Case {
    int32_t setting, alpha;
  } cases[] = {{9, 204}, {1, 0}, {11, 255}, {6, 127}};
  for (const Case& c : cases) {
    gSettingsBlock.msgAlpha = c.setting;
    EXPECT_EQ(static_cast<int32_t>(GetMessageWindowAlpha()), c.alpha) << c.setting;
  }
}

TEST_F(MessageWindowTest, LoadsStyleAndHitTests) {
  WriteStyle();
  // Cleared first, so that the 1 expected below can only come from the load.
  gMessageState.windowDirty = 0;
  ASSERT_EQ(LoadMessageWindowStyle(0), 1);
  const MessageWindowStyle& st = gMessageWindowStyle;
  EXPECT_EQ(st.frameCount, 34);
  EXPECT_EQ(gMessageState.windowDirty, 1);
  EXPECT_NE(SlotSurface(MessageStyleFirstSlot), nullptr);
  EXPECT_NE(SlotSurface(MessageStyleFirstSlot + 33), nullptr);
  EXPECT_NE(SlotSurface(ChoiceFrameSlot3), nullptr);
  ASSERT_NE(st.buttons[0], nullptr);
  // Button 1: images 1, 11, 21 and 31; button 2 has none for state 3.
  EXPECT_EQ(st.buttons[0]->images[0].slot, 1025);
  EXPECT_EQ(st.buttons[0]->images[1].slot, 1035);
  EXPECT_EQ(st.buttons[0]->images[2].slot, 1045);
  EXPECT_EQ(st.buttons[0]->images[3].slot, 1055);
  EXPECT_EQ(st.buttons[1]->images[3].slot, -1);
  EXPECT_EQ(st.buttons[5]->images[3].slot, 1057);
  // Image 11 has the offset (110, 20) and is 8 pixels high. The right and bottom edges of a
  // rectangle are exclusive, hence 28.
  EXPECT_EQ(st.buttons[0]->images[1].rect.left, 110);
  EXPECT_EQ(st.buttons[0]->images[1].rect.bottom, 28);

  // Window at (100, 500), 912x175.
  EXPECT_EQ(HitTestMessageWindow(100 + 150, 500 + 15), 3);
  EXPECT_EQ(HitTestMessageWindow(100 + 50, 500 + 15), 0);
  EXPECT_EQ(HitTestMessageWindow(100 + 911, 500 + 174), 0);
  EXPECT_EQ(HitTestMessageWindow(100 + 912, 500 + 15), -1);
  EXPECT_EQ(HitTestMessageWindow(99, 500), -1);
  EXPECT_EQ(HitTestMessageWindow(100, 675), -1);

  // The same style again is kept as it is.
  WindowButton* first = st.buttons[0];
  EXPECT_EQ(LoadMessageWindowStyle(0), 1);
  EXPECT_EQ(st.buttons[0], first);
}

// A style loads whole or not at all: when one of its files is absent or of the wrong kind, the
// slots, the buttons and the frame count must be empty again.
TEST_F(MessageWindowTest, FailedStyleLeavesNothingBehind) {
  WriteStyle(/*withHitMask=*/false);
  EXPECT_EQ(LoadMessageWindowStyle(0), 0);
  EXPECT_EQ(gMessageWindowStyle.frameCount, 0);
  EXPECT_EQ(SlotSurface(MessageStyleFirstSlot), nullptr);
  EXPECT_EQ(gMessageWindowStyle.buttons[0], nullptr);
  // This is the point (150, 15) of the window, which gives control 3 when the style is loaded.
  // Without a hit mask even a point inside the window gives -1.
  EXPECT_EQ(HitTestMessageWindow(250, 515), -1);

  WriteStyle(true, /*colourMask=*/true);
  EXPECT_EQ(LoadMessageWindowStyle(0), 0);
  EXPECT_EQ(SlotSurface(MessageStyleFirstSlot), nullptr);
  EXPECT_EQ(LoadMessageWindowStyle(7), 0);  // no such files
}

// Opens the window and counts single-frame steps until the animation ends. The limit of 1000 turns
// an animation that never ends into a wrong count instead of a hang. A window that opens at once
// gives 0.
int32_t CountZoomFrames() {
  ShowMessageWindow();
  int32_t calls = 0;
  while (gMessageWindowAnimation.animating && calls < 1000) {
    StepMessageWindowAnimation(1);
    ++calls;
  }
  return calls;
}

// The duration is divided by the 15 ms of a frame: 300 gives 20 steps and 45 gives 3. The value 0
// selects the default of ten steps, while 10 ms and negative durations are raised to one step.
TEST_F(MessageWindowTest, ZoomStepsFollowVariable972) {
  struct Case {
    int16_t ms;
    int32_t steps;
  } cases[] = {{0, 10}, {300, 20}, {10, 1}, {-45, 1}, {45, 3}};
  for (const Case& c : cases) {
    // The window is still shown after the previous case, and showing it again would start no
    // animation, so the state is reset for each case.
    gMessageWindowAnimation = MessageWindowAnimation{};
    SetVariable(kVarZoomDuration, c.ms);
    EXPECT_EQ(CountZoomFrames(), c.steps) << c.ms;
    EXPECT_EQ(gMessageWindowAnimation.zoomDone, 1);
    EXPECT_EQ(gScreenModeFlags.windowAnimation, 0);
  }
}

TEST_F(MessageWindowTest, ZoomDrawsTheScaledWindowCentred) {
  WriteStyle();
  ASSERT_EQ(LoadMessageWindowStyle(0), 1);
  // On a black frame a pixel that the zoom leaves alone can be told from one it draws.
  FillSurfaceSlot(FrameSlot, 0);
  ShowMessageWindow();
  // Half of 175 is 87.5, taken as 88 rows, and (175 - 88) / 2 gives 43 rows above them. The drawn
  // rows are thus 543 to 630, and the checks below look at both edges from either side.
  gMessageWindowAnimation.step = 5;  // p = 0.5: height 88 at y + 43
  DrawMessageWindowZoom(1);
  EXPECT_EQ(GetPixel(FrameSlot, 105, 500 + 42), Rgb(0, 0, 0));
  const render_test::Channels c = render_test::Split(GetPixel(FrameSlot, 105, 500 + 43));
  // The opacity follows the zoom as well: at p = 0.5 the red 0xC0 over black comes out near 0x60,
  // with a tolerance of 2 for rounding. Column 105 lies left of the first button image, which
  // begins at 110.
  EXPECT_NEAR(static_cast<int>(c.r), 0xC0 / 2, 2);
  EXPECT_EQ(GetPixel(FrameSlot, 105, 500 + 43 + 88), Rgb(0, 0, 0));
  EXPECT_NE(GetPixel(FrameSlot, 105, 500 + 43 + 87), Rgb(0, 0, 0));
  EXPECT_EQ(gMessageWindowAnimation.step, 6);
  // The scaled copy of the window exists only during the draw and is released before the call
  // returns.
  EXPECT_EQ(SlotSurface(ScaledMessageWindowSlot), nullptr);
  // No buttons during the zoom: they would stand below the shrunk window.
  for (int32_t k = 1; k < 34; ++k) EXPECT_EQ(GetPixel(FrameSlot, 100 + 10 * k + 3, 520 + 3), Rgb(0, 0, 0)) << k;
}

TEST_F(MessageWindowTest, ButtonsShowInTheirBaseStateWhileTheWindowIsShown) {
  WriteStyle();
  ASSERT_EQ(LoadMessageWindowStyle(0), 1);
  FillSurfaceSlot(FrameSlot, 0);
  // Set directly instead of through ShowMessageWindow, which could start the zoom, and no buttons
  // are drawn during the zoom.
  gMessageWindowAnimation.shown = 1;
  gMessageState.sizePercent = 100;
  gMessageState.messageActive = 1;
  gMessageState.windowDirty = 1;
  DrawMessageWindowText(1, 0, 15);
  // Button i shows its state-1 image (image i + 10); the other states' images
  // are not drawn, so the window shows there.
  for (int32_t i = 1; i <= kWindowButtonCount; ++i) {
    SCOPED_TRACE(i);
    // The + 3 samples inside the 8x8 image. For i = 1 this is image 11, at window column 110, so
    // the pixel is (213, 523) and its blue is 0xF0 + 11 = 0xFB.
    EXPECT_EQ(GetPixel(FrameSlot, 100 + 10 * (i + 10) + 3, 520 + 3), Rgb(0, 0, 0xF0 + i + 10));
    EXPECT_EQ(GetPixel(FrameSlot, 100 + 10 * i + 3, 520 + 3), Rgb(0xC0, 0, 0));
    EXPECT_EQ(GetPixel(FrameSlot, 100 + 10 * (i + 20) + 3, 520 + 3), Rgb(0xC0, 0, 0));
  }
}

TEST_F(MessageWindowTest, ShowAndHideRules) {
  // A skip mode, or "EffectSkip" while the input is free, opens at once.
  gMessageState.skipMode = 1;
  ShowMessageWindow();
  EXPECT_EQ(gMessageWindowAnimation.shown, 1);
  EXPECT_EQ(gMessageWindowAnimation.animating, 0);
  gMessageState.skipMode = 0;

  // Showing a window that is already shown does nothing, so without this reset the check for no
  // animation would pass whatever effectSkip did.
  gMessageWindowAnimation = MessageWindowAnimation{};
  gSettingsBlock.effectSkip = 1;
  ShowMessageWindow();
  EXPECT_EQ(gMessageWindowAnimation.animating, 0);
  gMessageWindowAnimation = MessageWindowAnimation{};
  // The input lock outranks effectSkip, which is still 1 here: the window opens with its
  // animation.
  InputLock = 1;
  ShowMessageWindow();
  EXPECT_EQ(gMessageWindowAnimation.animating, 1);
  EXPECT_EQ(gMessageWindowAnimation.opening, 1);
  InputLock = 0;
  gSettingsBlock.effectSkip = 0;

  // Shown already: no second animation.
  gMessageWindowAnimation.animating = 0;
  ShowMessageWindow();
  EXPECT_EQ(gMessageWindowAnimation.animating, 0);

  // Hiding with 1 closes at once, without an animation, and also drops a pending request for the
  // fade form.
  gNovelPageState.windowFadeFlag = 1;
  HideMessageWindow(1);
  EXPECT_EQ(gMessageWindowAnimation.shown, 0);
  EXPECT_EQ(gMessageWindowAnimation.animating, 0);
  EXPECT_EQ(gNovelPageState.windowFadeFlag, 0);

  ShowMessageWindow();
  // The opening is ended by hand, so that the animation seen after the next call can only be the
  // closing one.
  gMessageWindowAnimation.animating = 0;
  HideMessageWindow(0);
  EXPECT_EQ(gMessageWindowAnimation.shown, 0);
  EXPECT_EQ(gMessageWindowAnimation.animating, 1);
  EXPECT_EQ(gMessageWindowAnimation.opening, 0);
  EXPECT_EQ(gScreenModeFlags.windowAnimation, 1);
}

// With the flag set, the window fades instead of zooming. The flag holds for one animation and is
// cleared by its end.
TEST_F(MessageWindowTest, FadeFormTakesTenStepsAndClearsTheFlag) {
  gNovelPageState.windowFadeFlag = 1;
  EXPECT_EQ(CountZoomFrames(), 10);
  EXPECT_EQ(gNovelPageState.windowFadeFlag, 0);
  // Both forms can take ten steps, so the count alone does not tell them apart; zoomDone is set by
  // the zoom and stays 0 after a fade.
  EXPECT_EQ(gMessageWindowAnimation.zoomDone, 0);

  // A window shown in novel mode closes with the fade as well.
  gMessageWindowAnimation = MessageWindowAnimation{};
  gNovelPageState.novelMode = 1;
  ShowMessageWindow();
  gMessageWindowAnimation.animating = 0;
  // Novel mode is left before the window is hidden, so the choice of the fade has to come from the
  // mode in which the window was shown.
  gNovelPageState.novelMode = 0;
  HideMessageWindow(0);
  int32_t calls = 0;
  while (gMessageWindowAnimation.animating && calls < 100) {
    // Three frames at a time: the step that reaches 10 ends the animation, and steps are not lost
    // when a tick covers several frames.
    StepMessageWindowAnimation(3);
    ++calls;
  }
  EXPECT_EQ(calls, 4);  // steps 1, 4, 7, 10
  EXPECT_EQ(gMessageWindowAnimation.zoomDone, 0);
}

// Builds one button by hand, without a style: states 0 to 2 have a 2x2 image of one colour each,
// and state 3 has slot -1 and no mask, as with a style's button that lacks this image.
class WindowButtonTest : public MessageWindowTest {
 protected:
  void SetUp() override {
    MessageWindowTest::SetUp();
    Rect32 rects[4]{};
    int32_t slots[4] = {MessageStyleFirstSlot + 6, MessageStyleFirstSlot + 7, MessageStyleFirstSlot + 8, -1};
    uint8_t* masks[4] = {mask_.data(), mask_.data(), mask_.data(), nullptr};
    for (int s = 0; s < 3; ++s) {
      rects[s] = {0, 0, 2, 2};
      ASSERT_EQ(CreateSurfaceSlot(slots[s], 2, 2), 1);
    }
    FillSurfaceSlot(slots[0], 0x000040);
    FillSurfaceSlot(slots[1], 0x004000);
    FillSurfaceSlot(slots[2], 0x400000);
    InitWindowButton(&button_, rects, slots, masks);
  }
  // Four full bytes, one for each pixel of a 2x2 image; the three images share them.
  std::vector<uint8_t> mask_ = std::vector<uint8_t>(4, 255);
  WindowButton button_{};
};

// A change of state starts two fades of 150 ms, the new image rising and the old one falling.
// After 75 ms the rise stands at 255 * 75 / 150 = 127 and the fall at 255 - 127 = 128, so together
// they still make 255.
TEST_F(WindowButtonTest, FadesBetweenStates) {
  EXPECT_EQ(button_.state, 1);
  DrawWindowButton(&button_, 2, 0, 0);
  EXPECT_EQ(button_.state, 2);
  const ButtonStateImage& hovered = button_.images[2];
  const ButtonStateImage& normal = button_.images[1];
  EXPECT_EQ(hovered.rising, 1);
  EXPECT_EQ(hovered.fade.total, 150u);
  EXPECT_EQ(GetButtonImageBrightness(hovered), 0);
  EXPECT_EQ(normal.rising, 0);
  EXPECT_EQ(GetButtonImageBrightness(normal), 255);
  // An image that is neither the old nor the new state takes no part in the change.
  EXPECT_EQ(button_.images[0].fade.active, 0);

  AdvanceTween(&button_.images[1].fade, 75);
  AdvanceTween(&button_.images[2].fade, 75);
  EXPECT_EQ(GetButtonImageBrightness(hovered), 127);
  EXPECT_EQ(GetButtonImageBrightness(normal), 128);
}

TEST_F(WindowButtonTest, HoverDuringAFadeOutRisesFromTheCurrentBrightness) {
  // The state 1 -> 2 fades ran out before the pointer moved on.
  DrawWindowButton(&button_, 2, 0, 0);
  // The full 150 ms end both fades: the hovered image is at 255 and the normal one at 0 when the
  // button goes back to state 1.
  for (auto& im : button_.images) AdvanceTween(&im.fade, 150);
  DrawWindowButton(&button_, 1, 0, 0);
  for (auto& im : button_.images) AdvanceTween(&im.fade, 75);
  ASSERT_EQ(GetButtonImageBrightness(button_.images[2]), 128);
  DrawWindowButton(&button_, 2, 0, 0);
  const ButtonStateImage& hovered = button_.images[2];
  EXPECT_EQ(hovered.rising, 1);
  // A reversed fade starts at the brightness reached, so the image does not jump: 128 plus the
  // range of 127 ends at 255. As only half the way is left, the rise takes 75 ms instead of 150.
  EXPECT_EQ(hovered.base, 128);
  EXPECT_EQ(hovered.range, 127);
  EXPECT_EQ(hovered.fade.total, 75u);
  EXPECT_EQ(GetButtonImageBrightness(hovered), 128);
  // The normal image was rising at 127 and now falls from there.
  const ButtonStateImage& normal = button_.images[1];
  EXPECT_EQ(normal.rising, 0);
  EXPECT_EQ(normal.base, 127);
  // The falling side is not shortened: it takes the full 150 ms even though it starts from 127.
  EXPECT_EQ(normal.fade.total, 150u);
}

TEST_F(WindowButtonTest, SkipChangesWithoutFadesAndDrawsOnlyTheState) {
  FillSurfaceSlot(FrameSlot, 0);
  DrawWindowButton(&button_, 2, 1, 0);
  EXPECT_EQ(button_.state, 2);
  for (const auto& im : button_.images) EXPECT_EQ(im.fade.active, 0);
  // State 2 uses the slot filled with 0x400000, which reads back as blue 0x40. The fill value thus
  // has blue in its high byte, unlike the values passed to Colour, where the high byte is red.
  EXPECT_EQ(GetPixel(FrameSlot, 100, 500), Rgb(0x00, 0x00, 0x40));
  DrawWindowButton(&button_, 3, 0, 1);
  EXPECT_EQ(button_.state, 3);  // no image for state 3: nothing drawn, no fault
}

// The name of the loaded face decides whether files are read. A failed load of another face also
// drops the one held before, so the old picture does not stay beside the new text.
TEST_F(MessageWindowTest, FacePictureLoadsOnceAndComposes) {
  WriteStyle();
  ASSERT_EQ(LoadFacePicture("face1"), 1);
  EXPECT_EQ(gFacePictureState.loaded, 1);
  EXPECT_STREQ(gFacePictureState.name, "face1");
  // The same face again does not touch the files.
  std::remove(dir_.File("CHIP.ARC").c_str());
  ClearFolderListingCache();
  EXPECT_EQ(LoadFacePicture("face1"), 1);
  EXPECT_EQ(LoadFacePicture("face2"), 0);
  EXPECT_EQ(gFacePictureState.loaded, 0);
  EXPECT_EQ(SlotSurface(FaceSlot), nullptr);
}

TEST_F(MessageWindowTest, FacePictureIsDrawnBesideTheWindow) {
  WriteStyle();
  ASSERT_EQ(LoadFacePicture("face1"), 1);
  FillSurfaceSlot(FrameSlot, 0);
  gMessageState.messageActive = 1;
  ShowMessageWindow();
  // The face is drawn for a window at rest, so the opening animation is ended by hand.
  gMessageWindowAnimation.animating = 0;
  DrawFacePicture();
  // 172x172 at (100 - 47, 500 + 8).
  EXPECT_EQ(GetPixel(FrameSlot, 53, 508), Rgb(0, 0xC0, 0));
  EXPECT_EQ(GetPixel(FrameSlot, 52, 508), Rgb(0, 0, 0));
  EXPECT_EQ(GetPixel(FrameSlot, 53 + 171, 508 + 171), Rgb(0, 0xC0, 0));
  EXPECT_EQ(gFacePictureState.composed, 1);
  // Not while the window animates.
  FillSurfaceSlot(FrameSlot, 0);
  gMessageWindowAnimation.animating = 1;
  DrawFacePicture();
  EXPECT_EQ(GetPixel(FrameSlot, 53, 508), Rgb(0, 0, 0));
}

// Fills the icon strip with ten cells of 72x68 whose red is 10 plus the cell number, so a single
// pixel tells which cell was drawn. The message state is set so that the icon shows; the tests
// then change one condition at a time.
class ClickWaitIconTest : public MessageWindowTest {
 protected:
  void SetUp() override {
    MessageWindowTest::SetUp();
    ASSERT_EQ(CreateSurfaceSlot(ClickWaitIconSlot, 720, 68), 1);
    for (int cell = 0; cell < 10; ++cell)
      for (int y = 0; y < 68; ++y)
        for (int x = 0; x < 72; ++x) render_test::SetPixel(ClickWaitIconSlot, cell * 72 + x, y, Rgb(10 + cell, 1, 1));
    FillSurfaceSlot(FrameSlot, 0);
    gMessageState.messageActive = 1;
    gMessageState.typingDone = 1;
    gMessageState.waitForClick = 1;
    gMessageWindowAnimation.shown = 1;
  }
  // The icon's top-left pixel: it stands at (713, 87) in the window, which is (813, 587) on the
  // frame.
  uint32_t IconPixel() { return GetPixel(FrameSlot, 100 + 713, 500 + 87); }
};

TEST_F(ClickWaitIconTest, ShowsTheBlinkCell) {
  for (int blink : {0, 3, 9}) {
    gTickTimerState.blinkCounter = blink;
    DrawClickWaitIcon();
    EXPECT_EQ(IconPixel(), Rgb(10 + blink, 1, 1)) << blink;
  }
}

TEST_F(ClickWaitIconTest, DrawnThroughItsMask) {
  AlignedBuffer& mask = gStartupMasks.clkwait;
  ASSERT_TRUE(AllocateAlignedBuffer(&mask, 720 * 68, true));
  mask.width = 720;
  mask.height = 68;
  gTickTimerState.blinkCounter = 1;
  // Index 73 is row 0, column 73 of the 720-wide strip. Cell 1 begins at column 72, so this pixel
  // appears one to the right of the icon's left edge, with the red 10 + 1 = 11.
  mask.data[72 + 1] = 255;  // only the second pixel of cell 1
  DrawClickWaitIcon();
  EXPECT_EQ(IconPixel(), Rgb(0, 0, 0));
  EXPECT_EQ(GetPixel(FrameSlot, 100 + 714, 500 + 87), Rgb(11, 1, 1));
  // The mask is a global that outlives the fixture; left in place, it would cut the icon to one
  // pixel in the tests that follow.
  FreeAlignedBuffer(&mask);
}

// Every case changes one field of a state in which the icon would show, so each condition is
// proved to hide it alone. The frame needs no refill between cases, because a case that passes has
// drawn nothing.
TEST_F(ClickWaitIconTest, HiddenWhileSkippingOrNotWaiting) {
  gTickTimerState.blinkCounter = 2;
  struct Case {
    const char* what;
    int32_t MessageState::*field;
    int32_t value;
  } cases[] = {{"skip", &MessageState::skipMode, 1},        {"read skip", &MessageState::readSkipMode, 1},
               {"typing", &MessageState::typingDone, 0},    {"no click", &MessageState::waitForClick, 0},
               {"inactive", &MessageState::messageActive, 0}, {"hidden", &MessageState::windowHidden, 1}};
  for (const Case& c : cases) {
    const MessageState saved = gMessageState;
    // The member access binds tighter than the pointer-to-member operator, so this selects the
    // field that c.field points to.
    gMessageState.*c.field = c.value;
    DrawClickWaitIcon();
    EXPECT_EQ(IconPixel(), Rgb(0, 0, 0)) << c.what;
    gMessageState = saved;
  }
  // All message fields are back to showing the icon here; a text fade still in the queue is enough
  // to hold it back.
  QueueTextFadeRect(0, Rect32{0, 0, 10, 10}, 0, 0, 0, 0, 0, 0, 0, 0);
  DrawClickWaitIcon();
  EXPECT_EQ(IconPixel(), Rgb(0, 0, 0)) << "fade";
}

// Passes of the frame at a click wait (the shown screen copied back, the
// window's step, the copy into the frame texture): while nothing changes the
// frame is not written at all; when the icon blinks, the frame is the last
// picture with the icon's new cell in its place.
TEST_F(ClickWaitIconTest, AStillClickWaitDrawsNothingAnewUntilTheIconBlinks) {
  WriteStyle();
  ASSERT_EQ(LoadMessageWindowStyle(0), 1);
  ASSERT_EQ(CreateSurfaceSlot(ScreenSlotA, 1280, 720), 1);
  FillSurfaceSlot(ScreenSlotA, Rgb(0x20, 0x40, 0x60));
  // The order is that of a real pass: the shown screen goes to the frame first, because the window
  // is composed on top of it, and the finished frame is copied on last.
  auto pass = [] {
    CopyShownToFrame(FramePass{});
    FramePass p{};
    p.cappedFrames = p.frames = 1;
    p.elapsedMs = 15;
    DrawMessageWindowFrame(p);
    CopyFrameTexture(FramePass{});
  };
  auto picture = [] {
    const platform::SoftSurface* f = SlotSurface(FrameSlot);
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < 720; ++y)
      for (int32_t x = 0; x < 1280; ++x) out.push_back(GetPixel(FrameSlot, x, y));
    // The pixels are returned as a copy, together with the surface's generation, which changes
    // when the surface is written. Equal pixels alone would not show that a pass left the frame
    // untouched.
    return std::make_pair(out, f->generation);
  };
  pass();
  auto [first, firstGeneration] = picture();
  // Makes sure that the first picture does hold the icon, in cell 0; otherwise the comparison with
  // later passes would prove little.
  ASSERT_EQ(first[static_cast<size_t>(500 + 87) * 1280 + 100 + 713], Rgb(10, 1, 1));
  pass();
  EXPECT_EQ(SlotSurface(FrameSlot)->generation, firstGeneration);
  gTickTimerState.blinkCounter = 3;
  pass();
  auto [blinked, blinkedGeneration] = picture();
  EXPECT_NE(blinkedGeneration, firstGeneration);
  for (int32_t y = 0; y < 720; ++y) {
    for (int32_t x = 0; x < 1280; ++x) {
      // The icon's cell covers columns 813 to 884 and rows 587 to 654. Inside it the red must be
      // that of cell 3, and outside it every pixel must equal the first picture.
      const bool icon = x >= 813 && x < 813 + 72 && y >= 587 && y < 587 + 68;
      const size_t i = static_cast<size_t>(y) * 1280 + x;
      // ASSERT ends the test at the first wrong pixel, where EXPECT could report up to 1280 * 720
      // = 921600 of them.
      ASSERT_EQ(blinked[i], icon ? Rgb(13, 1, 1) : first[i]) << x << "," << y;
    }
  }
}

}  // namespace
