/*
 * Connects the movie player to the frame update and to other callers through function pointers.
 * Each adapter picks the target surface and rectangle, and then leaves decoding, timing and
 * copying to RenderMovieFrame or CloseMovie.
 */
#include "movie/movie_entry_points.h"

#include "core/surface_roles.h"
#include "movie/movie_player.h"
#include "render/renderer_state.h"
#include "render/transition_state.h"
#include "scene/overlays.h"
#include "script/frame_driver.h"

MovieEntryPoints gMovieEntryPoints;

namespace {

constexpr Rect32 kScreenRect{0, 0, 1280, 720};

void RenderFinalMovieFrame(int32_t noRewind) {
  RenderMovieFrame(SlotSurface(gTransitionState.shownSlot), kScreenRect, noRewind);
}

// Mode 3 plays into the background layer's picture, mode 4 into the inset
// panel's at the movie's own size.
int32_t RenderLoopingMovie(const FramePass& pass, int32_t movieMode) {
  // Any mode other than 3 is drawn into the inset panel, so the caller must pass only looping
  // modes.
  if (movieMode == 3) return RenderMovieFrame(SlotSurface(LayerSlotBase), kScreenRect, pass.movieNoRewind);
  return RenderMovieFrame(SlotSurface(InsetPanelSlot), gInsetPanel.full, pass.movieNoRewind);
}

int32_t RenderScreenMovie(const FramePass& pass) {
  return RenderMovieFrame(SlotSurface(FrameSlot), kScreenRect, pass.movieNoRewind);
}

int32_t CloseMovieStep(const FramePass&) {
  CloseMovie();
  return 0;
}

}  // namespace

void InstallMovieEntryPoints() {
  // Resets the table to its defaults first, so that entries replaced earlier do not survive a new
  // installation.
  gMovieEntryPoints = MovieEntryPoints{};
  gMovieEntryPoints.renderFinalMovieFrame = RenderFinalMovieFrame;
  gFrameDriverHooks.renderLoopingMovie = RenderLoopingMovie;
  gFrameDriverHooks.renderMovieFrame = RenderScreenMovie;
  gFrameDriverHooks.closeMovie = CloseMovieStep;
}
