/*
 * Tests the save and load screen on pictures made here, in which a frame has one solid colour, so
 * a single pixel tells which frame was drawn. The fixture writes an archive with picture, masks
 * and hit map for the save form and the load form. The tests open the screen, move the focus,
 * change pages, save and load, then read the global screen state and the composed surface. Ids 1
 * to 10 are the positions of a page, 11 to 20 the tabs and 21 to 28 the buttons. After the archive
 * is written, the folder listing cache must be cleared before a screen opens.
 */
#include "save/save_load_screen.h"

#include <gtest/gtest.h>

#include <utime.h>

#include <cstdlib>
#include <cstring>

#include "app/clock_pause.h"
#include "app/save_folder.h"
#include "core/call_entry.h"
#include "core/screen_mode_flags.h"
#include "core/variable_table.h"
#include "render/transition_state.h"
#include "save/save_entry_points.h"
#include "save/slot_save.h"
#include "save/slot_save_file.h"
#include "screens/screen_pattern.h"
#include "screens/screens_entry_points.h"
#include "screens/settings_screen.h"
#include "screens/shortcut_menu.h"
#include "screens/screen_descriptors.h"
#include "tests/scene/scene_script_fixture.h"
#include "tests/screens/dialog_fixture.h"
#include "text/message_state.h"
#include "text/message_window.h"

namespace {

using render_test::GetPixel;

// The screen's pictures: every frame a solid colour of its own, through
// masks of 255, so that each part shows its own colour where it is drawn.
constexpr int32_t kPanelX = 160, kPanelY = 80, kTabX = 96;
// Must differ from the frame colours, whose red is 0x42 or more, or a part that was not drawn
// would go unnoticed.
constexpr uint32_t kBase = 0x282828;
constexpr uint32_t kThumbnail = 0x3060C0;
constexpr uint32_t kBadge = 0xE0E020;

// Adds the frame number to each channel over a red of 0x40: frame 10 gives 0x4A0A0A, frame 11
// gives 0x4B0B0B.
uint32_t FrameColour(int32_t frame) { return 0x010101u * static_cast<uint32_t>(frame) + 0x400000u; }

ImageWriterFrame SolidFrame(uint32_t w, uint32_t h, uint32_t rgb, int32_t x, int32_t y) {
  return dialog_test::Solid(w, h, uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), x, y);
}

// The tabs are 59 and 60 rows apart in turn: tab 1 starts at 59, tab 2 at 119, tab 3 at 178. Tab 9
// starts at 535 and its 59 rows end at 594, the height of a full panel.
int32_t TabTop(int32_t j) { return 59 * ((j + 1) / 2) + 60 * (j / 2); }

// Where each button frame lies: 20x10, in a row at the top and the bottom.
void ButtonPlace(int32_t frame, int32_t* x, int32_t* y) {
  // The integer division puts the two frames of a pair in one place: 6 and 7 both give k = 2 and x
  // = 400. The bottom row counts on from 4, so frame 33 lies at x = 600 and frame 37 at 800.
  const int32_t k = frame <= 9 ? (frame - 2) / 2 : (frame - 33) / 2 + 4;
  *x = 200 + 100 * k;
  *y = frame <= 9 ? 20 : 690;
}

// Builds 39 frames, numbered from 1: the base is frame 1, so the loop starts at 2. The masks come
// out in the same order and sizes as the frames, which keeps frame and mask numbers in step.
std::string ScreenPicture(std::vector<ImageWriterFrame>* masks) {
  std::vector<ImageWriterFrame> frames;
  frames.push_back(SolidFrame(1280, 720, kBase, 0, 0));
  for (int32_t frame = 2; frame <= 39; ++frame) {
    int32_t x = 0, y = 0;
    uint32_t w = 20, h = 10;
    // There are two panel frames to a page: page p has 10 + 2p and 11 + 2p, so page 9 has 28 and
    // 29.
    if (frame >= 10 && frame <= 29) {
      // The panels of page 0 and page 9 in full, the others a stand-in.
      const bool full = frame <= 11 || frame >= 28;
      // A full panel spans both columns of positions: 530 + 524 = 1054 wide and 4 * 120 + 114 =
      // 594 high.
      w = full ? 1054 : 4;
      h = full ? 594 : 4;
      x = kPanelX;
      y = kPanelY;
    } else if (frame >= 30 && frame <= 32) {
      w = 56;
      h = 594;
      x = kTabX;
      y = kPanelY;
    } else {
      // Frame 39 lies over frame 33; the formula alone would give k = 7 and put it at x = 900.
      ButtonPlace(frame == 39 ? 33 : frame, &x, &y);
    }
    frames.push_back(SolidFrame(w, h, FrameColour(frame), x, y));
  }
  masks->clear();
  for (const ImageWriterFrame& f : frames) {
    ImageWriterFrame m;
    m.width = f.width;
    m.height = f.height;
    m.planes.assign(size_t{f.width} * f.height, 255);
    masks->push_back(std::move(m));
  }
  return dialog_test::Container(ImageContainerKind::kColour24, frames);
}

