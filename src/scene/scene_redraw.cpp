// What sits around the composition: the backdrop the system screens fade in
// over, the way back from a screen to the scene, and the redraw after the
// display device was made anew.
#include "scene/scene_redraw.h"

#include "core/call_entry.h"
#include "core/screen_mode_flags.h"
#include "core/surface_roles.h"
#include "core/variable_table.h"
#include "core/work_buffers.h"
#include "render/blend_blit.h"
#include "render/draw_list.h"
#include "render/screen_transitions.h"
#include "render/surface_slots.h"
#include "render/transition_state.h"
#include "scene/layer_pictures.h"
#include "scene/layer_records.h"
#include "scene/scene_composition.h"
#include "scene/scene_draw_hooks.h"
#include "script/frame_driver.h"

int32_t BackdropBuilt = 0;

namespace {

constexpr Rect32 kScreenRect{0, 0, kSceneWidth, kSceneHeight};
constexpr int32_t kBackToSceneTransition = 142;
constexpr int32_t kBackToSceneMs = 300;
constexpr uint32_t kEffectWorkColour = 0x402000;

void CopyScreen(int32_t dest, int32_t source) { CopySlotRect(dest, 0, 0, source, kScreenRect, false); }

}  // namespace

void ResetSceneRedraw() { BackdropBuilt = 0; }

void MarkSystemBackdropStale() { BackdropBuilt = 0; }

// The backdrop is built once and then reused until BackdropBuilt is cleared. The flag is set after
// the slot exists, so a failed creation is tried again on the next call.
int32_t DrawSystemBackdrop() {
  const AlignedBuffer& filter = gStartupMasks.tdfilt;
  const bool plain = GetVariable(kVarQuitAsks) != 0;
  if (!BackdropBuilt && filter.data) {
    ComposeFrame(0, 1);
    if (CreateSurfaceSlot(SystemBackdropSlot, kSceneWidth, kSceneHeight)) {
      int32_t fw = 0, fh = 0;
      // The mask can shape the filter picture only when both have the same size; a missing or
      // differently sized picture falls back to the plain copy.
      const bool shaped = GetSurfaceSize(BackdropFilterSlot, &fw, &fh) && fw == filter.width && fh == filter.height;
      if (plain || !shaped) {
        CopyScreen(SystemBackdropSlot, FrameSlot);
      } else {
        BlendSurfaceRect(SystemBackdropSlot, FrameSlot, BackdropFilterSlot, 0, 0, 0, 0, 0, 0, kSceneWidth,
                         kSceneHeight, 0, filter.data, kBlendMask);
      }
      BackdropBuilt = 1;
    }
  }
  if (plain) {
    CopyScreen(gTransitionState.shownSlot, SystemBackdropSlot);
    return 0;
  }
  CopyScreen(gTransitionState.composeSlot, SystemBackdropSlot);
  CopyScreen(gTransitionState.shownSlot, FrameSlot);
  return 1;
}

// The new scene is composed into the slot that still holds the screen's last picture, so that
// picture is set aside in TransitionWorkSlot first. If the work slot cannot be made, shownSlot
// keeps what it had and the transition still starts.
void TransitionBackToScene() {
  gScreenModeFlags.returnToSceneTransition = 1;
  const bool kept = CreateSurfaceSlot(TransitionWorkSlot, kSceneWidth, kSceneHeight) == 1;
  if (kept) CopyScreen(TransitionWorkSlot, FrameSlot);
  ComposeFrame(0, 1);
  CopyScreen(gTransitionState.composeSlot, FrameSlot);
  if (kept) CopyScreen(gTransitionState.shownSlot, TransitionWorkSlot);
  StartScreenTransition(kBackToSceneTransition, kBackToSceneMs);
}

void RedrawAfterDisplayReset() {
  const SceneDrawHooks& h = gSceneDrawHooks;
  // The cached backdrop no longer counts as built, so the next system screen makes it again. A
  // transition that was running is dropped rather than resumed.
  BackdropBuilt = 0;
  gScreenModeFlags.TransitionActive = 0;
  CallEntry(h.markEffectPicturesStale);
  CallEntry(h.markTextPicturesStale);
  FillSurfaceSlot(EffectWorkSlot, kEffectWorkColour);
  for (int32_t layer = 0; layer < kLayerCount; ++layer) {
    LayerRecord& r = layers[layer];
    // A strength of 0 means the layer has no filter. Filters and zoom marks must be set before the
    // drawing below, which works from the layers.
    if (r.filterStrength != 0) ApplyLayerFilter(layer, r.filterIndex, r.filterStrength, 1);
    if (r.zoomed) r.zoomDirty = 1;
  }
  if (SystemScreenShown()) {
    CallEntry(h.redrawOpenScreen);
  } else {
    ComposeScene(0);
  }
  ExchangeScreenSlots();
}
