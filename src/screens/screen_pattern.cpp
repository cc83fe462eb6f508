/*
 * Opens, composes, draws, hit-tests, navigates and closes one system screen at a time, driven by
 * its descriptor. The shared state is gSystemScreen, whose screen pointer is null while none is
 * held. An opening loads the picture's frames into surface slots, BuildSystemScreen blends them
 * through their masks over the scene, and the draws afterwards copy the finished slots. The build
 * overwrites loaded pictures with composed ones, so a rebuild has to load them again first. A
 * close, a reset and a failed opening all release through FreeLoaded.
 */
#include "screens/screen_pattern.h"

#include <algorithm>
#include <cstdlib>

#include "app/clock_pause.h"
#include "core/call_entry.h"
#include "render/blend_blit.h"
#include "render/draw_list.h"
#include "render/image_to_slot.h"
#include "render/mask_ops.h"
#include "render/render_entry_points.h"
#include "render/surface_slots.h"
#include "render/transition_state.h"
#include "resources/archive_choice.h"
#include "scene/scene_entry_points.h"
#include "scene/scene_redraw.h"
#include "screens/system_screen_redraw.h"

SystemScreenState gSystemScreen = {};

namespace {

constexpr int32_t kScreenWidth = 1280;
constexpr int32_t kScreenHeight = 720;
const Rect32 kWholeScreen{0, 0, kScreenWidth, kScreenHeight};

// The masks of the screen being built, index frame - 1; kept only while
// BuildSystemScreen runs.
struct ScreenMaskTable {
  // raw holds the pointers to free, data the ones the blends read.
  uint8_t* raw[kMaxScreenFrames];
  uint8_t* data[kMaxScreenFrames];
  int32_t count;
};

void FreeMasks(ScreenMaskTable* t) {
  for (int32_t i = 0; i < t->count; ++i) std::free(t->raw[i]);
  *t = ScreenMaskTable{};
}

int32_t Width(const ImageInfo& info) { return static_cast<int32_t>(info.width); }
int32_t Height(const ImageInfo& info) { return static_cast<int32_t>(info.height); }

// Blends part `frame` over the frame surface at its place, with `under`
// (the frame surface itself, or the base slot) as the picture beneath.
void BlendPart(const ImageInfo& info, int32_t frame, int32_t under, const uint8_t* mask) {
  BlendSurfaceRect(FrameSlot, under, ScreenFrameSlot(frame), info.offsetX, info.offsetY, info.offsetX, info.offsetY,
                   0, 0, Width(info), Height(info), 0, mask, kBlendMask);
}

void ReleaseFrames(int32_t count) {
  for (int32_t n = 1; n <= count; ++n) ReleaseSurfaceSlot(ScreenFrameSlot(n));
}

bool LoadFrames(const char* picture, SystemScreenState* s) {
  const char* archive = ResolveImageArchive(picture);
  const int32_t count = GetImageCount(archive, picture);
  // A further frame would run past the end of s->frames and into the slots that begin at
  // MessageStyleFirstSlot.
  if (count <= 0 || count > kMaxScreenFrames) return false;
  for (int32_t n = 1; n <= count; ++n) {
    // Counted before the load, so the slot of a failed frame is released too: if frame 3 fails,
    // frameCount is 3 and ReleaseFrames covers 1 to 3.
    s->frameCount = n;
    if (!LoadImageToSlotWithInfo(picture, ScreenFrameSlot(n), n, archive, &s->frames[n - 1], nullptr)) return false;
  }
  return true;
}

// What an opening loaded, released again.
void FreeLoaded(const ScreenDescriptor& d) {
  // Also runs after an opening that stopped halfway, so FreeHitMap and freeExtras must accept
  // things that were never loaded. The state is cleared last because it holds the frame count and
  // the hit map. The open flag is left to the caller.
  SystemScreenState& s = gSystemScreen;
  ReleaseFrames(s.frameCount);
  FreeHitMap(&s.hitMap);
  if (d.freeExtras) d.freeExtras();
  s = SystemScreenState{};
}

bool Enabled(const ScreenDescriptor& d, int32_t id) { return !d.rules.enabled || d.rules.enabled(id); }

}  // namespace

