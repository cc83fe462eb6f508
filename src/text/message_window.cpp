/*
 * Loads a window style with its masks and draws the message window's moving parts onto FrameSlot:
 * open and close animation, buttons, face picture and click-wait icon. LoadMessageWindowStyle
 * fills the style record that the hit test, the animation and the buttons read, so it must succeed
 * before they show anything. ShowMessageWindow and HideMessageWindow only set up the animation
 * record; StepMessageWindowAnimation then draws and advances it by frames. Button fades run on
 * milliseconds instead and move in AdvanceWindowButtonFades, apart from drawing. Positions go
 * through GetMessageWindowPos, which keeps the panel on the screen.
 */
#include "text/message_window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/call_entry.h"
#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/shell_services.h"
#include "core/surface_roles.h"
#include "core/variable_table.h"
#include "core/work_buffers.h"
#include "platform/clock.h"
#include "platform/soft_surface.h"
#include "render/blend_blit.h"
#include "render/draw_list.h"
#include "render/image_to_slot.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"
#include "resources/archive_choice.h"
#include "screens/screens_entry_points.h"
#include "script/interpreter.h"
#include "script/tick_timers.h"
#include "text/message_state.h"
#include "text/novel_page_state.h"
#include "text/text_entry_points.h"
#include "text/text_fade_queue.h"
#include "text/window_frame_list.h"

MessageWindowStyle gMessageWindowStyle;
MessageWindowAnimation gMessageWindowAnimation;
FacePictureState gFacePictureState;

namespace {

constexpr int32_t kScreenWidth = 1280;
constexpr int32_t kScreenHeight = 720;
constexpr int32_t kChoiceWorkBytes = 1280 * 545;
// Picture i of a style's choice frames goes into entry i, so picture 0 lands in ChoiceFrameSlot3
// and picture 2 in ChoiceFrameSlot1. Loading and freeing both go through this table and must keep
// the same order.
constexpr int32_t kChoiceFrameSlots[3] = {ChoiceFrameSlot3, ChoiceFrameSlot2, ChoiceFrameSlot1};

// Frame indexes (0-based) of the state images of button i (1..10).
int32_t StateImageFrame(int32_t button, int32_t state) {
  // Frame 0 is the window itself, so button 4 in state 2 has frame 24. State 3 exists for buttons
  // 1, 5 and 6 alone, in frames 31 to 33; the others get -1.
  if (state < 3) return button + 10 * state;
  if (button == 1) return 31;
  if (button == 5) return 32;
  if (button == 6) return 33;
  return -1;
}

// The aligned pointer points into the raw block, so only raw is freed and both are cleared
// together. A mask that was never loaded is null and passes through harmlessly.
void FreeMask(uint8_t** raw, uint8_t** aligned) {
  std::free(*raw);
  *raw = nullptr;
  *aligned = nullptr;
}

bool LoadMask(const char* fileName, int32_t frame, uint8_t** raw, uint8_t** aligned, int32_t* w, int32_t* h) {
  return LoadMaskImage(frame, ResolveImageArchive(fileName), fileName, raw, aligned, w, h) == 1;
}

// The flag is kept twice, here and in gScreenModeFlags; changing it through this function keeps
// the two equal.
void SetAnimating(int32_t on) {
  gMessageWindowAnimation.animating = on;
  gScreenModeFlags.windowAnimation = on;
}

// A start-up mask when it has the shape of the picture it belongs to.
const uint8_t* StartupMaskOfSize(const AlignedBuffer& mask, int32_t width, int32_t height) {
  // Null sends the caller down its path without a mask, so a mask of another shape is never read
  // with the wrong row length.
  return (mask.data && mask.width == width && mask.height == height) ? mask.data : nullptr;
}

// Clearing windowFadeFlag as well keeps the next animation from taking the fade route by accident.
// zoomDone is left to the zoom code.
void EndAnimation() {
  SetAnimating(0);
  gNovelPageState.windowFadeFlag = 0;
}

// A row-sampled copy of the 912-wide window frame into ScaledMessageWindowSlot of height h.
bool ScaleFrameIntoWork(int32_t h) {
  // Only the height is scaled; columns are copied one to one. The caller releases the work slot,
  // also after a failure here.
  platform::SoftSurface* src = SlotSurface(MessageStyleFirstSlot);
  if (!src || !CreateSurfaceSlot(ScaledMessageWindowSlot, kMessageWindowWidth, h)) return false;
  platform::SoftSurface* dst = SlotSurface(ScaledMessageWindowSlot);
  int32_t sp = 0, dp = 0;
  uint8_t* s = platform::LockSoftSurface(src, &sp);
  if (!s) return false;
  uint8_t* d = platform::LockSoftSurface(dst, &dp);
  if (!d) {
    // The source is already locked at this point, so it has to be unlocked before leaving.
    platform::UnlockSoftSurface(src);
    return false;
  }
  const int32_t bytes = std::min(src->width, dst->width) * dst->bytesPerPixel;
  for (int32_t row = 0; row < h; ++row) {
    // With a source of 175 rows and h = 70, row 10 takes source row 25. The 64-bit product cannot
    // overflow, and the minimum keeps the last row inside the source.
    const int32_t from = std::min(src->height - 1, static_cast<int32_t>(static_cast<int64_t>(row) * src->height / h));
    std::memcpy(d + static_cast<size_t>(row) * dp, s + static_cast<size_t>(from) * sp, static_cast<size_t>(bytes));
  }
  platform::UnlockSoftSurface(dst);
  platform::UnlockSoftSurface(src);
  return true;
}

}  // namespace

