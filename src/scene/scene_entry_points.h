// The operations of the scene layers, their motion, the composition and the
// effects that the rest of the engine calls before those parts are built.
// Each entry stays empty (it does nothing and answers 0) until
// InstallSceneEntryPoints fills it.
#pragma once

#include <cstdint>

#include "render/rect32.h"

struct Tween;

struct SceneEntryPoints {
  // Layers and their animations.
  int32_t (*isAnyLayerAnimationActive)() = nullptr;
  void (*clearAnimationAwaitFlags)() = nullptr;
  // The background view (layer 0's source rectangle) and the size of the
  // background picture behind it.
  int32_t (*getBackgroundView)(Rect32* view, int32_t* pictureWidth, int32_t* pictureHeight) = nullptr;
  void (*setBackgroundView)(const Rect32& view) = nullptr;

  // Layer motion. Move or zoom tracks run in a way that decide may cut (the
  // key form passes messageActive for the move tracks' wait test).
  int32_t (*isLayerMotionCuttable)(int32_t messageActive) = nullptr;
  void (*cutAllLayerMotion)() = nullptr;     // all seven layers' delays and durations
  void (*cutActiveLayerMotion)() = nullptr;  // only the layers whose move or zoom runs
  void (*clearLayerMotionDurations)() = nullptr;
  void (*startTextMotion)() = nullptr;       // the layer moves and zooms waiting for the text

  // Composition into the current screen slot; the thumbnail flag composes
  // for a save thumbnail. The frame adds the overlays and, with
  // `withMessage`, the message window.
  void (*composeScene)(int32_t thumbnail) = nullptr;
  void (*composeFrame)(int32_t thumbnail, int32_t withMessage) = nullptr;

  // Effects: the screen frame, the inset panel.
  // The screen frame's fade while a fade is armed (it waits for or runs
  // with the next transition); null otherwise.
  Tween* (*armedScreenFrameFade)() = nullptr;
  // The weather: whether it runs (`on`), and switching it off.
  int32_t (*isWeatherOn)() = nullptr;
  void (*stopWeather)() = nullptr;
  int32_t (*isInsetPanelMoving)() = nullptr;
  void (*stopInsetPanelMove)() = nullptr;
};

extern SceneEntryPoints gSceneEntryPoints;

// Fills the table with the scene's operations that are built, and the
// scene's steps of the frame update.
void InstallSceneEntryPoints();
