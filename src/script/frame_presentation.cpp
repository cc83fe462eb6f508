#include "script/frame_presentation.h"

#include "app/display_config_io.h"
#include "core/display_config.h"
#include "core/shell_globals.h"
#include "core/surface_roles.h"
#include "platform/soft_surface.h"
#include "render/draw_list.h"
#include "render/renderer_device.h"
#include "render/renderer_state.h"
#include "render/transition_state.h"
#include "script/frame_driver.h"

namespace {

constexpr Rect32 kFrameRect{0, 0, 1280, 720};

// Software scaling runs with the display record's "UseCV" at 32 bits per
// pixel. The record is read again on every pass.
bool SoftwareScalingRuns() {
  DisplayConfig config{};
  LoadDisplayConfig(&config);
  return config.useCV && gRendererState.BitsPerPixel == 32;
}

// Whether the frame texture can hold the whole 1280x720 picture; a back
// buffer record smaller than that would cut the picture, so the frame
// surface is then shown itself.
bool FrameTextureHoldsFrame() {
  const platform::SoftSurface* texture = SlotSurface(FrameTextureSlot);
  return texture && texture->width >= kFrameRect.right && texture->height >= kFrameRect.bottom;
}

int32_t gPresentedSlot = BackBufferSlot;

}  // namespace

int32_t CopyShownToFrame(const FramePass&) {
  int32_t shown = gTransitionState.shownSlot;
  if (!SlotSurface(shown)) return 0;
  return CopySlotRect(FrameSlot, 0, 0, shown, kFrameRect, false);
}

int32_t CopyFrameTexture(const FramePass&) {
  if (ExclusiveMode) return CopySlotRect(BackBufferSlot, 0, 0, FrameSlot, kFrameRect, false);
  if (SoftwareScalingRuns() || !FrameTextureHoldsFrame()) return 0;
  return CopySlotRect(FrameTextureSlot, 0, 0, FrameSlot, kFrameRect, false);
}

int32_t PresentFrameTexture(const FramePass&) {
  if (ExclusiveMode) {
    gPresentedSlot = BackBufferSlot;
  } else if (SoftwareScalingRuns() || !FrameTextureHoldsFrame()) {
    gPresentedSlot = FrameSlot;
  } else {
    gPresentedSlot = FrameTextureSlot;
  }
  DrawFrameTextureQuad(gPresentedSlot);
  return 0;
}

int32_t FramePresentationSlot() { return gPresentedSlot; }

void InstallFramePresentation() {
  gPresentedSlot = BackBufferSlot;
  gFrameDriverHooks.copyShownToFrame = CopyShownToFrame;
  gFrameDriverHooks.copyFrameTexture = CopyFrameTexture;
  gFrameDriverHooks.presentFrameTexture = PresentFrameTexture;
}
