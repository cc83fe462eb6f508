// The renderer's operations that are not built yet: the screen transitions
// and the 3D chips. Each entry stays empty (it does nothing and answers 0)
// until InstallRenderEntryPoints fills it.
#pragma once

#include <cstdint>

struct RenderEntryPoints {
  // Screen transitions.
  void (*startTransition)(int32_t type, int32_t ms) = nullptr;
  void (*cutTransition)() = nullptr;          // the running transition ends at its next step
  void (*finishTransitionFrame)() = nullptr;  // one step, then the frame stays on screen

  // 3D chips.
  int32_t (*isChipModeOn)() = nullptr;
};

extern RenderEntryPoints gRenderEntryPoints;

// Fills the table with the transitions' and chips' operations (none yet).
void InstallRenderEntryPoints();
