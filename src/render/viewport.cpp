/*
 * Places the 1280x720 picture on a screen of another size and converts points between the two. One
 * global viewport holds the state: ComputeViewport derives the four screen corners and the crop,
 * in picture pixels, from its mode and screen size. The point conversions work from those derived
 * values, so a change of mode or size must be followed by ComputeViewport.
 */
#include "render/viewport.h"

#include <cmath>
#include <new>

Viewport* gViewport = nullptr;

namespace {

// 1/1280 and 1/720 as single-precision constants; the mapping multiplies
// by them in double precision.
constexpr float kInv1280 = 0.0007812500116415322f;
constexpr float kInv720 = 0.0013888889225199819f;

// Euclid by subtraction: 1280 and 720 shrink to 80. Both arguments must be above zero, since
// subtracting a zero never brings them together.
int32_t Gcd(int32_t a, int32_t b) {
  while (a != b) {
    if (a > b) a -= b;
    else b -= a;
  }
  return a;
}

// Screen pixels per picture pixel. In the crop mode the corners span the whole screen, so the cut
// axis would give too small a scale and takes the other one's. At 2560x1080 the height gives 1.5,
// but both become 2.
void Scales(const Viewport& v, double* sx, double* sy) {
  *sx = std::trunc(v.Corners[2].x - v.Corners[0].x) * static_cast<double>(kInv1280);
  *sy = std::trunc(v.Corners[2].y - v.Corners[0].y) * static_cast<double>(kInv720);
  if (v.Mode == kAspectFillCrop) {
    if (v.Crop.left != 0) *sx = *sy;
    else *sy = *sx;
  }
}

// Casting a double outside the int32_t range is undefined, so it is clamped; NaN fails the first
// comparison and gives INT32_MIN.
int32_t TruncToInt(double v) {
  if (!(v > -2147483648.0)) return INT32_MIN;
  if (!(v < 2147483647.0)) return INT32_MAX;
  return static_cast<int32_t>(v);
}

}  // namespace

Viewport* CreateViewport(int32_t mode, int32_t screenWidth, int32_t screenHeight, int32_t textureWidth,
                         int32_t textureHeight) {
  DestroyViewport();
  gViewport = new (std::nothrow) Viewport{};
  if (!gViewport) return nullptr;
  gViewport->Mode = mode;
  gViewport->ScreenWidth = screenWidth;
  gViewport->ScreenHeight = screenHeight;
  gViewport->TextureWidth = textureWidth;
  gViewport->TextureHeight = textureHeight;
  ComputeViewport(gViewport);
  return gViewport;
}

void DestroyViewport() {
  delete gViewport;
  gViewport = nullptr;
}

void ComputeViewport(Viewport* v) {
  if (!v) return;
  const int32_t W = v->ScreenWidth, H = v->ScreenHeight;
  const int32_t g = Gcd(1280, 720);
  const int32_t aspectW = 1280 / g, aspectH = 720 / g;  // 16 : 9
  float left, top, right, bottom;
  if (v->Mode == kAspectNoScaling) {
    left = static_cast<float>(W - 1280) * 0.5f;
    top = static_cast<float>(H - 720) * 0.5f;
    right = left + 1280.0f;
    bottom = top + 720.0f;
  } else {
    // Dividing first makes the kept height a multiple of 9: 1366x768 gives 85 * 9 = 765, with 1.5
    // pixels above. Stretch and crop use the full height and so take the else branch.
    int32_t h = v->Mode == kAspectKeep ? W / aspectW * aspectH : H;
    if (H < h) {
      int32_t pictureWidth = aspectW * (H / aspectH);
      left = static_cast<float>(W - pictureWidth) * 0.5f;
      right = left + static_cast<float>(pictureWidth);
      top = 0.0f;
      bottom = static_cast<float>(H);
    } else {
      left = 0.0f;
      right = static_cast<float>(W);
      top = v->Mode == kAspectKeep ? static_cast<float>(H - h) * 0.5f : 0.0f;
      bottom = top + static_cast<float>(h);
    }
  }
  // A screen size of 0 (a minimised window) leaves the corners unshifted.
  const float dx = W != 0 ? 640.0f / static_cast<float>(W) : 0.0f;
  const float dy = H != 0 ? 360.0f / static_cast<float>(H) : 0.0f;
  // The shift is half a pixel at 1280x720 and smaller on larger screens. GetViewportScreenRect
  // adds the same amounts back, so both must change together.
  v->Corners[0] = {left - dx, top - dy, 0.0f, 0.0f};
  v->Corners[1] = {right - dx, top - dy, 0.0f, 0.0f};
  v->Corners[2] = {right - dx, bottom - dy, 0.0f, 0.0f};
  v->Corners[3] = {left - dx, bottom - dy, 0.0f, 0.0f};

  v->Crop = {0, 0, 1280, 720};
  if (v->Mode == kAspectFillCrop && W > 0 && H > 0) {
    const float s = static_cast<float>(H) * kInv720;
    const float scaledWidth = 1280.0f * s;
    if (static_cast<float>(W) < scaledWidth) {
      int32_t o = static_cast<int32_t>((scaledWidth - static_cast<float>(W)) * 0.5f / s);
      v->Crop.left = o;
      v->Crop.right = 1280 - o;
    } else if (static_cast<float>(W) > scaledWidth) {
      const float t = static_cast<float>(W) * kInv1280;
      // Half the overflow, divided by the scale to give picture pixels: at 2560x1080, (1440 -
      // 1080) * 0.5 / 2 = 90, so the crop runs from 90 to 630.
      int32_t o = static_cast<int32_t>((720.0f * t - static_cast<float>(H)) * 0.5f / t);
      v->Crop.top = o;
      v->Crop.bottom = 720 - o;
    }
  }
}

