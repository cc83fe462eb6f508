// The weather sheets (snow, rain, petals, sun, light) laid out cell by cell
// as the weather draws them, and the night scene's clip mask that keeps the
// snow off the message window.
#include <algorithm>
#include <cmath>

#include "canvas.h"
#include "demo_files.h"

namespace {

const Rgb kSnow{255, 255, 255};

// The snow sheet, 172x116: 14x14 flakes at (14 d, 0) and (56 + 14 d, 0),
// 28x28 flakes at (28 d, 14), 57x59 flakes at (57 d, 42) and the rising
// flakes at (14 k, 101).
Canvas SnowSheet() {
  Canvas c(172, 116, kSnow);
  for (int d = 0; d < 3; ++d) {
    const float r = 5.f - float(d);
    c.Disc(14.f * float(d) + 7.f, 7.f, r, 1.5f, kSnow);
    c.Disc(56.f + 14.f * float(d) + 7.f, 7.f, r - 1.f, 1.5f, kSnow);
    c.Disc(28.f * float(d) + 14.f, 28.f, 10.f - 2.f * float(d), 3.f, kSnow);
    c.Disc(57.f * float(d) + 28.5f, 71.5f, 22.f - 5.f * float(d), 5.f, kSnow);
  }
  for (int k = 0; k < 12; ++k) c.Disc(14.f * float(k) + 7.f, 108.f, 3.f + float(k % 3), 1.5f, {200, 230, 255});
  return c;
}

// Streaks fading in from the top, one column per depth.
Canvas RainSheet(Rgb colour) {
  Canvas c(4, 298, colour);
  for (int32_t y = 0; y < 298; ++y)
    for (int32_t x = 0; x < 3; ++x) c.Set(x, y, colour, uint8_t(220 * y / 298));
  return c;
}

// Slanted streaks of 150x259 at (150 d, 0) leaning right and (150 d, 259)
// leaning left.
Canvas SlantedRainSheet() {
  const Rgb colour{190, 200, 225};
  Canvas c(452, 518, colour);
  for (int32_t d = 0; d < 3; ++d) {
    for (int32_t y = 0; y < 259; ++y) {
      const int32_t lean = y * 60 / 259;
      const auto alpha = uint8_t(200 * y / 259);
      for (int32_t line = 0; line < 4; ++line) {
        c.Set(150 * d + 20 + 30 * line + lean, y, colour, alpha);
        c.Set(150 * d + 130 - 30 * line - lean, 259 + y, colour, alpha);
      }
    }
  }
  return c;
}

// A petal sheet of one depth: per kind a column of frames, each frame a
// small ellipse turned a little further.
struct PetalLayout {
  int32_t x[6], w[6], h[6];
};
constexpr int32_t kPetalFrames[6] = {15, 10, 10, 10, 8, 6};
constexpr PetalLayout kPetalLayouts[3] = {
    {{0, 91, 177, 212, 245, 327}, {91, 86, 35, 33, 82, 81}, {72, 84, 68, 64, 76, 80}},
    {{0, 46, 89, 107, 124, 165}, {46, 43, 18, 17, 41, 41}, {36, 42, 34, 32, 38, 40}},
    {{0, 23, 45, 54, 63, 84}, {23, 22, 9, 9, 21, 21}, {18, 21, 17, 16, 19, 20}},
};

Canvas PetalSheet(int32_t depth) {
  const PetalLayout& l = kPetalLayouts[depth];
  const Rgb colour{250, 196, 214};
  int32_t width = 0, height = 0;
  for (int32_t k = 0; k < 6; ++k) {
    width = std::max(width, l.x[k] + l.w[k]);
    height = std::max(height, l.h[k] * kPetalFrames[k]);
  }
  // Picture widths are even.
  Canvas c(uint32_t(width + (width & 1)), uint32_t(height), colour);
  for (int32_t k = 0; k < 6; ++k) {
    for (int32_t f = 0; f < kPetalFrames[k]; ++f) {
      const float cx = float(l.x[k]) + float(l.w[k]) / 2, cy = float(l.h[k] * f) + float(l.h[k]) / 2;
      const float a = float(f) * 0.6f, rx = float(std::min(l.w[k], l.h[k])) * 0.4f, ry = rx * 0.5f;
      for (int32_t y = l.h[k] * f; y < l.h[k] * (f + 1); ++y) {
        for (int32_t x = l.x[k]; x < l.x[k] + l.w[k]; ++x) {
          const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
          const float u = (dx * std::cos(a) + dy * std::sin(a)) / rx, v = (dy * std::cos(a) - dx * std::sin(a)) / ry;
          if (u * u + v * v <= 1.f) c.Set(x, y, colour, 230);
        }
      }
    }
  }
  return c;
}

// The night scene's ".fil": 1280x720, the bits set from row 500 down, where
// the message window lies.
bool AddWindowClipMask(std::vector<DemoFile>* files) {
  constexpr uint32_t kWidth = 1280, kHeight = 720, kStride = kWidth / 8;
  std::vector<uint8_t> bits(size_t{kStride} * kHeight, 0);
  for (uint32_t y = 500; y < kHeight; ++y)
    for (uint32_t x = 0; x < kStride; ++x) bits[size_t{y} * kStride + x] = 0xFF;
  files->push_back({"nightclip.fil", BuildLzssFile(kWidth, kHeight, bits)});
  return true;
}

// The inset panel's picture, 640x360: a map-like sheet whose colour runs
// from blue at the left to green at the right and gains red downwards,
// with a dark grid every 40 pixels, so that every part of it differs.
Canvas InsetMap() {
  Canvas c(640, 360);
  for (int32_t y = 0; y < 360; ++y) {
    for (int32_t x = 0; x < 640; ++x) {
      const bool grid = x % 40 == 0 || y % 40 == 0;
      const Rgb colour{uint8_t(40 + y * 180 / 360), uint8_t(60 + x * 160 / 640), uint8_t(220 - x * 160 / 640)};
      c.Set(x, y, grid ? Rgb{30, 30, 40} : colour);
    }
  }
  return c;
}

// The overlay picture: a gold seal of 96x96 with a soft edge.
Canvas Seal() {
  Canvas c(96, 96, {214, 170, 60});
  c.Disc(48, 48, 40, 6, {214, 170, 60});
  c.Disc(48, 48, 22, 2, {150, 40, 30});
  return c;
}

}  // namespace