// Makes the map in which the screen looks up a point: the value of a pixel is the id of the
// control there, and 0 means none.
std::string HitMap(bool load) {
  ImageWriterFrame map;
  map.width = 1280;
  map.height = 720;
  map.planes.assign(1280 * 720, 0);
  auto fill = [&](int32_t x, int32_t y, int32_t w, int32_t h, uint8_t id) {
    for (int32_t r = y; r < y + h; ++r) std::memset(&map.planes[size_t(r) * 1280 + size_t(x)], id, size_t(w));
  };
  for (int32_t i = 0; i < 10; ++i) fill(kPanelX + 530 * (i / 5), kPanelY + 120 * (i % 5), 524, 114, uint8_t(i + 1));
  for (int32_t j = 0; j < 10; ++j) fill(kTabX, kPanelY + TabTop(j), 56, 59, uint8_t(11 + j));
  // Indexed by id - 21. Frame 6 stands twice because ids 23 and 24 lie in the same place.
  const int32_t buttonFrames[] = {2, 4, 6, 6, 8, 33, 35, 37};
  for (int32_t k = 0; k < 8; ++k) {
    // 23 and 24 share the switch's place; the map of each form holds one.
    if (21 + k == (load ? 24 : 23)) continue;
    int32_t x = 0, y = 0;
    ButtonPlace(buttonFrames[k], &x, &y);
    fill(x, y, 20, 10, uint8_t(21 + k));
  }
  return dialog_test::Container(ImageContainerKind::kIndexed8, {map});
}

class SaveLoadScreenTest : public SceneScriptTest {
 protected:
  void SetUp() override {
    SceneScriptTest::SetUp();
    CreateSaveFolder();
    ASSERT_TRUE(gSaveFolderPath.usable);
    for (int32_t slot : {FrameSlot, ScreenSlotA, ScreenSlotB}) ASSERT_EQ(CreateSurfaceSlot(slot, 1280, 720), 1);
    std::vector<ImageWriterFrame> masks;
    const std::string picture = ScreenPicture(&masks);
    const std::string mask = Container(ImageContainerKind::kIndexed8, masks);
    WriteImageArchive("save.vip", {{"save.vip", picture}, {"save.msk", mask}, {"saveip.msk", HitMap(false)},
                                   {"load.vip", picture}, {"load.msk", mask}, {"loadip.msk", HitMap(true)}});
    // A folder listing cached earlier would not know the archive just written.
    ClearFolderListingCache();
    InstallSaveEntryPoints();
  }
  void TearDown() override {
    // The mask buffer is global and would outlive the test that made it. Tests that did not
    // allocate it pass through here too.
    FreeAlignedBuffer(&gStartupMasks.newBadge);
    SceneScriptTest::TearDown();
  }
  // Saves the running game into `slot` with a thumbnail of one colour.
  void SaveWithThumbnail(int32_t slot) {
    // Releases a thumbnail still held before the pointer is replaced. The new one has three planes
    // one after another, blue, green and red: for 0x3060C0 they are filled with C0, 60 and 30.
    FreeHeldThumbnail();
    gSlotSaveState.thumbnail = static_cast<uint8_t*>(std::malloc(kThumbnailPlaneBytes));
    const size_t n = kThumbnailWidth * kThumbnailHeight;
    for (size_t i = 0; i < n; ++i) {
      gSlotSaveState.thumbnail[i] = kThumbnail & 0xFF;
      gSlotSaveState.thumbnail[n + i] = (kThumbnail >> 8) & 0xFF;
      gSlotSaveState.thumbnail[2 * n + i] = (kThumbnail >> 16) & 0xFF;
    }
    ASSERT_EQ(SaveGame(slot, 0), 1);
    FreeHeldThumbnail();
  }
  // Sets both times of the file to a chosen second, because saves made right after one another
  // could not be told apart by age reliably.
  void SetFileTime(int32_t number, int32_t autosave, time_t seconds) {
    struct utimbuf times{seconds, seconds};
    ASSERT_EQ(utime(SlotSavePath(number, autosave).c_str(), &times), 0);
  }
  // Reads the surface on which the screen is composed, since the shown one gets the page only when
  // the opening transition has ended. The top byte is masked off, which leaves 0xRRGGBB.
  static uint32_t Shown(int32_t x, int32_t y) { return GetPixel(gTransitionState.composeSlot, x, y) & 0xFFFFFF; }