int32_t IsSkipRunning() { return (gMessageState.skipMode || gMessageState.readSkipMode) ? 1 : 0; }
int32_t AreEffectsSkipped() { return (gSettingsBlock.effectSkip && !InputLock) ? 1 : 0; }

// Works on copies, so the stored setting stays as it is. The largest position is x = 1280 - 912 =
// 368 and y = 720 - 175 = 545. Either pointer may be null when the caller needs one coordinate.
int32_t GetMessageWindowPos(int32_t* x, int32_t* y) {
  int32_t px = gSettingsBlock.msgPos[0];
  int32_t py = gSettingsBlock.msgPos[1];
  if (px + kMessageWindowWidth > kScreenWidth) px = kScreenWidth - kMessageWindowWidth;
  if (py + kMessageWindowHeight > kScreenHeight) py = kScreenHeight - kMessageWindowHeight;
  // A negative setting would put the window off screen as well.
  px = std::max(px, 0);
  py = std::max(py, 0);
  if (x) *x = px;
  if (y) *y = py;
  return 1;
}

// A setting of 1 gives 0 and 11 gives 255, in steps of 25.5. The result is not limited here;
// WindowAlpha truncates and clamps it for drawing.
double GetMessageWindowAlpha() { return (gSettingsBlock.msgAlpha - 1) * 25.5; }

namespace {
int32_t WindowAlpha() {
  return std::clamp(static_cast<int32_t>(GetMessageWindowAlpha()), 0, 255);
}
}  // namespace

// Gives -1 outside the window or without a loaded style, else the hit mask's byte at that point.
// The window's extent comes from frame 0, not from the size constants.
int32_t HitTestMessageWindow(int32_t x, int32_t y) {
  const MessageWindowStyle& st = gMessageWindowStyle;
  if (st.frameCount <= 0 || !st.hitMask) return -1;
  int32_t px = 0, py = 0;
  GetMessageWindowPos(&px, &py);
  const int32_t w = static_cast<int32_t>(st.frames[0].width);
  const int32_t h = static_cast<int32_t>(st.frames[0].height);
  if (x < px || y < py || x >= px + w || y >= py + h) return -1;
  const int32_t mx = x - px, my = y - py;
  // The hit mask may be smaller than the frame; a point on the window but beyond the mask counts
  // as 0 rather than being read out of bounds.
  if (mx >= st.hitWidth || my >= st.hitHeight) return 0;
  return st.hitMask[static_cast<size_t>(my) * st.hitWidth + mx];
}

