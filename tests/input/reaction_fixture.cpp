#include "reaction_fixture.h"

#include <algorithm>

#include "core/engine_records.h"
#include "input/game_screen_reactions.h"
#include "input/input_dispatcher.h"
#include "input/screen_entry_points.h"
#include "text/message_state.h"

namespace reaction_test {

std::vector<std::string> gCalls;
FakeWorld gWorld;

namespace {

void Note(const std::string& s) { gCalls.push_back(s); }
std::string N(const char* name, int32_t a) { return std::string(name) + ":" + std::to_string(a); }
std::string N(const char* name, int32_t a, int32_t b) { return N(name, a) + ":" + std::to_string(b); }

bool InRow(int32_t row) { return row >= 0 && row < 5; }

void InstallFakes() {
  ScreenEntryPoints& e = gScreenEntryPoints;
  e.screenKeys = [](ReactionScreen s, platform::Window*, uint32_t, const KeyboardStateRecord*,
                    const JoystickStateRecord*) { Note(N("keys", s)); };
  e.screenHover = [](ReactionScreen s, int32_t, int32_t, int32_t) { Note(N("hover", s)); };
  e.screenClick = [](ReactionScreen s, platform::Window*, int32_t, int32_t) { Note(N("click", s)); };
  e.screenRightClick = [](ReactionScreen s) { Note(N("right", s)); };
  e.isSystemMenuSliding = [] { return gWorld.systemMenuSliding; };
  e.isSaveScreenShown = [] { return gWorld.saveShown; };
  e.isLoadScreenShown = [] { return gWorld.loadShown; };
  e.settingsScreenPage = [] { return gWorld.settingsPage; };
  e.redrawSettingsScreen = [] { Note("redrawSettings"); };
  e.clearSettingsCloseDisabled = [] { Note("clearCloseDisabled"); };
  e.glossaryListHoveredId = [] { return gWorld.glossaryHoveredId; };
  e.isSystemMenuRestricted = [] { return gWorld.restricted; };
  e.anySaveExists = [] { return gWorld.anySave; };
  e.systemMenuFirstItemCentre = [](int32_t* x, int32_t* y) {
    *x = 900;
    *y = 100;
    return 1;
  };
  e.openSettingsScreen = [](int32_t page, int32_t arg) { Note(N("openSettings", page, arg)); };
  e.openSaveLoadScreen = [](int32_t mode, int32_t by) { Note(N("openSaveLoad", mode, by)); };
  e.openShortcutMenu = [] { Note("openShortcut"); };
  e.openSystemMenu = [] { Note("openSystemMenu"); };
  e.tryOpenBacklog = [] { Note("tryOpenBacklog"); };
  e.openGlossaryPage = [](int32_t keyword, int32_t arg) { Note(N("openGlossaryPage", keyword, arg)); };
  e.openConfirmDialog = [](int32_t answer, int32_t type) {
    Note(N("openConfirm", answer, type));
    return gWorld.confirmOpens;
  };
  e.raiseLoadRequest = [](int32_t slot) { Note(N("loadRequest", slot)); };
  e.resetWindowButtons = [] { Note("resetWindowButtons"); };
  e.markSystemBackdrop = [] { Note("markBackdrop"); };
  e.drawSystemBackdrop = [] { Note("drawBackdrop"); };
  e.startTransition = [](int32_t type, int32_t ms) { Note(N("startTransition", type, ms)); };
  e.backlogEntryCount = [] { return gWorld.backlogEntries; };
  e.recordBacklog = [](int32_t kind, const char*, int32_t index, int32_t, int32_t) {
    Note(N("recordBacklog", kind, index));
  };
  e.canReplayNewestVoice = [] { return gWorld.canReplay; };
  e.replayBacklogVoice = [](int32_t index, int32_t arg) { Note(N("replayVoice", index, arg)); };
  e.redrawMessageText = [](int32_t mode) { Note(N("redrawText", mode)); };
  e.composeFrame = [](int32_t withWindow) { Note(N("composeFrame", withWindow)); };
  e.captureHeldThumbnail = [] {
    Note("capture");
    return 1;
  };
  e.freeHeldThumbnail = [] { Note("freeThumbnail"); };
  e.chooseNextQuickSaveSlot = [] { return 1001; };
  e.saveGame = [](int32_t slot) {
    Note(N("saveGame", slot));
    return 1;
  };
  e.findNewestQuickSave = [] { return gWorld.newestQuickSave; };
  e.saveSlotExists = [](int32_t) { return gWorld.quickSaveExists; };
  e.choiceRowCount = [] { return gWorld.rowCount; };
  e.isChoiceRowShown = [](int32_t row) { return InRow(row) ? gWorld.rowShown[row] : 0; };
  e.isChoiceRowHovered = [](int32_t row) { return InRow(row) ? gWorld.rowHovered[row] : 0; };
  e.setChoiceRowHovered = [](int32_t row, int32_t hovered) {
    if (InRow(row)) gWorld.rowHovered[row] = hovered;
  };
  e.choicePanelRedraw = [] { return gWorld.panelRedraw; };
  e.setChoicePanelRedraw = [](int32_t redraw) { gWorld.panelRedraw = redraw; };
  e.isChoiceSidePanelSliding = [] { return 0; };
  e.executeChoiceAction = [](int32_t row, platform::Window*) {
    Note(N("execute", row));
    return gWorld.executeResult;
  };
  e.isSelectMapLoaded = [] { return gWorld.selectMapLoaded; };
  e.setSelectMapFocus = [](int32_t focus) { gWorld.selectMapFocus = focus; };
  e.setSelectMapInputEvent = [](int32_t event) { gWorld.selectMapEvent = event; };
  e.moveSelectMapFocusUp = [] { return 11; };
  e.moveSelectMapFocusLeft = [] { return 12; };
  e.moveSelectMapFocusDown = [] { return 13; };
  e.moveSelectMapFocusRight = [] { return 14; };
  e.hitTestSelectMap = [](int32_t x, int32_t) { return x / 100; };
  e.hitTestMessageWindow = [](int32_t, int32_t) { return gWorld.windowButton; };
  e.isMessageWindowAnimating = [] { return gWorld.animating; };
  e.isTextFadeActive = [] { return gWorld.textFadeActive; };
  e.finishTextFade = [] { Note("finishTextFade"); };
  e.cutTransition = [] { Note("cutTransition"); };
  e.isLayerMotionCuttable = [](int32_t) { return gWorld.motionCuttable; };
  e.cutAllLayerMotion = [] { Note("cutAllMotion"); };
  e.cutActiveLayerMotion = [] { Note("cutActiveMotion"); };
  e.isInsetPanelMoving = [] { return gWorld.insetMoving; };
  e.stopInsetPanelMove = [] { Note("stopInset"); };
  e.getBackgroundView = [](Rect32* view, int32_t* w, int32_t* h) {
    *view = Rect32{gWorld.viewLeft, gWorld.viewTop, gWorld.viewLeft + 1280, gWorld.viewTop + 720};
    *w = gWorld.backgroundWidth;
    *h = gWorld.backgroundHeight;
    return 1;
  };
  e.setBackgroundView = [](const Rect32& view) {
    gWorld.viewLeft = view.left;
    gWorld.viewTop = view.top;
    Note(N("view", view.left, view.top) + ":" + std::to_string(view.right) + ":" + std::to_string(view.bottom));
  };
  e.composeSceneAndExchange = [] { Note("composeScene"); };
  e.playSoundEffectOrVoice = [](const char* file, int32_t slot, int32_t volume) {
    Note(std::string("sound:") + file + ":" + std::to_string(slot) + ":" + std::to_string(volume));
  };
  e.fadeOutVoiceAndSwitchBank = [](int32_t bank) { Note(N("fadeVoice", bank)); };
  e.pollSoundEffectChannels = [] { return gWorld.soundEffectWaited; };
  e.stopWaitedSoundEffects = [] { Note("stopWaitedEffects"); };
  e.renderFinalMovieFrame = [](int32_t noRewind) { Note(N("movieFrame", noRewind)); };
  e.minimiseWindow = [](platform::Window*) { Note("minimise"); };
}

}  // namespace

void ReactionTest::SetUp() {
  // The tables of cases run SetUp again before each case.
  ResetEngineRecords();
  gCalls.clear();
  gWorld = FakeWorld{};
  gSettingsBlock.volume[2] = 800;
  gSettingsBlock.skipType = 1;
  // Only the fakes answer: no entry point of the build stays.
  gScreenEntryPoints = ScreenEntryPoints{};
  InstallFakes();
}

void ReactionTest::Keys(uint32_t pressed, uint32_t down, uint32_t released) {
  KeyboardStateRecord kb;
  kb.pressed = pressed;
  kb.down = down | pressed;
  kb.released = released;
  JoystickStateRecord pad;
  HandleKeyInput(nullptr, 5000, &kb, &pad);
}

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

int Count(const std::string& call) {
  return static_cast<int>(std::count(gCalls.begin(), gCalls.end(), call));
}

void ReactionTest::ShowTypedMessage() {
  gMessageState.messageActive = 1;
  gMessageState.clickWait = 1;
  gMessageState.typingDone = 1;
  gMessageState.waitForClick = 1;
}

}  // namespace reaction_test
