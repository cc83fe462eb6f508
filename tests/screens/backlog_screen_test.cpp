// The backlog screen: its opening over the ring (base alpha, the composed
// highlight, the text surface and name plate), its draw (buttons, track,
// thumb, the hovered voiced run, the glossary hot spots), its input and
// its close, and the script's BACKLOG.
#include "screens/backlog_screen.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "input/hit_regions.h"
#include "input/input_dispatcher.h"
#include "input/key_bits.h"
#include "render/transition_state.h"
#include "screens/backlog_ring.h"
#include "screens/backlog_scroll.h"
#include "screens/screen_descriptors.h"
#include "screens/system_screen_redraw.h"
#include "tests/screens/dialog_fixture.h"
#include "tests/script/script_fixture.h"

namespace {

using dialog_test::Container;
using dialog_test::Plane;
using dialog_test::Solid;
using render_test::GetPixel;

constexpr uint32_t kScene = 0x303030;
constexpr int32_t kButtonX = 1200, kButtonSize = 10;
constexpr int32_t kTrackX = 1220, kThumbW = 20, kThumbH = 40;
constexpr int32_t kRowLeft = 300, kRowRight = 900;
constexpr int32_t kCloseY = 5;

int32_t ButtonY(int32_t id) { return 20 * id; }
// Frame n of the picture has red n x 10 (the base and the track aside).
uint8_t FrameRed(int32_t frame) { return static_cast<uint8_t>(frame * 10); }

// The name plate: the run highlights by height, the thumb in its two looks.
constexpr uint32_t kRunOf3 = 0x0000A0, kRunOf2 = 0x0000B0, kRunOther = 0x0000C0;
constexpr uint32_t kThumb = 0x00D000, kThumbDragged = 0x00E000;

ImageWriterFrame NamePlate() {
  const uint32_t w = 976, h = 400;
  ImageWriterFrame f = Solid(w, h, 0, 0, 0);
  const size_t n = size_t{w} * h;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      uint32_t c = y < 140 ? kRunOf3 : y < 246 ? kRunOf2 : y < 318 ? kRunOther : x < 40 ? kThumb : kThumbDragged;
      const size_t i = size_t{y} * w + x;
      f.planes[i] = static_cast<uint8_t>(c);
      f.planes[n + i] = static_cast<uint8_t>(c >> 8);
      f.planes[2 * n + i] = static_cast<uint8_t>(c >> 16);
    }
  return f;
}

// The hit map: the buttons, the close button and one row of ids per
// visible row.
ImageWriterFrame HitMap() {
  ImageWriterFrame f = Plane(1280, 720, 0);
  auto fill = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t id) {
    for (int32_t y = y0; y < y1; ++y)
      for (int32_t x = x0; x < x1; ++x) f.planes[size_t(y) * 1280 + size_t(x)] = id;
  };
  for (int32_t id = kBacklogPageUp; id <= kBacklogPageDown; ++id)
    fill(kButtonX, ButtonY(id), kButtonX + kButtonSize, ButtonY(id) + kButtonSize, static_cast<uint8_t>(id));
  fill(kButtonX, kCloseY, kButtonX + kButtonSize, kCloseY + 10, kBacklogClose);
  for (int32_t r = 0; r < kBacklogVisibleRows; ++r)
    fill(kRowLeft, 87 + 33 * r, kRowRight, 87 + 33 * r + 24, static_cast<uint8_t>(kBacklogFirstRow + r));
  return f;
}

// Messages of `lines` text lines each (52 bytes a line), voiced or not.
void Record(int32_t count, int32_t lines, bool voiced, int16_t keyword = -1) {
  for (int32_t i = 0; i < count; ++i) {
    if (voiced) RecordBacklog(kBacklogFirstVoice, "aris0001", 0, 0, 0);
    const std::string text(static_cast<size_t>(52 * lines), 'a');
    std::snprintf(gMessageState.text, sizeof gMessageState.text, "%s", text.c_str());
    for (int16_t& g : gMessageState.charGlossary) g = -1;
    if (keyword >= 0) gMessageState.charGlossary[2] = gMessageState.charGlossary[3] = keyword;
    RecordBacklog(kBacklogCommitMessage, nullptr, 0, 0, 0);
  }
}

class BacklogScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    std::snprintf(gSettingsBlock.installDir, sizeof gSettingsBlock.installDir, "%s", dir_.path().c_str());
    std::snprintf(gSettingsBlock.installSrc, sizeof gSettingsBlock.installSrc, "%s", dir_.path().c_str());
    gSettingsBlock.installType = 2;
    gSettingsBlock.logAlpha = 6;
    render_test::SetUpDevice(32, 1280, 720);
    ASSERT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
    ASSERT_EQ(CreateSurfaceSlot(ScreenSlotA, 1280, 720), 1);
    ASSERT_EQ(CreateSurfaceSlot(ScreenSlotB, 1280, 720), 1);
    FillSurfaceSlot(FrameSlot, kScene);
    InstallScreensEntryPoints();
    gRenderEntryPoints.startTransition = [](int32_t, int32_t) {};
    gSceneEntryPoints.composeFrame = [](int32_t, int32_t) {};
    MouseMode = 0;
    Write(true);
  }
  void TearDown() override {
    ResetSystemScreen();
    render_test::TearDownDevice();
  }
  // blog.vip: a grey base, the buttons' looks (frames 2..15) all at their
  // button's place, the track (16), the thumb's place (17), a spare part
  // (18) and the part composed into the base (19).
  void Write(bool withPlateMask) {
    std::vector<ImageWriterFrame> frames = {Solid(1280, 720, 128, 128, 128)};
    for (int32_t frame = 2; frame <= 15; ++frame) {
      const int32_t id = (frame - 2) % 5 + 1;  // frames k + 1 for k = id, id + 5, 10 + id
      frames.push_back(Solid(kButtonSize, kButtonSize, FrameRed(frame), 0, 0, kButtonX, ButtonY(std::min(id, 4))));
    }
    frames.push_back(Solid(kThumbW, 500, 0, 90, 0, kTrackX, 100));
    frames.push_back(Solid(kThumbW, kThumbH, 0, 0, 0, kTrackX, 111));
    frames.push_back(Solid(4, 4, 0, 0, 0));
    frames.push_back(Solid(10, 10, 255, 255, 255, 600, 10));
    std::vector<ImageWriterFrame> masks;
    for (const ImageWriterFrame& f : frames) masks.push_back(Plane(f.width, f.height, 255));
    std::vector<ArchiveInputMember> members = {
        {"blog.vip", Container(ImageContainerKind::kColour24, frames)},
        {"blog.msk", Container(ImageContainerKind::kIndexed8, masks)},
        {"blogip.msk", Container(ImageContainerKind::kIndexed8, {HitMap()})},
        {"NmBase.vip", Container(ImageContainerKind::kColour24, {NamePlate()})},
    };
    if (withPlateMask) members.push_back({"NmBase.msk", Container(ImageContainerKind::kIndexed8, {Plane(976, 400, 255)})});
    archive_testing::WriteArchive(dir_.File(ResolveImageArchive("blog.vip")), members);
    ClearFolderListingCache();
  }
  static uint32_t Shown(int32_t x, int32_t y) { return GetPixel(gTransitionState.composeSlot, x, y) & 0xFFFFFF; }
  static uint32_t Red(int32_t frame) { return uint32_t{FrameRed(frame)} << 16; }
  static void Draw() {
    SystemScreenFullRedraw = 1;
    DrawBacklogScreen(gTransitionState.composeSlot);
  }
  static void Keys(uint32_t pressed) {
    KeyboardStateRecord kb;
    kb.down = kb.pressed = pressed;
    JoystickStateRecord pad{};
    BacklogScreenKeys(nullptr, 0, &kb, &pad);
  }

  testing_support::TempDir dir_;
};

TEST_F(BacklogScreen, AnEmptyRingOpensNothing) {
  EXPECT_EQ(TryOpenBacklog(), 0);
  EXPECT_EQ(gScreenModeFlags.BacklogOpen, 0);
  EXPECT_EQ(ClocksPaused, 0);
}