// Also cleans up after a load that stopped halfway, so it goes over all mask entries and relies on
// FreeMask accepting null. The slots must be released before the record is reset, because
// frameCount tells how many there are.
void FreeMessageWindowStyle() {
  MessageWindowStyle& st = gMessageWindowStyle;
  for (int32_t k = 0; k < st.frameCount && k < kMaxWindowStyleFrames; ++k) ReleaseSurfaceSlot(MessageStyleFirstSlot + k);
  for (int32_t k = 0; k < kMaxWindowStyleFrames; ++k) FreeMask(&st.frameMaskRaw[k], &st.frameMask[k]);
  FreeMask(&st.hitMaskRaw, &st.hitMask);
  // The buttons belong to the style, but their mask pointers are borrowed from frameMask, so
  // deleting a button frees no mask.
  for (WindowButton*& b : st.buttons) {
    delete b;
    b = nullptr;
  }
  for (int32_t i = 0; i < 3; ++i) {
    FreeMask(&st.choiceMaskRaw[i], &st.choiceMask[i]);
    ReleaseSurfaceSlot(kChoiceFrameSlots[i]);
  }
  FreeMask(&st.workRaw, &st.work);
  // Puts the style number back to -1 and the counts to 0, so the next load cannot take the early
  // return for a style already loaded.
  st = MessageWindowStyle{};
}

// Loads in order the frames, their masks, the hit mask, the buttons, the choice frames and the
// work buffer. Any failure frees all of it and returns 0, so a style is never left half loaded.
// Asking for the style already in place costs nothing and returns 1.
int32_t LoadMessageWindowStyle(int32_t n) {
  MessageWindowStyle& st = gMessageWindowStyle;
  if (n == st.style && st.frameCount > 0 && st.hitMask) return 1;
  FreeMessageWindowStyle();
  st.style = n;
  gMessageState.windowStyle = n;

  char name[64];
  std::snprintf(name, sizeof name, "WinBase%d.vip", n);
  const int32_t count = GetImageCount(ResolveImageArchive(name), name);
  if (count <= 0) {
    FreeMessageWindowStyle();
    return 0;
  }
  // Frames past the limit are ignored, since their slots would run into SkipIndicatorSlot.
  st.frameCount = std::min(count, kMaxWindowStyleFrames);
  for (int32_t k = 0; k < st.frameCount; ++k) {
    if (LoadImageToSlotWithInfo(name, MessageStyleFirstSlot + k, k + 1, ResolveImageArchive(name), &st.frames[k],
                                nullptr) != 1) {
      FreeMessageWindowStyle();
      return 0;
    }
  }
  std::snprintf(name, sizeof name, "WinBase%d.msk", n);
  for (int32_t k = 0; k < st.frameCount; ++k) {
    int32_t w = 0, h = 0;
    if (!LoadMask(name, k + 1, &st.frameMaskRaw[k], &st.frameMask[k], &w, &h) ||
        w != static_cast<int32_t>(st.frames[k].width) || h != static_cast<int32_t>(st.frames[k].height)) {
      // A mask of another size than its frame would be read out of bounds.
      FreeMessageWindowStyle();
      return 0;
    }
  }
  std::snprintf(name, sizeof name, "Winip%d.msk", n);
  if (!LoadMask(name, 1, &st.hitMaskRaw, &st.hitMask, &st.hitWidth, &st.hitHeight)) {
    FreeMessageWindowStyle();
    return 0;
  }
  gMessageState.windowDirty = 1;

  for (int32_t i = 1; i <= kWindowButtonCount; ++i) {
    Rect32 rects[4]{};
    int32_t slots[4];
    uint8_t* masks[4]{};
    for (int32_t s = 0; s < 4; ++s) {
      const int32_t k = StateImageFrame(i, s);
      // A style with fewer frames simply lacks some state images; slot -1 makes the drawing code
      // pass over them.
      if (k < 0 || k >= st.frameCount) {
        slots[s] = -1;
        continue;
      }
      const ImageInfo& info = st.frames[k];
      slots[s] = MessageStyleFirstSlot + k;
      // The picture's own offsets place the button relative to the window's top left corner; the
      // window position is added only when drawing, so moving the window needs no reload.
      rects[s] = {info.offsetX, info.offsetY, info.offsetX + static_cast<int32_t>(info.width),
                  info.offsetY + static_cast<int32_t>(info.height)};
      masks[s] = st.frameMask[k];
    }
    st.buttons[i - 1] = new WindowButton{};
    InitWindowButton(st.buttons[i - 1], rects, slots, masks);
  }

  for (int32_t i = 0; i < 3; ++i) {
    char picture[64];
    std::snprintf(picture, sizeof picture, "SelWnd%d%d.vip", n, i);
    std::snprintf(name, sizeof name, "SelWnd%d%d.msk", n, i);
    int32_t w = 0, h = 0;
    if (LoadImageToSlot(picture, kChoiceFrameSlots[i], 1, ResolveImageArchive(picture), 0) != 1 ||
        !LoadMask(name, 1, &st.choiceMaskRaw[i], &st.choiceMask[i], &w, &h)) {
      FreeMessageWindowStyle();
      return 0;
    }
  }
  // The 7 spare bytes leave room to round the start up to a multiple of 8 and still have the full
  // size behind it.
  st.workRaw = static_cast<uint8_t*>(std::calloc(kChoiceWorkBytes + 7, 1));
  if (!st.workRaw) {
    FreeMessageWindowStyle();
    return 0;
  }
  // The rounding works on local copies, so workRaw keeps the pointer that std::free needs.
  void* raw = st.workRaw;
  void* aligned = nullptr;
  RoundUpTo8(&raw, &aligned);
  st.work = static_cast<uint8_t*>(aligned);
  st.style = n;
  return 1;
}

