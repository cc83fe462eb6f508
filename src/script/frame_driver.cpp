#include "script/frame_driver.h"

#include "app/clock_pause.h"
#include "core/call_entry.h"
#include "core/screen_mode_flags.h"
#include "core/variable_table.h"
#include "movie/movie_player.h"
#include "render/transition_state.h"
#include "save/save_entry_points.h"
#include "scene/scene_entry_points.h"
#include "screens/screen_descriptors.h"
#include "screens/screens_entry_points.h"
#include "screens/system_screen_redraw.h"
#include "script/script_links.h"
#include "script/tick_timers.h"
#include "sound/sound_entry_points.h"
#include "text/message_state.h"

FrameDriverHooks gFrameDriverHooks = {};

namespace {

// Whether a transition ran at the end of the last pass, to tell one that
// the script started in between.
int32_t gTransitionRanLastPass = 0;

// The full-screen effect keeps the message window from its normal drawing.
bool ScreenEffectHoldsWindow() {
  const ScreenModeFlags& f = gScreenModeFlags;
  return f.ScreenEffectKind != 0 && GetVariable(kVarKeepWindowShown) != 0 && f.ScreenEffectCount > 0;
}

bool MovieHoldsScene() { return MovieMode == 1 || MovieMode == 2; }

}  // namespace

bool SystemScreenShown() {
  const ScreenModeFlags& f = gScreenModeFlags;
  return f.SaveLoadScreenOpen || f.SettingsScreenOpen || f.BacklogOpen || f.SystemMenuOpen || f.ConfirmDialogOpen ||
         f.ShortcutMenuOpen || f.GlossaryPageOpen || f.GlossaryListOpen || f.returnToSceneTransition;
}

namespace {

// The full-screen screens in the order the frame driver asks them, with
// the frame step each has while its own part is not built. The settings
// screen draws every pass before the others are asked.
struct ScreenDraw {
  const ScreenDescriptor* screen;
  FrameStep FrameDriverHooks::*step;
};
const ScreenDraw kScreenDraws[] = {
    {&kShortcutMenuDescriptor, &FrameDriverHooks::drawShortcutMenu},
    {&kGlossaryPageDescriptor, &FrameDriverHooks::drawGlossaryPage},
    {&kGlossaryListDescriptor, &FrameDriverHooks::drawGlossaryList},
    {&kSettingsScreenDescriptor, nullptr},
    {&kBacklogScreenDescriptor, &FrameDriverHooks::drawBacklogScreen},
};

// A screen's step draws it; without one, a screen open on the screen
// pattern paints its composed parts into the current screen slot.
void DrawScreen(const ScreenDraw& d, const FramePass& pass) {
  const FrameStep step = gFrameDriverHooks.*d.step;
  if (step) {
    step(pass);
  } else if (gSystemScreen.screen == d.screen) {
    DrawOpenSystemScreen();
  }
}

// Step 4: an open system screen is drawn instead of the scene. The
// settings screen draws every pass and reports whether it painted; the
// other screens draw only while `SystemScreenRedraw` asks for it. A draw
// that painted makes its slot the shown one. Returns true when the pass
// goes on with the scene (a return to it was pending).
bool DrawSystemScreens(const FramePass& pass) {
  const FrameDriverHooks& h = gFrameDriverHooks;
  ScreenModeFlags& f = gScreenModeFlags;
  bool settingsDrew = false;
  if (f.SettingsScreenOpen) {
    if (f.TransitionActive) {
      CallEntry(h.stepTransition, pass);
      return false;
    }
    settingsDrew = CallEntry(h.drawSettingsScreen, pass, SystemScreenFullRedraw) != 0;
    SystemScreenFullRedraw = 0;
  }
  if (f.TransitionActive) {
    CallEntry(h.stepTransition, pass);
    return false;
  }
  if (f.SaveLoadScreenOpen) {
    if (SystemScreenRedraw) {
      CallEntry(gSaveEntryPoints.drawSaveLoadScreen);
      ExchangeScreenSlots();
    }
    SystemScreenRedraw = 0;
    CallEntry(h.copyShownToFrame, pass);
    return false;
  }
  if (f.returnToSceneTransition) {
    f.returnToSceneTransition = 0;
    CallEntry(gSceneEntryPoints.composeScene, 0);
    ExchangeScreenSlots();
    ResumeClocks(0);
    return true;
  }
  const ScreenDraw* open = nullptr;
  for (const ScreenDraw& d : kScreenDraws) {
    if (f.*(d.screen->openFlag)) {
      open = &d;
      break;
    }
  }
  if (open && !open->step) {
    if (settingsDrew) ExchangeScreenSlots();
  } else if (open) {
    if (SystemScreenRedraw) {
      DrawScreen(*open, pass);
      ExchangeScreenSlots();
    }
  } else if (f.SystemMenuOpen || f.ConfirmDialogOpen) {
    if (SystemScreenRedraw && CallEntry(gScreensEntryPoints.drawSystemBackdrop)) CallEntry(h.copyComposeToShown, pass);
  }
  SystemScreenRedraw = 0;
  CallEntry(h.copyShownToFrame, pass);
  return false;
}

// Step 5: the scene advances and is composed when something changed.
void DrawScene(const FramePass& pass) {
  const FrameDriverHooks& h = gFrameDriverHooks;
  const ScreenModeFlags& f = gScreenModeFlags;
  if (MovieHoldsScene()) {
    if (CallEntry(h.renderMovieFrame, pass)) {
      MovieMode = 0;
      CallEntry(h.closeMovie, pass);
      CallEntry(gSceneEntryPoints.composeScene, 0);
      ExchangeScreenSlots();
      CallEntry(h.copyShownToFrame, pass);
    }
    return;
  }
  bool transition = f.TransitionActive != 0;
  // Changed animations, or a shown layer whose picture changes every frame.
  bool animationsChanged = false;
  if (transition) {
    if (MovieMode == 3 || MovieMode == 4) CallEntry(gSceneEntryPoints.composeScene, 0);
    CallEntry(h.stepTransition, pass);
  } else {
    animationsChanged = CallEntry(h.stepLayerAnimations, pass) != 0;
    if (CallEntry(h.effectLayerShown, pass)) animationsChanged = true;
  }
  bool changed = false;
  if (f.insetPanelMoving || f.insetPanelPanning) {
    CallEntry(h.stepInsetPanel, pass);
    changed = true;
  }
  if (!transition) {
    if (f.LayerMotionWait && CallEntry(h.stepLayerMoves, pass)) changed = true;
    if (f.CameraWait && CallEntry(h.stepLayerZooms, pass)) changed = true;
    if (MovieMode >= 3) changed = true;
    if (CallEntry(h.sceneChangesEveryFrame, pass)) changed = true;
    if (changed) {
      CallEntry(gSceneEntryPoints.composeScene, 0);
      ExchangeScreenSlots();
    }
  }
  if (animationsChanged && !f.LayerMotionWait && !f.CameraWait && !f.insetPanelMoving && !f.insetPanelPanning) {
    CallEntry(h.markZoomedLayersDirty, pass);
    CallEntry(gSceneEntryPoints.composeScene, 0);
    ExchangeScreenSlots();
  }
  if (!transition) CallEntry(h.copyShownToFrame, pass);
}

}  // namespace

