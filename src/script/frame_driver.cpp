#include "script/frame_driver.h"

#include "app/clock_pause.h"
#include "core/screen_mode_flags.h"
#include "core/variable_table.h"
#include "movie/movie_player.h"
#include "script/script_links.h"
#include "script/tick_timers.h"

FrameDriverHooks gFrameDriverHooks = {};

namespace {

int32_t Call(FrameStep step, int32_t a = 0, int32_t b = 0, int32_t c = 0, int32_t d = 0) {
  return step ? step(a, b, c, d) : 0;
}

// Whether a transition ran at the end of the last pass, to tell one that
// the script started in between.
int32_t gTransitionRanLastPass = 0;

bool MovieHoldsScene() { return MovieMode == 1 || MovieMode == 2; }

bool SystemScreenShown() {
  const ScreenModeFlags& f = gScreenModeFlags;
  return f.SaveLoadScreenOpen || f.SettingsScreenOpen || f.BacklogOpen || f.SystemMenuOpen || f.ConfirmDialogOpen ||
         f.ShortcutMenuOpen || f.GlossaryPageOpen || f.GlossaryListOpen || f.returnToSceneTransition;
}

// Step 4: an open system screen is drawn instead of the scene. Returns true
// when the pass goes on with the scene (a return to it was pending).
bool DrawSystemScreens(const FrameCounts& counts) {
  const FrameDriverHooks& h = gFrameDriverHooks;
  ScreenModeFlags& f = gScreenModeFlags;
  if (f.SettingsScreenOpen) {
    if (f.TransitionActive) {
      Call(h.stepTransition, counts.capped);
      return false;
    }
    Call(h.drawSettingsScreen, counts.capped, 1);
    return false;
  }
  if (f.TransitionActive) {
    Call(h.stepTransition, counts.capped);
    return false;
  }
  if (f.SaveLoadScreenOpen) {
    Call(h.drawSaveLoadScreen, counts.capped);
    Call(h.exchangeScreenSlots);
    Call(h.copyShownToFrame);
    return false;
  }
  if (f.returnToSceneTransition) {
    f.returnToSceneTransition = 0;
    Call(h.composeScene, 0);
    Call(h.exchangeScreenSlots);
    ResumeClocks(0);
    return true;
  }
  if (f.ShortcutMenuOpen) {
    Call(h.drawShortcutMenu, counts.capped);
    Call(h.exchangeScreenSlots);
  } else if (f.GlossaryPageOpen) {
    Call(h.drawGlossaryPage, counts.capped);
    Call(h.exchangeScreenSlots);
  } else if (f.GlossaryListOpen) {
    Call(h.drawGlossaryList, counts.capped);
    Call(h.exchangeScreenSlots);
  } else if (f.BacklogOpen) {
    Call(h.drawBacklogScreen, counts.capped);
    Call(h.exchangeScreenSlots);
  } else if (f.SystemMenuOpen || f.ConfirmDialogOpen) {
    if (Call(h.drawSystemBackdrop, counts.capped)) Call(h.copyComposeToShown);
  }
  Call(h.copyShownToFrame);
  return false;
}

// Step 5: the scene advances and is composed when something changed.
void DrawScene(const FrameCounts& counts) {
  const FrameDriverHooks& h = gFrameDriverHooks;
  const ScreenModeFlags& f = gScreenModeFlags;
  int32_t noRewind = GetVariable(kVarMovieNoRewind);
  if (MovieHoldsScene()) {
    if (Call(h.renderMovieFrame, noRewind)) {
      MovieMode = 0;
      Call(h.closeMovie);
      Call(h.composeScene, 0);
      Call(h.exchangeScreenSlots);
      Call(h.copyShownToFrame);
    }
    return;
  }
  bool transition = f.TransitionActive != 0;
  bool animationsChanged = false;
  if (transition) {
    if (MovieMode == 3 || MovieMode == 4) Call(h.composeScene, 0);
    Call(h.stepTransition, counts.capped);
  } else {
    animationsChanged = Call(h.stepLayerAnimations, 0) != 0;
  }
  bool changed = false;
  if (f.insetPanelMoving || f.insetPanelPanning) {
    Call(h.stepInsetPanel, counts.capped);
    changed = true;
  }
  if (!transition) {
    if (f.LayerMotionWait && Call(h.stepLayerMoves, counts.capped)) changed = true;
    if (f.CameraWait && Call(h.stepLayerZooms, counts.capped)) changed = true;
    if (MovieMode >= 3) changed = true;
    if (Call(h.sceneChangesEveryFrame)) changed = true;
    if (changed) {
      Call(h.composeScene, 0);
      Call(h.exchangeScreenSlots);
    }
  }
  if (animationsChanged && !f.LayerMotionWait && !f.CameraWait && !f.insetPanelMoving && !f.insetPanelPanning) {
    Call(h.markZoomedLayersDirty);
    Call(h.composeScene, 0);
    Call(h.exchangeScreenSlots);
  }
  if (!transition) Call(h.copyShownToFrame);
}

}  // namespace