  testing_support::ScopedEnv data{"XDG_DATA_HOME", dir_.path().c_str()};
  testing_support::ManualClock clock{50000};
};

TEST_F(SaveLoadScreenTest, Page9ListsTheRotationsNewestFirst) {
  BuildPage9Slots();
  for (int32_t i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(gSaveLoadScreen.page9Slots[i], i < 5 ? kNoAutosave : kNoQuickSave);
  }
  // Autosave 2 the newest of three; quick save 102 the newer of two.
  for (int32_t n : {1, 2, 3}) ASSERT_EQ(SaveGame(n, 1), 1);
  SetFileTime(1, 1, 1000000);
  SetFileTime(2, 1, 1000020);
  SetFileTime(3, 1, 1000010);
  for (int32_t n : {101, 102}) ASSERT_EQ(SaveGame(n, 0), 1);
  SetFileTime(101, 0, 1000000);
  SetFileTime(102, 0, 1000030);
  BuildPage9Slots();
  // The order steps back through the numbers from the newest and does not sort by time: autosave 3
  // is newer than 1 yet comes last, since 2 is followed by 1, 5, 4, 3. Numbers without a file are
  // listed too.
  const int32_t expected[10] = {2, 1, 5, 4, 3, 102, 101, 105, 104, 103};
  for (int32_t i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(gSaveLoadScreen.page9Slots[i], expected[i]);
  }
  gSaveLoadScreen.page = kAutosavePage;
  int32_t number = 0, autosave = 0;
  // Position 0 lies in the autosave half of the page and position 6 in the quick save half, so the
  // autosave flag differs.
  ASSERT_TRUE(SaveLoadPositionFile(0, &number, &autosave));
  EXPECT_EQ(number, 2);
  EXPECT_EQ(autosave, 1);
  ASSERT_TRUE(SaveLoadPositionFile(6, &number, &autosave));
  EXPECT_EQ(number, 101);
  EXPECT_EQ(autosave, 0);
  gSaveLoadScreen.page = 4;
  // Other pages count on in tens: page 4, position 9 is 4 * 10 + 9 + 1 = 50.
  ASSERT_TRUE(SaveLoadPositionFile(9, &number, &autosave));
  EXPECT_EQ(number, 50);
}

