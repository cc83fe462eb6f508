/*
 * Draws a panel at the right edge of the picture, finds the item under a point and works out where
 * the focus moves next. One record, gSystemMenuSet, holds the loaded pictures, masks, hit map,
 * focus and slide position, so a set must be loaded before anything shows. Opening and closing
 * only flip SystemMenuOpen and start a slide; DrawSystemMenu, hooked into the frame update, then
 * advances the slide and paints. The focus functions return an item number without storing it.
 */
#include "screens/system_menu.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "app/clock_pause.h"
#include "core/call_entry.h"
#include "core/screen_mode_flags.h"
#include "input/system_sound.h"
#include "render/blend_blit.h"
#include "render/image_to_slot.h"
#include "render/render_entry_points.h"
#include "render/surface_slots.h"
#include "resources/archive_choice.h"
#include "save/slot_save.h"
#include "scene/scene_entry_points.h"
#include "scene/scene_redraw.h"
#include "screens/screens_entry_points.h"
#include "script/frame_driver.h"
#include "text/message_window.h"

SystemMenuSet gSystemMenuSet = {};
int32_t SystemMenuRestricted = 0;

namespace {

constexpr int32_t kScreenWidth = 1280;
constexpr int32_t kOpenTransition = 25;
constexpr int32_t kOpenTransitionMs = 160;
constexpr int32_t kFirstSetItems = 7;
constexpr int32_t kOtherSetItems = 4;
// Frame indices (frame - 1) of set 1 and of the other sets.
constexpr int32_t kFirstSetFocusedBase = 7;
constexpr int32_t kFirstSetQuickLoadDisabled = 15;
constexpr int32_t kFirstSetLoadDisabled = 16;
constexpr int32_t kFirstSetTitle = 17;
// The other sets run 0 for the panel, 1..4 plain, 5..8 focused, 9 title, counted by position and
// not by item number.
constexpr int32_t kOtherSetFocusedBase = 5;
constexpr int32_t kOtherSetTitle = 9;
// The items the four positions of the other sets stand for.
constexpr int32_t kOtherSetItemsByPosition[kOtherSetItems] = {kMenuSettings, kMenuReturnToTitleAsked,
                                                               kMenuReturnToTitle, kMenuQuit};

SystemMenuSet& S() { return gSystemMenuSet; }
bool FirstSet() { return S().loadedSet == 1; }
bool AnySave() { return gSlotSaveState.anySaveExists != 0; }
bool QuickSave() { return gSlotSaveState.quickSaveExists != 0; }

int32_t SlotOf(int32_t index) { return SystemMenuFirstSlot + index; }
int32_t W(const ImageInfo& i) { return static_cast<int32_t>(i.width); }
int32_t H(const ImageInfo& i) { return static_cast<int32_t>(i.height); }

bool LoadFrames(const char* picture) {
  SystemMenuSet& s = S();
  const char* archive = ResolveImageArchive(picture);
  const int32_t count = std::min<int32_t>(GetImageCount(archive, picture), kSystemMenuMaxFrames);
  if (count <= 0) return false;
  for (int32_t n = 1; n <= count; ++n) {
    if (!LoadImageToSlotWithInfo(picture, SlotOf(n - 1), n, archive, &s.frames[n - 1], nullptr)) return false;
    // Counted one by one, so that after a failure frameCount covers just the frames that did load.
    s.frameCount = n;
  }
  return true;
}

// Every frame is drawn through its own mask, read with the frame's size.
bool LoadMasks(const char* file) {
  SystemMenuSet& s = S();
  const char* archive = ResolveImageArchive(file);
  const int32_t count = std::min<int32_t>(GetImageCount(archive, file), kSystemMenuMaxFrames);
  if (count < s.frameCount) return false;
  for (int32_t n = 1; n <= s.frameCount; ++n) {
    int32_t w = 0, h = 0;
    if (!LoadMaskImage(n, archive, file, &s.maskRaw[n - 1], &s.mask[n - 1], &w, &h)) return false;
    s.maskCount = n;
    if (w != W(s.frames[n - 1]) || h != H(s.frames[n - 1])) return false;
  }
  return true;
}

// The set has the frame and its mask.
bool Drawable(int32_t index) { return index >= 0 && index < S().frameCount && index < S().maskCount; }

// Blends frame `index` over the frame surface at (x, y), `width` x `height`
// of it, through its mask with every byte times `factor`, truncated (1: the
// mask as it is).
void BlendFrame(int32_t index, int32_t x, int32_t y, int32_t width, int32_t height, double factor) {
  const SystemMenuSet& s = S();
  if (!Drawable(index)) return;
  const ImageInfo& info = s.frames[index];
  // Columns past the right edge are cut: a frame at x = 1200 draws at most 80 of them, and one at
  // x = 1280 or beyond draws nothing.
  width = std::min({width, W(info), kScreenWidth - x});
  height = std::min(height, H(info));
  if (width <= 0 || height <= 0) return;
  const uint8_t* mask = s.mask[index];
  std::unique_ptr<uint8_t[]> scaled;
  if (factor < 1.0) {
    // The copy covers the whole frame even when the drawn width is cut, because the mask is laid
    // out with the frame's full width.
    const size_t bytes = size_t(W(info)) * size_t(H(info));
    scaled.reset(new (std::nothrow) uint8_t[bytes]);
    if (!scaled) return;
    // A negative factor counts as 0, since converting a negative product to a byte is undefined.
    // With factor 0.05 a mask byte of 255 becomes trunc(12.75) = 12.
    for (size_t i = 0; i < bytes; ++i) scaled[i] = static_cast<uint8_t>(mask[i] * std::max(factor, 0.0));
    mask = scaled.get();
  }
  BlendSurfaceRect(FrameSlot, FrameSlot, SlotOf(index), x, y, x, y, 0, 0, width, height, 255, mask, kBlendMask);
}

// The frame index an item shows now.
int32_t FirstSetItemIndex(int32_t item) {
  if (item == kMenuQuickLoad && !QuickSave()) return kFirstSetQuickLoadDisabled;
  if (item == kMenuLoadScreen && !AnySave()) return kFirstSetLoadDisabled;
  return S().focusedItem == item ? item + kFirstSetFocusedBase : item;
}

void DrawItems(double factor) {
  const SystemMenuSet& s = S();
  const int32_t count = FirstSet() ? kFirstSetItems : kOtherSetItems;
  for (int32_t k = 0; k < count; ++k) {
    int32_t index = 0;
    if (FirstSet()) {
      index = FirstSetItemIndex(k + 1);
    } else {
      index = s.focusedItem == kOtherSetItemsByPosition[k] ? k + kOtherSetFocusedBase : k + 1;
    }
    if (!Drawable(index)) continue;
    const ImageInfo& info = s.frames[index];
    // Only the x offset is shifted by the panel's left edge; the panel starts at y = 0, so offsetY
    // is used as it is.
    BlendFrame(index, kSystemMenuLeft + info.offsetX, info.offsetY, W(info), H(info), factor);
  }
}

// With effects skipped no slide starts, and DrawSystemMenu shows or drops the whole panel by the
// open flag alone.
void StartSlide(int32_t step) {
  if (AreEffectsSkipped()) return;
  S().slideStep = step;
  S().sliding = 1;
}

int32_t DrawSystemMenuStep(const FramePass& pass) {
  DrawSystemMenu(pass.cappedFrames);
  return 0;
}

int32_t LoadedSet() { return S().loadedSet; }
int32_t FocusedItem() { return S().focusedItem; }
int32_t Restricted() { return SystemMenuRestricted; }

}  // namespace

