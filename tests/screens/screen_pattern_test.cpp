/*
 * Opens a small system screen from an archive written on the fly and checks the pixels, flags and
 * hit tests that result. The archive holds a picture, a mask and a hit map; opening blends the
 * base frame over the scene, puts each part in its own slot, draws into the screen slot not shown
 * and starts a transition. The hooks for composing and for transitions are replaced by recorders,
 * so their order can be compared and no transition really runs. The archive must be written before
 * a screen is opened, and closing frees the slots and the hit map again. The last test loads hit
 * maps directly, without a screen.
 */
#include "screens/screen_pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/image_to_slot.h"
#include "render/renderer_device.h"
#include "scene/scene_redraw.h"
#include "render/transition_state.h"
#include "screens/system_screen_redraw.h"
#include "tests/screens/dialog_fixture.h"

namespace {

using dialog_test::Container;
using dialog_test::Plane;
using dialog_test::Solid;
using render_test::GetPixel;

// A screen of three frames: a grey base over the whole screen, a red part
// of 20x10 at (100, 50) and a blue one at (300, 50); the base mask is 128,
// the parts' 255. The full-screen hit map holds id 5 under the red part and
// id 6 under the blue one.
constexpr uint32_t kScene = 0x303030;  // reads the same in either byte order
constexpr int32_t kPartX = 100, kPartY = 50, kPartW = 20, kPartH = 10, kBlueX = 300;

// The recording hooks capture nothing, so they need a global to write to. It is emptied in the
// set-up and again wherever only later calls count.
std::vector<std::string> gCalls;

int32_t NotSix(int32_t id) { return id != 6; }

// The open flag is a pointer to a member, so the screen code can raise and lower it without
// knowing which screen it serves; the test borrows the backlog's. An outside value of -1 keeps a
// point off the map apart from a point on no control, which is 0.
ScreenDescriptor TestScreen() {
  ScreenDescriptor d{};
  d.name = "test";
  d.openFlag = &ScreenModeFlags::BacklogOpen;
  d.picture = "tscr.vip";
  d.mask = "tscr.msk";
  d.hitMap = "tscrip.msk";
  d.hitMapKind = HitMapKind::kFullScreen;
  d.rules.enabled = NotSix;
  d.outsideValue = -1;
  return d;
}

// One byte for each pixel, row after row, with the width as the stride: the red part's corner is
// at 50 * 1280 + 100 = 64100. A map of another size must still contain both parts, since their ids
// are written without a bound check; 719 rows do, as the parts end at row 59.
ImageWriterFrame FullMap(uint32_t w = 1280, uint32_t h = 720) {
  ImageWriterFrame f = Plane(w, h, 0);
  for (int32_t y = kPartY; y < kPartY + kPartH; ++y)
    for (int32_t x = 0; x < kPartW; ++x) {
      f.planes[size_t(y) * w + size_t(kPartX + x)] = 5;
      f.planes[size_t(y) * w + size_t(kBlueX + x)] = 6;
    }
  return f;
}

class ScreenPattern : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both install folders point at the temporary directory, so the archive is looked up where
    // Write puts it.
    std::snprintf(gSettingsBlock.installDir, sizeof gSettingsBlock.installDir, "%s", dir_.path().c_str());
    std::snprintf(gSettingsBlock.installSrc, sizeof gSettingsBlock.installSrc, "%s", dir_.path().c_str());
    gSettingsBlock.installType = 2;
    render_test::SetUpDevice(32, 1280, 720);
    // Opening needs these three at full size: the frame holds the scene, and the other two take
    // turns as the shown picture and the one being drawn.
    ASSERT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
    ASSERT_EQ(CreateSurfaceSlot(ScreenSlotA, 1280, 720), 1);
    ASSERT_EQ(CreateSurfaceSlot(ScreenSlotB, 1280, 720), 1);
    FillSurfaceSlot(FrameSlot, kScene);
    gCalls.clear();
    // Recording in place of running leaves the slots as they are when the transition starts, with
    // the new picture still in the hidden one.
    gRenderEntryPoints.startTransition = [](int32_t type, int32_t ms) {
      gCalls.push_back("transition " + std::to_string(type) + "/" + std::to_string(ms));
    };
    gSceneEntryPoints.composeFrame = [](int32_t, int32_t with) { gCalls.push_back("compose " + std::to_string(with)); };
    screen_ = TestScreen();
  }
  void TearDown() override {
    // The screen is reset while the device that its surfaces belong to still exists.
    ResetSystemScreen();
    render_test::TearDownDevice();
  }
  // The frames of picture and mask go in pairs: base, red part, blue part. The mask kind is a
  // parameter so that a test can write masks which are refused; picture and hit map keep their
  // formats.
  void Write(ImageContainerKind maskKind, const ImageWriterFrame& map) {
    std::vector<ArchiveInputMember> members;
    members.push_back({"tscr.vip", Container(ImageContainerKind::kColour24,
                                             {Solid(1280, 720, 128, 128, 128), Solid(kPartW, kPartH, 255, 0, 0, kPartX, kPartY),
                                              Solid(kPartW, kPartH, 0, 0, 255, kBlueX, kPartY)})});
    std::vector<ImageWriterFrame> masks = {Plane(1280, 720, 128), Plane(kPartW, kPartH, 255), Plane(kPartW, kPartH, 255)};
    // The deeper masks have the same sizes and strengths, so their depth is the only thing that
    // can make the opening fail.
    if (maskKind == ImageContainerKind::kColour24) {
      masks = {Solid(1280, 720, 128, 128, 128), Solid(kPartW, kPartH, 255, 255, 255), Solid(kPartW, kPartH, 255, 255, 255)};
    }
    members.push_back({"tscr.msk", Container(maskKind, masks)});
    members.push_back({"tscrip.msk", Container(ImageContainerKind::kIndexed8, {map})});
    archive_testing::WriteArchive(dir_.File(ResolveImageArchive("tscr.vip")), members);
    // A folder listing read earlier would not show the archive just written.
    ClearFolderListingCache();
  }
  static int32_t Channel(uint32_t pixel, int shift) { return static_cast<int32_t>((pixel >> shift) & 0xFF); }

  testing_support::TempDir dir_;
  ScreenDescriptor screen_;
};