TEST_F(SaveLoadScreenTest, OpenShowsThePageWithThumbnailsAndTheNewestMark) {
  SaveWithThumbnail(3);
  ASSERT_EQ(CreateSurfaceSlot(NewBadgeSlot, 56, 38), 1);
  // 0x20E0E0 is blue 20, green E0 and red E0, which Shown returns as kBadge, 0xE0E020.
  FillSurfaceSlot(NewBadgeSlot, 0x20E0E0);  // words are 0x00BBGGRR
  ASSERT_TRUE(AllocateAlignedBuffer(&gStartupMasks.newBadge, 56 * 38, false));
  std::memset(gStartupMasks.newBadge.data, 255, 56 * 38);

  ASSERT_EQ(OpenSaveLoadScreen(kSaveLoadSave, 1), 1);
  EXPECT_EQ(gScreenModeFlags.SaveLoadScreenOpen, 1);
  EXPECT_EQ(CallEntry(gSaveEntryPoints.isSaveScreenShown), 1);
  EXPECT_EQ(CallEntry(gSaveEntryPoints.isLoadScreenShown), 0);
  EXPECT_EQ(ClocksPaused, 1);
  EXPECT_EQ(gSaveLoadScreen.newestSave, 3);
  // The thumbnail of the next save was taken as the screen opened.
  EXPECT_NE(gSlotSaveState.thumbnail, nullptr);

  // Slot 3 is the third position of the first column, hence the 2 * 120 = 240 added to its y
  // values. Position 6 starts the second column, 530 to the right.
  struct Case {
    const char* name;
    int32_t x, y;
    uint32_t colour;
  } cases[] = {
      {"the base", 5, 5, kBase},
      {"position 1's panel", kPanelX + 2, kPanelY + 2, FrameColour(10)},
      {"position 6's panel", kPanelX + 530 + 2, kPanelY + 2, FrameColour(10)},
      {"slot 3's thumbnail", 182 + 4, 89 + 240 + 4, kThumbnail},
      {"slot 3's newest mark", 166 + 50, 147 + 240 + 30, kBadge},
      {"the shown page's tab", kTabX + 2, kPanelY + 2, FrameColour(32)},
      {"page 2's tab", kTabX + 2, kPanelY + TabTop(1) + 2, FrameColour(30)},
      {"button 24", 200 + 200 + 1, 21, FrameColour(6)},
      {"button 26", 600 + 1, 691, FrameColour(33)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Shown(c.x, c.y), c.colour);
  }

  // The focus draws its own frames; page 9 shows its own panel and no mark.
  gSaveLoadScreen.focus.id = 1;
  // Setting the id draws nothing by itself, so the page is drawn again. The focused panel takes
  // the second frame of its pair, 11 instead of 10.
  DrawSaveLoadScreen();
  EXPECT_EQ(Shown(kPanelX + 2, kPanelY + 2), FrameColour(11));
  SelectSaveLoadPage(kAutosavePage, 0);
  EXPECT_EQ(gSaveLoadScreen.page, kAutosavePage);
  EXPECT_EQ(Shown(kPanelX + 530 + 2, kPanelY + 2), FrameColour(28));
  EXPECT_EQ(Shown(166 + 50, 147 + 240 + 30), FrameColour(28));
  // The change of page gave up the surface of slot 3's thumbnail, and there is no autosave to fill
  // it again.
  EXPECT_EQ(SlotSurface(SaveThumbnailFirstSlot + 2), nullptr);

  CloseSaveLoadScreen(0);
  EXPECT_EQ(gScreenModeFlags.SaveLoadScreenOpen, 0);
  EXPECT_EQ(gSaveLoadScreen.saveShown, 0);
  EXPECT_EQ(ClocksPaused, 0);
  EXPECT_EQ(gSlotSaveState.thumbnail, nullptr);
  EXPECT_EQ(SlotSurface(SaveLoadTextSlot), nullptr);
  EXPECT_EQ(gSaveLoadScreen.page, kAutosavePage);  // kept for the next opening
}

