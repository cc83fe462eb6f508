#include "render/render_entry_points.h"

#include "render/screen_transitions.h"
#include "script/frame_driver.h"

RenderEntryPoints gRenderEntryPoints;

void InstallRenderEntryPoints() {
  gRenderEntryPoints = RenderEntryPoints{};
  gRenderEntryPoints.startTransition = StartScreenTransition;
  gRenderEntryPoints.cutTransition = CutTransition;
  gRenderEntryPoints.finishTransitionFrame = FinishTransitionFrame;
  gFrameDriverHooks.stepTransition = StepTransitionFrame;
}