void ShowMessageWindow() {
  MessageWindowAnimation& a = gMessageWindowAnimation;
  // While skipping, with effects off or with the window already shown, no opening starts and the
  // window just counts as shown.
  if (!IsSkipRunning() && !a.shown && !AreEffectsSkipped()) {
    SetAnimating(1);
    a.opening = 1;
    // Starting at 1 instead of 0 makes the first drawn frame already show a part of the window.
    a.step = 1;
    // The buttons start from their base states without fades.
    for (WindowButton* b : gMessageWindowStyle.buttons) {
      if (!b) continue;
      b->state = 1;
      for (ButtonStateImage& im : b->images) im.fade.active = 0;
    }
  }
  a.shown = 1;
  // Remembers the mode at opening, because StepMessageWindowAnimation picks the closing route by
  // it even if the mode has changed since.
  a.novelAtShow = gNovelPageState.novelMode;
  a.zoomDone = 0;
}

// Either drops the window at once, ending any running animation, or starts the closing one.
void HideMessageWindow(int32_t atOnce) {
  MessageWindowAnimation& a = gMessageWindowAnimation;
  if (IsSkipRunning() || !a.shown || AreEffectsSkipped() || atOnce) {
    gNovelPageState.windowFadeFlag = 0;
    a.zoomDone = 0;
    a.shown = 0;
    SetAnimating(0);
    return;
  }
  SetAnimating(1);
  a.opening = 0;
  a.step = 1;
  a.zoomDone = 0;
  // shown falls when the closing starts, not when it ends, so the click-wait icon disappears at
  // once while animating still covers the remaining frames.
  a.shown = 0;
}

int32_t BlendSlotThroughScaledMask(int32_t slot, int32_t x, int32_t y, const Rect32& from, const uint8_t* mask,
                                   double factor) {
  int32_t sw = 0, sh = 0;
  if (!mask || !SlotSurface(slot) || !GetSurfaceSize(slot, &sw, &sh)) return 0;
  BlendIntoFrame(x, y, slot, from, mask, factor);
  return 1;
}

// All buttons share one factor here; their own state fades are not looked at.
void DrawMessageWindowFadeStep(double factor) {
  int32_t px = 0, py = 0;
  GetMessageWindowPos(&px, &py);
  for (const WindowButton* b : gMessageWindowStyle.buttons) {
    if (!b || b->state < 0 || b->state > 3) continue;
    const ButtonStateImage& im = b->images[b->state];
    // Passes over missing images (-1) and also the first style slot, which holds the window frame
    // and not a button.
    if (im.slot <= MessageStyleFirstSlot) continue;
    // rect is relative to the window, while the blend wants a source rectangle inside the image's
    // own slot, which starts at 0, 0.
    const Rect32 whole{0, 0, im.rect.right - im.rect.left, im.rect.bottom - im.rect.top};
    BlendSlotThroughScaledMask(im.slot, px + im.rect.left, py + im.rect.top, whole, im.mask, factor);
  }
}

