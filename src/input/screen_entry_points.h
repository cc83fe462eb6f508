// What the game-screen reactions reach in subsystems that are built around
// them: the system screens' own input handling, the screens they open, the
// choice panel, selection maps, the backlog, saving, sounds, transitions and
// the scene. Each entry is a hook that its subsystem installs; a hook left
// null does nothing and answers 0, so that a reaction whose target is not
// there yet is simply ignored.
#pragma once

#include <cstdint>
#include <type_traits>

#include "input/input_devices.h"
#include "render/rect32.h"

namespace platform {
struct Window;
}

// The screens that take the input before the game screen.
enum ReactionScreen : int32_t {
  kScreenConfirmDialog = 1,
  kScreenShortcutMenu,
  kScreenSaveLoad,   // keys, hover and right click of either form
  kScreenSave,       // clicks of the save form
  kScreenLoad,       // clicks of the load form
  kScreenSettings,
  kScreenGlossaryPage,
  kScreenGlossaryList,
  kScreenBacklog,
  kScreenSystemMenu,
};

// System sounds of the screens.
enum SystemSoundKind : int32_t {
  kSoundMove = 1,       // "sysse01.ogg" on sound slot 6
  kSoundDecide = 2,     // "sysse02.ogg" on slot 5
  kSoundCancel = 3,     // "sysse03.ogg" on slot 5
  kSoundQuickSave = 4,  // "sysse02.ogg" on slot 7
};

// How OpenSaveLoadScreen shows the screen.
constexpr int32_t kSaveLoadSave = 0;
constexpr int32_t kSaveLoadLoad = 1;
constexpr int32_t kOpenedByKeys = 0;
constexpr int32_t kOpenedByMouse = 1;

struct ScreenEntryPoints {
  // Input inside the confirmation dialog and the system screens.
  void (*screenKeys)(ReactionScreen screen, platform::Window* window, uint32_t now,
                     const KeyboardStateRecord* keyboard, const JoystickStateRecord* joystick) = nullptr;
  void (*screenHover)(ReactionScreen screen, int32_t x, int32_t y, int32_t wheel) = nullptr;
  void (*screenClick)(ReactionScreen screen, platform::Window* window, int32_t x, int32_t y) = nullptr;
  void (*screenRightClick)(ReactionScreen screen) = nullptr;
  void (*endBacklogThumbDrag)() = nullptr;

  // State of the system screens.
  int32_t (*isSystemMenuSliding)() = nullptr;
  int32_t (*isSaveScreenShown)() = nullptr;
  int32_t (*isLoadScreenShown)() = nullptr;
  int32_t (*settingsScreenPage)() = nullptr;  // the current page, 0-based
  void (*redrawSettingsScreen)() = nullptr;
  void (*clearSettingsCloseDisabled)() = nullptr;
  int32_t (*glossaryListHoveredId)() = nullptr;
  int32_t (*isSystemMenuRestricted)() = nullptr;
  int32_t (*anySaveExists)() = nullptr;
  // The centre of the system menu's first item, in picture coordinates.
  int32_t (*systemMenuFirstItemCentre)(int32_t* x, int32_t* y) = nullptr;

  // Opening screens.
  void (*openSettingsScreen)(int32_t page, int32_t arg) = nullptr;
  void (*openSaveLoadScreen)(int32_t mode, int32_t openedBy) = nullptr;
  void (*openShortcutMenu)() = nullptr;
  void (*openSystemMenu)() = nullptr;
  void (*tryOpenBacklog)() = nullptr;
  void (*openGlossaryPage)(int32_t keyword, int32_t arg) = nullptr;
  // 1 when the dialog opened; answer -1 leaves the answer unset.
  int32_t (*openConfirmDialog)(int32_t answer, int32_t type) = nullptr;
  void (*raiseLoadRequest)(int32_t slot) = nullptr;
  void (*resetWindowButtons)() = nullptr;
  // The system backdrop is composed again from the scene (and drawn).
  void (*markSystemBackdrop)() = nullptr;
  void (*drawSystemBackdrop)() = nullptr;
  void (*startTransition)(int32_t type, int32_t ms) = nullptr;

  // Backlog.
  int32_t (*backlogEntryCount)() = nullptr;
  void (*recordBacklog)(int32_t kind, const char* voice, int32_t index, int32_t a, int32_t b) = nullptr;
  int32_t (*canReplayNewestVoice)() = nullptr;
  void (*replayBacklogVoice)(int32_t index, int32_t arg) = nullptr;

