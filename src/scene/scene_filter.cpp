// What is laid over the whole composed scene: the scene filter of system
// variable 999, the camera zoom of variable 984 and the soft focus of
// filter 6.
#include <algorithm>
#include <cmath>

#include "core/surface_roles.h"
#include "core/variable_table.h"
#include "platform/random.h"
#include "render/blend_blit.h"
#include "render/draw_list.h"
#include "render/image_filters.h"
#include "render/pixel_effects.h"
#include "render/surface_slots.h"
#include "scene/compose_steps.h"
#include "scene/layer_records.h"

namespace {

constexpr Rect32 kScreenRect{0, 0, kSceneWidth, kSceneHeight};
constexpr int32_t kNoiseAlpha = 64;
constexpr int32_t kDarkBoxLevel = 2;  // alpha 34
// The soft focus copy is taken from 10 pixels inside each edge and stretched to the full screen,
// so it is slightly larger than the scene beneath it.
constexpr int32_t kSoftFocusInset = 10;
constexpr int32_t kSoftFocusAlpha = 128;
constexpr int32_t kBlurFilter = 1;
// The camera zoom is in thousandths and applies above 1.0.
constexpr int32_t kCameraZoomUnit = 1000;

// A 4-bit level of the filter box from a script variable.
int32_t BoxLevel(int32_t variable) { return std::clamp<int32_t>(GetVariable(variable), 0, 15); }

}  // namespace

// Tiles the noise picture over the area, starting at a chosen row and wrapping to row 0. With a
// picture 256 rows high, startRow 300 and height 600, row is 44 and the bands are 212, 256 and 132
// rows. The last column and band are cut to fit. startRow must not be negative; a missing or empty
// picture leaves the slot unchanged.
void BlendNoiseBands(int32_t slot, int32_t x, int32_t y, int32_t width, int32_t height, int32_t startRow) {
  int32_t nw = 0, nh = 0;
  if (!GetSurfaceSize(NoisePictureSlot, &nw, &nh) || nw <= 0 || nh <= 0) return;
  int32_t row = startRow % nh;
  for (int32_t done = 0; done < height;) {
    const int32_t rows = std::min(height - done, nh - row);
    for (int32_t cx = 0; cx < width; cx += nw) {
      const int32_t cw = std::min(nw, width - cx);
      BlendSurfaceRect(slot, slot, NoisePictureSlot, x + cx, y + done, x + cx, y + done, 0, row, cw, rows,
                       kNoiseAlpha, nullptr, 0);
    }
    done += rows;
    row = 0;
  }
}

void ApplySceneFilter(int32_t slot) {
  Rect32 all = kScreenRect;
  switch (GetVariable(kVarSceneFilter)) {
    case 1:
      InvertSurfaceRect(&all, slot);
      break;
    case 2:
      ToneSurfaceRect(slot, &all, kToneGrey);
      break;
    case 3:
      ToneSurfaceRect(slot, &all, kToneSepia);
      break;
    case 4:
      DrawTranslucentBox(slot, all, kDarkBoxLevel, 0, 0, 0);
      break;
    case 5:
      DrawTranslucentBox(slot, all, BoxLevel(kVarFilterAlphaStep), BoxLevel(kVarFilterColourFirst),
                         BoxLevel(kVarFilterColourFirst + 1), BoxLevel(kVarFilterColourFirst + 2));
      break;
    case 6:
      ToneSurfaceRect(slot, &all, kToneHeat);
      break;
    case 7:
      // A new random starting row for each composition makes the noise flicker.
      BlendNoiseBands(slot, 0, 0, kSceneWidth, kSceneHeight, platform::Random() % kSceneHeight);
      break;
    default:
      break;
  }
}

// The part of the scene that fills the screen at this zoom, centred on (cx, cy) but pushed back
// inside the edges. On an 800 by 600 scene, zoom 2000 gives 400 by 300; centre (700, 100) would
// start at (500, -50) and is moved to (400, 0). zoom must be above 1000, as ApplyCameraZoom
// ensures, so the rectangle is smaller than the scene and both edges can be met.
Rect32 CameraZoomRect(int32_t zoom, int32_t cx, int32_t cy) {
  const double s = zoom * 0.001;
  const int32_t w = static_cast<int32_t>(std::floor(kSceneWidth / s + 0.5));
  const int32_t h = static_cast<int32_t>(std::floor(kSceneHeight / s + 0.5));
  int32_t left = cx - (w >> 1), top = cy - (h >> 1);
  if (left < 0) left = 0;
  if (top < 0) top = 0;
  if (left + w > kSceneWidth) left = kSceneWidth - w;
  if (top + h > kSceneHeight) top = kSceneHeight - h;
  return Rect32{left, top, left + w, top + h};
}

void ApplyCameraZoom(int32_t slot) {
  const int32_t zoom = GetVariable(kVarCameraZoom);
  if (zoom <= kCameraZoomUnit) return;
  const Rect32 view = CameraZoomRect(zoom, GetVariable(kVarCameraZoomX), GetVariable(kVarCameraZoomY));
  // Scaling needs a separate source, since the slot would otherwise be read while it is
  // overwritten. If the scratch slot or the copy fails, the scene stays unzoomed.
  if (!CreateSurfaceSlot(ScreenEffectSlot, kSceneWidth, kSceneHeight)) return;
  if (CopySlotRect(ScreenEffectSlot, 0, 0, slot, kScreenRect, false))
    ScaleBlitSlots(slot, ScreenEffectSlot, kScreenRect, view, nullptr, nullptr, ZoomSmoothing());
  ReleaseSurfaceSlot(ScreenEffectSlot);
}

// Lays a stretched, blurred copy over the sharp scene at about half strength. The blur runs only
// if the stretch succeeded, and the blend only if both did. The scratch slot is the one
// ApplyCameraZoom uses, so it is released on either outcome.
void ApplySoftFocus(int32_t slot) {
  if (!CreateSurfaceSlot(ScreenEffectSlot, kSceneWidth, kSceneHeight)) return;
  const Rect32 inner{kSoftFocusInset, kSoftFocusInset, kSceneWidth - kSoftFocusInset, kSceneHeight - kSoftFocusInset};
  if (ScaleBlitSlots(ScreenEffectSlot, slot, kScreenRect, inner, nullptr, nullptr, 0) &&
      PictureFilterTable[kBlurFilter](ScreenEffectSlot, nullptr, 1)) {
    BlendSurfaceRect(slot, slot, ScreenEffectSlot, 0, 0, 0, 0, 0, 0, kSceneWidth, kSceneHeight, kSoftFocusAlpha,
                     nullptr, 0);
  }
  ReleaseSurfaceSlot(ScreenEffectSlot);
}