// Scales the frame picture and its mask to the current height, blends them centred on the window's
// place and then advances the step. Of 10 steps, step 4 of an opening gives p = 0.4, a height of
// 70 and a top edge 52 pixels lower; step 4 of a closing gives p = 0.6 and a height of 105.
void DrawMessageWindowZoom(int32_t frames) {
  MessageWindowAnimation& a = gMessageWindowAnimation;
  const MessageWindowStyle& st = gMessageWindowStyle;
  int32_t steps = 10;
  const int32_t v = GetVariable(kVarZoomDuration);
  // A variable of 0 keeps the 10 steps. A value of 100 gives 6 steps, and the minimum of 1 keeps
  // small values from causing a division by zero below.
  if (v != 0) steps = std::max(1, static_cast<int32_t>(v * (1.0 / 15.0)));
  double p = static_cast<double>(a.step) / steps;
  if (!a.opening) p = 1.0 - p;
  p = std::clamp(p, 0.0, 1.0);
  const int32_t h = static_cast<int32_t>(std::floor(kMessageWindowHeight * p + 0.5));
  // A closing window comes to height 0 when the step reaches the step count. Nothing is left to
  // draw, so the animation ends before a surface of no height is made.
  if (h <= 0) {
    EndAnimation();
    a.zoomDone = 1;
    return;
  }
  int32_t px = 0, py = 0;
  GetMessageWindowPos(&px, &py);
  if (st.frameCount > 0 && st.frameMask[0] && ScaleFrameIntoWork(h)) {
    const int32_t fw = static_cast<int32_t>(st.frames[0].width);
    const int32_t fh = static_cast<int32_t>(st.frames[0].height);
    const int32_t alpha = WindowAlpha();
    // Starts at zero and has the width of the scaled slot, so columns beyond a narrower frame stay
    // transparent.
    std::vector<uint8_t> mask(static_cast<size_t>(kMessageWindowWidth) * h, 0);
    for (int32_t row = 0; row < h; ++row) {
      // Must sample rows the same way as ScaleFrameIntoWork, or the mask would not fit the scaled
      // picture.
      const int32_t from = std::min(fh - 1, static_cast<int32_t>(static_cast<int64_t>(row) * fh / h));
      const uint8_t* src = st.frameMask[0] + static_cast<size_t>(from) * fw;
      uint8_t* dst = mask.data() + static_cast<size_t>(row) * kMessageWindowWidth;
      for (int32_t col = 0; col < std::min(fw, kMessageWindowWidth); ++col) {
        // The reader's opacity comes first, then the progress, so the window also fades while it
        // grows. A mask byte of 255 with alpha 127 at p = 0.4 becomes 50.
        const int32_t dimmed = src[col] * alpha / 255;
        dst[col] = static_cast<uint8_t>(dimmed * p);
      }
    }
    const int32_t top = py + (kMessageWindowHeight - h) / 2;
    BlendSurfaceRect(FrameSlot, FrameSlot, ScaledMessageWindowSlot, px, top, px, top, 0, 0, kMessageWindowWidth, h, 0,
                     mask.data(), kBlendMask);
  }
  // The scaled copy is good for one height only and is made anew each frame.
  ReleaseSurfaceSlot(ScaledMessageWindowSlot);
  // The buttons are not drawn while the window zooms: at their places they
  // would stand as a row below the shrunk window.
  a.step += frames;
  // Ends only past the last step, so with one frame per call an opening window is still drawn once
  // at full height.
  if (a.step > steps) {
    EndAnimation();
    a.zoomDone = 1;
  }
}

// The fade takes ten steps and changes opacity only, never size. It draws the novel backdrop when
// that mode uses one, then the buttons over it; the window frame is not drawn here.
void StepMessageWindowFade(int32_t frames) {
  MessageWindowAnimation& a = gMessageWindowAnimation;
  double p = a.step * 0.1;
  if (!a.opening) p = 1.0 - p;
  p = std::clamp(p, 0.0, 1.0);
  if (gNovelPageState.novelMode && gNovelPageState.backdropMode && SlotSurface(NovelBackdropSlot)) {
    int32_t w = 0, h = 0;
    GetSurfaceSize(NovelBackdropSlot, &w, &h);
    const uint8_t* mask = StartupMaskOfSize(gStartupMasks.novel, w, h);
    if (mask) {
      // The mask is dimmed to the fade's alpha and the backdrop blended through it.
      BlendSlotThroughScaledMask(NovelBackdropSlot, 0, 0, Rect32{0, 0, w, h}, mask,
                                 static_cast<int32_t>(p * 255) / 255.0);
    } else {
      // Without a fitting mask the whole backdrop gets the same alpha, rounded down alike: step 5
      // gives 127 of 255 on both paths.
      BlendSurfaceRect(FrameSlot, FrameSlot, NovelBackdropSlot, 0, 0, 0, 0, 0, 0, w, h, static_cast<int32_t>(p * 255),
                       nullptr, 0);
    }
  }
  DrawMessageWindowFadeStep(p);
  a.step += frames;
  if (a.step > 10) EndAnimation();
}

