/*
 * Connects the transition and chip operations to two global tables of function pointers.
 * Installing again rebuilds the renderer's table from empty, but in the frame driver's table it
 * replaces just the three hooks set here.
 */
#include "render/render_entry_points.h"

#include "render/chip_manager.h"
#include "render/screen_transitions.h"
#include "render/yes_no_overlay.h"
#include "script/frame_driver.h"

RenderEntryPoints gRenderEntryPoints;

void InstallRenderEntryPoints() {
  gRenderEntryPoints = RenderEntryPoints{};
  gRenderEntryPoints.startTransition = StartScreenTransition;
  gRenderEntryPoints.cutTransition = CutTransition;
  gRenderEntryPoints.finishTransitionFrame = FinishTransitionFrame;
  gRenderEntryPoints.isChipModeOn = IsChipModeOn;
  gRenderEntryPoints.openYesNoOverlay = OpenYesNoOverlay;
  gRenderEntryPoints.closeYesNoOverlay = CloseYesNoOverlay;
  gFrameDriverHooks.stepTransition = StepTransitionFrame;
  gFrameDriverHooks.chipShatterRunning = [](const FramePass&) { return IsChipModeOn(); };
  // The hook has to return a value, so it answers a constant 0.
  gFrameDriverHooks.renderChipFrame = [](const FramePass& pass) {
    RenderChipFrame(pass.elapsedMs);
    return 0;
  };
}