TEST_F(SaveLoadScreenTest, HitTestsWhileRestricted) {
  // Rows without a save must come first, as a save once made stays for the rows after it. Ids 23
  // and 28 are refused when the screen is restricted and opened as from the title; the rows with
  // one condition alone still get an answer.
  struct Case {
    const char* name;
    int32_t mode, restricted, fromTitle, save, id, answer;
  } cases[] = {
      {"a slot", kSaveLoadSave, 0, 0, 0, 4, 4},
      {"the shown page's tab", kSaveLoadSave, 0, 0, 0, 11, 0},
      {"another tab", kSaveLoadSave, 0, 0, 0, 12, 12},
      {"24 without a save", kSaveLoadSave, 0, 0, 0, 24, 0},
      {"24 with a save", kSaveLoadSave, 0, 0, 1, 24, 24},
      {"23 restricted from the title", kSaveLoadLoad, 1, 1, 1, 23, 0},
      {"23 restricted", kSaveLoadLoad, 1, 0, 1, 23, 23},
      {"28 restricted from the title", kSaveLoadLoad, 1, 1, 1, 28, 0},
      {"28 restricted", kSaveLoadLoad, 1, 0, 1, 28, 28},
      {"28 from the title", kSaveLoadLoad, 0, 1, 1, 28, 28},
  };
  bool saved = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.save && !saved) {
      ASSERT_EQ(SaveGame(12, 0), 1);
      saved = true;
    }
    SetVariable(kVarScreensAsFromTitle, c.fromTitle);
    // Has to be set again before each opening, since the close at the end of a row clears it.
    if (c.restricted) MarkSaveLoadScreenRestricted();
    ASSERT_EQ(OpenSaveLoadScreen(c.mode, 1), 1);
    int32_t x = 0, y = 0;
    // Turns an id back into a point inside its area: position 4 gives (165, 445), tab 12 gives
    // (101, 144) and button 28 gives (800, 690).
    if (c.id <= 10) {
      x = kPanelX + 530 * ((c.id - 1) / 5) + 5, y = kPanelY + 120 * ((c.id - 1) % 5) + 5;
    } else if (c.id <= 20) {
      x = kTabX + 5, y = kPanelY + TabTop(c.id - 11) + 5;
    } else {
      const int32_t frames[] = {2, 4, 6, 6, 8, 33, 35, 37};
      ButtonPlace(frames[c.id - 21], &x, &y);
    }
    EXPECT_EQ(CallEntry(gSaveEntryPoints.hitTestSaveLoadScreen, x, y), c.answer);
    CloseSaveLoadScreen(0);
  }
  EXPECT_EQ(gSaveLoadScreen.restricted, 0);  // cleared by the close
}

TEST_F(SaveLoadScreenTest, OpenedFromTheSettingsOrTheShortcutMenuAtTheTitleItIsRestricted) {
  ASSERT_EQ(SaveGame(12, 0), 1);
  gSlotSaveState.anySaveExists = 1;
  struct Case {
    const char* name;
    void (*open)();
    int32_t fromTitle, restricted;
  } cases[] = {
      {"the settings' load button", [] { ApplySettingsControl(104, 0, nullptr); }, 1, 1},
      {"the settings' load button in the game", [] { ApplySettingsControl(104, 0, nullptr); }, 0, 0},
      {"the shortcut menu's load entry",
       [] {
         // The menu as it stands open; its close carries out the entry.
         gSystemScreen.screen = &kShortcutMenuDescriptor;
         gScreenModeFlags.ShortcutMenuOpen = 1;
         gShortcutMenuState.chosenItem = kShortcutLoadScreen;
         CloseShortcutMenu(0, 0);
       },
       1, 1},
  };
  int32_t x23 = 0, y23 = 0, x28 = 0, y28 = 0;
  // Frame 6 marks the place of id 23 on the load form's map, and frame 37 that of id 28.
  ButtonPlace(6, &x23, &y23);
  ButtonPlace(37, &x28, &y28);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetVariable(kVarScreensAsFromTitle, c.fromTitle);
    c.open();
    // The open functions return nothing, so the state is checked first; the hit tests below need
    // the load form's map.
    ASSERT_EQ(gSaveLoadScreen.loadShown, 1);
    EXPECT_EQ(gSaveLoadScreen.restricted, c.restricted);
    // Neither the save form nor the way back to a scene is offered then.
    EXPECT_EQ(HitTestSaveLoadScreen(x23, y23), c.restricted ? 0 : kSwitchToSaveId);
    EXPECT_EQ(HitTestSaveLoadScreen(x28, y28), c.restricted ? 0 : kBackToSceneId);
    CloseSaveLoadScreen(0);
  }
}