void StepMessageWindowAnimation(int32_t frames) {
  const MessageWindowAnimation& a = gMessageWindowAnimation;
  if (!a.animating) return;
  // A set windowFadeFlag fades either way, and a window opened in novel mode fades when closing.
  // Everything else zooms, including an opening in novel mode without the flag.
  if (gNovelPageState.windowFadeFlag || (a.novelAtShow && !a.opening)) {
    StepMessageWindowFade(frames);
  } else {
    DrawMessageWindowZoom(frames);
  }
}

// Each array needs four entries, one per state. The masks are only borrowed and must outlive the
// button.
void InitWindowButton(WindowButton* button, const Rect32 rects[4], const int32_t slots[4], uint8_t* const masks[4]) {
  if (!button) return;
  *button = WindowButton{};
  button->state = 1;
  for (int32_t s = 0; s < 4; ++s) {
    ButtonStateImage& im = button->images[s];
    im.slot = slots[s];
    im.rect = rects[s];
    im.mask = masks[s];
    im.base = 0;
    im.range = 255;
  }
}

// Moves from base up or down by the covered share of range. Rising from 100 with range 155, half
// way gives 100 + 77 = 177; falling from 100 with range 100 gives 50.
int32_t GetButtonImageBrightness(const ButtonStateImage& im) {
  const double t = GetTweenProgress(&im.fade);
  const int32_t delta = static_cast<int32_t>(t * im.range);
  return std::clamp(im.rising ? im.base + delta : im.base - delta, 0, 255);
}

namespace {
// base and range are stored in one byte each, so callers must pass 0 to 255. A duration of 0
// leaves the fade inactive, and the image then shows fully or not at all, depending on the
// button's state.
void StartFade(ButtonStateImage* im, int32_t rising, int32_t base, int32_t range, uint32_t totalMs) {
  im->rising = rising;
  im->base = static_cast<uint8_t>(base);
  im->range = static_cast<uint8_t>(range);
  im->fade = Tween{};
  im->fade.total = totalMs;
  im->fade.active = totalMs != 0 ? 1 : 0;
  im->fade.started = 1;
}
}  // namespace

// Meant to be called for every drawn frame: fades start only when the state differs from the last
// one, and every call then draws the images as they stand.
void DrawWindowButton(WindowButton* button, int32_t newState, int32_t noFade1, int32_t noFade2) {
  if (!button || newState < 0 || newState > 3) return;
  if (newState != button->state) {
    if (!noFade1 && !noFade2) {
      for (int32_t s = 0; s < 4; ++s) {
        ButtonStateImage& im = button->images[s];
        if (im.fade.active) {
          // Progress and brightness have to be read before StartFade resets the tween. Going on
          // from the current brightness avoids a jump when the state changes in the middle of a
          // fade.
          const double t = GetTweenProgress(&im.fade);
          const int32_t c = GetButtonImageBrightness(im);
          if (s == newState) {
            const int32_t oldRange = im.range;
            // The way back takes only as long as the part already covered. An image 40 percent
            // through a full fade out is at 153, has 102 to regain and gets 0.4 * 150 = 60 ms.
            StartFade(&im, 1, c, 255 - c, static_cast<uint32_t>(t * oldRange / 255.0 * kButtonFadeMs));
          } else {
            // Every other image still fading, not just the last state's, goes down to 0 from where
            // it is, over the full time.
            StartFade(&im, 0, c, c, kButtonFadeMs);
          }
        } else if (s == newState) {
          StartFade(&im, 1, 0, 255, kButtonFadeMs);
        } else if (s == button->state) {
          // button->state still holds the old state here, which is why it is assigned only after
          // the loop.
          StartFade(&im, 0, 255, 255, kButtonFadeMs);
        }
      }
    } else {
      // Either flag switches at once: with all fades stopped, only the new state's image is drawn,
      // at full strength.
      for (ButtonStateImage& im : button->images) im.fade.active = 0;
    }
    button->state = newState;
  }
  int32_t px = 0, py = 0;
  GetMessageWindowPos(&px, &py);
  // During a change two or more images overlap, drawn in state order. One without a running fade
  // appears only if it belongs to the current state.
  for (int32_t s = 0; s < 4; ++s) {
    const ButtonStateImage& im = button->images[s];
    if (im.slot < 0) continue;
    const Rect32 whole{0, 0, im.rect.right - im.rect.left, im.rect.bottom - im.rect.top};
    if (im.fade.active) {
      BlendSlotThroughScaledMask(im.slot, px + im.rect.left, py + im.rect.top, whole, im.mask,
                                 GetButtonImageBrightness(im) / 255.0);
    } else if (s == button->state) {
      BlendSlotThroughScaledMask(im.slot, px + im.rect.left, py + im.rect.top, whole, im.mask, 1.0);
    }
  }
}