TEST_F(BacklogScreen, OneMessageOpensOnTheBaseWithNothingToScroll) {
  Record(1, 1, false);
  ASSERT_EQ(TryOpenBacklog(), 1);
  EXPECT_EQ(gScreenModeFlags.BacklogOpen, 1);
  EXPECT_EQ(SystemScreenRedraw, 1);
  EXPECT_EQ(BacklogLineCount(), kBacklogVisibleRows);
  EXPECT_EQ(gBacklogScreen.top, 0);
  EXPECT_EQ(TryOpenBacklog(), 0);  // open already

  // The base at "LogAlpha" 6: the scene blended by trunc(5 x 25.5) = 127
  // towards the grey picture, with frame 19 composed into it.
  const int32_t alpha = 127;
  const int32_t channel = 0x30 + (128 - 0x30) * alpha / 255;
  const uint32_t base = Shown(10, 700);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(static_cast<int32_t>((base >> (8 * k)) & 0xFF), channel, 2) << k;
  EXPECT_EQ(Shown(605, 15), 0xFFFFFFu);
  // No track, no thumb; every button shows its disabled look.
  EXPECT_EQ(Shown(kTrackX + 5, 300), base);
  for (int32_t id = kBacklogPageUp; id <= kBacklogPageDown; ++id) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Shown(kButtonX + 2, ButtonY(id) + 2), Red(11 + id));
  }
  EXPECT_EQ(SlotSurface(BacklogTextSlot) != nullptr, true);
  EXPECT_EQ(SlotSurface(BacklogNamePlateSlot) != nullptr, true);

  BacklogScreenRightClick();
  EXPECT_EQ(gScreenModeFlags.BacklogOpen, 0);
  EXPECT_EQ(SlotSurface(BacklogTextSlot), nullptr);
  EXPECT_EQ(SlotSurface(BacklogNamePlateSlot), nullptr);
  EXPECT_EQ(SlotSurface(ScreenFrameSlot(1)), nullptr);
  EXPECT_EQ(gScreenModeFlags.returnToSceneTransition, 1);
}

TEST_F(BacklogScreen, AfterTheDisplayIsMadeAnewItsRowsComeBack) {
  // The scene the base is blended with is composed again on the new device.
  gSceneEntryPoints.composeFrame = [](int32_t, int32_t) { FillSurfaceSlot(FrameSlot, kScene); };
  Record(12, 2, true);
  ASSERT_EQ(TryOpenBacklog(), 1);
  Draw();
  ExchangeScreenSlots();  // the opening transition has ended
  const std::vector<uint8_t> before = render_test::SlotPixels(gTransitionState.shownSlot);
  ASSERT_EQ(render_test::MakeDisplayAnew(), 1);
  EXPECT_TRUE(render_test::SlotPixels(gTransitionState.shownSlot) == before);
}

TEST_F(BacklogScreen, AMissingNamePlateMaskOpensNothingAndTheClocksRun) {
  Write(false);
  Record(1, 1, false);
  EXPECT_EQ(TryOpenBacklog(), 0);
  EXPECT_EQ(gScreenModeFlags.BacklogOpen, 0);
  EXPECT_EQ(ClocksPaused, 0);
  EXPECT_EQ(SlotSurface(BacklogTextSlot), nullptr);
  EXPECT_EQ(SlotSurface(BacklogNamePlateSlot), nullptr);
  EXPECT_EQ(SlotSurface(ScreenFrameSlot(1)), nullptr);
}