TEST_F(SaveLoadScreenTest, FocusSkipsWhatCannotBeChosen) {
  ASSERT_EQ(OpenSaveLoadScreen(kSaveLoadSave, 1), 1);
  // A reference to the live focus, whose fields are id, row and column. The moves change it, so it
  // is set again before a new case.
  ScreenFocus& f = gSaveLoadScreen.focus;
  // Every move starts at the first item.
  EXPECT_EQ(MoveSaveLoadFocusDown(), 21);
  f.id = 21;
  // Without a save the switch to the load screen is passed over.
  f = ScreenFocus{22, 0, 1};
  EXPECT_EQ(MoveSaveLoadFocusRight(), 25);
  // The shown page's tab never takes the focus.
  f = ScreenFocus{12, 2, 0};
  // Page 0 is shown, so its tab 11 in the row above is skipped and the move ends in the button
  // row.
  EXPECT_EQ(MoveSaveLoadFocusUp(), 21);
  f = ScreenFocus{12, 2, 0};
  EXPECT_EQ(MoveSaveLoadFocusDown(), 13);
  // A wide control is left with one press.
  f = ScreenFocus{1, 1, 1};
  // Position 1 reaches over columns 1 and 2, so the move goes straight to position 6 in column 3.
  EXPECT_EQ(MoveSaveLoadFocusRight(), 6);
  EXPECT_EQ(f.column, 3);
  f = ScreenFocus{10, 10, 5};
  EXPECT_EQ(MoveSaveLoadFocusDown(), 27);
  f = ScreenFocus{27, 11, 5};
  EXPECT_EQ(MoveSaveLoadFocusRight(), 28);

  // A page chosen by its tab from the keys moves the focus to the next tab.
  f = ScreenFocus{14, 4, 0};
  // Tab 14 belongs to page 3 and cannot keep the focus once that page is shown. After the last tab
  // the count starts again: page 9 has tab 20, so the focus goes to 11 in row 1.
  SelectSaveLoadPage(3, 1);
  EXPECT_EQ(f.id, 15);
  EXPECT_EQ(f.row, 5);
  EXPECT_EQ(f.column, 0);
  SelectSaveLoadPage(9, 1);
  EXPECT_EQ(f.id, 11);
  EXPECT_EQ(f.row, 1);

  // Reopened by the keys the focus stays; by the mouse it goes.
  f.id = 25;
  ASSERT_EQ(OpenSaveLoadScreen(kSaveLoadLoad, 0), 1);
  EXPECT_EQ(gSaveLoadScreen.focus.id, 25);
  EXPECT_EQ(gSaveLoadScreen.loadShown, 1);
  EXPECT_EQ(gSaveLoadScreen.saveShown, 0);
  // The load form's switch to the save form, unless restricted.
  f = ScreenFocus{22, 0, 1};
  EXPECT_EQ(MoveSaveLoadFocusRight(), 23);
  // Marked while the screen is open, the restriction already counts for the next move, which now
  // passes over 23.
  MarkSaveLoadScreenRestricted();
  f = ScreenFocus{22, 0, 1};
  EXPECT_EQ(MoveSaveLoadFocusRight(), 25);
  ASSERT_EQ(OpenSaveLoadScreen(kSaveLoadSave, 1), 1);
  EXPECT_EQ(gSaveLoadScreen.focus.id, 0);
}

TEST_F(SaveLoadScreenTest, ASaveShowsAtOnceAndARefusedLoadKeepsTheScreen) {
  testing_support::MessageCapture capture;
  ASSERT_EQ(OpenSaveLoadScreen(kSaveLoadSave, 1), 1);
  // Set after the opening, so the summary checked below can come only from the save made next.
  gMessageState.messageActive = 1;
  std::strcpy(gMessageState.text, "saved here");
  ASSERT_EQ(CallEntry(gSaveEntryPoints.saveGame, 2), 1);
  CallEntry(gSaveEntryPoints.showNewSaveThumbnail, 2);
  EXPECT_EQ(gSaveLoadScreen.newestSave, 2);
  // Summaries and thumbnail surfaces are counted from 0, so slot 2 is entry 1.
  EXPECT_EQ(gSaveLoadScreen.summaries[1].present, 1);
  EXPECT_STREQ(gSaveLoadScreen.summaries[1].text, "saved here");
  EXPECT_NE(SlotSurface(SaveThumbnailFirstSlot + 1), nullptr);

  // A file that is no save is refused with a message; the screen stays.
  testing_support::WriteFile(SlotSavePath(5, 0), "not a save");
  // Goes from the save form to the load form with no close in between.
  ASSERT_EQ(OpenSaveLoadScreen(kSaveLoadLoad, 0), 1);
  EXPECT_EQ(CallEntry(gSaveEntryPoints.loadGameFromSlot, 5), 0);
  EXPECT_EQ(capture.messages().size(), 1u);
  EXPECT_EQ(gScreenModeFlags.SaveLoadScreenOpen, 1);
  EXPECT_EQ(gSaveLoadScreen.loadShown, 1);
  EXPECT_EQ(ClocksPaused, 1);
}

