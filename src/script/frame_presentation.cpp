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
// anew since the last look counts as written all over. `wrote` tells
// whether anything new was taken.
platform::SoftSurface* TrackedFrame(bool* wrote = nullptr) {
  platform::SoftSurface* frame = SlotSurface(FrameSlot);
  FrameTracking& t = gFrameTracking;
  if (wrote) *wrote = false;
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
    if (wrote) *wrote = true;
    return frame;
  }
  const platform::WriteLog written = platform::TakeSoftSurfaceWrites(frame);
  AddAll(&t.sinceShown, written);
  AddAll(&t.sincePresent, written);
  if (wrote) *wrote = written.count > 0;
  return frame;
}

// The listed drawings of a pass, in their order (at most kSize; more make
// the list unlike any other).
struct ListedDrawings {
  static constexpr int32_t kSize = 8;
  int32_t count = 0;
  bool overflow = false;
  FrameRedraw items[kSize] = {};
};

bool SameDrawings(const ListedDrawings& a, const ListedDrawings& b) {
  if (a.overflow || b.overflow || a.count != b.count) return false;
  for (int32_t i = 0; i < a.count; ++i) {
    if (a.items[i] != b.items[i]) return false;
  }
  return true;
}

void AddDrawing(ListedDrawings* list, FrameRedraw drawing) {
  if (list->count > 0 && list->items[list->count - 1] == drawing) return;
  if (list->count == ListedDrawings::kSize) {
    list->overflow = true;
    return;
  }
  list->items[list->count++] = drawing;
}

// The keeping of the frame from a copy-back to the end of the pass.
struct FrameKeeping {
  bool open = false;      // a copy-back began the pass's drawing and the pass has not ended
  bool kept = false;      // the frame still holds the last pass's finished picture
  bool unlisted = false;  // something but a listed drawing wrote into the frame since the last copy-back
  ListedDrawings drawnLast;  // the listed drawings in the frame at the end of the last pass
  ListedDrawings thisPass;   // the listed drawings of this pass, kept or drawn
};
FrameKeeping gFrameKeeping;

// Takes the frame's new writes; writes outside a listed drawing count as
// unlisted.
void NoteUnlistedWrites() {
  bool wrote = false;
  TrackedFrame(&wrote);
  if (wrote) gFrameKeeping.unlisted = true;
}

// The frame made equal to the shown screen (slot `shown`): only the areas
// drawn over it since the last copy when that screen is unchanged, else the
// whole frame. Nothing drawn since counts any more.
int32_t PutShownScreenBack(int32_t shown, platform::SoftSurface* shownSurface) {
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
  gFrameKeeping.unlisted = false;
  return copied;
}

void RestoreOnLock(platform::SoftSurface*) { RestoreKeptFrame(); }

void StopWatchingFrame() {
  platform::SoftSurface* frame = SlotSurface(FrameSlot);
  if (frame && frame->beforeNextLock == RestoreOnLock) frame->beforeNextLock = nullptr;
}

// The end of the pass's drawing: a kept frame must hold the same listed
// drawings as at the end of the last pass.
void EndFrameKeeping() {
  FrameKeeping& k = gFrameKeeping;
  if (!k.open) return;
  if (k.kept && !SameDrawings(k.thisPass, k.drawnLast)) RestoreKeptFrame();
  StopWatchingFrame();
  k.kept = false;
  NoteUnlistedWrites();
  k.drawnLast = k.thisPass;
  k.thisPass = {};
  k.open = false;
}

}  // namespace

int32_t CopyShownToFrame(const FramePass&) {
  EndFrameKeeping();
  int32_t shown = gTransitionState.shownSlot;
  platform::SoftSurface* shownSurface = SlotSurface(shown);
  if (!shownSurface) return 0;
  NoteUnlistedWrites();
  FrameKeeping& k = gFrameKeeping;
  const FrameTracking& t = gFrameTracking;
  platform::SoftSurface* frame = SlotSurface(FrameSlot);
  k.open = true;
  if (frame && !k.unlisted && t.shown == shownSurface->id && t.shownGeneration == shownSurface->generation) {
    k.kept = true;
    frame->beforeNextLock = RestoreOnLock;
    return 1;
  }
  k.drawnLast = {};
  return PutShownScreenBack(shown, shownSurface);
}

bool FrameKept() { return gFrameKeeping.kept; }

void RestoreKeptFrame() {
  FrameKeeping& k = gFrameKeeping;
  if (!k.kept) return;
  k.kept = false;
  StopWatchingFrame();
  const int32_t shown = gTransitionState.shownSlot;
  platform::SoftSurface* shownSurface = SlotSurface(shown);
  if (shownSurface) PutShownScreenBack(shown, shownSurface);
  const ListedDrawings kept = k.thisPass;
  k.thisPass = {};
  for (int32_t i = 0; i < kept.count; ++i) DrawListedIntoFrame(kept.items[i]);
  if (kept.overflow) k.thisPass.overflow = true;
}

void KeepFrameDrawing(FrameRedraw redraw) {
  FrameKeeping& k = gFrameKeeping;
  if (!k.kept) {
    DrawListedIntoFrame(redraw);
    return;
  }
  AddDrawing(&k.thisPass, redraw);
}

void DrawListedIntoFrame(FrameRedraw draw) {
  FrameKeeping& k = gFrameKeeping;
  RestoreKeptFrame();
  NoteUnlistedWrites();
  draw();
  if (!k.open) return;  // outside a pass it counts as any other drawing
  TrackedFrame();
  AddDrawing(&k.thisPass, draw);
}

int32_t CopyFrameTexture(const FramePass&) {
  EndFrameKeeping();
  // Only safe mode needs a copy: the frame surface is presented itself, and
  // the frame texture is drawn by the 3D pass alone.
  if (ExclusiveMode) return CopySlotRect(BackBufferSlot, 0, 0, FrameSlot, kFrameRect, false);
  return 0;
}

int32_t PresentFrameTexture(const FramePass& pass) {
  EndFrameKeeping();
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

void ResetFramePresentation() {
  gPresentedSlot = BackBufferSlot;
  StopWatchingFrame();
  gFrameTracking = {};
  gFrameKeeping = {};
}

void InstallFramePresentation() {
  ResetFramePresentation();
  gFrameDriverHooks.copyShownToFrame = CopyShownToFrame;
  gFrameDriverHooks.copyFrameTexture = CopyFrameTexture;
  gFrameDriverHooks.presentFrameTexture = PresentFrameTexture;
}
