/*
 * Saves a running game with SaveGame, changes the running state, then checks what LoadGame puts
 * back, restarts or drops. The usual order is to step a script to a YIELD, save, let a second
 * script replace the scene, and load. That middle step is needed because the records are globals,
 * so values left over from the first scene would pass for loaded ones. Damaged files are made by
 * overwriting fields at fixed offsets of the save body, and the running game must then stay as it
 * was.
 */
#include "save/slot_load.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "app/clock_pause.h"
#include "app/save_folder.h"
#include "core/byte_order.h"
#include "core/surface_roles.h"
#include "movie/movie_player.h"
#include "save/slot_save.h"
#include "save/slot_save_file.h"
#include "scene/fairy.h"
#include "scene/fog.h"
#include "scene/layer_motion.h"
#include "screens/backlog_ring.h"
#include "scene/overlays.h"
#include "scene/point_markers.h"
#include "scene/screen_effects.h"
#include "scene/ticker.h"
#include "scene/weather.h"
#include "screens/selection_map.h"
#include "script/text_instructions.h"
#include "tests/scene/scene_script_fixture.h"
#include "tools/lib/image_writer.h"
#include "tools/lib/select_map_writer.h"

namespace {

// Adds a save folder and a clock set by hand to the scene script fixture. The pictures differ in
// width (bg 40, night 50, ann 8), so the width of a layer's surface tells which picture it holds.
class SlotLoadTest : public SceneScriptTest {
 protected:
  void SetUp() override {
    SceneScriptTest::SetUp();
    CreateSaveFolder();
    ASSERT_TRUE(gSaveFolderPath.usable);
    WriteImageArchive("bg.vip", {{"bg.vip", Picture(40, 30)}, {"night.vip", Picture(50, 30)}});
    WriteSprite("ann", 8, 6);
    WriteScript("other", {"YIELD", "YIELD"});
  }
  // A game standing at its third instruction with a background, a sprite
  // and a variable set, saved into `slot`.
  void SaveAScene(int32_t slot) {
    // One Step runs to the first YIELD, so the save has variable 5 at 77 while variable 6 is still
    // to be set. A second Step after a load can thus show that the script goes on from the saved
    // place.
    Start("s", {"BACKGROUND 0, 0, 0, 0, \"bg\"", "SPRITE 0, 10, 20, 0, 0, 0, \"ann\"", "VAR 1, 5, 0, 77", "YIELD",
                "VAR 1, 6, 0, 1", "YIELD"});
    Step();
    savedOffset = ScriptOffset();
    std::strcpy(ChapterTitle, "the first scene");
    ASSERT_EQ(SaveGame(slot, 0), 1);
  }
  // The running game moved on elsewhere: another script, another scene.
  void MoveOn() {
    Start("other", {"BACKGROUND 0, 0, 0, 0, \"night\"", "VAR 1, 5, 0, 1", "YIELD"});
    Step();
  }
  // Checks the values MoveOn sets. The layer's name and its surface are compared apart, since a
  // refused load could have replaced the pixels and left the record alone.
  void ExpectMovedOnGameIntact() {
    EXPECT_STREQ(gScriptState.name, "other");
    EXPECT_EQ(GetVariable(5), 1);
    EXPECT_STREQ(layers[0].imageName, "night");
    EXPECT_EQ(Width(LayerBaseSlot(0)), 50);
  }
  std::vector<uint8_t> Read(int32_t slot) {
    std::string text = testing_support::ReadFile(SlotSavePath(slot, 0));
    return std::vector<uint8_t>(text.begin(), text.end());
  }
  void Write(int32_t slot, const std::vector<uint8_t>& image) {
    testing_support::WriteFile(SlotSavePath(slot, 0), std::string(image.begin(), image.end()));
  }
  // Takes effect while the fixture is constructed, before SetUp creates the save folder. The base
  // class is constructed first, so its dir_ is ready here.
  testing_support::ScopedEnv data{"XDG_DATA_HOME", dir_.path().c_str()};
  testing_support::ManualClock clock{50000};
  int32_t savedOffset = 0;
};

// Record fields come from the file, but the pixels and the sprite's mask have to be loaded again
// from the archives. That is why widths and the mask pointer are checked along with the names.
TEST_F(SlotLoadTest, LoadBringsBackTheScriptTheSceneAndTheVariables) {
  SaveAScene(4);
  MoveOn();
  ASSERT_EQ(LoadGame(4, 0), 1);
  EXPECT_STREQ(gScriptState.name, "s");
  EXPECT_EQ(ScriptOffset(), savedOffset);
  EXPECT_EQ(GetVariable(5), 77);
  EXPECT_STREQ(layers[0].imageName, "bg");
  EXPECT_EQ(Width(LayerBaseSlot(0)), 40);
  EXPECT_STREQ(layers[1].imageName, "ann");
  EXPECT_EQ(Width(LayerBaseSlot(1)), 8);
  EXPECT_NE(gLayerMasks[1].mask, nullptr);
  EXPECT_STREQ(ChapterTitle, "the first scene");
  EXPECT_EQ(gScreenModeFlags.TransitionActive, 1);  // the closing transition runs
  // The game goes on from there once the transition has ended.
  gScreenModeFlags.TransitionActive = 0;
  // Runs on to the second YIELD, setting variable 6. A position restored to the script's start
  // would stop at the first YIELD and leave it alone.
  Step();
  EXPECT_EQ(GetVariable(6), 1);
}

// The ring has one entry at the save and gets another afterwards. The load must replace the ring,
// not add to it, so just the older text is left.
TEST_F(SlotLoadTest, TheBacklogComesBackAsItWasSaved) {
  std::snprintf(gMessageState.text, sizeof gMessageState.text, "%s", "before the save");
  RecordBacklog(kBacklogCommitMessage, nullptr, 0, 0, 0);
  SaveAScene(5);
  std::snprintf(gMessageState.text, sizeof gMessageState.text, "%s", "after the save");
  RecordBacklog(kBacklogCommitMessage, nullptr, 0, 0, 0);
  MoveOn();
  ASSERT_EQ(LoadGame(5, 0), 1);
  ASSERT_EQ(BacklogEntryCount(), 1);
  EXPECT_STREQ(NewestBacklogEntry().text, "before the save");
}

// An empty slot is a normal case and stays silent, whereas a damaged file brings up a message. The
// calls cover manual slot 8 and autosave 2.
TEST_F(SlotLoadTest, AMissingFileChangesNothingAndSaysNothing) {
  MoveOn();
  testing_support::MessageCapture capture;
  EXPECT_EQ(LoadGame(8, 0), 0);
  EXPECT_EQ(LoadGame(2, 1), 0);
  EXPECT_TRUE(capture.messages().empty());
  ExpectMovedOnGameIntact();
}

// Overwrites a 32-bit field of the body. The body is taken as the last kSlotSaveBodySize bytes, so
// the offset also holds behind a thumbnail chunk; a shorter image would make the subtraction wrap.
void PutI32(std::vector<uint8_t>& image, size_t bodyOffset, int32_t value) {
  ByteWriter w(image.data(), image.size());
  w.Seek(image.size() - kSlotSaveBodySize + bodyOffset);
  w.WriteI32(value);
}

// Writes no terminator, so a short name relies on the zeros already in the field. A nonzero fill
// adds that many x bytes to use the field up: "s" with 16 at offset 4 covers bytes 4 to 20, right
// up to the position at 21, and the name has no end.
void PutText(std::vector<uint8_t>& image, size_t bodyOffset, const std::string& text, size_t fill = 0) {
  size_t at = image.size() - kSlotSaveBodySize + bodyOffset;
  std::memcpy(image.data() + at, text.data(), text.size());
  std::memset(image.data() + at + text.size(), 'x', fill);
}

// Each row damages a fresh copy of a good save, and the load must refuse it with one message that
// names the file. The last row has a well-formed body but names a picture that no archive holds,
// so the running game has to survive that kind of failure too.
TEST_F(SlotLoadTest, CorruptSavesAreRefusedWithTheGameIntact) {
  SaveAScene(3);
  const std::vector<uint8_t> good = Read(3);
  struct Row {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> spoil;
  };
  // An offset is the start of a block in the body plus the field's place in it. Layers lie 127168
  // bytes apart from 22521, so 22521 + 127168 + 64 is the picture name of layer 1. The call stack
  // has 8 frames and the choice block 5 rows, so 9 and 6 are each one too many. The fill of the
  // message text starts at 257 + 0x381C = 14621 and its 1024 bytes end at 15645, where the choice
  // block begins.
  const Row rows[] = {
      {"truncated", [](auto& f) { f.resize(f.size() / 2); }},
      {"one byte short", [](auto& f) { f.pop_back(); }},
      {"one byte long", [](auto& f) { f.push_back(0); }},
      {"a thumbnail chunk that is not one", [](auto& f) { f.insert(f.begin(), 40, 'V'); }},
      {"unterminated script name", [](auto& f) { PutText(f, 4, "s", 16); }},
      {"script name with a folder", [](auto& f) { PutText(f, 4, "../s"); }},
      {"script that does not exist", [](auto& f) { PutText(f, 4, "gone"); }},
      {"position past the script", [](auto& f) { PutI32(f, 21, 100000); }},
      {"call depth 9", [](auto& f) { PutI32(f, 25, 9); }},
      {"negative call depth", [](auto& f) { PutI32(f, 25, -1); }},
      {"a call frame without a name", [](auto& f) { PutI32(f, 25, 1); }},
      {"huge choice count", [](auto& f) { PutI32(f, 15645 + 12, 1000000); }},
      {"six shown choice rows", [](auto& f) { PutI32(f, 15645 + 16, 6); }},
      {"huge ruby count", [](auto& f) { PutI32(f, 257 + 0xA0, 0x7FFFFFFF); }},
      {"unterminated message text", [](auto& f) { PutText(f, 257 + 0x381C, "", 1024); }},
      {"unterminated music name", [](auto& f) { PutText(f, 22225 + 12, "", 260); }},
      {"animation frame past the tracks", [](auto& f) { PutI32(f, 22521 + 336 + 122832 + 4, 100); }},
      {"sprite picture with a folder", [](auto& f) { PutText(f, 22521 + 127168 + 64, "a/b"); }},
      {"sound effect name unterminated", [](auto& f) { PutText(f, 912869 + 32, "", 20); }},
      {"movie mode 5", [](auto& f) { PutI32(f, 2047545, 5); }},
      {"backlog of 257 entries", [](auto& f) { PutI32(f, 922497 + 4, 257); }},
      {"backlog choice of 6 options", [](auto& f) { PutI32(f, 922497 + 12 + 96, 6); }},
      {"inset panel name unterminated", [](auto& f) { PutText(f, 912697 + 56, "", 16); }},
      {"overlay name with a folder", [](auto& f) { PutText(f, 2046289, "../ov"); }},
      {"masked picture name unterminated", [](auto& f) { PutText(f, 2047570 + 16, "", 20); }},
      {"scene picture name unterminated", [](auto& f) { PutText(f, 2047754 + 5 * 44 + 28, "", 16); }},
      {"weather type 17", [](auto& f) { PutI32(f, 913157 + 4, 17); }},
      {"weather clip name with a folder", [](auto& f) { PutText(f, 913157 + 56, "a/b"); }},
      {"selection map name unterminated", [](auto& f) { PutText(f, 2044813 + 4, "", 18); }},
      {"selection map focus row 25", [](auto& f) { PutI32(f, 2044813 + 44, 25); }},
      {"screen effect kind 9", [](auto& f) { PutI32(f, 2046397, 9); }},
      {"ticker running with no glyph size", [](auto& f) { PutI32(f, 2049029 + 8, 1); }},
      {"fog alpha 300", [](auto& f) { PutI32(f, 2049325 + 4, 300); }},
      {"missing background picture", [](auto& f) { PutText(f, 22521 + 64, "nothere"); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<uint8_t> bad = good;
    row.spoil(bad);
    Write(3, bad);
    MoveOn();
    testing_support::MessageCapture capture;
    EXPECT_EQ(LoadGame(3, 0), 0);
    ASSERT_EQ(capture.messages().size(), 1u);
    EXPECT_NE(capture.messages()[0].text.find("save003"), std::string::npos);
    ExpectMovedOnGameIntact();
    EXPECT_TRUE(Read(3) == bad);  // the file stays as it was
  }
}

// The surfaces and masks of these pictures have to be fetched again by name. This holds for the
// scene picture too, which was hidden when saved: it stays hidden but has its pixels and mask.
TEST_F(SlotLoadTest, TheSmallPicturesAndTheMarkersComeBackWithTheirPictures) {
  WriteImageArchive("pan.vip", {{"pan.vip", Picture(40, 20, 2)}, {"pan.msk", Mask(40, 20)},
                                {"ov.vip", Picture(12, 10)}, {"ov.msk", Mask(12, 10)},
                                {"sp.vip", Picture(6, 4)}, {"sp.msk", Mask(6, 4)}});
  WriteCellArchive("big.vip", {{"big.vip", Picture(1280, 720)}, {"big.msk", Mask(1280, 720)}});
  // The inset stands at x 30 and shows a part 20 wide that starts at 5 in the picture, so its
  // source begins at 5 and its destination ends at 30 + 20 = 50. MARKER-RING gives marker 4 a new
  // place, so 200, 220 is saved and not 100, 120.
  Start("s", {"INSET 30, 40, 1, 0, \"pan\"", "INSET-FRAME 5, 5, 20, 10", "OVERLAY 0, 7, 8, \"ov\"",
              "SCENE-PICTURE 3, 2, 1, \"sp\"", "SCENE-PICTURE-SHOW 3, 0", "MASKED-PICTURE 2, \"big\"",
              "MARKER 4, 100, 120", "MARKER-RING 4, 200, 220", "YIELD", "YIELD"});
  Step();
  ASSERT_EQ(SaveGame(2, 0), 1);
  // The game goes on and gives them up.
  Start("other", {"INSET-SHOW 0", "INSET-FRAME 0, 0, 1, 1", "OVERLAY-FREE", "MASKED-PICTURE-FREE", "MARKER-HIDE 4",
                  "MARKER 4, 0, 0", "SCENE-PICTURE-SHOW 3, 1", "YIELD"});
  Step();
  ASSERT_EQ(LoadGame(2, 0), 1);
  const InsetPanel& inset = gInsetPanel;
  EXPECT_EQ(inset.shown, 1);
  EXPECT_STREQ(inset.name, "pan");
  EXPECT_EQ(inset.partMask, 1u);
  EXPECT_EQ(inset.src.left, 5);
  EXPECT_EQ(inset.dst.right, 50);
  EXPECT_EQ(Width(InsetPanelSlot), 40);
  EXPECT_NE(gInsetMask.data, nullptr);
  EXPECT_EQ(gOverlayPicture.loaded, 1);
  EXPECT_EQ(gOverlayPicture.x, 7);
  EXPECT_EQ(Width(OverlayPictureSlot), 12);
  EXPECT_NE(gOverlayMask.data, nullptr);
  EXPECT_STREQ(gScenePictures[3].name, "sp");
  EXPECT_EQ(gScenePictures[3].shown, 0);
  EXPECT_EQ(gScenePictures[3].x, 2);
  EXPECT_EQ(Width(ScenePictureFirstSlot + 3), 6);
  EXPECT_NE(gScenePictureMasks[3].data, nullptr);
  EXPECT_EQ(gMaskedPicture.shown, 1);
  EXPECT_EQ(gMaskedPicture.depth, 2);
  EXPECT_NE(gMaskedPictureMask.data, nullptr);
  const PointMarker& m = gPointMarkers[4];
  EXPECT_EQ(m.shown, 1);
  EXPECT_EQ(m.ring, 1);
  EXPECT_EQ(m.x, 200);
  EXPECT_EQ(m.y, 220);
  EXPECT_EQ(m.move.active, 0);
  EXPECT_EQ(gPointMarkers[0].shown, 0);
}

TEST_F(SlotLoadTest, TheWeatherTheScreenEffectTheTintAndTheFrameComeBack) {
  // A row of 12 pixels at one bit each takes 2 bytes, so 3 rows take 6. The one nonzero byte lets
  // the test see that the clip's data was read again, not merely allocated.
  std::vector<uint8_t> clipRows(2 * 3, 0);
  clipRows[1] = 0x40;
  WriteImageArchive("clip.vip", {{"clip.fil", BuildLzssFile(12, 3, clipRows)}});
  Start("s", {"WEATHER-CLIP \"clip\"", "WEATHER 3, 1, 1", "SCREEN-EFFECT 6, -1, 0, 0, 1, 2, 3",
              "PULSE 5, 200, 1, 1122867", "YIELD", "YIELD"});
  Step();
  ASSERT_EQ(gWeatherState.on, 1);
  // The load sets the frame from the variable, so the variable must be saved along with the frame.
  // Both go back to 0 before the load, so that index 1 afterwards is the load's doing.
  SetVariable(kVarScreenFrame, 1);
  ASSERT_EQ(SetScreenFrame(1), 1);
  // Values set by hand that differ from a fresh start, so that the byte comparisons after the load
  // tell restored records from restarted ones.
  gWeatherState.particles[1][4] = {2, 1, 1, 17, 3, 9, 300, 400, 5, 6, 0};
  gScreenEffectState.phase = 7;
  gScreenTintState.alpha = 90;
  const WeatherState weather = gWeatherState;
  const ScreenEffectState effect = gScreenEffectState;
  const ScreenTintState tint = gScreenTintState;
  ASSERT_EQ(SaveGame(7, 0), 1);
  // The game goes on and gives them up.
  Start("other", {"WEATHER-CLIP-FREE", "WEATHER 0, 0, 0", "SCREEN-EFFECT-OFF", "PULSE-OFF", "YIELD"});
  Step();
  SetVariable(kVarScreenFrame, 0);
  ASSERT_EQ(SetScreenFrame(0), 1);

  ASSERT_EQ(LoadGame(7, 0), 1);
  EXPECT_EQ(std::memcmp(&gWeatherState, &weather, sizeof weather), 0);
  ASSERT_NE(gWeatherClip.clipBits, nullptr);
  EXPECT_EQ(gWeatherClip.clipBits[1], 0x40);
  EXPECT_EQ(gScreenModeFlags.ScreenEffectKind, 6);
  EXPECT_EQ(gScreenModeFlags.ScreenEffectCount, -1);
  EXPECT_EQ(std::memcmp(&gScreenEffectState, &effect, sizeof effect), 0);
  EXPECT_EQ(std::memcmp(&gScreenTintState, &tint, sizeof tint), 0);
  // The tint pulses again from the start of its cycle.
  EXPECT_EQ(gScreenTintPulse.active, 1);
  EXPECT_EQ(gScreenTintPulse.started, 1);
  EXPECT_EQ(gScreenTintPulse.loops, -1);
  EXPECT_EQ(gScreenTintPulse.value, 0u);
  EXPECT_EQ(gScreenTintPulse.total, 500u);
  // The frame of variable 991 is set again and fades in with the load's
  // transition.
  EXPECT_EQ(gScreenFrame.index, 1);
  EXPECT_EQ(gScreenFrame.armed, 1);
}

// Ticker and fog come back with their settings but not with their progress. Both are advanced
// before the save, so zeros in the scroll and the fade after the load show a real restart.
TEST_F(SlotLoadTest, ARunningTickerAndFogShowAgainAfterTheLoad) {
  Start("s", {"TICKER 40, 600, 16, 18, 3, 2, 0, 500, \"news\"", "FOG 1, 2, 3, 10, 200, 1000, 30, 2000, 40, 3000",
              "YIELD", "YIELD"});
  Step();
  AdvanceTicker(100);
  AdvanceFogEffect(300);
  ASSERT_EQ(SaveGame(9, 0), 1);
  Start("other", {"TICKER-OFF", "FOG-OFF", "YIELD"});
  Step();
  ASSERT_EQ(gTicker.active + gFogEffect.active, 0);

  ASSERT_EQ(LoadGame(9, 0), 1);
  const Ticker& t = gTicker;
  EXPECT_EQ(t.active, 1);
  EXPECT_STREQ(t.text, "news");
  EXPECT_EQ(t.x, 40);
  EXPECT_EQ(t.y, 600);
  EXPECT_EQ(t.speed, 2);
  EXPECT_EQ(t.visibleWidth, 500);
  // It enters again from the window's right edge and is drawn there.
  EXPECT_EQ(t.scroll, 0);
  EXPECT_EQ(t.entering, 1);
  ASSERT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
  AdvanceTicker(30);
  const Rect32 window{40, 600, 540, 622};
  EXPECT_EQ(DrawTicker(&window, nullptr, nullptr), 1);
  const FogEffect& f = gFogEffect;
  EXPECT_EQ(f.active, 1);
  EXPECT_EQ(f.alphaTo, 200);
  EXPECT_EQ(f.xTween.total, 2000u);
  EXPECT_EQ(f.yTween.total, 3000u);
  EXPECT_EQ(f.alphaTween.value, 0u);
}

// A flight of the running game must not go on over the loaded scene. The count and the vector are
// cleared together, so that they keep agreeing.
TEST_F(SlotLoadTest, TheFairysParticlesAreNotSavedAndGoWithTheLoad) {
  SaveAScene(3);
  // A flight running when the game is loaded.
  FairyEffect& f = gFairyEffect;
  f.status = 0;
  f.active = 1;
  f.count = 1;
  f.particles.resize(1);
  ASSERT_EQ(LoadGame(3, 0), 1);
  EXPECT_EQ(f.active, 0);
  EXPECT_EQ(f.count, 0);
  EXPECT_TRUE(f.particles.empty());
}

// In the rows below the window opens if a message was active, or if a choice is on the screen and
// the backlog has an entry. An entry without either, as in slot 3, leaves it closed. Slot 1 must
// be saved before the entry is recorded.
TEST_F(SlotLoadTest, TheChoiceAndTheWindowComeBackAsTheSaveHadThem) {
  const char* kChoice[] = {"CHOICE", "OPTION 1, \"a\", 0, 1, VAR 1, 10, 0, 1", "OPTION 2, \"b\", 0, 1, VAR 1, 10, 0, 2",
                           "YIELD"};
  // At a choice with nothing in the backlog yet: the choice, the window
  // closed until the story shows a message.
  Start("c", {kChoice[0], kChoice[1], kChoice[2], kChoice[3]});
  Step();
  ASSERT_EQ(gScreenModeFlags.ChoiceActive, 1);
  ASSERT_EQ(SaveGame(1, 0), 1);
  // With an entry in the backlog the window is open over the choice.
  std::snprintf(gMessageState.text, sizeof gMessageState.text, "%s", "which one?");
  RecordBacklog(kBacklogCommitMessage, nullptr, 0, 0, 0);
  ASSERT_EQ(SaveGame(2, 0), 1);
  // No message and no choice.
  Start("none", {"YIELD", "YIELD"});
  gChoiceBlock = ChoiceBlock{};
  gScreenModeFlags.ChoiceActive = 0;
  Step();
  ASSERT_EQ(SaveGame(3, 0), 1);
  SaveAScene(4);  // a message was shown
  gMessageState.messageActive = 1;
  ASSERT_EQ(SaveGame(4, 0), 1);
  // After a row was chosen: the choice is over.
  Start("c", {kChoice[0], kChoice[1], kChoice[2], kChoice[3]});
  Step();
  // Clears just the screen's flag and leaves the block as CHOICE set it. The load goes by the flag
  // and has to clear the block's active mark as well.
  gScreenModeFlags.ChoiceActive = 0;
  gMessageState.messageActive = 0;
  ASSERT_EQ(SaveGame(5, 0), 1);

  struct Row {
    int32_t slot, choice, shown;
  } rows[] = {{1, 1, 0}, {2, 1, 1}, {3, 0, 0}, {4, 0, 1}, {5, 0, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.slot);
    // The game that runs has the other state, and the reader hid its window.
    gScreenModeFlags.ChoiceActive = 1 - row.choice;
    gMessageWindowAnimation.shown = 1 - row.shown;
    gMessageState.windowHidden = 1;
    ASSERT_EQ(LoadGame(row.slot, 0), 1);
    EXPECT_EQ(gScreenModeFlags.ChoiceActive, row.choice);
    EXPECT_EQ(gChoiceBlock.active, row.choice);
    EXPECT_EQ(gMessageWindowAnimation.shown, row.shown);
    EXPECT_EQ(gMessageState.windowHidden, 0);
  }
}

TEST_F(SlotLoadTest, ASelectionMapComesBackWithItsFocus) {
  SelectMapTable table;
  table.value = 7;
  table.maskName = "town";
  table.variables = {100, 101};
  table.grid = {{1, 1, 2, 2}};
  WriteImageArchive("town.tbl", {{"town.tbl", BuildSelectMapTable(table)}, {"town.msk", Mask(30, 10)}});
  Start("s", {"SELECT-MAP \"town\"", "YIELD", "YIELD"});
  Step();
  ASSERT_EQ(gSelectMap.loaded, 1);
  // A focus set by hand, so the comparison of the whole record also covers the player's place on
  // the map and not just the table's data.
  gSelectMap.focusId = 2;
  gSelectMap.focusColumn = 3;
  gSelectMap.chosenId = -1;
  const SelectMap saved = gSelectMap;
  ASSERT_EQ(SaveGame(8, 0), 1);
  Start("other", {"SELECT-FREE", "YIELD"});
  Step();
  ASSERT_EQ(gSelectMap.loaded, 0);

  ASSERT_EQ(LoadGame(8, 0), 1);
  EXPECT_EQ(std::memcmp(&gSelectMap, &saved, sizeof saved), 0);
  EXPECT_NE(gSelectMapMask.data, nullptr);
}

// A track's elapsed time is saved, and the load sets its start back from the current clock by that
// much. Slot 2 is saved in a pause that began at 43000 on a track started at 40000: 3000 had
// passed, so the start becomes 87000. Slot 101 is saved at 51000 with the clocks running: 11000
// had passed, which gives 79000.
TEST_F(SlotLoadTest, TracksResumeAtTheirSavedPhaseAndAnimationsRestartLater) {
  SaveAScene(1);  // a first save to have the scene
  // Saved from a screen that holds the clocks: the phase of the moment it
  // opened, however long it stayed open.
  gScreenModeFlags.CameraWait = 1;
  ZoomTrackClock.startTime = 40000;
  ClocksPaused = 1;
  ClockPauseStart = 43000;
  layerAnimations[1].states[2].active = 1;
  layerAnimations[1].states[2].currentFrame = 7;
  ASSERT_EQ(SaveGame(2, 0), 1);
  ClocksPaused = 0;
  // A quick save while the game runs: the phase of this moment.
  clock.Set(51000);
  ASSERT_EQ(SaveGame(101, 0), 1);

  clock.Set(90000);
  ASSERT_EQ(LoadGame(2, 0), 1);
  EXPECT_EQ(gScreenModeFlags.CameraWait, 1);
  EXPECT_EQ(ZoomTrackClock.startTime, 90000u - 3000u);
  EXPECT_EQ(layerAnimations[1].states[2].currentFrame, 0);
  // Animation tracks lose their frame and start half a second after the load, at 90000 + 500.
  EXPECT_EQ(layerAnimations[1].states[2].startTime, 90500u);
  ASSERT_EQ(LoadGame(101, 0), 1);
  EXPECT_EQ(ZoomTrackClock.startTime, 90000u - 11000u);
}

// Modes 1 and 2 are valid in a file but load as 0, while an unknown mode such as 5 gets the file
// refused. The mode is set again on each pass because the load before it has cleared it.
TEST_F(SlotLoadTest, AFullScreenMovieModeLoadsAsNoMovie) {
  SaveAScene(1);
  for (int32_t mode : {1, 2}) {
    SCOPED_TRACE(mode);
    MovieMode = mode;
    ASSERT_EQ(SaveGame(6, 0), 1);
    ASSERT_EQ(LoadGame(6, 0), 1);
    EXPECT_EQ(MovieMode, 0);
  }
}

}  // namespace
