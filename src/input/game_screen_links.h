// What the game-screen reactions reach in parts that are already built: the
// message window, the confirmation dialog and the main window.
// InstallGameScreenLinks puts the built operations in; the reaction tests put
// recorders in their place to check the order of the calls. These are the last seams between built
// parts: each one becomes a direct call once its tests look at the effect
// instead.
#pragma once

#include <cstdint>

namespace platform {
struct Window;
}

struct GameScreenLinks {
  // The window button (1..10) under the point, else 0.
  int32_t (*hitTestMessageWindow)(int32_t x, int32_t y) = nullptr;
  void (*redrawMessageText)(int32_t keep) = nullptr;

  // OpenConfirmDialog (initial answer, type): 1 when the dialog opened;
  // answer -1 leaves the answer unset.
  int32_t (*openConfirmDialog)(int32_t answer, int32_t type) = nullptr;
  void (*minimiseWindow)(platform::Window* window) = nullptr;
};

extern GameScreenLinks gGameScreenLinks;

void InstallGameScreenLinks();
