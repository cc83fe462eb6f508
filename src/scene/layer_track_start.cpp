/*
 * Sets the shared move and zoom clocks running for tracks that are already armed in the layer
 * records. A start sets the clocks, hurries the tracks if effects are shortened, prepares the
 * surface the background fades from and then clears the pending marks. StartTextMotion works out
 * the kinds from the records and goes through the same start as the other callers.
 */
#include "scene/layer_track_start.h"

#include "core/screen_mode_flags.h"
#include "core/surface_roles.h"
#include "core/variable_table.h"
#include "platform/clock.h"
#include "render/draw_list.h"
#include "render/surface_slots.h"
#include "render/transition_state.h"
#include "scene/layer_motion.h"
#include "scene/layer_records.h"
#include "text/message_window.h"

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
// End actions of the background: fade out to black or to white.
constexpr int32_t kFadeToBlack = -1;
constexpr int32_t kFadeToWhite = -2;

void StartClock(LayerTrackClock& clock, int32_t& running, int32_t& wait, int32_t whitelist, int32_t easing,
                uint32_t pause, uint32_t now) {
  clock.pauseLength = pause;
  // A pause of 0 leaves no pause pending.
  clock.pausePending = pause != 0 ? 1 : 0;
  running = 1;
  clock.startTime = now;
  wait = whitelist != 0 ? 1 : 0;
  clock.easing = easing;
}

bool EffectsShortened() { return IsSkipRunning() || AreEffectsSkipped(); }

}  // namespace

void PrepareBackgroundFadeSource(int32_t kinds) {
  const int32_t move = layers[0].moveEndAction;
  const int32_t zoom = layers[0].zoomEndAction;
  bool fadesIn = false;
  uint32_t colour = kBlack;
  if (kinds == kMoveTracks) {
    fadesIn = move > 0;
    // The defaults differ by kind: an end action of 0 gives black for a move alone, but white for
    // a zoom alone below.
    colour = move == kFadeToWhite ? kWhite : kBlack;
  } else if (kinds == kZoomTracks) {
    fadesIn = zoom > 0;
    colour = zoom == kFadeToBlack ? kBlack : kWhite;
  } else {
    fadesIn = move > 0 || zoom > 0;
    // Black wins when the two disagree: a move ending in -1 with a zoom ending in -2 fills black.
    colour = move == kFadeToBlack || zoom == kFadeToBlack ? kBlack : kWhite;
  }
  int32_t w = 0, h = 0;
  if (!GetSurfaceSize(FadeColourSlot, &w, &h) && !CreateSurfaceSlot(FadeColourSlot, kSceneWidth, kSceneHeight)) return;
  const int32_t shown = gTransitionState.shownSlot;
  // The shown picture is copied only from one of the two screen slots; with another slot shown,
  // even a fade-in starts from the plain colour.
  if (fadesIn && (shown == ScreenSlotA || shown == ScreenSlotB)) {
    CopySlotRect(FadeColourSlot, 0, 0, shown, {0, 0, kSceneWidth, kSceneHeight}, false);
  } else {
    FillSurfaceSlot(FadeColourSlot, colour);
  }
}

void StartLayerTracks(int32_t kinds, int32_t whitelist, int32_t easing, int32_t hurryMode, uint32_t pause,
                      uint32_t now) {
  ScreenModeFlags& f = gScreenModeFlags;
  if (kinds & kMoveTracks) {
    StartClock(MoveTrackClock, f.LayerMotionWait, f.layerMotionWhitelist, whitelist, easing, pause, now);
  }
  if (kinds & kZoomTracks) {
    StartClock(ZoomTrackClock, f.CameraWait, f.cameraWhitelist, whitelist, easing, pause, now);
  }
  if (EffectsShortened()) HurryLayerTracks(hurryMode, kinds);
  PrepareBackgroundFadeSource(kinds);
  // Cleared on every layer, including those whose tracks are not among the started kinds.
  for (LayerRecord& r : layers) r.pending = 0;
}

void StartTextMotion() {
  int32_t kinds = 0;
  // The clocks are shared, so one armed layer is enough for its kind: a move on layer 2 and a zoom
  // on layer 0 give 3, both kinds.
  for (const LayerRecord& r : layers) {
    if (r.moveActive) kinds |= kMoveTracks;
    if (r.zoomActive) kinds |= kZoomTracks;
  }
  // With nothing armed, the pending marks and the fade source stay untouched.
  if (kinds == 0) return;
  StartLayerTracks(kinds, 1, GetVariable(kVarMarkupTrackEasing), GetVariable(kVarMarkupTrackHurry), 0,
                   platform::TimeGetTime());
}
