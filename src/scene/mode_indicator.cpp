/*
 * Shows which reading mode runs by blending an icon over the composed frame. In each pass
 * DrawModeIndicator advances both fades, compares each icon with its mode, starts a fade where
 * they differ and then draws; RedrawModeIndicator repeats the drawing from the same state. The
 * pictures are kept apart from the fades and are read when a drawing finds that the window style
 * has changed. Skip goes before auto: the auto icon is drawn only while the skip icon is not on.
 */
#include "scene/mode_indicator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/surface_roles.h"
#include "render/image_to_slot.h"
#include "render/surface_slots.h"
#include "resources/archive_choice.h"
#include "script/tick_timers.h"
#include "text/message_state.h"
#include "text/message_window.h"

ModeIndicator gModeIndicator;
ModeIconPictures gModeIconPictures{-1, {}, {}, {}};

namespace {

enum { kSkipIcon, kAutoIcon };
constexpr int32_t kIconFrames[2] = {kSkipIconFrame, kAutoIconFrame};
constexpr int32_t kIconSlots[2] = {SkipIndicatorSlot, AutoIndicatorSlot};

void FreeIconPictures() {
  ModeIconPictures& p = gModeIconPictures;
  // Only the raw pointers are freed, since mask[i] is the aligned address inside the same
  // allocation.
  for (int32_t i = 0; i < 2; ++i) std::free(p.maskRaw[i]);
  p = ModeIconPictures{-1, {}, {}, {}};
}

// The icons of the window style now loaded, read once per style; an icon
// whose frame or mask is missing (or of another size) stays unloaded.
void EnsureIconPictures() {
  const int32_t style = gMessageWindowStyle.style;
  if (gModeIconPictures.style == style) return;
  FreeIconPictures();
  ModeIconPictures& p = gModeIconPictures;
  // The style is recorded before loading, so a style whose files are missing is tried once and not
  // on every frame.
  p.style = style;
  if (style < 0) return;
  char picture[32], mask[32];
  std::snprintf(picture, sizeof picture, "WinBase%d.vip", style);
  std::snprintf(mask, sizeof mask, "WinBase%d.msk", style);
  const char* archive = ResolveImageArchive(picture);
  const int32_t count = GetImageCount(archive, picture);
  for (int32_t i = 0; i < 2; ++i) {
    // Frames count from 1: a file of 36 pictures still gives the skip icon (36) but not the auto
    // icon (37).
    if (count < kIconFrames[i]) continue;
    ImageInfo info{};
    if (!LoadImageToSlotWithInfo(picture, kIconSlots[i], kIconFrames[i], archive, &info, nullptr)) continue;
    uint8_t *raw = nullptr, *aligned = nullptr;
    int32_t w = 0, h = 0, sw = 0, sh = 0;
    if (!LoadMaskImage(kIconFrames[i], ResolveImageArchive(mask), mask, &raw, &aligned, &w, &h)) continue;
    // The blend reads the mask with the picture's dimensions, so they must agree. A refused mask
    // leaves mask[i] null, which DrawIcon takes as no icon.
    if (!GetSurfaceSize(kIconSlots[i], &sw, &sh) || w != sw || h != sh) {
      std::free(raw);
      continue;
    }
    p.info[i] = info;
    p.maskRaw[i] = raw;
    p.mask[i] = aligned;
  }
}

bool MessageOnScreen() { return gMessageState.messageActive && !gMessageState.windowHidden; }

bool SkipWanted(int32_t skipKeyHeld) {
  const MessageState& m = gMessageState;
  return m.skipMode || m.readSkipMode || skipKeyHeld || (m.skipOverChoice && gScreenModeFlags.ChoiceActive);
}

// A change of wish starts a fade of 15 ms: from nothing or from full, or
// from the alpha reached when a running fade turns back.
void Follow(ModeIcon& icon, bool wanted) {
  if (wanted == (icon.on != 0)) return;
  // The alpha is read before the fields below change, because ModeIconAlpha works from them.
  // Turning on again at alpha 100 gives base 100 and span 155, turning off gives base 100 and span
  // 100, so the icon never jumps.
  const int32_t from = icon.fade.active ? ModeIconAlpha(icon) : (wanted ? 0 : 255);
  icon.on = wanted ? 1 : 0;
  icon.fadingIn = icon.on;
  icon.baseAlpha = static_cast<uint8_t>(from);
  icon.spanAlpha = static_cast<uint8_t>(wanted ? 255 - from : from);
  icon.fade = Tween{};
  icon.fade.total = kModeIconFadeMs;
  icon.fade.started = 1;
  icon.fade.active = 1;
}

void DrawIcon(int32_t i) {
  const ModeIcon& icon = gModeIndicator.icons[i];
  // An icon that has gone off is still drawn until its fade ends.
  if (!icon.on && !icon.fade.active) return;
  const ModeIconPictures& p = gModeIconPictures;
  if (!p.mask[i]) return;
  const Rect32 whole{0, 0, static_cast<int32_t>(p.info[i].width), static_cast<int32_t>(p.info[i].height)};
  BlendSlotThroughScaledMask(kIconSlots[i], MsgPosHome[0] + p.info[i].offsetX, MsgPosHome[1] + p.info[i].offsetY,
                             whole, p.mask[i], ModeIconAlpha(icon) / 255.0);
}

void DrawIcons() {
  if (!gSettingsBlock.skipIcon) return;
  EnsureIconPictures();
  DrawIcon(kSkipIcon);
  // The auto icon may appear as soon as skip goes off, while the skip icon is still fading out.
  if (!gModeIndicator.icons[kSkipIcon].on) DrawIcon(kAutoIcon);
}

}  // namespace

int32_t ModeIconAlpha(const ModeIcon& icon) {
  if (!icon.fade.active) return icon.on ? 255 : 0;
  // Base 100 and span 155 at progress 0.5 give a step of 78 and an alpha of 178 when fading in.
  const int32_t step = static_cast<int32_t>(std::lround(icon.spanAlpha * GetTweenProgress(&icon.fade)));
  return std::clamp(icon.fadingIn ? icon.baseAlpha + step : icon.baseAlpha - step, 0, 255);
}

void DrawModeIndicator(uint32_t elapsedMs, int32_t skipKeyHeld) {
  if (!MessageOnScreen()) return;
  ModeIndicator& m = gModeIndicator;
  if (m.resetRequested) {
    // The request stays pending during a transition, and until it is served the icons are neither
    // advanced nor drawn.
    if (gScreenModeFlags.TransitionActive) return;
    m.icons[kSkipIcon] = m.icons[kAutoIcon] = ModeIcon{};
    m.resetRequested = 0;
  }
  // Fades advance before Follow, so one started in this pass is drawn at its starting alpha. The
  // other way round, a 16 ms pass would use up the whole 15 ms at once.
  for (ModeIcon& icon : m.icons) AdvanceTween(&icon.fade, elapsedMs);
  Follow(m.icons[kSkipIcon], SkipWanted(skipKeyHeld));
  Follow(m.icons[kAutoIcon], gTickTimerState.AutoMode != 0);
  DrawIcons();
}

void RedrawModeIndicator() {
  if (MessageOnScreen()) DrawIcons();
}

void ResetModeIndicator() {
  gModeIndicator = ModeIndicator{};
  FreeIconPictures();
}
