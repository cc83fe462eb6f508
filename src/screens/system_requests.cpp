#include "screens/system_requests.h"

#include <cstdio>
#include <string>

#include "app/clock_pause.h"
#include "app/save_folder.h"
#include "core/call_entry.h"
#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "core/shell_services.h"
#include "core/surface_roles.h"
#include "core/variable_table.h"
#include "input/cursor_glide.h"
#include "input/system_sound.h"
#include "movie/movie_player.h"
#include "platform/message_box.h"
#include "platform/text_codec.h"
#include "render/image_to_slot.h"
#include "render/render_entry_points.h"
#include "save/save_entry_points.h"
#include "scene/scene_entry_points.h"
#include "screens/confirm_dialog.h"
#include "screens/return_to_title.h"
#include "screens/screens_entry_points.h"
#include "screens/shortcut_menu.h"
#include "screens/system_screen_redraw.h"
#include "script/frame_driver.h"
#include "script/script_links.h"
#include "text/message_state.h"
#include "text/message_typing.h"

SystemRequestFlags gSystemRequestFlags = {};

namespace {

constexpr int32_t kStringTitleFailed = 15;
constexpr int32_t kStringErrorCaption = 17;
constexpr int32_t kBackdropTransition = 25;
constexpr int32_t kQuitBackdropMs = 200;
constexpr int32_t kSaveRedrawMs = 300;
constexpr int32_t kSlotsPerPage = 10;

bool Yes() { return gConfirmDialogState.answer == kConfirmYes; }

void FinishAnswer() { gConfirmDialogState.answered = 0; }

void StartPendingGlideBack() {
  if (!gSystemRequestFlags.cursorGlideBackPending) return;
  StartCursorGlideBack();
  gSystemRequestFlags.cursorGlideBackPending = 0;
}

void HandleQuit(platform::Window* window) {
  if (Yes() && gInputLink.quitRequest) {
    PostConfirmedClose(window);
    FinishAnswer();
    gInputLink.quitRequest = 0;
    return;
  }
  PlaySystemSound(gConfirmDialogState.answer == kConfirmCancelled ? kSoundCancel : kSoundDecide);
  if (gInputLink.quitRequest) {
    gInputLink.quitRequest = 0;
    FinishAnswer();
  }
}

// Returns false when the program is closing and nothing more may run.
bool HandleReturnToTitle(platform::Window* window) {
  SystemRequestFlags& r = gSystemRequestFlags;
  bool go_on = true;
  if (Yes()) {
    ScreenModeFlags& f = gScreenModeFlags;
    const int32_t fromScreen = (f.SaveLoadScreenOpen || f.BacklogOpen) ? 1 : 0;
    gMessageState.windowHidden = 1;
    CallEntry(gScreensEntryPoints.freeGlossaryList);
    CallEntry(gScreensEntryPoints.freeGlossaryPage);
    CallEntry(gSaveEntryPoints.freeSaveLoadScreen);
    CallEntry(gSaveEntryPoints.freeHeldThumbnail);
    CallEntry(gSaveEntryPoints.clearSaveLoadModeFlags);
    ResumeClocks(0);
    CallEntry(gScreensEntryPoints.closeSettingsScreen, 0);
    SetVariable(kVarTitleFromMenu, gConfirmDialogState.type == kConfirmReturnToTitleFromMenu ? 1 : 0);
    CloseShortcutMenu(1, 0);
    const bool started = ReturnToTitle(fromScreen) != 0;
    if (!started) {
      if (!WindowCloseState.CloseConfirmed) {
        ShowMessage(window, platform::kMbIconError, LoadResourceText(kStringErrorCaption),
                    LoadResourceText(kStringTitleFailed), "title.vsc");
      }
      PostFatalClose(window);
      go_on = false;
    }
  }
  FinishAnswer();
  r.returnToTitleRequest = 0;
  return go_on;
}

void HandleSave() {
  SystemRequestFlags& r = gSystemRequestFlags;
  if (Yes()) {
    const int32_t slotInPage = CallEntry(gSaveEntryPoints.saveLoadScreenSlotInPage);
    const int32_t slot = CallEntry(gSaveEntryPoints.saveLoadScreenPage) * kSlotsPerPage + slotInPage;
    // Only the ten slots of a page have a thumbnail place.
    if (slotInPage >= 1 && slotInPage <= kSlotsPerPage) {
      // A failed save has said so and kept the old file, which the
      // position shows again.
      CallEntry(gSaveEntryPoints.saveGame, slot);
      SystemScreenFullRedraw = 1;
      SystemScreenRedraw = 1;
      CallEntry(gSaveEntryPoints.showNewSaveThumbnail, slotInPage);
      CallEntry(gRenderEntryPoints.startTransition, kBackdropTransition, kSaveRedrawMs);
    }
  }
  FinishAnswer();
  r.saveRequest = 0;
  StartPendingGlideBack();
}

void HandleLoad() {
  SystemRequestFlags& r = gSystemRequestFlags;
  FinishAnswer();
  r.loadRequest = 0;
  if (Yes()) {
    // The load gives up the save/load screen once the file is accepted; a
    // refused one (its message shown) leaves the screen as it was.
    const int32_t loaded = r.loadSlot >= kAutosaveSlotBase
                               ? CallEntry(gSaveEntryPoints.loadGameFromAutosave, r.loadSlot - kAutosaveSlotBase)
                               : CallEntry(gSaveEntryPoints.loadGameFromSlot, r.loadSlot);
    if (!loaded && gScreenModeFlags.SaveLoadScreenOpen) {
      SystemScreenRedraw = 1;
      StartPendingGlideBack();
    }
  } else {
    StartPendingGlideBack();
  }
}

void HandleResetSettings(platform::Window* window) {
  SystemRequestFlags& r = gSystemRequestFlags;
  FinishAnswer();
  r.resetSettingsRequest = 0;
  if (Yes()) {
    ResetSettingsToDefaults(window);
  } else {
    StartPendingGlideBack();
  }
}

bool AnySystemScreenOpen() {
  const ScreenModeFlags& f = gScreenModeFlags;
  return f.SaveLoadScreenOpen || f.SettingsScreenOpen || f.BacklogOpen || f.ShortcutMenuOpen ||
         f.GlossaryPageOpen || f.GlossaryListOpen;
}

// A close of the window becomes the quit question, over the darkened scene
// when nothing else is shown. A question that cannot be shown cannot be
// answered: the window then closes as the player asked.
void HandleCloseRequest(platform::Window* window) {
  ScreenModeFlags& f = gScreenModeFlags;
  // The 3D effect holds no close: its quit question is the Yes/No overlay
  // over the running effect, which then waits for the answer.
  const bool chipMode = CallEntry(gRenderEntryPoints.isChipModeOn) != 0;
  if ((f.TransitionActive && !chipMode) || gMessageState.voiceSync || f.returnToSceneTransition) return;
  if (!f.ConfirmDialogOpen && !f.SystemMenuOpen) {
    if (!AnySystemScreenOpen() && MovieMode != 1 && MovieMode != 2 && !chipMode &&
        gSettingsBlock.dialog) {
      RedrawMessageText(1);
      gMessageState.windowDirty = 1;
      PauseClocks();
      CallEntry(gScreensEntryPoints.markSystemBackdropStale);
      CallEntry(gScreensEntryPoints.drawSystemBackdrop);
      CallEntry(gRenderEntryPoints.startTransition, kBackdropTransition, kQuitBackdropMs);
      gConfirmDialogState.backdropComposed = 1;
    }
    gMessageState.skipMode = 0;
    gMessageState.readSkipMode = 0;
    gInputLink.quitRequest = 1;
    if (!OpenConfirmDialog(kConfirmNoAnswer, kConfirmQuit) && !gConfirmDialogState.answered) {
      gInputLink.quitRequest = 0;
      if (gConfirmDialogState.backdropComposed) {
        gConfirmDialogState.backdropComposed = 0;
        ResumeClocks(0);
      }
      PostConfirmedClose(window);
    }
  }
  WindowCloseState.CloseRequested = 0;
}

// The dialog's step of the frame update.
int32_t DrawConfirmDialogStep(const FramePass& pass) {
  DrawConfirmDialog(pass.cappedFrames);
  return 0;
}

}  // namespace

void ProcessSystemRequests(platform::Window* mainWindow) {
  ConfirmDialogState& d = gConfirmDialogState;
  SystemRequestFlags& r = gSystemRequestFlags;
  if (d.answered) HandleQuit(mainWindow);
  if (d.answered && r.returnToTitleRequest && !HandleReturnToTitle(mainWindow)) return;
  if (d.answered && r.saveRequest) HandleSave();
  if (d.answered && r.loadRequest) HandleLoad();
  if (d.answered && r.resetSettingsRequest) HandleResetSettings(mainWindow);
  // An answer that no request waits for is done with: kept, it would sound
  // again on every tick.
  if (d.answered && !r.returnToTitleRequest && !r.saveRequest && !r.loadRequest && !r.resetSettingsRequest) {
    d.answered = 0;
  }

  if (WindowCloseState.CloseRequested) HandleCloseRequest(mainWindow);
}

void InstallSystemRequests() { gFrameDriverHooks.drawConfirmDialog = DrawConfirmDialogStep; }

void ResetSystemRequests() { gSystemRequestFlags = SystemRequestFlags{}; }