void ResetFrameDriverHooks() {
  gFrameDriverHooks = FrameDriverHooks{};
  gTransitionRanLastPass = 0;
}

bool MessageWindowHeld(bool transitionStarted) {
  const ScreenModeFlags& f = gScreenModeFlags;
  const TickTimerState& t = gTickTimerState;
  bool soundEffectWaits = gScriptLinks.pollSoundEffectChannels && gScriptLinks.pollSoundEffectChannels();
  bool effectHolds = f.ScreenEffectKind != 0 && GetVariable(kVarKeepWindowShown) != 0 && f.ScreenEffectCount > 0;
  return transitionStarted || f.LayerMotionWait || f.CameraWait || effectHolds || f.insetPanelMoving ||
         t.ScriptPauseActive || soundEffectWaits || t.ClickOrTimeWait;
}

FrameCounts ComputeFrameCounts(uint32_t elapsedMs) {
  // At most 0xFFFFFFFF / 15, which fits the signed count.
  int32_t count = static_cast<int32_t>(elapsedMs / kFrameMs);
  if (count < 1) count = 1;
  return FrameCounts{count, count < kMaxCappedFrames ? count : kMaxCappedFrames};
}

void RunFrameUpdate(uint32_t elapsedMs, uint32_t now, int32_t skipKeyHeld) {
  const FrameDriverHooks& h = gFrameDriverHooks;
  FrameCounts counts = ComputeFrameCounts(elapsedMs);
  int32_t elapsed = static_cast<int32_t>(elapsedMs);

  if (Call(h.chipShatterRunning)) {
    Call(h.renderChipFrame, elapsed);
    Call(h.presentFrameTexture);
    gTransitionRanLastPass = gScreenModeFlags.TransitionActive;
    return;
  }
  if (MovieMode == 3 || MovieMode == 4) Call(h.renderLoopingMovie, MovieMode, GetVariable(kVarMovieNoRewind));

  bool transitionStarted = gScreenModeFlags.TransitionActive && !gTransitionRanLastPass;
  bool drawScene = true;
  if (SystemScreenShown() && !MovieHoldsScene()) drawScene = DrawSystemScreens(counts);
  if (drawScene) {
    DrawScene(counts);
    Call(h.drawSceneEffects, elapsed, counts.capped);
    Call(h.drawMessageWindow, counts.capped, counts.frames, elapsed, MessageWindowHeld(transitionStarted) ? 1 : 0);
    Call(h.drawModeIndicator, elapsed, skipKeyHeld);
    Call(h.updateTextLabels, elapsed);
  }
  Call(h.drawSystemMenu, counts.capped);
  Call(h.drawOverlayPicture, static_cast<int32_t>(now));
  Call(h.drawConfirmDialog, counts.capped);
  Call(h.copyFrameTexture);
  Call(h.presentFrameTexture);
  gTransitionRanLastPass = gScreenModeFlags.TransitionActive;
}