int32_t LoadSystemMenuSet(int32_t n) {
  if (n < 0 || n > 9) return 0;
  // Set 0 is loaded again each time, because loadedSet 0 also means that nothing is loaded.
  if (n != 0 && n == S().loadedSet) return 1;
  // All sets share the same surface slots and mask pointers, so the old set has to go before the
  // new one is read.
  FreeSystemMenuSet();
  S().loadedSet = n;
  char picture[16], mask[16], hit[16];
  std::snprintf(picture, sizeof picture, "sysmnu%d.vip", n);
  std::snprintf(mask, sizeof mask, "sysmnu%d.msk", n);
  std::snprintf(hit, sizeof hit, "sysmnip%d.msk", n);
  if (!LoadFrames(picture) || !LoadMasks(mask)) return 0;
  const ImageInfo& panel = S().frames[0];
  // The hit map must match the panel's size, as HitTestSystemMenu looks it up with coordinates
  // relative to the panel.
  return LoadHitMap(hit, HitMapKind::kFrameSized, W(panel), H(panel), &S().hitMap) ? 1 : 0;
}

// Goes over every possible slot, not just frameCount, so a partly loaded set is released too;
// unused maskRaw entries are null, which free accepts. Clearing the record also drops the focus
// and any slide under way.
void FreeSystemMenuSet() {
  SystemMenuSet& s = S();
  for (int32_t k = 0; k < kSystemMenuMaxFrames; ++k) {
    ReleaseSurfaceSlot(SlotOf(k));
    std::free(s.maskRaw[k]);
  }
  FreeHitMap(&s.hitMap);
  s = SystemMenuSet{};
}

