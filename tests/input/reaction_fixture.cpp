/*
 * Puts recording fakes behind the engine's entry points, so that a test can send input and read
 * back what the reactions asked for. Requests are written to gCalls as text, while questions are
 * answered from gWorld, which the test fills in beforehand. SetUp resets the engine records,
 * empties the entry points and then installs the fakes, in that order. Keys and Pad each pass one
 * made-up input to HandleKeyInput, after which Called, Count, ChosenRow and FadedVoiceBanks tell
 * the outcome.
 */
#include "reaction_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/engine_records.h"
#include "core/variable_table.h"
#include "input/game_screen_reactions.h"
#include "input/input_dispatcher.h"
#include "input/game_screen_links.h"
#include "input/input_entry_points.h"
#include "movie/movie_entry_points.h"
#include "render/render_entry_points.h"
#include "save/save_entry_points.h"
#include "scene/scene_entry_points.h"
#include "screens/screens_entry_points.h"
#include "screens/selection_map.h"
#include "script/instruction_table.h"
#include "script/text_instructions.h"
#include "sound/sound_entry_points.h"
#include "text/message_state.h"
#include "text/text_entry_points.h"
#include "text/text_fade_queue.h"
#include "tests/sound/sound_stand_in.h"

namespace reaction_test {

// Calls are kept in the order they were made. Tests match the exact text, so changing the format
// of a note breaks the tests that look for it.
std::vector<std::string> gCalls;
// The fakes read this at the moment they are called, so a test may change an answer between two
// inputs without installing anything again.
FakeWorld gWorld;

namespace {

// Voices play on all eight channels of both banks, so that every fade of
// the voices with its bank switch shows (FadedVoiceBanks).
std::unique_ptr<sound_testing::SoundStandIn> gSound;

void Note(const std::string& s) { gCalls.push_back(s); }
// Joins name and numbers with colons: N("openSettings", 1, 0) gives "openSettings:1:0".
std::string N(const char* name, int32_t a) { return std::string(name) + ":" + std::to_string(a); }
std::string N(const char* name, int32_t a, int32_t b) { return N(name, a) + ":" + std::to_string(b); }

// Has to run after EmptyEntryPoints, which would wipe the fakes. Many fakes note only some of
// their arguments, so a test cannot see a change in the ones left out.
void InstallFakes() {
  gInputEntryPoints.screenKeys = [](ReactionScreen s, platform::Window*, uint32_t, const KeyboardStateRecord*,
                                    const JoystickStateRecord*) { Note(N("keys", s)); };
  gInputEntryPoints.screenHover = [](ReactionScreen s, int32_t, int32_t, int32_t) { Note(N("hover", s)); };
  gInputEntryPoints.screenClick = [](ReactionScreen s, platform::Window*, int32_t, int32_t) { Note(N("click", s)); };
  gInputEntryPoints.screenRightClick = [](ReactionScreen s) { Note(N("right", s)); };
  gSaveEntryPoints.isSaveScreenShown = [] { return gWorld.saveShown; };
  gSaveEntryPoints.isLoadScreenShown = [] { return gWorld.loadShown; };
  gScreensEntryPoints.settingsScreenPage = [] { return gWorld.settingsPage; };
  gScreensEntryPoints.redrawSettingsScreen = [] { Note("redrawSettings"); };
  gScreensEntryPoints.clearSettingsCloseDisabled = [] { Note("clearCloseDisabled"); };
  gScreensEntryPoints.isSystemMenuRestricted = [] { return gWorld.restricted; };
  gSaveEntryPoints.anySaveExists = [] { return gWorld.anySave; };
  // The fixed centre (900, 100) gives tests a known target for the pointer.
  gScreensEntryPoints.systemMenuFirstItemCentre = [](int32_t* x, int32_t* y) {
    *x = 900;
    *y = 100;
    return 1;
  };
  gScreensEntryPoints.openSettingsScreen = [](int32_t page, int32_t arg) { Note(N("openSettings", page, arg)); };
  gSaveEntryPoints.openSaveLoadScreen = [](int32_t mode, int32_t by) { Note(N("openSaveLoad", mode, by)); };
  gScreensEntryPoints.openShortcutMenu = [] { Note("openShortcut"); };
  gScreensEntryPoints.openSystemMenu = [] { Note("openSystemMenu"); };
  gScreensEntryPoints.tryOpenBacklog = [] { Note("tryOpenBacklog"); };
  gScreensEntryPoints.openGlossaryPage = [](int32_t keyword, int32_t arg) {
    Note(N("openGlossaryPage", keyword, arg));
  };
  // The attempt is noted even when gWorld.confirmOpens says that the dialog did not open, so a
  // test can follow both outcomes.
  gGameScreenLinks.openConfirmDialog = [](int32_t answer, int32_t type) {
    Note(N("openConfirm", answer, type));
    return gWorld.confirmOpens;
  };
  gScreensEntryPoints.resetWindowButtons = [] { Note("resetWindowButtons"); };
  gScreensEntryPoints.markSystemBackdropStale = [] { Note("markBackdrop"); };
  gScreensEntryPoints.drawSystemBackdrop = [] {
    Note("drawBackdrop");
    return 0;
  };
  gRenderEntryPoints.startTransition = [](int32_t type, int32_t ms) { Note(N("startTransition", type, ms)); };
  gScreensEntryPoints.backlogEntryCount = [] { return gWorld.backlogEntries; };
  gScreensEntryPoints.recordBacklog = [](int32_t kind, const char*, int32_t index, int32_t, int32_t) {
    Note(N("recordBacklog", kind, index));
  };
  gScreensEntryPoints.canReplayNewestVoice = [] { return gWorld.canReplay; };
  gScreensEntryPoints.replayBacklogVoice = [](int32_t index, int32_t arg) { Note(N("replayVoice", index, arg)); };
  gGameScreenLinks.redrawMessageText = [](int32_t mode) { Note(N("redrawText", mode)); };
  gSceneEntryPoints.composeFrame = [](int32_t thumbnail, int32_t) { Note(N("composeFrame", thumbnail)); };
  gSaveEntryPoints.captureHeldThumbnail = [] {
    Note("capture");
    return 1;
  };
  gSaveEntryPoints.freeHeldThumbnail = [] { Note("freeThumbnail"); };
  // The slot is fixed, so a save into it is noted as "saveGame:1001".
  gSaveEntryPoints.chooseNextQuickSaveSlot = [] { return 1001; };
  gSaveEntryPoints.saveGame = [](int32_t slot) {
    Note(N("saveGame", slot));
    return 1;
  };
  gSaveEntryPoints.findNewestQuickSave = [] { return gWorld.newestQuickSave; };
  // The slot number is ignored; one answer serves for whichever slot is asked about.
  gSaveEntryPoints.saveSlotExists = [](int32_t) { return gWorld.quickSaveExists; };
  gGameScreenLinks.hitTestMessageWindow = [](int32_t, int32_t) { return gWorld.windowButton; };
  gRenderEntryPoints.cutTransition = [] { Note("cutTransition"); };
  gSceneEntryPoints.isLayerMotionCuttable = [](int32_t) { return gWorld.motionCuttable; };
  gSceneEntryPoints.cutAllLayerMotion = [] { Note("cutAllMotion"); };
  gSceneEntryPoints.cutActiveLayerMotion = [] { Note("cutActiveMotion"); };
  gSceneEntryPoints.isInsetPanelMoving = [] { return gWorld.insetMoving; };
  gSceneEntryPoints.stopInsetPanelMove = [] { Note("stopInset"); };
  // The view keeps a size of 1280x720 and only its corner comes from gWorld: a corner of (100, 50)
  // gives the rectangle 100, 50, 1380, 770.
  gSceneEntryPoints.getBackgroundView = [](Rect32* view, int32_t* w, int32_t* h) {
    *view = Rect32{gWorld.viewLeft, gWorld.viewTop, gWorld.viewLeft + 1280, gWorld.viewTop + 720};
    *w = gWorld.backgroundWidth;
    *h = gWorld.backgroundHeight;
    return 1;
  };
  // Stores the new corner, so the next getBackgroundView starts from it and repeated scrolling
  // adds up. Right and bottom are only noted, which lets a test notice a view of the wrong size.
  gSceneEntryPoints.setBackgroundView = [](const Rect32& view) {
    gWorld.viewLeft = view.left;
    gWorld.viewTop = view.top;
    Note(N("view", view.left, view.top) + ":" + std::to_string(view.right) + ":" + std::to_string(view.bottom));
  };
  gSceneEntryPoints.composeScene = [](int32_t) { Note("composeScene"); };
  gSoundEntryPoints.playSoundEffectOrVoice = [](int32_t slot, const char* file, int32_t, int32_t volume, int32_t,
                                                 int32_t, uint32_t, uint32_t, int32_t, int32_t) {
    // The file comes before the slot here, unlike in the parameters: slot 3 with file "a" at
    // volume 800 is noted as "sound:a:3:800".
    Note(std::string("sound:") + file + ":" + std::to_string(slot) + ":" + std::to_string(volume));
    return 1;
  };
  gSoundEntryPoints.pollSoundEffectChannels = [] { return gWorld.soundEffectWaited; };
  gSoundEntryPoints.stopWaitedSoundEffects = [] { Note("stopWaitedEffects"); };
  gMovieEntryPoints.renderFinalMovieFrame = [](int32_t noRewind) { Note(N("movieFrame", noRewind)); };
  gGameScreenLinks.minimiseWindow = [](platform::Window*) { Note("minimise"); };
  gScreensEntryPoints.closeSettingsScreen = [](int32_t ms) { Note(N("closeSettings", ms)); };
  gScreensEntryPoints.applySettingsControl = [](int32_t id, int32_t byKeys) { Note(N("applySettings", id, byKeys)); };
  gSaveEntryPoints.closeSaveLoadScreen = [](int32_t ms) { Note(N("closeSaveLoad", ms)); };
  gSaveEntryPoints.saveLoadFocusId = [] { return gWorld.saveLoadFocus; };
  // Only notes the request. Unlike the background view, gWorld.saveLoadFocus does not follow, so
  // saveLoadFocusId keeps giving the value the test chose.
  gSaveEntryPoints.setSaveLoadFocusId = [](int32_t id) { Note(N("saveLoadFocus", id)); };
  gSaveEntryPoints.hitTestSaveLoadScreen = [](int32_t, int32_t) { return gWorld.saveLoadHit; };
  gSaveEntryPoints.saveLoadScreenPage = [] { return gWorld.saveLoadPage; };
  gSaveEntryPoints.saveLoadScreenMode = [] { return gWorld.saveLoadMode; };
  gSaveEntryPoints.showNewSaveThumbnail = [](int32_t id) { Note(N("thumbnail", id)); };
  gScreensEntryPoints.isSettingsCloseDisabled = [] { return gWorld.settingsCloseDisabled; };
  gSaveEntryPoints.selectSaveLoadPage = [](int32_t page, int32_t moveFocus) {
    Note(N("selectPage", page, moveFocus));
  };
}

}  // namespace

// Builds a select map whose mask has ten upright bands, each 100 pixels wide. The id under a point
// is x / 100, so x = 250 hits id 2 on any row. Band 0 gets no variable; ids 1 to 9 do.
void LoadFixtureSelectMap() {
  constexpr int32_t kWidth = 1000, kHeight = 100, kFirstVariable = 2000;
  SelectMap& m = gSelectMap;
  m.loaded = 1;
  m.maskWidth = kWidth;
  m.maskHeight = kHeight;
  // -99 is outside the mask's ids 0 to 9, so the map starts with none of them focused or chosen.
  m.focusId = -99;
  m.chosenId = -99;
  HitMap& mask = gSelectMapMask;
  // The mask holds the allocated block in raw and the first pixel in data, which are the same
  // address here.
  mask.raw = static_cast<uint8_t*>(std::malloc(size_t{kWidth} * kHeight));
  mask.data = mask.raw;
  mask.width = kWidth;
  mask.height = kHeight;
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) mask.data[y * kWidth + x] = static_cast<uint8_t>(x / 100);
  for (int32_t id = 1; id <= 9; ++id) {
    // Ids count from 1 but the array from 0: id 1 uses entry 0 and variable 2001, id 9 uses entry
    // 8 and variable 2009.
    m.variables[id - 1] = static_cast<uint32_t>(kFirstVariable + id);
    SetVariable(kFirstVariable + id, 1);
  }
  // Each id fills two neighbouring cells, so one step from column 0 to column 1 stays on id 1 and
  // column 2 is the first with id 2.
  const uint8_t row[] = {1, 1, 2, 2, 3, 3};
  for (int32_t c = 0; c < 6; ++c) m.grid.cells[0][c] = row[c];
}