TEST_F(BacklogScreen, ALongHistoryShowsItsEndWithTheTrackAndThumb) {
  Record(30, 1, false);
  ASSERT_EQ(TryOpenBacklog(), 1);
  const int32_t last = BacklogLineCount() - kBacklogVisibleRows;
  EXPECT_EQ(gBacklogScreen.top, last);
  EXPECT_EQ(gBacklogScreen.thumbLeft, kTrackX);
  EXPECT_EQ(gBacklogScreen.thumbHeight, kThumbH);
  EXPECT_EQ(Shown(kTrackX + 5, 300), 0x005A00u);  // the track
  // The thumb at the track's end, from the name plate at (0, 318).
  EXPECT_EQ(Shown(kTrackX + 5, 111 + 423 + 5), kThumb);
  // Up buttons normal, down buttons disabled.
  EXPECT_EQ(Shown(kButtonX + 2, ButtonY(1) + 2), Red(2));
  EXPECT_EQ(Shown(kButtonX + 2, ButtonY(2) + 2), Red(3));
  EXPECT_EQ(Shown(kButtonX + 2, ButtonY(3) + 2), Red(14));
  EXPECT_EQ(Shown(kButtonX + 2, ButtonY(4) + 2), Red(15));

  // Hovering page up: its hovered look and the move sound's redraw.
  SystemScreenRedraw = 0;
  BacklogScreenHover(kButtonX + 2, ButtonY(1) + 2, 0);
  EXPECT_EQ(gBacklogScreen.hovered, kBacklogPageUp);
  EXPECT_EQ(SystemScreenRedraw, 1);
  Draw();
  EXPECT_EQ(Shown(kButtonX + 2, ButtonY(1) + 2), Red(7));

  // A drag of the thumb: its other look, no hit test, the top follows the
  // pointer on the track and ends when the button goes up.
  gBacklogScreen.hovered = kBacklogTrack;
  HandleBacklogInput(kTrackX + 5, 111 + 423 + 5, 1, 0);
  ASSERT_EQ(gBacklogScreen.thumbDragged, 1);
  EXPECT_EQ(HitTestBacklogScreen(kButtonX + 2, ButtonY(1) + 2), 0);
  Draw();
  EXPECT_EQ(Shown(kTrackX + 5, 111 + 423 + 5), kThumbDragged);
  BacklogScreenHover(kTrackX + 5, 111, 0);
  EXPECT_EQ(gBacklogScreen.top, 0);
  EndBacklogThumbDrag();
  EXPECT_EQ(gBacklogScreen.thumbDragged, 0);
  EXPECT_EQ(HitTestBacklogScreen(kButtonX + 2, ButtonY(1) + 2), kBacklogPageUp);
}