void OpenSystemMenu() {
  StartSlide(1);
  PauseClocks();
  S().focusedItem = 0;
  gScreenModeFlags.SystemMenuOpen = 1;
  MarkSystemBackdropStale();
  DrawSystemBackdrop();
  CallEntry(gRenderEntryPoints.startTransition, kOpenTransition, kOpenTransitionMs);
}

// Clearing SystemMenuOpen is what makes DrawSystemMenu count the slide down from 20. When a
// backdrop was built, a frame is composed once before the flag falls and once more after it.
void CloseSystemMenu() {
  StartSlide(kSystemMenuSlideSteps);
  ResumeClocks(0);
  if (BackdropBuilt) {
    MarkSystemBackdropStale();
    CallEntry(gSceneEntryPoints.composeFrame, 0, 0);
  }
  gScreenModeFlags.SystemMenuOpen = 0;
  CallEntry(gSceneEntryPoints.composeFrame, 0, 0);
}

// The loaded set and the focus stay, and the clocks are not resumed here.
void FreeSystemMenuObjects() {
  S().sliding = 0;
  S().slideStep = 0;
  gScreenModeFlags.SystemMenuOpen = 0;
}

void DrawSystemMenu(int32_t frames) {
  SystemMenuSet& s = S();
  const bool open = gScreenModeFlags.SystemMenuOpen != 0;
  if (s.frameCount <= 0) {
    // Without pictures a slide could not advance, and IsSystemMenuSliding would keep reporting it.
    s.sliding = 0;
    return;
  }
  const ImageInfo& panel = s.frames[0];
  const int32_t w = W(panel), h = H(panel);
  const int32_t title = FirstSet() ? kFirstSetTitle : kOtherSetTitle;
  if (s.sliding) {
    // Step 1 gives 0.05 and step 20 gives 1.0.
    const double f = s.slideStep * 0.05;
    BlendFrame(0, kSystemMenuLeft, 0, w, h, f);
    // The title comes in from the right edge, fading in as it comes (its
    // mask dimmed by trunc(f x 255) / 256).
    const int32_t titleX = kSystemMenuLeft + w - static_cast<int32_t>(w * f);
    BlendFrame(title, titleX, 0, w, h, static_cast<int32_t>(f * 255) / 256.0);
    DrawItems(f);
    if (open) {
      // The step advances after drawing, so step 1 is seen. With 3 frames a pass the steps are 1,
      // 4, ... 19; 22 ends the slide, and the next pass draws the panel at rest.
      s.slideStep += frames;
      if (s.slideStep > kSystemMenuSlideSteps) s.sliding = 0;
    } else {
      s.slideStep -= frames;
      if (s.slideStep < 1) s.sliding = 0;
    }
    return;
  }
  if (!open) return;
  BlendFrame(0, kSystemMenuLeft, 0, w, h, 1.0);
  BlendFrame(title, kSystemMenuLeft, 0, w, h, 1.0);
  DrawItems(1.0);
}