// Entries are null while no style is loaded; DrawWindowButton returns early for those.
void DrawWindowButtonsInBaseState() {
  for (WindowButton* b : gMessageWindowStyle.buttons) DrawWindowButton(b, 1, 1, 1);
}

void AdvanceWindowButtonFades(uint32_t elapsedMs) {
  for (WindowButton* b : gMessageWindowStyle.buttons) {
    if (!b) continue;
    for (ButtonStateImage& im : b->images) AdvanceTween(&im.fade, elapsedMs);
  }
}

// Resetting the record also clears composed, so the next face is blended anew instead of showing
// the old one.
void FreeFacePicture() {
  FacePictureState& f = gFacePictureState;
  FreeMask(&f.maskRaw, &f.mask);
  ReleaseSurfaceSlot(FaceSlot);
  f = FacePictureState{};
}

int32_t LoadFacePicture(const char* name) {
  FacePictureState& f = gFacePictureState;
  if (!name) return 0;
  // The stored name holds at most 15 bytes, so a longer one is stored cut and can never be matched
  // for certain; it is loaded again each time.
  if (f.loaded && std::strncmp(f.name, name, sizeof f.name) == 0 && std::strlen(name) < sizeof f.name) return 1;
  FreeFacePicture();
  char file[272];
  std::snprintf(file, sizeof file, "%.260s.vip", name);
  if (LoadImageToSlot(file, FaceSlot, 1, ResolveImageArchive(file), 0) != 1) {
    FreeFacePicture();
    return 0;
  }
  int32_t fw = 0, fh = 0, mw = 0, mh = 0;
  GetSurfaceSize(FaceSlot, &fw, &fh);
  std::snprintf(file, sizeof file, "%.260s.msk", name);
  // The mask is read with the picture's dimensions, so one of another size is refused and the face
  // is dropped as a whole.
  if (!LoadMask(file, 1, &f.maskRaw, &f.mask, &mw, &mh) || mw != fw || mh != fh) {
    FreeFacePicture();
    return 0;
  }
  f.loaded = 1;
  f.composed = 0;
  std::snprintf(f.name, sizeof f.name, "%s", name);
  CutAtCharBoundary(f.name, sizeof f.name - 1);
  return 1;
}