TEST_F(BacklogScreen, TheHoveredVoicedMessageGetsAHighlightAsTallAsItsRun) {
  struct Case {
    const char* name;
    int32_t lines;
    uint32_t expected;
  } cases[] = {{"one line", 1, kRunOther}, {"two lines", 2, kRunOf2}, {"three lines", 3, kRunOf3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    ResetEngineRecords();
    SetUp();
    Record(1, c.lines, true);
    ASSERT_EQ(TryOpenBacklog(), 1);
    // 17 rows: 18 - 5 = 13 blank rows, the header in row 13, text from 14.
    const int32_t firstText = 14;
    BacklogScreenHover(kRowLeft + 1, 87 + 33 * (firstText + c.lines - 1) + 1, 0);
    EXPECT_EQ(gBacklogScreen.hovered, kBacklogFirstRow + firstText + c.lines - 1);
    Draw();
    EXPECT_EQ(Shown(146 + 1, 46 + 33 * firstText + 1), c.expected);
    // The header row is not part of the run, and nothing shows unhovered.
    BacklogScreenHover(kRowLeft + 1, 87 + 33 * (firstText - 1) + 1, 0);
    Draw();
    EXPECT_NE(Shown(146 + 1, 46 + 33 * firstText + 1), c.expected);
  }
}

TEST_F(BacklogScreen, GlossaryWordsInTheRowsAreHotSpotsThatOpenTheirPage) {
  Record(1, 1, false, 7);
  ASSERT_EQ(TryOpenBacklog(), 1);
  // The text row 14 at x 164 of the text surface, which lies at x 159.
  const int32_t x = 159 + 164 + 12 * 2 + 1, y = 87 + 33 * 14 + 1;
  EXPECT_EQ(FindHitRegion(x, y), 7);
  EXPECT_EQ(FindHitRegion(x - 12, y), -1);

  // A click on the word hands the screen over to the word's glossary page.
  static int32_t opened = -1;
  opened = -1;
  gScreensEntryPoints.openGlossaryPage = [](int32_t keyword, int32_t page) { opened = keyword * 10 + page; };
  BacklogScreenHover(x, y, 0);
  ASSERT_EQ(gBacklogScreen.hovered, kBacklogFirstRow + 14);
  BacklogScreenClick(nullptr, x, y);
  EXPECT_EQ(opened, 70);
  EXPECT_EQ(gScreenModeFlags.BacklogOpen, 0);
  EXPECT_EQ(SlotSurface(BacklogTextSlot), nullptr);
  EXPECT_EQ(gScreenModeFlags.returnToSceneTransition, 0);  // no return to the scene
}

TEST_F(BacklogScreen, KeysScrollJumpAndFocusTheVoicedRows) {
  Record(20, 1, false);
  Record(2, 2, true);
  ASSERT_EQ(TryOpenBacklog(), 1);
  const int32_t last = BacklogLineCount() - kBacklogVisibleRows;
  ASSERT_EQ(gBacklogScreen.top, last);

  Keys(kKeyUp);  // page up
  EXPECT_EQ(gBacklogScreen.top, last - kBacklogVisibleRows);
  EXPECT_EQ(gBacklogScreen.hovered, kBacklogPageUp);
  Keys(0);  // nothing acted: the button's look goes
  EXPECT_EQ(gBacklogScreen.hovered, kBacklogTrack);
  Keys(kKeyHome);
  EXPECT_EQ(gBacklogScreen.top, 0);
  Keys(kKeyPageDown);  // line down
  EXPECT_EQ(gBacklogScreen.top, 1);
  Keys(kKeyEnd);
  EXPECT_EQ(gBacklogScreen.top, last);

  // The last rows: the two voiced messages' text in rows 9, 10 and 14, 15.
  // Tab goes from voice to voice and wraps; each press takes a new one.
  std::vector<int32_t> focused;
  for (int i = 0; i < 3; ++i) {
    Keys(kKeyTab);
    focused.push_back(gBacklogScreen.hovered - kBacklogFirstRow);
  }
  EXPECT_EQ(focused, (std::vector<int32_t>{9, 14, 9}));
  EXPECT_EQ(gBacklogScreen.lines[size_t(last + 9)].entry, 20);
  EXPECT_EQ(gBacklogScreen.lines[size_t(last + 14)].entry, 21);

  Keys(kKeySpace);  // cancel
  EXPECT_EQ(gScreenModeFlags.BacklogOpen, 0);
}

TEST_F(BacklogScreen, TheWheelScrollsFasterAsItKeepsTurningAndClosesAtTheEnd) {
  Record(30, 1, false);
  ASSERT_EQ(TryOpenBacklog(), 1);
  const int32_t last = gBacklogScreen.top;
  BacklogScreenHover(10, 10, 120);
  EXPECT_EQ(gBacklogScreen.top, last - 1);
  BacklogScreenHover(10, 10, 120);
  EXPECT_EQ(gBacklogScreen.top, last - 3);
  BacklogScreenHover(10, 10, 0);
  BacklogScreenHover(10, 10, -120);
  EXPECT_EQ(gBacklogScreen.top, last - 2);
  BacklogScreenHover(10, 10, -120);
  EXPECT_EQ(gBacklogScreen.top, last);
  EXPECT_EQ(gScreenModeFlags.BacklogOpen, 1);
  gScreenModeFlags.TransitionActive = 0;
  BacklogScreenHover(10, 10, -120);  // nothing more below
  EXPECT_EQ(gScreenModeFlags.BacklogOpen, 0);
}

using BacklogInstruction = ScriptTest;

TEST_F(BacklogInstruction, TheScriptsBacklogDoesNotOpenAndTheScriptGoesOn) {
  Record(1, 1, false);
  Start("s", {"BACKLOG", "VAR 1, 20, 0, 1", "YIELD"});
  Step();  // BACKLOG ends the step
  EXPECT_EQ(gScreenModeFlags.BacklogOpen, 0);
  EXPECT_EQ(gScreenModeFlags.backlogOpenedByScript, 0);
  EXPECT_EQ(ClocksPaused, 0);
  EXPECT_EQ(GetVariable(20), 0);
  Step();
  EXPECT_EQ(GetVariable(20), 1);
}

}  // namespace
