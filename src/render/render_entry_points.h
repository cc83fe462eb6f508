// The renderer's operations that other subsystems reach: the screen
// transitions and the 3D chips. An entry that is not built yet stays empty
// (it does nothing and answers 0).
#pragma once

#include <cstdint>

struct RenderEntryPoints {
  // Screen transitions.
  void (*startTransition)(int32_t type, int32_t ms) = nullptr;
  void (*cutTransition)() = nullptr;          // the running transition ends at its next step
  void (*finishTransitionFrame)() = nullptr;  // one step, then the frame stays on screen

  // 3D chips.
  int32_t (*isChipModeOn)() = nullptr;
  // The confirmation dialog's Yes/No overlay under a 3D effect.
  int32_t (*openYesNoOverlay)(int32_t set, int32_t noFade) = nullptr;
  void (*closeYesNoOverlay)() = nullptr;
};

extern RenderEntryPoints gRenderEntryPoints;

// Fills the table with the transitions' and the chips' operations, and the
// frame driver's transition step and 3D pass.
void InstallRenderEntryPoints();
