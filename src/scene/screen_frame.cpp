// The screen frame: letterbox bands or a framing picture laid over the
// frame, fading in or out with the next screen transition.
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/surface_roles.h"
#include "render/blend_blit.h"
#include "render/image_to_slot.h"
#include "render/mask_ops.h"
#include "render/surface_slots.h"
#include "resources/archive_choice.h"
#include "scene/screen_effects.h"

ScreenFrame gScreenFrame;

namespace {

constexpr int32_t kW = 1280, kH = 720;
constexpr int32_t kFrameCount = 4;  // indexes 0..3

// Picture base names by index; 0 and 1 have none.
constexpr const char* kFramePictures[kFrameCount] = {nullptr, nullptr, "sepfrm", "tvfrm"};
// The letterbox bands and the borders of frame 3.
constexpr Rect32 kBands[2] = {{0, 0, kW, 87}, {0, 633, kW, kH}};
// Together they leave the area from (18, 38) to (782, 528) free, so the frame there is never drawn
// over.
constexpr Rect32 kTvBorders[4] = {{0, 0, kW, 38}, {0, 528, kW, kH}, {0, 38, 18, 528}, {782, 38, kW, 528}};

// Only maskRaw may be freed, since mask is an aligned pointer into the same block. Both become
// null together, so a second call does nothing and DrawFramePicture sees that there is no mask.
void FreeFrameMask() {
  std::free(gScreenFrame.maskRaw);
  gScreenFrame.maskRaw = gScreenFrame.mask = nullptr;
}

// Picture and mask are taken as a pair: if either fails to load or is not 1280 x 720, both are
// given up. The drawing uses screen coordinates for picture and mask alike and relies on that
// size.
bool LoadFramePicture(const char* base) {
  FreeFrameMask();
  const std::string picture = std::string(base) + ".vip", mask = std::string(base) + ".msk";
  if (!LoadImageToSlot(picture.c_str(), ScreenFramePictureSlot, 1, ResolveImageArchive(picture.c_str()), 0))
    return false;
  int32_t w = 0, h = 0;
  if (!LoadMaskImage(1, ResolveImageArchive(mask.c_str()), mask.c_str(), &gScreenFrame.maskRaw, &gScreenFrame.mask,
                     &w, &h) ||
      w != kW || h != kH) {
    FreeFrameMask();
    ReleaseSurfaceSlot(ScreenFramePictureSlot);
    return false;
  }
  int32_t pw = 0, ph = 0;
  if (!GetSurfaceSize(ScreenFramePictureSlot, &pw, &ph) || pw != kW || ph != kH) {
    FreeFrameMask();
    ReleaseSurfaceSlot(ScreenFramePictureSlot);
    return false;
  }
  return true;
}

// The picture through its mask over the rectangles, the mask dimmed by
// alpha while a fade is armed.
void DrawFramePicture(const Rect32* rects, int32_t count, bool armed, int32_t alpha) {
  ScreenFrame& f = gScreenFrame;
  if (!f.mask) return;
  DimmedRect dim{};
  // The fade works by dimming the mask in place. It must be restored after the blends, or each
  // pass would dim an already dimmed mask and the next steady frame would be faint.
  if (armed) SaveAndDimRect({0, 0, kW, kH}, &dim, alpha, f.mask, kW, kH);
  for (int32_t i = 0; i < count; ++i) {
    const Rect32& r = rects[i];
    BlendSurfaceRect(FrameSlot, FrameSlot, ScreenFramePictureSlot, r.left, r.top, r.left, r.top, r.left, r.top,
                     r.right - r.left, r.bottom - r.top, 255, f.mask, kBlendMask);
  }
  if (armed) RestoreDimmedRect(&dim);
}

// Steady bands are cleared straight in the frame. During a fade, cleared bands are made in the
// picture slot and blended with alpha, which is why SetScreenFrame creates that slot for index 1
// although it has no picture.
void DrawBands(bool armed, int32_t alpha) {
  for (const Rect32& band : kBands) {
    if (!armed) {
      ClearSurfaceRect(FrameSlot, band);
      continue;
    }
    ClearSurfaceRect(ScreenFramePictureSlot, band);
    BlendSurfaceRect(FrameSlot, FrameSlot, ScreenFramePictureSlot, band.left, band.top, band.left, band.top, band.left,
                     band.top, band.right - band.left, band.bottom - band.top, alpha, nullptr, 0);
  }
}

}  // namespace

int32_t SetScreenFrame(int32_t index) {
  ScreenFrame& f = gScreenFrame;
  if (index < 0 || index >= kFrameCount) return 0;
  // A fade left from an earlier change is cancelled first. Asking for the index already set ends
  // here as well: the frame is then shown steady, with no new fade.
  f.fade.active = 0;
  f.fade.value = f.fade.total = 0;
  if (index == f.index) {
    f.armed = 0;
    return 1;
  }
  f.previousIndex = f.index;
  // The index stays 0 until the new picture is ready, so a failed load leaves no frame instead of
  // one without its picture.
  f.index = 0;
  if (index == 0) {
    // The frame that fades out keeps its picture and mask for the fade.
  } else if (kFramePictures[index] == nullptr) {
    ReleaseSurfaceSlot(ScreenFramePictureSlot);
    FreeFrameMask();
    if (!CreateSurfaceSlot(ScreenFramePictureSlot, kW, kH)) return 0;
  } else {
    ReleaseSurfaceSlot(ScreenFramePictureSlot);
    if (!LoadFramePicture(kFramePictures[index])) return 0;
  }
  f.index = index;
  f.armed = 1;
  f.direction = index > 0 ? 1 : -1;
  return 1;
}

int32_t UpdateScreenFrame(uint32_t elapsedMs) {
  ScreenFrame& f = gScreenFrame;
  if (f.index == 0 && !f.fade.active) {
    f.armed = 0;
    return 0;
  }
  // The fade runs on the whole time that passed.
  AdvanceTween(&f.fade, elapsedMs);
  int32_t alpha = 255;
  // At 75 of 300 ms this gives 64 for a fade in, and the line below turns it into 191 for a fade
  // out.
  if (f.armed && f.fade.active && f.fade.total != 0)
    alpha = static_cast<int32_t>(std::lround(double(f.fade.value) / f.fade.total * 255.0));
  if (f.direction == -1) alpha = 255 - alpha;
  // While a frame fades out the index is already 0, so the one to draw comes from previousIndex.
  const int32_t shown = f.index == 0 && f.fade.active ? f.previousIndex : f.index;
  const bool armed = f.armed != 0;
  switch (shown) {
    case 1: DrawBands(armed, alpha); break;
    case 2: {
      const Rect32 whole{0, 0, kW, kH};
      DrawFramePicture(&whole, 1, armed, alpha);
      break;
    }
    case 3: DrawFramePicture(kTvBorders, 4, armed, alpha); break;
    default: break;
  }
  if (!f.armed) return 0;
  // The fade is disarmed after the drawing, so the pass that reaches the total still returns 1 and
  // the next call returns 0.
  if (f.fade.total != 0 && f.fade.value >= f.fade.total) f.armed = 0;
  return 1;
}

Tween* ArmedScreenFrameFade() { return gScreenFrame.armed ? &gScreenFrame.fade : nullptr; }

void ResetScreenFrame() {
  // The mask has to go first: clearing the record would lose the only pointer to it.
  FreeFrameMask();
  gScreenFrame = ScreenFrame{};
}