TEST_F(ScreenPattern, OpeningComposesThePartsOverTheBaseAndBlendsIn) {
  Write(ImageContainerKind::kIndexed8, FullMap());
  ASSERT_EQ(OpenSystemScreen(screen_), 1);
  EXPECT_EQ(gScreenModeFlags.BacklogOpen, 1);
  EXPECT_EQ(SystemScreenFullRedraw, 1);
  EXPECT_EQ(ClocksPaused, 1);
  // The scene is composed first, as the base is blended over it, and the transition starts last,
  // once everything is drawn.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"compose 0", "transition 142/300"}));
  EXPECT_EQ(SlotSurface(TransitionWorkSlot), nullptr);

  // The base: the scene blended half way (128 of 255) towards grey.
  const uint32_t base = GetPixel(SystemScreenFrameSlot, 10, 10);
  const int32_t scene[3] = {0x30, 0x30, 0x30};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    // For each channel this is 48 + (128 - 48) * 128 / 255 = 88; the tolerance of 1 leaves room
    // for rounding.
    EXPECT_NEAR(Channel(base, 8 * k), scene[k] + (128 - scene[k]) * 128 / 255, 1);
  }
  // Each part lies composed in its own slot; the draw of the base is in
  // the screen slot shown once the transition ends, the old picture in
  // the one shown now.
  EXPECT_EQ(GetPixel(ScreenFrameSlot(2), 0, 0) & 0xFFFFFF, 0xFF0000u);
  // Frames count from 1 with the base first, so 2 is the red part and 3 the blue one. The
  // coordinates are those of the part itself, not of the screen, and the top byte is masked off
  // because only the colour matters.
  EXPECT_EQ(GetPixel(ScreenFrameSlot(3), 5, 5) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(GetPixel(gTransitionState.composeSlot, 10, 10), base);
  EXPECT_EQ(GetPixel(gTransitionState.shownSlot, 10, 10) & 0xFFFFFF, kScene);

  // A part drawn over the base is a plain copy to its place.
  DrawScreenPart(gTransitionState.composeSlot, 2);
  EXPECT_EQ(GetPixel(gTransitionState.composeSlot, kPartX + 1, kPartY + 1) & 0xFFFFFF, 0xFF0000u);

  // Closing frees the screen and returns to the scene; a screen that hands
  // over to another does not.
  for (int32_t handsOver : {1, 0}) {
    SCOPED_TRACE(handsOver);
    // The first round closes the screen opened above, so only the second has to open it again.
    if (handsOver == 0) {
      ASSERT_EQ(OpenSystemScreen(screen_), 1);
    }
    gScreenModeFlags.returnToSceneTransition = 0;
    CloseSystemScreen(handsOver);
    EXPECT_EQ(gScreenModeFlags.BacklogOpen, 0);
    EXPECT_EQ(SlotSurface(ScreenFrameSlot(1)), nullptr);
    EXPECT_EQ(SlotSurface(ScreenFrameSlot(3)), nullptr);
    EXPECT_EQ(gScreenModeFlags.returnToSceneTransition, handsOver ? 0 : 1);
    // The point lies on the red part and would give 5 on an open screen. With none open the answer
    // is 0, not the outside value, as there is no map left to be outside of.
    EXPECT_EQ(HitTestSystemScreen(kPartX, kPartY), 0);
  }
}