void DrawFacePicture() {
  FacePictureState& f = gFacePictureState;
  const MessageState& m = gMessageState;
  const MessageWindowAnimation& a = gMessageWindowAnimation;
  const int32_t choice = gScreenModeFlags.ChoiceActive;
  const int32_t keepShown = GetVariable(kVarKeepWindowShown) != 0;
  // The face needs an active message, a choice, or a shown window that the script keeps up. It
  // stays away during window animations, and with a choice it shows only if the newest backlog
  // entry is a message.
  if (!(m.messageActive || choice || (keepShown && a.shown))) return;
  if (m.windowHidden || !f.loaded || !f.mask || a.animating) return;
  if (choice && !CallEntry(gScreensEntryPoints.newestBacklogIsMessage)) return;

  int32_t px = 0, py = 0;
  GetMessageWindowPos(&px, &py);
  // The face sticks out 47 pixels left of the window. With the window at x = 0 the first 47
  // columns are off screen; at the lowest position, y = 545, the face would end at 725, so 5 rows
  // are cut.
  const int32_t left = px - 47, top = py + 8;
  // The face is blended once with the frame's pixels under it and then reused as an opaque square.
  // During a transition with the window kept up, the background changes, so it is composed anew
  // each time.
  if (!f.composed || (keepShown && gScreenModeFlags.TransitionActive)) {
    if (!CreateSurfaceSlot(ComposedFaceSlot, kFaceSize, kFaceSize)) return;
    FillSurfaceSlot(ComposedFaceSlot, 0);
    // The part of the face rectangle that lies on the screen.
    const int32_t cl = std::max(left, 0), ct = std::max(top, 0);
    const Rect32 under{cl, ct, std::min(left + kFaceSize, 1280), std::min(top + kFaceSize, 720)};
    if (under.right > under.left && under.bottom > under.top) CopySlotRect(ComposedFaceSlot, cl - left, ct - top, FrameSlot, under, false);
    int32_t fw = 0, fh = 0;
    GetSurfaceSize(FaceSlot, &fw, &fh);
    BlendSurfaceRect(ComposedFaceSlot, ComposedFaceSlot, FaceSlot, 0, 0, 0, 0, 0, 0, std::min(fw, kFaceSize),
                     std::min(fh, kFaceSize), 0, f.mask, kBlendMask);
    f.composed = 1;
  }
  const int32_t cl = std::max(left, 0), ct = std::max(top, 0);
  // Skips the columns left of the screen edge, matching the offset at which the background was
  // copied in.
  const Rect32 src{cl - left, ct - top, kFaceSize, kFaceSize};
  CopyIntoFrame(cl, ct, ComposedFaceSlot, src, false);
}

void DrawClickWaitIcon() {
  const MessageState& m = gMessageState;
  const MessageWindowAnimation& a = gMessageWindowAnimation;
  if (IsSkipRunning() || !m.messageActive || !m.typingDone || m.windowHidden || !a.shown) return;
  // The unsigned difference stays right when the clock wraps around; the icon waits until the
  // synchronised voice time is over.
  if (m.voiceSync && static_cast<int32_t>(platform::TimeGetTime() - m.voiceSyncStart) < m.voiceSyncLength) return;
  if (IsTextFadeActive() || !m.waitForClick) return;
  int32_t iconWidth = 0, iconHeight = 0;
  if (!SlotSurface(ClickWaitIconSlot) || !GetSurfaceSize(ClickWaitIconSlot, &iconWidth, &iconHeight)) return;
  const uint8_t* mask = StartupMaskOfSize(gStartupMasks.clkwait, iconWidth, iconHeight);
  int32_t px = 0, py = 0;
  GetMessageWindowPos(&px, &py);
  int32_t x = px + 713, y = py + 87;
  if (gNovelPageState.novelMode) {
    const double s = m.sizePercent / 100.0;
    const int32_t pageHeight = CallEntry(gTextEntryPoints.novelPageHeight);
    // Places the icon behind the last line's text, counting 12 pixels per byte at 100 percent: 20
    // bytes give 240 pixels. A line is 9 + 24 = 33 pixels high, so line index 2 lies 66 pixels
    // down. At 150 percent these are 18 and 45.
    x = gNovelPageState.lineLeft + static_cast<int32_t>(12 * s) * m.lastLineBytes;
    y = pageHeight + (9 + static_cast<int32_t>(24 * s)) * m.lastLineIndex;
  }
  // The cells lie side by side, so counter 3 reads columns 216 to 288. The clamp keeps a counter
  // out of range from reading past the strip.
  const int32_t cell = std::clamp(gTickTimerState.blinkCounter, 0, kBlinkCycle - 1) * kClickWaitCellWidth;
  const Rect32 from{cell, 0, cell + kClickWaitCellWidth, kClickWaitCellHeight};
  if (mask) {
    BlendIntoFrame(x, y, ClickWaitIconSlot, from, mask, 1.0);
  } else {
    CopyIntoFrame(x, y, ClickWaitIconSlot, from, true);
  }
}

// Saves a piece of the frame into the window's background slot. Only the left and top of dest
// count; the size is that of source.
void CopyFrameRect(const Rect32& source, const Rect32& dest) {
  CopySlotRect(MessageWindowBaseSlot, dest.left, dest.top, FrameSlot, source, false);
}

// The loaded style stays; only the face and the animation go. The mirrored animation flag must be
// cleared by hand, as the record is overwritten directly.
void ResetMessageWindow() {
  FreeFacePicture();
  gMessageWindowAnimation = MessageWindowAnimation{};
  gScreenModeFlags.windowAnimation = 0;
}
