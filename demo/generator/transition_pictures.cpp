// The two town scenes of the transition tour, a bright day and a night,
// and the tour's two rule masks.
#include <cmath>

#include "canvas.h"
#include "demo_files.h"

namespace {

bool AddColour(std::vector<DemoFile>* files, const char* name, const Canvas& c, std::string* error) {
  DemoFile f{name, {}};
  if (!BuildImageContainer(ImageContainerKind::kColour24, {c.ColourFrame()}, &f.data, error)) return false;
  files->push_back(std::move(f));
  return true;
}

// An 8-bit rule mask whose value at (x, y) comes from `value`.
template <class F>
bool AddRule(std::vector<DemoFile>* files, const char* name, F value, std::string* error) {
  Canvas c(1280, 720);
  for (int32_t y = 0; y < 720; ++y)
    for (int32_t x = 0; x < 1280; ++x) c.Set(x, y, {0, 0, 0}, value(x, y));
  DemoFile f{name, {}};
  if (!BuildImageContainer(ImageContainerKind::kIndexed8, {c.MaskFrame()}, &f.data, error)) return false;
  files->push_back(std::move(f));
  return true;
}

// Houses along a street: blocks of wall with a roof band and windows.
void Houses(Canvas* c, Rgb wall, Rgb roof, Rgb window) {
  for (int32_t i = 0; i < 6; ++i) {
    const int32_t x = 40 + i * 205, h = 150 + (i * 53) % 110, top = 560 - h;
    c->FillRect(x, top, 170, h, wall);
    c->FillRect(x - 8, top - 24, 186, 24, roof);
    for (int32_t wy = top + 24; wy + 36 < 560; wy += 60)
      for (int32_t wx = x + 20; wx + 30 < x + 170; wx += 55) c->FillRect(wx, wy, 30, 36, window);
  }
}

}  // namespace

bool AddTransitionPictures(std::vector<DemoFile>* files, std::string* error) {
  Canvas day(1280, 720);
  day.VerticalGradient({120, 180, 240}, {250, 235, 200});
  day.Disc(200, 150, 80, 20, {255, 250, 220});
  day.FillRect(0, 560, 1280, 160, {170, 150, 120});
  Houses(&day, {235, 215, 180}, {190, 70, 50}, {90, 140, 190});
  if (!AddColour(files, "tour_day.vip", day, error)) return false;

  Canvas night(1280, 720);
  night.VerticalGradient({10, 14, 40}, {40, 40, 80});
  night.Disc(1050, 130, 60, 10, {240, 240, 210});
  night.FillRect(0, 560, 1280, 160, {30, 28, 36});
  Houses(&night, {50, 50, 70}, {30, 24, 40}, {250, 200, 90});
  if (!AddColour(files, "tour_night.vip", night, error)) return false;

  // A wipe from left to right, and a circle opening from the centre.
  if (!AddRule(files, "tour_wipe.msk", [](int32_t x, int32_t) { return uint8_t(x * 255 / 1279); }, error))
    return false;
  return AddRule(files, "tour_ring.msk", [](int32_t x, int32_t y) {
    const double d = std::hypot(x - 640.0, (y - 360.0) * 1.6) / std::hypot(640.0, 576.0);
    return uint8_t(std::lround(std::fmin(d, 1.0) * 255));
  }, error);
}