int32_t HitTestSystemMenu(int32_t x, int32_t y) {
  const SystemMenuSet& s = S();
  if (s.frameCount <= 0) return -1;
  const ImageInfo& panel = s.frames[0];
  if (x < kSystemMenuLeft || y < 0 || x >= kSystemMenuLeft + W(panel) || y >= H(panel)) return -1;
  // The map starts at the panel's corner, so x = 850 looks up column 2.
  const int32_t id = HitMapIdAt(s.hitMap, x - kSystemMenuLeft, y, 0);
  if (FirstSet() && ((id == kMenuLoadScreen && !AnySave()) || (id == kMenuQuickLoad && !QuickSave()))) return 0;
  return id;
}

// Stops at the first item instead of wrapping, and steps over disabled ones: without any save, up
// from 5 skips 4 and gives 3. Without a focus it starts at item 1.
int32_t MoveSystemMenuFocusUp() {
  SystemMenuSet& s = S();
  if (FirstSet()) {
    int32_t i = s.focusedItem;
    if (i == 0) return kMenuQuickSave;
    if (i > 1) {
      --i;
      if (i == kMenuLoadScreen && !AnySave()) i = kMenuSaveScreen;
      if (i == kMenuQuickLoad && !QuickSave()) i = kMenuQuickSave;
    }
    return i;
  }
  // The other sets run 5, 8, 6, 7 from top to bottom, so up from 6 gives 8; a focus not in the
  // list, such as 0, gives the settings item.
  const int32_t* order = kOtherSetItemsByPosition;
  for (int32_t p = 0; p < kOtherSetItems; ++p)
    if (order[p] == s.focusedItem) return order[std::max(p - 1, 0)];
  return kMenuSettings;
}

// Mirrors the upward move: without a quick save, down from 1 skips 2 and gives 3, and the last
// item keeps the focus.
int32_t MoveSystemMenuFocusDown() {
  SystemMenuSet& s = S();
  if (FirstSet()) {
    int32_t i = s.focusedItem;
    if (i == 0) return kMenuQuickSave;
    if (i < kFirstSetItems) {
      ++i;
      if (i == kMenuLoadScreen && !AnySave()) i = kMenuSettings;
      if (i == kMenuQuickLoad && !QuickSave()) i = kMenuSaveScreen;
    }
    return i;
  }
  const int32_t* order = kOtherSetItemsByPosition;
  for (int32_t p = 0; p < kOtherSetItems; ++p)
    if (order[p] == s.focusedItem) return order[std::min(p + 1, kOtherSetItems - 1)];
  return kMenuSettings;
}

// Reads the focus as it stands, so it is silent once the focus has left the items.
void PlayCursorMoveSound() {
  if (S().focusedItem != 0) PlaySystemSound(kSoundMove);
}

int32_t SystemMenuFirstItemCentre(int32_t* x, int32_t* y) {
  const SystemMenuSet& s = S();
  // Index 1 is the first item's plain picture in every set, hence at least two frames; on 0 the
  // outputs are left untouched.
  if (s.frameCount < 2 || !x || !y) return 0;
  const ImageInfo& item = s.frames[1];
  *x = kSystemMenuLeft + item.offsetX + W(item) / 2;
  *y = item.offsetY + H(item) / 2;
  return 1;
}

int32_t IsSystemMenuSliding() { return S().sliding; }

void InstallSystemMenu() {
  ScreensEntryPoints& e = gScreensEntryPoints;
  e.openSystemMenu = OpenSystemMenu;
  e.isSystemMenuSliding = IsSystemMenuSliding;
  e.isSystemMenuRestricted = Restricted;
  e.systemMenuFirstItemCentre = SystemMenuFirstItemCentre;
  e.loadedSystemMenuSet = LoadedSet;
  e.focusedSystemMenuItem = FocusedItem;
  gFrameDriverHooks.drawSystemMenu = DrawSystemMenuStep;
}

void ResetSystemMenu() {
  FreeSystemMenuSet();
  // The mode lies outside the set's record, so freeing the set does not clear it.
  SystemMenuRestricted = 0;
}