TEST_F(SaveLoadScreenTest, AfterTheDisplayIsMadeAnewThePageComesBackWhole) {
  InstallScreensEntryPoints();
  gMessageState.messageActive = 1;
  // Gives the summary a text to draw, so that the comparison of pixels below notices a text layer
  // left blank.
  std::strcpy(gMessageState.text, "a line to sum up");
  SaveWithThumbnail(3);
  ASSERT_EQ(OpenSaveLoadScreen(kSaveLoadLoad, 1), 1);
  ExchangeScreenSlots();  // the opening transition has ended
  const std::vector<uint8_t> before = render_test::SlotPixels(gTransitionState.shownSlot);
  ASSERT_EQ(GetPixel(gTransitionState.shownSlot, 182 + 4, 89 + 240 + 4) & 0xFFFFFF, kThumbnail);

  // The thumbnails and the text layer are drawn pictures: the new device
  // holds them blank until the screen makes them again.
  ASSERT_EQ(render_test::MakeDisplayAnew(), 1);
  EXPECT_EQ(GetPixel(gTransitionState.shownSlot, 182 + 4, 89 + 240 + 4) & 0xFFFFFF, kThumbnail);
  EXPECT_EQ(GetPixel(SaveThumbnailFirstSlot + 2, 4, 4) & 0xFFFFFF, kThumbnail);
  EXPECT_EQ(gSaveLoadScreen.textDirty, 0);
  // Compared inside EXPECT_TRUE, so a failure does not print the contents of two whole surfaces.
  EXPECT_TRUE(render_test::SlotPixels(gTransitionState.shownSlot) == before);
  EXPECT_EQ(gSaveLoadScreen.summaries[2].present, 1);
  CloseSaveLoadScreen(0);
}

TEST_F(SaveLoadScreenTest, ScreenThatCannotOpenStaysClosed) {
  ASSERT_EQ(OpenSaveLoadScreen(kSaveLoadSave, 1), 1);
  // The load form's hit map is gone: switching to it closes the screen.
  std::vector<ImageWriterFrame> masks;
  // Writes back the save form's picture alone. The masks are filled because ScreenPicture asks for
  // a place to put them, but they do not go into the archive.
  WriteImageArchive("save.vip", {{"save.vip", ScreenPicture(&masks)}});
  ClearFolderListingCache();
  // A failed switch does not fall back to the save form that was open: both forms end as not shown
  // and no system screen is left.
  EXPECT_EQ(OpenSaveLoadScreen(kSaveLoadLoad, 1), 0);
  EXPECT_EQ(gScreenModeFlags.SaveLoadScreenOpen, 0);
  EXPECT_EQ(gSaveLoadScreen.loadShown, 0);
  EXPECT_EQ(gSaveLoadScreen.saveShown, 0);
  EXPECT_EQ(gSystemScreen.screen, nullptr);
}

TEST_F(SaveLoadScreenTest, ScriptScreensAreRestrictedWhileVariable997IsZero) {
  struct Case {
    const char* line;
    int32_t mark, restricted, saveShown;
  } cases[] = {{"LOAD-SCREEN", 0, 1, 0}, {"LOAD-SCREEN", 1, 0, 0}, {"SAVE-SCREEN", 0, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Closes the screen the row before left open, so that its restriction does not carry over. For
    // the first row there is nothing open to close.
    CloseSaveLoadScreen(0);
    SetVariable(kVarScriptScreenMark, c.mark);
    gMessageWindowAnimation.shown = 1;
    Start("s", {c.line, "VAR 1, 20, 0, 1"});
    Step();
    EXPECT_EQ(gScreenModeFlags.SaveLoadScreenOpen, 1);
    EXPECT_EQ(gSaveLoadScreen.restricted, c.restricted);
    EXPECT_EQ(gSaveLoadScreen.saveShown, c.saveShown);
    EXPECT_EQ(gSaveLoadScreen.loadShown, 1 - c.saveShown);
    // The script has to wait at its first line while the screen is open.
    EXPECT_FALSE(WentOn());
    // The save screen hides the message window, while the load screen leaves it as it was.
    EXPECT_EQ(gMessageWindowAnimation.shown, c.saveShown ? 0 : 1);
  }
}

}  // namespace
