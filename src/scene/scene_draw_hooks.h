// The drawing steps that the scene's composition and the frame's fixed
// order call but that other parts of the scene own (fog, the masked
// picture, scene pictures, the inset panel, weather, fairy, .mat
// animations, ticker, markers, the full-screen effect and screen frame,
// the mode indicator) or the text (labels). Each entry stays empty (it does
// nothing and answers 0) until its owner fills it in its Install...().
// Steps called from ComposeFrame redraw without advancing anything.
#pragma once

#include <cstdint>

#include "render/rect32.h"

struct SceneDrawHooks {
  // Inside ComposeScene, drawing into the current screen slot `target`.
  int32_t (*fogRunning)() = nullptr;  // the fog changes the scene every frame (and once after it stopped)
  void (*drawFog)(int32_t target) = nullptr;
  void (*drawMaskedPicture)(int32_t target, int32_t depth) = nullptr;  // depth -1 under the sprites, k over sprite k
  void (*drawScenePicture)(int32_t target, int32_t picture, const Rect32& layerDst) = nullptr;  // 0..5
  void (*drawInsetPanel)(int32_t target) = nullptr;
  // The background was zoomed anew: the weather's clip map follows it.
  void (*rebuildZoomedClipMap)(const Rect32& zoomSrc) = nullptr;

  // ComposeFrame's overlays on FrameSlot, in their order.
  void (*drawWeather)() = nullptr;
  void (*drawFairy)() = nullptr;
  // The message window, the face area and the region above the window.
  void (*drawMatAnimations)(const Rect32& window, const Rect32& face, const Rect32& region) = nullptr;
  void (*drawTicker)(const Rect32& window, const Rect32& face, const Rect32& region) = nullptr;
  void (*drawPointMarkers)() = nullptr;
  void (*drawFullScreenEffect)() = nullptr;
  void (*drawScreenFrame)() = nullptr;
  void (*drawTextLabels)() = nullptr;
  void (*drawNovelPage)() = nullptr;
  void (*drawModeIndicator)() = nullptr;

  // After the display device was made anew: the scene effects (ticker,
  // inset panel, fog colour) and the text (labels, window buttons) mark
  // their pictures for rendering again; an open system screen draws itself
  // again over a new frame.
  void (*markEffectPicturesStale)() = nullptr;
  void (*markTextPicturesStale)() = nullptr;
  void (*redrawOpenScreen)() = nullptr;
};

extern SceneDrawHooks gSceneDrawHooks;