// A failed opening must undo what it began: the open flag, the paused clocks, the work slot and
// the frame slots. The scene has been composed by then, but no transition may follow, so the call
// list ends after the first entry.
TEST_F(ScreenPattern, AScreenThatCannotOpenShowsNothingAndResumesTheClocks) {
  struct Case {
    const char* name;
    ImageContainerKind maskKind;
    ImageWriterFrame map;
  } cases[] = {{"masks 24 bits deep", ImageContainerKind::kColour24, FullMap()},
               {"a full-screen hit map of another size", ImageContainerKind::kIndexed8, FullMap(1280, 719)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The archive is written anew for each case, so only the named fault is in it.
    Write(c.maskKind, c.map);
    gCalls.clear();
    EXPECT_EQ(OpenSystemScreen(screen_), 0);
    EXPECT_EQ(gScreenModeFlags.BacklogOpen, 0);
    EXPECT_EQ(ClocksPaused, 0);
    EXPECT_EQ(SlotSurface(TransitionWorkSlot), nullptr);
    EXPECT_EQ(SlotSurface(ScreenFrameSlot(1)), nullptr);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"compose 0"}));
  }
}

// The alpha scales the mask before the blend: 128 * 128 / 255 gives a weight of 64, so the channel
// becomes 48 + 80 * 64 / 255 = 68. Alpha 255 keeps the full weight and gives 88, alpha 0 leaves
// the scene's 48.
TEST_F(ScreenPattern, BaseAlphaDimsTheBaseMaskForTheBlendOnly) {
  Write(ImageContainerKind::kIndexed8, FullMap());
  SystemScreenState& s = gSystemScreen;
  ASSERT_EQ(OpenSystemScreen(screen_), 1);
  struct Case {
    int32_t alpha, weight;
  } cases[] = {{255, 128}, {128, 64}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alpha);
    // The blend writes its result over the base picture in the slot, so each round needs a fresh
    // scene and a freshly loaded picture. Otherwise it would blend the result of the round before.
    FillSurfaceSlot(FrameSlot, kScene);
    ASSERT_EQ(LoadImageToSlotWithInfo("tscr.vip", SystemScreenFrameSlot, 1, ResolveImageArchive("tscr.vip"),
                                      &s.frames[0], nullptr),
              1);
    ASSERT_EQ(BuildSystemScreen(s.frames, s.frameCount, "tscr.msk", 0, 1, c.alpha), 1);
    EXPECT_NEAR(Channel(GetPixel(SystemScreenFrameSlot, 10, 10), 16), 0x30 + (128 - 0x30) * c.weight / 255, 1);
  }
}