// Replaces two tables as a whole and puts the others through their install functions. Fakes set
// earlier in those two tables are lost.
void EmptyEntryPoints() {
  gGameScreenLinks = GameScreenLinks{};
  gInputEntryPoints = InputEntryPoints{};
  InstallSceneEntryPoints();
  InstallSoundEntryPoints();
  InstallSaveEntryPoints();
  InstallRenderEntryPoints();
  InstallTextEntryPoints();
  InstallScreensEntryPoints();
  InstallMovieEntryPoints();
}

void ReactionTest::SetUp() {
  // The tables of cases run SetUp again before each case.
  ResetEngineRecords();
  gCalls.clear();
  gWorld = FakeWorld{};
  gSettingsBlock.volume[2] = 800;
  gSettingsBlock.skipType = 1;
  // Only the fakes answer: no entry point of the build stays.
  EmptyEntryPoints();
  InstallFakes();
  gSound.reset();
  gSound = std::make_unique<sound_testing::SoundStandIn>();
  gSound->PlayBothBanks();
  // Each row of the choice block writes its number + 1 into one variable.
  for (int32_t row = 0; row < kChoiceRowCount; ++row) {
    ChoiceRow& r = gChoiceBlock.rows[row];
    r.actionKind = kChoiceActionVar;
    r.varOperation = 1;
    r.varTarget = kChosenRowVariable;
    r.varValue = static_cast<uint16_t>(row + 1);
  }
}