void ResetFrameDriverHooks() {
  gFrameDriverHooks = FrameDriverHooks{};
  gTransitionRanLastPass = 0;
}

bool MessageWindowHeld(bool transitionStarted) {
  const ScreenModeFlags& f = gScreenModeFlags;
  const TickTimerState& t = gTickTimerState;
  bool soundEffectWaits = CallEntry(gSoundEntryPoints.pollSoundEffectChannels) != 0;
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
  const FrameCounts counts = ComputeFrameCounts(elapsedMs);
  FramePass pass{};
  pass.cappedFrames = counts.capped;
  pass.frames = counts.frames;
  pass.elapsedMs = elapsedMs;
  pass.now = now;
  pass.skipKeyHeld = skipKeyHeld;
  pass.movieNoRewind = GetVariable(kVarMovieNoRewind);

  if (CallEntry(h.chipShatterRunning, pass)) {
    CallEntry(h.renderChipFrame, pass);
    CallEntry(h.presentFrameTexture, pass);
    gTransitionRanLastPass = gScreenModeFlags.TransitionActive;
    return;
  }
  if (MovieMode == 3 || MovieMode == 4) CallEntry(h.renderLoopingMovie, pass, MovieMode);

  bool transitionStarted = gScreenModeFlags.TransitionActive && !gTransitionRanLastPass;
  bool drawScene = true;
  if (SystemScreenShown() && !MovieHoldsScene()) drawScene = DrawSystemScreens(pass);
  if (drawScene) {
    DrawScene(pass);
    bool effectHeld = ScreenEffectHoldsWindow();
    CallEntry(h.drawSceneEffects, pass);
    pass.messageWindowHeld = MessageWindowHeld(transitionStarted) ? 1 : 0;
    CallEntry(h.drawMessageWindow, pass);
    CallEntry(h.drawModeIndicator, pass);
    CallEntry(h.updateTextLabels, pass);
    // The window text held back while the effect ran is drawn again.
    if (effectHeld && (gScreenModeFlags.ScreenEffectKind == 0 || gScreenModeFlags.ScreenEffectCount <= 0))
      gMessageState.windowDirty = 1;
  }
  CallEntry(h.drawSystemMenu, pass);
  CallEntry(h.drawOverlayPicture, pass);
  CallEntry(h.drawConfirmDialog, pass);
  CallEntry(h.copyFrameTexture, pass);
  CallEntry(h.presentFrameTexture, pass);
  gTransitionRanLastPass = gScreenModeFlags.TransitionActive;
}