bool AddEffectPictures(std::vector<DemoFile>* files, std::string* error) {
  if (!AddPicture(files, "snow", {SnowSheet()}, true, error)) return false;
  if (!AddPicture(files, "rain", {RainSheet({200, 210, 230})}, true, error)) return false;
  if (!AddPicture(files, "rain2", {RainSheet({170, 180, 220})}, false, error)) return false;
  if (!AddPicture(files, "rain3", {SlantedRainSheet()}, true, error)) return false;
  {
    Canvas sun(408, 484, {255, 240, 200});
    sun.Disc(204, 242, 60, 140, {255, 240, 200});
    if (!AddPicture(files, "sun", {sun}, true, error)) return false;
  }
  const char* petals[3] = {"sakura_l", "sakura_m", "sakura_s"};
  for (int32_t d = 0; d < 3; ++d)
    if (!AddPicture(files, petals[d], {PetalSheet(d)}, true, error)) return false;
  {
    Canvas light(128, 128, {255, 230, 160});
    light.Disc(64, 64, 10, 50, {255, 230, 160});
    if (!AddPicture(files, "light", {light}, false, error)) return false;
  }
  if (!AddPicture(files, "tour_inset", {InsetMap()}, true, error)) return false;
  if (!AddPicture(files, "tour_seal", {Seal()}, true, error)) return false;
  return AddWindowClipMask(files);
}
