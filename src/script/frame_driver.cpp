#include "script/frame_driver.h"

#include "app/clock_pause.h"
#include "core/screen_mode_flags.h"
#include "core/variable_table.h"
#include "movie/movie_player.h"
#include "render/transition_state.h"
#include "screens/system_screen_redraw.h"
#include "script/script_links.h"
#include "script/tick_timers.h"
#include "text/message_state.h"

FrameDriverHooks gFrameDriverHooks = {};

namespace {

int32_t Call(FrameStep step, int32_t a = 0, int32_t b = 0, int32_t c = 0, int32_t d = 0) {
  return step ? step(a, b, c, d) : 0;
}

// Whether a transition ran at the end of the last pass, to tell one that
// the script started in between.
int32_t gTransitionRanLastPass = 0;

// The full-screen effect keeps the message window from its normal drawing.
bool ScreenEffectHoldsWindow() {
  const ScreenModeFlags& f = gScreenModeFlags;
  return f.ScreenEffectKind != 0 && GetVariable(kVarKeepWindowShown) != 0 && f.ScreenEffectCount > 0;
}

bool MovieHoldsScene() { return MovieMode == 1 || MovieMode == 2; }

bool SystemScreenShown() {
  const ScreenModeFlags& f = gScreenModeFlags;
  return f.SaveLoadScreenOpen || f.SettingsScreenOpen || f.BacklogOpen || f.SystemMenuOpen || f.ConfirmDialogOpen ||
         f.ShortcutMenuOpen || f.GlossaryPageOpen || f.GlossaryListOpen || f.returnToSceneTransition;
}

// Step 4: an open system screen is drawn instead of the scene. The
// settings screen draws every pass and reports whether it painted; the
// other screens draw only while `SystemScreenRedraw` asks for it. A draw
// that painted makes its slot the shown one. Returns true when the pass
// goes on with the scene (a return to it was pending).
bool DrawSystemScreens(const FrameCounts& counts) {
  const FrameDriverHooks& h = gFrameDriverHooks;
  ScreenModeFlags& f = gScreenModeFlags;
  bool settingsDrew = false;
  if (f.SettingsScreenOpen) {
    if (f.TransitionActive) {
      Call(h.stepTransition, counts.capped);
      return false;
    }
    settingsDrew = Call(h.drawSettingsScreen, counts.capped, SystemScreenFullRedraw) != 0;
    SystemScreenFullRedraw = 0;
  }
  if (f.TransitionActive) {
    Call(h.stepTransition, counts.capped);
    return false;
  }
  if (f.SaveLoadScreenOpen) {
    if (SystemScreenRedraw) {
      Call(h.drawSaveLoadScreen, counts.capped);
      ExchangeScreenSlots();
    }
    SystemScreenRedraw = 0;
    Call(h.copyShownToFrame);
    return false;
  }
  if (f.returnToSceneTransition) {
    f.returnToSceneTransition = 0;
    Call(h.composeScene, 0);
    ExchangeScreenSlots();
    ResumeClocks(0);
    return true;
  }
  FrameStep screenDraw = nullptr;
  if (f.ShortcutMenuOpen) {
    screenDraw = h.drawShortcutMenu;
  } else if (f.GlossaryPageOpen) {
    screenDraw = h.drawGlossaryPage;
  } else if (f.GlossaryListOpen) {
    screenDraw = h.drawGlossaryList;
  } else if (f.SettingsScreenOpen) {
    if (settingsDrew) ExchangeScreenSlots();
  } else if (f.BacklogOpen) {
    screenDraw = h.drawBacklogScreen;
  } else if (f.SystemMenuOpen || f.ConfirmDialogOpen) {
    if (SystemScreenRedraw && Call(h.drawSystemBackdrop, counts.capped)) Call(h.copyComposeToShown);
  }
  if (screenDraw && SystemScreenRedraw) {
    Call(screenDraw, counts.capped);
    ExchangeScreenSlots();
  }
  SystemScreenRedraw = 0;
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
      ExchangeScreenSlots();
      Call(h.copyShownToFrame);
    }
    return;
  }
  bool transition = f.TransitionActive != 0;
  // Changed animations, or a shown layer whose picture changes every frame.
  bool animationsChanged = false;
  if (transition) {
    if (MovieMode == 3 || MovieMode == 4) Call(h.composeScene, 0);
    Call(h.stepTransition, counts.capped);
  } else {
    animationsChanged = Call(h.stepLayerAnimations, 0) != 0;
    if (Call(h.effectLayerShown)) animationsChanged = true;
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
      ExchangeScreenSlots();
    }
  }
  if (animationsChanged && !f.LayerMotionWait && !f.CameraWait && !f.insetPanelMoving && !f.insetPanelPanning) {
    Call(h.markZoomedLayersDirty);
    Call(h.composeScene, 0);
    ExchangeScreenSlots();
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
  return transitionStarted || f.LayerMotionWait || f.CameraWait || ScreenEffectHoldsWindow() || f.insetPanelMoving ||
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
    bool effectHeld = ScreenEffectHoldsWindow();
    Call(h.drawSceneEffects, elapsed, counts.capped);
    Call(h.drawMessageWindow, counts.capped, counts.frames, elapsed, MessageWindowHeld(transitionStarted) ? 1 : 0);
    Call(h.drawModeIndicator, elapsed, skipKeyHeld);
    Call(h.updateTextLabels, elapsed);
    // The window text held back while the effect ran is drawn again.
    if (effectHeld && (gScreenModeFlags.ScreenEffectKind == 0 || gScreenModeFlags.ScreenEffectCount <= 0))
      gMessageState.windowDirty = 1;
  }
  Call(h.drawSystemMenu, counts.capped);
  Call(h.drawOverlayPicture, static_cast<int32_t>(now));
  Call(h.drawConfirmDialog, counts.capped);
  Call(h.copyFrameTexture);
  Call(h.presentFrameTexture);
  gTransitionRanLastPass = gScreenModeFlags.TransitionActive;
}