int32_t BuildSystemScreen(const ImageInfo* info, int32_t frameCount, const char* maskFile, int32_t highlight,
                          int32_t firstMaskOnly, int32_t baseAlpha) {
  if (!info || frameCount <= 0 || frameCount > kMaxScreenFrames) return 0;
  const char* archive = ResolveImageArchive(maskFile);
  int32_t maskCount = GetImageCount(archive, maskFile);
  if (maskCount <= 0) return 0;
  if (firstMaskOnly) maskCount = 1;
  // Each part is blended through its own mask, read with its frame's size.
  if (maskCount > frameCount) maskCount = frameCount;
  // A picture of 5 frames needs at least 5 masks: 7 are cut to 5 above, 4 end the build here.
  if (!firstMaskOnly && maskCount < frameCount) return 0;

  // The masks are loaded and checked before the first blend, so a build that fails has not yet
  // drawn into a slot.
  ScreenMaskTable masks{};
  for (int32_t g = 1; g <= maskCount; ++g) {
    int32_t w = 0, h = 0;
    if (!LoadMaskImage(g, archive, maskFile, &masks.raw[g - 1], &masks.data[g - 1], &w, &h)) {
      FreeMasks(&masks);
      return 0;
    }
    // Counted before the size check, so that FreeMasks also releases a mask that turns out to have
    // the wrong size.
    masks.count = g;
    if (w != Width(info[g - 1]) || h != Height(info[g - 1])) {
      FreeMasks(&masks);
      return 0;
    }
  }

  const ImageInfo& base = info[0];
  DimmedRect dimmed{};
  const bool dim = baseAlpha != 255;
  // The dimming spans the base's blend alone and is undone right after it; an alpha of 255 skips
  // both steps.
  if (dim) SaveAndDimRect(Rect32{0, 0, Width(base), Height(base)}, &dimmed, baseAlpha, masks.data[0], Width(base),
                          Height(base));
  BlendSurfaceRect(FrameSlot, FrameSlot, SystemScreenFrameSlot, 0, 0, 0, 0, 0, 0, Width(base), Height(base), 0,
                   masks.data[0], kBlendMask);
  if (dim) RestoreDimmedRect(&dimmed);

  // A highlight of 2 takes info[2], the mask at index 2 and frame 3. With firstMaskOnly the mask
  // count is 1, so no part can be highlighted.
  if (highlight > 0 && highlight < maskCount) {
    BlendPart(info[highlight], highlight + 1, FrameSlot, masks.data[highlight]);
  }
  // The composed picture replaces frame 1 in its slot, where DrawScreenBase finds it and the parts
  // below take it as their background.
  CopySlotRect(SystemScreenFrameSlot, 0, 0, FrameSlot, kWholeScreen, false);

  if (!firstMaskOnly) {
    // The picture beneath is the stored base, not the frame surface, which already carries the
    // parts drawn before. Parts that overlap therefore do not show up in each other's slots.
    for (int32_t k = 1; k < frameCount; ++k) {
      const ImageInfo& part = info[k];
      BlendPart(part, k + 1, SystemScreenFrameSlot, masks.data[k]);
      // A 200 x 40 part at (100, 50) is cut out as 100, 50, 300, 90 and put at the top left of its
      // own slot; DrawScreenPart later copies 0, 0, 200, 40 back to (100, 50).
      CopySlotRect(ScreenFrameSlot(k + 1), 0, 0, FrameSlot,
                   Rect32{part.offsetX, part.offsetY, part.offsetX + Width(part), part.offsetY + Height(part)}, false);
    }
  }
  FreeMasks(&masks);
  return 1;
}

int32_t OpenSystemScreen(const ScreenDescriptor& d) {
  SystemScreenState& s = gSystemScreen;
  // What an earlier screen left (one that handed over) goes first.
  if (s.screen) FreeLoaded(*s.screen);
  // This failure comes before the clocks are paused, so there is nothing to resume.
  if (!CreateSurfaceSlot(TransitionWorkSlot, kScreenWidth, kScreenHeight)) return 0;
  // Has to come before composeFrame and the build, since the build blends in the frame surface and
  // the picture kept here would be lost.
  CopySlotRect(TransitionWorkSlot, 0, 0, FrameSlot, kWholeScreen, false);
  PauseClocks();
  CallEntry(gSceneEntryPoints.composeFrame, 0, 0);

  s.screen = &d;
  const int32_t alpha = d.baseAlpha ? d.baseAlpha() : 255;
  // The order matters and the first failure stops the chain: the build and the hit map need the
  // frame sizes, and loadExtras runs with the frames and the hit map already in gSystemScreen.
  bool ok = LoadFrames(d.picture, &s) &&
            BuildSystemScreen(s.frames, s.frameCount, d.mask, d.highlight, d.firstMaskOnly, alpha) &&
            (!d.hitMap || LoadHitMap(d.hitMap, d.hitMapKind, Width(s.frames[0]), Height(s.frames[0]), &s.hitMap)) &&
            (!d.loadExtras || d.loadExtras());
  if (!ok) {
    FreeLoaded(d);
    ReleaseSurfaceSlot(TransitionWorkSlot);
    // Looping movies and animations must not stay frozen behind a screen
    // that never showed.
    ResumeClocks(0);
    return 0;
  }

  gScreenModeFlags.*d.openFlag = 1;
  s.focus = ScreenFocus{};
  SystemScreenFullRedraw = 1;
  if (d.redrawOnOpen) SystemScreenRedraw = 1;
  // The new screen goes into the compose slot and the kept picture into the shown slot, which
  // gives the transition its two ends.
  DrawOpenSystemScreen();
  CopySlotRect(gTransitionState.shownSlot, 0, 0, TransitionWorkSlot, kWholeScreen, false);
  ReleaseSurfaceSlot(TransitionWorkSlot);
  CallEntry(gRenderEntryPoints.startTransition, kScreenTransitionType, kScreenTransitionMs);
  return 1;
}

