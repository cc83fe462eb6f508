// The per-pass timers and the frame update in their fixed order.
#pragma once

#include <cstdint>

void UpdateTickTimers(uint32_t elapsedMs, uint32_t now);
void RunFrameUpdate(uint32_t elapsedMs, uint32_t now, int32_t skipKeyHeld);

constexpr uint32_t kFrameMs = 15;
constexpr int32_t kMaxCappedFrames = 8;

// 15 ms frames of a pass: `frames` (at least 1) is used where the text
// typing catches up with real time, `capped` (at most 8) everywhere else.
struct FrameCounts {
  int32_t frames;
  int32_t capped;
};
FrameCounts ComputeFrameCounts(uint32_t elapsedMs);

// The drawing steps of the pass, owned by the renderer, the scene, the text,
// the movie and the system screens. Each step is called in the fixed order
// of the frame update while it is installed; an uninstalled step is passed
// by. Steps that report something return it (a change, a drawn area, the
// end of a movie); the others return 0.
using FrameStep = int32_t (*)(int32_t a, int32_t b, int32_t c, int32_t d);

struct FrameDriverHooks {
  FrameStep chipShatterRunning;   // () -> 1 while the 3D shatter runs
  FrameStep renderChipFrame;      // (elapsed)
  FrameStep renderLoopingMovie;   // (movie mode 3 or 4, no-rewind flag)
  FrameStep renderMovieFrame;     // (no-rewind flag) -> 1 at the end of the movie
  FrameStep closeMovie;           // ()
  FrameStep stepTransition;       // (capped frames)
  FrameStep drawSettingsScreen;   // (capped frames, full redraw) -> 1 when it painted
  FrameStep drawSaveLoadScreen;   // (capped frames)
  FrameStep drawShortcutMenu;     // (capped frames)
  FrameStep drawGlossaryPage;     // (capped frames)
  FrameStep drawGlossaryList;     // (capped frames)
  FrameStep drawBacklogScreen;    // (capped frames)
  FrameStep drawSystemBackdrop;   // (capped frames) -> 1 when it drew into the compose slot
  FrameStep composeScene;         // (thumbnail flag)
  FrameStep copyComposeToShown;   // ()
  FrameStep copyShownToFrame;     // () the shown screen slot over the whole frame
  FrameStep stepLayerAnimations;  // (0) -> changed
  FrameStep effectLayerShown;     // () -> 1 while a shown sprite layer was decoded with effect code 18 or 19
  FrameStep stepInsetPanel;       // (capped frames)
  FrameStep stepLayerMoves;       // (capped frames) -> changed
  FrameStep stepLayerZooms;       // (capped frames) -> changed
  FrameStep sceneChangesEveryFrame;  // () -> 1 while the fog runs outside scene filter 6, or filter 7 is on
  FrameStep markZoomedLayersDirty;   // ()
  FrameStep drawSceneEffects;     // (elapsed, capped frames): fog, fairy, weather, .mat, ticker, markers, full-screen effect, screen frame
  // (capped frames, uncapped frames, elapsed, held): the message window
  // step; `held` is set when a transition started this pass, a layer or
  // camera motion, a holding screen effect, an inset move, a script pause,
  // a waited-for sound effect or a click-or-time wait keeps the window from
  // its normal drawing.
  FrameStep drawMessageWindow;
  FrameStep drawModeIndicator;    // (elapsed, skip key held)
  FrameStep updateTextLabels;     // (elapsed)
  FrameStep drawSystemMenu;       // (capped frames)
  FrameStep drawOverlayPicture;   // (now)
  FrameStep drawConfirmDialog;    // (capped frames)
  FrameStep copyFrameTexture;     // ()
  FrameStep presentFrameTexture;  // ()
};

extern FrameDriverHooks gFrameDriverHooks;
void ResetFrameDriverHooks();

// Whether the message window is held from its normal drawing this pass.
// `transitionStarted` tells whether a transition began since the last pass.
bool MessageWindowHeld(bool transitionStarted);