void ReactionTest::TearDown() { gSound.reset(); }

int32_t FadedVoiceBanks() { return gSound ? gSound->FadedBanks() : 0; }

// Undoes the + 1 from SetUp: row 2 writes 3 and reads back as 2. A variable still at 0 gives -1,
// which keeps "no row chosen" apart from row 0.
int32_t ChosenRow() { return GetVariable(kChosenRowVariable) - 1; }

// Turns the row into a script action that names the script "missing". SetUp restores the variable
// action, so the change lasts for one test or case.
void FailChoiceAction(int32_t row) {
  ChoiceRow& r = gChoiceBlock.rows[row];
  r.actionKind = kChoiceActionScript;
  std::snprintf(r.scriptName, sizeof r.scriptName, "missing");
}

void ReactionTest::Keys(uint32_t pressed, uint32_t down, uint32_t released) {
  KeyboardStateRecord kb;
  kb.pressed = pressed;
  // A newly pressed key is also down in a real sample, so callers need to pass in down only the
  // keys held from before. Keys(16, 0, 0) gives 16 in both fields.
  kb.down = down | pressed;
  kb.released = released;
  JoystickStateRecord pad;
  HandleKeyInput(nullptr, 5000, &kb, &pad);
}

// The counterpart of Keys for the controller: here the keyboard record keeps its defaults, and the
// stick position goes through unscaled.
void ReactionTest::Pad(uint32_t pressed, uint32_t down, uint32_t released, int32_t x, int32_t y) {
  KeyboardStateRecord kb;
  JoystickStateRecord pad;
  pad.pressed = pressed;
  pad.down = down | pressed;
  pad.released = released;
  pad.x = x;
  pad.y = y;
  HandleKeyInput(nullptr, 5000, &kb, &pad);
}

bool Called(const std::string& call) { return Count(call) > 0; }

// Compares whole notes, arguments included, so "view" does not match "view:0:0:1280:720". The
// count runs from the last SetUp and says nothing about order.
int Count(const std::string& call) {
  return static_cast<int>(std::count(gCalls.begin(), gCalls.end(), call));
}

// Fills in just the count and the level of the first entry, enough for code that looks at these
// two to find a fade pending.
void ReactionTest::StartTextFade() {
  gTextFadeQueue.count = 1;
  gTextFadeQueue.entries[0].level = 1;
}

// Sets up a message whose text is fully typed and which is waiting for a click, so the next input
// meets finished text and not typing in progress.
void ReactionTest::ShowTypedMessage() {
  gMessageState.messageActive = 1;
  gMessageState.clickWait = 1;
  gMessageState.typingDone = 1;
  gMessageState.waitForClick = 1;
}

}  // namespace reaction_test
