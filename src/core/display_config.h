// The display record: monitor, window and full-screen sizes, fitting mode,
// vertical sync, software scaling, game controller and the dialog switch.
// It is not kept in memory: every user reads it afresh.
#pragma once

#include <cstdint>

struct DisplayConfig {
  int32_t adapter;            // "Adapter"
  int32_t displayModeWindow;  // "DisplayMode_Window": window-size step
  int32_t sizeFullWidth;      // "Size_Full.Width"
  int32_t sizeFullHeight;     // "Size_Full.Height"
  int32_t sizeWindowWidth;    // "Size_Window.Width"
  int32_t sizeWindowHeight;   // "Size_Window.Height"
  int32_t fullScreen;         // "FullScreen"
  int32_t backBufferWidth;    // "BackBuffer.Width"
  int32_t backBufferHeight;   // "BackBuffer.Height"
  int32_t keepAspectRatio;    // "KeepAspectRatio": AspectMode 0..3
  int32_t joyPad;             // "JoyPad"
  int32_t vSync;              // "VSync"
  int32_t unDivideTexture;    // "UnDivideTexture"
  int32_t disableDialog;      // "DisableDialog"
  int32_t useCV;              // "UseCV"
};
