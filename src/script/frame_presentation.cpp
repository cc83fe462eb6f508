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

// Whether the frame texture can hold the whole 1280x720 picture the 3D pass
// builds in it.
bool FrameTextureHoldsFrame() {
  const platform::SoftSurface* texture = SlotSurface(FrameTextureSlot);
  return texture && texture->width >= kFrameRect.right && texture->height >= kFrameRect.bottom;
}

int32_t gPresentedSlot = BackBufferSlot;

// What is known about the frame surface between passes. Everything written
// into it is taken from its write log into both area lists: the areas
// written since it last was the shown screen, which the next copy of an
// unchanged shown screen restores alone, and the areas written since the
// last present, which are all that can differ from the picture on screen.
struct FrameTracking {
  uint64_t frame = 0;            // the id of the frame surface
  uint64_t shown = 0;            // the id of the screen slot's surface last copied in
  uint64_t shownGeneration = 0;  // its generation then
  platform::WriteLog sinceShown;
  platform::WriteLog sincePresent;
};
FrameTracking gFrameTracking;

void AddAll(platform::WriteLog* to, const platform::WriteLog& from) {
  for (int32_t i = 0; i < from.count; ++i) platform::AddToWriteLog(to, from.areas[i]);
}

// Takes the frame surface's new writes into the lists; a frame surface made
// anew since the last look counts as written all over.
platform::SoftSurface* TrackedFrame() {
  platform::SoftSurface* frame = SlotSurface(FrameSlot);
  FrameTracking& t = gFrameTracking;
  if (!frame) {
    t = {};
    return nullptr;
  }
  if (frame->id != t.frame) {
    t = {};
    t.frame = frame->id;
    platform::TakeSoftSurfaceWrites(frame);
    const platform::SurfaceArea all{0, 0, frame->width, frame->height};
    platform::AddToWriteLog(&t.sinceShown, all);
    platform::AddToWriteLog(&t.sincePresent, all);
    return frame;
  }
  const platform::WriteLog written = platform::TakeSoftSurfaceWrites(frame);
  AddAll(&t.sinceShown, written);
  AddAll(&t.sincePresent, written);
  return frame;
}

}  // namespace

int32_t CopyShownToFrame(const FramePass&) {
  int32_t shown = gTransitionState.shownSlot;
  platform::SoftSurface* shownSurface = SlotSurface(shown);
  if (!shownSurface) return 0;
  platform::SoftSurface* frame = TrackedFrame();
  FrameTracking& t = gFrameTracking;
  int32_t copied = 0;
  if (frame && t.shown == shownSurface->id && t.shownGeneration == shownSurface->generation) {
    // The frame is the unchanged shown screen outside what was drawn over
    // it since: putting those areas back gives the same frame as a whole
    // copy.
    copied = 1;
    for (int32_t i = 0; i < t.sinceShown.count; ++i) {
      const platform::SurfaceArea& a = t.sinceShown.areas[i];
      if (!CopySlotRect(FrameSlot, a.left, a.top, shown, Rect32{a.left, a.top, a.right, a.bottom}, false)) copied = 0;
    }
  } else {
    copied = CopySlotRect(FrameSlot, 0, 0, shown, kFrameRect, false);
  }
  if (frame) {
    // What the copy wrote may differ from the screen, and is the shown
    // screen again; after a failed copy nothing is known, and the next one
    // is whole.
    AddAll(&t.sincePresent, platform::TakeSoftSurfaceWrites(frame));
    t.sinceShown = {};
    t.shown = copied ? shownSurface->id : 0;
    t.shownGeneration = shownSurface->generation;
  }
  return copied;
}

int32_t CopyFrameTexture(const FramePass&) {
  // Only safe mode needs a copy: the frame surface is presented itself, and
  // the frame texture is drawn by the 3D pass alone.
  if (ExclusiveMode) return CopySlotRect(BackBufferSlot, 0, 0, FrameSlot, kFrameRect, false);
  return 0;
}

int32_t PresentFrameTexture(const FramePass& pass) {
  const FrameDriverHooks& h = gFrameDriverHooks;
  if (ExclusiveMode) {
    gPresentedSlot = BackBufferSlot;
  } else if (h.chipShatterRunning && h.chipShatterRunning(pass) && !SoftwareScalingRuns() &&
             FrameTextureHoldsFrame()) {
    gPresentedSlot = FrameTextureSlot;
  } else {
    gPresentedSlot = FrameSlot;
  }
  DrawFrameTextureQuad(gPresentedSlot);
  if (gPresentedSlot == FrameSlot && TrackedFrame()) {
    ReportPresentChanges(FrameSlot, gFrameTracking.sincePresent);
    gFrameTracking.sincePresent = {};
  }
  return 0;
}

int32_t FramePresentationSlot() { return gPresentedSlot; }

void InstallFramePresentation() {
  gPresentedSlot = BackBufferSlot;
  gFrameTracking = {};
  gFrameDriverHooks.copyShownToFrame = CopyShownToFrame;
  gFrameDriverHooks.copyFrameTexture = CopyFrameTexture;
  gFrameDriverHooks.presentFrameTexture = PresentFrameTexture;
}
