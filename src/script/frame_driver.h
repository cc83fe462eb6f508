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

// One pass of the frame update as its steps see it. The driver fills it
// at the start of the pass; `messageWindowHeld` is decided just before the
// message window's step, after the scene has advanced.
struct FramePass {
  int32_t cappedFrames;       // 15 ms frames, at most 8: animations, effects, transitions, screens
  int32_t frames;             // 15 ms frames, at least 1, uncapped: the typing of the text
  uint32_t elapsedMs;         // time since the last pass
  uint32_t now;               // the pass's clock
  int32_t skipKeyHeld;        // the skip key is held down
  int32_t movieNoRewind;      // kVarMovieNoRewind: a movie keeps its position
  int32_t messageWindowHeld;  // see MessageWindowHeld
};

// The drawing steps of the pass, owned by the renderer, the scene, the text,
// the movie and the system screens. Each step is called in the fixed order
// of the frame update while it is installed; an uninstalled step is passed
// by. Steps that report something return it (a change, a drawn area, the
// end of a movie); the others return 0. Operations that other code calls
// too (the scene's composition, the save/load screen's draw, the system
// backdrop) are called through their owner's entry points instead.
using FrameStep = int32_t (*)(const FramePass& pass);

struct FrameDriverHooks {
  FrameStep chipShatterRunning;   // 1 while the 3D shatter runs
  FrameStep renderChipFrame;
  // A looping movie (MovieMode 3 or 4) into the background or the inset
  // panel.
  int32_t (*renderLoopingMovie)(const FramePass& pass, int32_t movieMode);
  FrameStep renderMovieFrame;     // 1 at the end of the movie
  FrameStep closeMovie;
  FrameStep stepTransition;
  // 1 when it painted; `fullRedraw` (SystemScreenFullRedraw) repaints every
  // part of the screen.
  int32_t (*drawSettingsScreen)(const FramePass& pass, int32_t fullRedraw);
  FrameStep drawShortcutMenu;
  FrameStep drawGlossaryPage;
  FrameStep drawGlossaryList;
  FrameStep drawBacklogScreen;
  FrameStep copyComposeToShown;
  FrameStep copyShownToFrame;     // the shown screen slot over the whole frame
  FrameStep stepLayerAnimations;  // from layer 0; changed
  FrameStep effectLayerShown;     // 1 while a shown sprite layer was decoded with effect code 18 or 19
  FrameStep stepInsetPanel;
  FrameStep stepLayerMoves;       // changed
  FrameStep stepLayerZooms;       // changed
  FrameStep sceneChangesEveryFrame;  // 1 while the fog runs outside scene filter 6, or filter 7 is on
  FrameStep markZoomedLayersDirty;
  FrameStep drawSceneEffects;     // fog, fairy, weather, .mat, ticker, markers, full-screen effect, screen frame
  // The message window step; `messageWindowHeld` of the pass is set when a
  // transition started this pass, a layer or camera motion, a holding
  // screen effect, an inset move, a script pause, a waited-for sound effect
  // or a click-or-time wait keeps the window from its normal drawing.
  FrameStep drawMessageWindow;
  FrameStep drawModeIndicator;
  FrameStep updateTextLabels;
  FrameStep drawSystemMenu;
  FrameStep drawOverlayPicture;
  FrameStep drawConfirmDialog;
  FrameStep copyFrameTexture;
  FrameStep presentFrameTexture;
};

extern FrameDriverHooks gFrameDriverHooks;
void ResetFrameDriverHooks();

// A system screen is open (or a return from one is pending): the pass
// draws it instead of the scene.
bool SystemScreenShown();

// Whether the message window is held from its normal drawing this pass.
// `transitionStarted` tells whether a transition began since the last pass.
bool MessageWindowHeld(bool transitionStarted);