  // Saving.
  void (*redrawMessageText)(int32_t mode) = nullptr;
  void (*composeFrame)(int32_t withWindow) = nullptr;
  int32_t (*captureHeldThumbnail)() = nullptr;  // 1 captured
  void (*freeHeldThumbnail)() = nullptr;
  int32_t (*chooseNextQuickSaveSlot)() = nullptr;
  int32_t (*saveGame)(int32_t slot) = nullptr;
  int32_t (*findNewestQuickSave)() = nullptr;   // slot, or -1
  int32_t (*saveSlotExists)(int32_t slot) = nullptr;

  // Choices (rows 0..count-1 of the choice block).
  int32_t (*choiceRowCount)() = nullptr;
  int32_t (*isChoiceRowShown)(int32_t row) = nullptr;
  int32_t (*isChoiceRowHovered)(int32_t row) = nullptr;
  void (*setChoiceRowHovered)(int32_t row, int32_t hovered) = nullptr;
  int32_t (*choicePanelRedraw)() = nullptr;
  void (*setChoicePanelRedraw)(int32_t redraw) = nullptr;
  int32_t (*isChoiceSidePanelSliding)() = nullptr;
  // Non-zero when the choice was carried out.
  int32_t (*executeChoiceAction)(int32_t row, platform::Window* window) = nullptr;

  // Selection maps.
  int32_t (*isSelectMapLoaded)() = nullptr;
  void (*setSelectMapFocus)(int32_t focus) = nullptr;
  void (*setSelectMapInputEvent)(int32_t event) = nullptr;
  int32_t (*moveSelectMapFocusUp)() = nullptr;
  int32_t (*moveSelectMapFocusLeft)() = nullptr;
  int32_t (*moveSelectMapFocusDown)() = nullptr;
  int32_t (*moveSelectMapFocusRight)() = nullptr;
  int32_t (*hitTestSelectMap)(int32_t x, int32_t y) = nullptr;

  // Message window and text.
  int32_t (*hitTestMessageWindow)(int32_t x, int32_t y) = nullptr;
  int32_t (*isMessageWindowAnimating)() = nullptr;
  int32_t (*isTextFadeActive)() = nullptr;
  void (*finishTextFade)() = nullptr;

  // Scene, transitions and effects.
  void (*cutTransition)() = nullptr;  // the running transition ends at its next step
  // Move or zoom tracks run in a way that decide may cut (the key form
  // passes messageActive for the move tracks' wait test).
  int32_t (*isLayerMotionCuttable)(int32_t messageActive) = nullptr;
  void (*cutAllLayerMotion)() = nullptr;     // all seven layers' delays and durations
  void (*cutActiveLayerMotion)() = nullptr;  // only the layers whose move or zoom runs
  int32_t (*isInsetPanelMoving)() = nullptr;
  void (*stopInsetPanelMove)() = nullptr;
  // The background view (layer 0's source rectangle) and the size of the
  // background picture behind it.
  int32_t (*getBackgroundView)(Rect32* view, int32_t* pictureWidth, int32_t* pictureHeight) = nullptr;
  void (*setBackgroundView)(const Rect32& view) = nullptr;
  // ComposeScene (0), then the composed slot is shown and the other of the
  // screen pair receives the next composition.
  void (*composeSceneAndExchange)() = nullptr;

  // Sound and movies.
  void (*playSoundEffectOrVoice)(const char* file, int32_t slot, int32_t volume) = nullptr;
  void (*fadeOutVoiceAndSwitchBank)(int32_t bank) = nullptr;
  // 1 while a script sound effect that the script waits for plays or fades.
  int32_t (*pollSoundEffectChannels)() = nullptr;
  void (*stopWaitedSoundEffects)() = nullptr;  // stops and clears each waited-for effect
  void (*renderFinalMovieFrame)(int32_t noRewind) = nullptr;

  // The main window.
  void (*minimiseWindow)(platform::Window* window) = nullptr;
};

extern ScreenEntryPoints gScreenEntryPoints;

// Calls a hook when it is installed; answers 0 otherwise.
template <typename Hook, typename... Args>
auto CallEntry(Hook hook, Args... args) -> decltype(hook(args...)) {
  using Result = decltype(hook(args...));
  if (!hook) {
    if constexpr (std::is_void_v<Result>) {
      return;
    } else {
      return Result{};
    }
  }
  return hook(args...);
}

// Plays a system sound at the system-sound volume ("Volume" entry 2); silent
// while "Mute" entry 2 is set.
void PlaySystemSound(SystemSoundKind kind);

// Back to the hooks the engine installs by itself.
void ResetScreenEntryPoints();