TEST_F(ScreenPattern, AfterADisplayResetTheOpenScreenIsBuiltAndShownAgain) {
  Write(ImageContainerKind::kIndexed8, FullMap());
  // The install comes first, so that the compose hook set after it is the one in use. That hook
  // also has to fill the frame, because the test wipes it and the rebuilt base needs a scene to
  // blend over.
  InstallScreensEntryPoints();
  // The frame composed without the window is the scene.
  gSceneEntryPoints.composeFrame = [](int32_t, int32_t with) {
    FillSurfaceSlot(FrameSlot, kScene);
    gCalls.push_back("compose " + std::to_string(with));
  };
  // The redraw knows the screen's look only through this function. The base goes first, since it
  // covers the whole slot and would hide a part drawn earlier.
  screen_.draw = [](int32_t slot) {
    DrawScreenBase(slot);
    DrawScreenPart(slot, 2);
  };
  struct Case {
    const char* name;
    int (*reset)();
  } cases[] = {{"the surfaces made anew", RecreateSurfaces},
               {"the redraw alone", [] { RedrawAfterDisplayReset(); return 1; }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(OpenSystemScreen(screen_), 1);
    // Since the transition is only recorded, the exchange that would follow it is made by hand; it
    // turns the slot with the new picture into the shown one.
    ExchangeScreenSlots();  // the opening transition has ended
    const uint32_t base = GetPixel(gTransitionState.shownSlot, 10, 10);
    const uint32_t part = GetPixel(gTransitionState.shownSlot, kPartX + 1, kPartY + 1);
    EXPECT_EQ(part & 0xFFFFFF, 0xFF0000u);
    // What the device lost: every drawn picture.
    for (int32_t slot : {FrameSlot, ScreenSlotA, ScreenSlotB, SystemScreenFrameSlot}) FillSurfaceSlot(slot, 0);
    gCalls.clear();
    ASSERT_EQ(c.reset(), 1);
    // The rebuilt screen appears at once: the scene is composed again, but no second transition is
    // started.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"compose 0"}));
    EXPECT_EQ(SystemScreenFullRedraw, 1);
    EXPECT_EQ(GetPixel(gTransitionState.shownSlot, 10, 10), base);
    EXPECT_EQ(GetPixel(gTransitionState.shownSlot, kPartX + 1, kPartY + 1), part);
    // Closing as if handing over leaves out the return to the scene, and the next round can open
    // the screen again.
    CloseSystemScreen(1);
  }
}

// The bounds are tested before the map is read, so 1280, 720 and -1, each just off an edge, give
// the outside value. A control the rule disables reads as 0, as if nothing were there.
TEST_F(ScreenPattern, HitTestsAreBoundedByTheMapAndTheEnableRule) {
  Write(ImageContainerKind::kIndexed8, FullMap());
  ASSERT_EQ(OpenSystemScreen(screen_), 1);
  struct Case {
    const char* name;
    int32_t x, y, id;
  } cases[] = {{"a control", kPartX + 3, kPartY + 3, 5},
               {"no control", 10, 10, 0},
               {"a control the rule disables", kBlueX, kPartY, 0},
               {"x 1280", 1280, 10, -1},
               {"y 720", 10, 720, -1},
               {"left of the screen", -1, 10, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HitTestSystemScreen(c.x, c.y), c.id);
  }
}

// Loading a map needs no device and no surfaces, so this test stands outside the fixture and sets
// up only the folders.
TEST(HitMap, KindsRefuseMapsOfAnotherSize) {
  testing_support::TempDir dir;
  std::snprintf(gSettingsBlock.installDir, sizeof gSettingsBlock.installDir, "%s", dir.path().c_str());
  std::snprintf(gSettingsBlock.installSrc, sizeof gSettingsBlock.installSrc, "%s", dir.path().c_str());
  gSettingsBlock.installType = 2;
  archive_testing::WriteArchive(dir.File(ResolveImageArchive("map.msk")),
                                {{"map.msk", Container(ImageContainerKind::kIndexed8, {Plane(40, 20, 3)})}});
  ClearFolderListingCache();
  struct Case {
    const char* name;
    HitMapKind kind;
    // The frame size matters only to the frame-sized kind, which wants exactly the size of frame
    // 1. The full-screen kind refuses 40 by 20 even though the frame matches, and the last kind
    // takes the map as it is, with 0 by 0 given.
    int32_t frameW, frameH, loaded;
  } cases[] = {{"full screen", HitMapKind::kFullScreen, 40, 20, 0},
               {"frame sized, frame 1 of its size", HitMapKind::kFrameSized, 40, 20, 1},
               {"frame sized, frame 1 wider", HitMapKind::kFrameSized, 41, 20, 0},
               {"its own size", HitMapKind::kOwnSize, 0, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HitMap map{};
    EXPECT_EQ(LoadHitMap("map.msk", c.kind, c.frameW, c.frameH, &map), c.loaded);
    EXPECT_EQ(map.data != nullptr, c.loaded == 1);
    if (map.data) {
      // Moved down by 270, the 20 rows cover y 270 to 289, so (39, 289) is the last pixel and
      // still reads 3. Column 40 and row 269 are just outside and return the value passed in,
      // which is why the two calls use different ones.
      map.originY = 270;
      EXPECT_EQ(HitMapIdAt(map, 39, 289, 0), 3);
      EXPECT_EQ(HitMapIdAt(map, 40, 289, 0), 0);
      EXPECT_EQ(HitMapIdAt(map, 0, 269, -7), -7);
    }
    // This also runs after a refused load, so freeing has to accept a map whose data is null.
    FreeHitMap(&map);
  }
}

}  // namespace