void CycleAspectMode() {
  Viewport* v = gViewport;
  if (!v) return;
  if (v->ScreenWidth == 1280 && v->ScreenHeight == 720) return;
  // At exactly 16:9, stretch, keep and crop give the same picture, so only two modes alternate.
  if (v->ScreenHeight != 0 &&
      static_cast<double>(v->ScreenWidth) / static_cast<double>(v->ScreenHeight) == 16.0 / 9.0) {
    v->Mode = v->Mode == kAspectNoScaling ? kAspectStretch : kAspectNoScaling;
  } else {
    v->Mode = (v->Mode + 1) % 4;
    if (v->Mode < 0) v->Mode = 0;
  }
  ComputeViewport(v);
}

void ScreenToInternal(int32_t* x, int32_t* y) {
  const Viewport* v = gViewport;
  if (!v || !x || !y) return;
  double sx, sy;
  Scales(*v, &sx, &sy);
  if (sx == 0.0 || sy == 0.0) return;
  int32_t px = TruncToInt((*x - static_cast<double>(v->Corners[0].x) - 0.5 * sx) / sx);
  int32_t py = TruncToInt((*y - static_cast<double>(v->Corners[0].y) - 0.5 * sy) / sy);
  if (v->Mode == kAspectFillCrop) {
    // The crop is in picture pixels, so it is added after the division; InternalToScreen takes it
    // off before scaling.
    if (v->Crop.left != 0) px += v->Crop.left;
    else py += v->Crop.top;
  }
  *x = px;
  *y = py;
}

void InternalToScreen(int32_t* x, int32_t* y) {
  const Viewport* v = gViewport;
  if (!v || !x || !y) return;
  double sx, sy;
  Scales(*v, &sx, &sy);
  double px = *x, py = *y;
  if (v->Mode == kAspectFillCrop) {
    if (v->Crop.left != 0) px -= v->Crop.left;
    else py -= v->Crop.top;
  }
  *x = TruncToInt(static_cast<double>(v->Corners[0].x) + sx * px);
  *y = TruncToInt(static_cast<double>(v->Corners[0].y) + sy * py);
}

Rect32 GetViewportScreenRect(const Viewport& v) {
  const float dx = v.ScreenWidth != 0 ? 640.0f / static_cast<float>(v.ScreenWidth) : 0.0f;
  const float dy = v.ScreenHeight != 0 ? 360.0f / static_cast<float>(v.ScreenHeight) : 0.0f;
  // Halves round away from zero: a kept picture at 1366x768 spans 1.5 to 766.5 and becomes 2 to
  // 767.
  return {static_cast<int32_t>(std::lround(v.Corners[0].x + dx)), static_cast<int32_t>(std::lround(v.Corners[0].y + dy)),
          static_cast<int32_t>(std::lround(v.Corners[2].x + dx)), static_cast<int32_t>(std::lround(v.Corners[2].y + dy))};
}

void SetViewportScreenSize(int32_t width, int32_t height) {
  if (!gViewport) return;
  gViewport->ScreenWidth = width;
  gViewport->ScreenHeight = height;
  ComputeViewport(gViewport);
}

void MapClientPointToPicture(Point32* point) {
  if (!gViewport || !point) return;
  ScreenToInternal(&point->x, &point->y);
}