void DrawScreenBase(int32_t slot) { CopySlotRect(slot, 0, 0, SystemScreenFrameSlot, kWholeScreen, false); }

void DrawScreenPart(int32_t slot, int32_t frame) {
  const SystemScreenState& s = gSystemScreen;
  // Frame 1 is the base and belongs to DrawScreenBase; a frame number past the loaded ones is
  // ignored.
  if (frame < 2 || frame > s.frameCount) return;
  const ImageInfo& part = s.frames[frame - 1];
  CopySlotRect(slot, part.offsetX, part.offsetY, ScreenFrameSlot(frame), Rect32{0, 0, Width(part), Height(part)},
               false);
}

void DrawOpenSystemScreen() {
  const SystemScreenState& s = gSystemScreen;
  if (!s.screen) return;
  const int32_t slot = gTransitionState.composeSlot;
  if (s.screen->draw) {
    s.screen->draw(slot);
  } else {
    DrawScreenBase(slot);
  }
}

void RedrawOpenSystemScreen() {
  SystemScreenState& s = gSystemScreen;
  if (!s.screen || !s.screen->picture) return;
  const ScreenDescriptor& d = *s.screen;
  // The frame slots may hold the parts as composed at the opening: the
  // build starts again from the loaded pictures.
  const int32_t frames = s.frameCount;
  // LoadFrames counts up from 1 again. With 6 frames held and a failure at frame 2, frameCount
  // would stay 2 and slots 3 to 6 would be forgotten; the maximum keeps it at 6.
  if (!LoadFrames(d.picture, &s)) {
    // Every slot loaded before stays known, so the close releases it.
    s.frameCount = std::max(s.frameCount, frames);
    return;
  }
  CallEntry(gSceneEntryPoints.composeFrame, 0, 0);
  const int32_t alpha = d.baseAlpha ? d.baseAlpha() : 255;
  if (!BuildSystemScreen(s.frames, s.frameCount, d.mask, d.highlight, d.firstMaskOnly, alpha)) return;
  if (d.restoreExtras) d.restoreExtras();
  SystemScreenFullRedraw = 1;
  DrawOpenSystemScreen();
}

void CloseSystemScreen(int32_t handsOver) {
  SystemScreenState& s = gSystemScreen;
  if (!s.screen) return;
  // Taken before FreeLoaded clears s.screen. The descriptor lies outside the state, so its
  // openFlag can still be read afterwards.
  const ScreenDescriptor& d = *s.screen;
  FreeLoaded(d);
  gScreenModeFlags.*d.openFlag = 0;
  if (!handsOver) TransitionBackToScene();
}

int32_t HitTestSystemScreen(int32_t x, int32_t y) {
  const SystemScreenState& s = gSystemScreen;
  if (!s.screen) return 0;
  // The -1 stands for a point off the map and is turned into the screen's outsideValue. An id on
  // the map whose control is disabled becomes 0, as if nothing were there.
  const int32_t id = HitMapIdAt(s.hitMap, x, y, -1);
  if (id < 0) return s.screen->outsideValue;
  return Enabled(*s.screen, id) ? id : 0;
}

int32_t MoveSystemScreenFocus(FocusMove move) {
  SystemScreenState& s = gSystemScreen;
  if (!s.screen || !s.screen->grid) return 0;
  // Asked for at each move and not stored, because the settings grid changes with the page.
  const NavigationGrid* grid = s.screen->grid();
  if (!grid) return 0;
  const GridRules& rules = s.screen->rules;
  switch (move) {
    case FocusMove::kSelectFirst: return SelectFirstGridCell(*grid, rules, &s.focus);
    case FocusMove::kUp: return MoveGridFocusUp(*grid, rules, &s.focus);
    case FocusMove::kLeft: return MoveGridFocusLeft(*grid, rules, &s.focus);
    case FocusMove::kDown: return MoveGridFocusDown(*grid, rules, &s.focus);
    case FocusMove::kRight: return MoveGridFocusRight(*grid, rules, &s.focus);
  }
  return 0;
}

void ResetSystemScreen() {
  // Releases what is held but neither clears the open flag nor starts a transition, unlike
  // CloseSystemScreen.
  if (gSystemScreen.screen) FreeLoaded(*gSystemScreen.screen);
  gSystemScreen = SystemScreenState{};
}
