// The save/load screen's pictures: for each form ("save", "load") the 39
// frames of the screen (base, buttons, the slot panels of the ten pages,
// the page tabs), their masks, and the hit map of the form's controls.
#include <string>

#include "canvas.h"
#include "demo_files.h"

namespace {

constexpr int32_t kPanelsX = 160, kPanelsY = 80, kPanelW = 524, kPanelH = 114;
constexpr int32_t kTabsX = 96, kTabW = 56, kTabH = 59;
constexpr uint32_t kPanelsW = 1054, kPanelsH = 594;
constexpr int32_t kTopButtonY = 18, kTopButtonW = 150, kTopButtonH = 44;
constexpr int32_t kBottomButtonY = 680, kBottomButtonW = 150, kBottomButtonH = 34;
constexpr int32_t kTopButtonX[4] = {300, 470, 640, 810};  // 21, 22, the switch, 25
constexpr int32_t kBottomButtonX[3] = {740, 900, 1060};   // 26, 27, 28

const Rgb kInk{240, 232, 210};
const Rgb kDim{120, 120, 128};

int32_t TabTop(int32_t j) { return 59 * ((j + 1) / 2) + 60 * (j / 2); }

// The form's colour: teal for saving, amber for loading.
Rgb Accent(bool load) { return load ? Rgb{200, 130, 50} : Rgb{50, 160, 170}; }

Canvas Base(bool load) {
  Canvas c(1280, 720);
  c.VerticalGradient({14, 18, 36}, {6, 8, 18});
  for (int32_t y = 0; y < 720; ++y)
    for (int32_t x = 0; x < 1280; ++x) c.Set(x, y, c.Get(x, y), 235);
  const Rgb accent = Accent(load);
  c.FillRect(0, 66, 1280, 6, accent);
  // The form's mark at the top left: a disc for saving, a ring for loading.
  c.Disc(60, 40, 22, 1.5f, accent);
  if (load) c.Disc(60, 40, 12, 1.5f, {14, 18, 36});
  return c;
}

// A button: a framed face with `dots` dots telling it apart.
Canvas Button(int32_t w, int32_t h, int32_t dots, bool focused, bool disabled, Rgb accent) {
  Canvas c{uint32_t(w), uint32_t(h)};
  const Rgb face = disabled ? Rgb{40, 40, 44} : focused ? Rgb{70, 90, 140} : Rgb{30, 38, 70};
  const Rgb ink = disabled ? kDim : focused ? kInk : accent;
  c.Panel(0, 0, w, h, 2, ink, face, 255);
  for (int32_t k = 0; k < dots; ++k) c.Disc(float(w / 2 - 9 * (dots - 1) + 18 * k), h / 2.f, 5.f, 1.f, ink);
  return c;
}

// The ten slot panels of a page: a frame with the thumbnail's dark box and
// the page's hue along the left edge.
Canvas Panels(int32_t page, bool focused, Rgb accent) {
  Canvas c(kPanelsW, kPanelsH);
  const Rgb hue{uint8_t(60 + 18 * page), uint8_t(150 - 8 * page), uint8_t(90 + 14 * page)};
  for (int32_t i = 0; i < 10; ++i) {
    const int32_t x = 530 * (i / 5), y = 120 * (i % 5);
    c.Panel(x, y, kPanelW, kPanelH, 2, focused ? kInk : accent, focused ? Rgb{44, 56, 96} : Rgb{22, 28, 52}, 230);
    c.FillRect(x + 4, y + 4, 6, kPanelH - 8, hue);
    c.FillRect(x + 20, y + 7, 164, 94, {8, 8, 12});  // the thumbnail sits at (22, 9)
  }
  return c;
}

// The page tabs: frame 30 normal, 31 focused, 32 the shown page; tab j
// carries j + 1 dots in two columns.
Canvas Tabs(int32_t look, Rgb accent) {
  Canvas c(kTabW, kPanelsH);
  const Rgb face = look == 2 ? accent : look == 1 ? Rgb{70, 90, 140} : Rgb{30, 38, 70};
  const Rgb ink = look == 2 ? Rgb{20, 20, 30} : look == 1 ? kInk : accent;
  for (int32_t j = 0; j < 10; ++j) {
    const int32_t top = TabTop(j);
    c.Panel(0, top, kTabW, kTabH - 1, 2, ink, face, 255);
    for (int32_t k = 0; k <= j; ++k) c.Disc(float(18 + 20 * (k % 2)), float(top + 9 + 9 * (k / 2)), 3.f, 1.f, ink);
  }
  return c;
}

void AddFrame(std::vector<ImageWriterFrame>* colour, std::vector<ImageWriterFrame>* mask, const Canvas& c,
              int32_t x, int32_t y) {
  colour->push_back(c.ColourFrame(x, y));
  mask->push_back(c.MaskFrame());
}

void Fill(ImageWriterFrame* map, int32_t x, int32_t y, int32_t w, int32_t h, uint8_t id) {
  for (int32_t r = y; r < y + h; ++r)
    for (int32_t i = x; i < x + w; ++i) map->planes[size_t(r) * 1280 + size_t(i)] = id;
}

bool AddForm(std::vector<DemoFile>* files, bool load, std::string* error) {
  const Rgb accent = Accent(load);
  std::vector<ImageWriterFrame> colour, mask;
  AddFrame(&colour, &mask, Base(load), 0, 0);
  // Frames 2..9: buttons 21, 22, the switch to the other form, 25.
  for (int32_t b = 0; b < 4; ++b) {
    for (bool focused : {false, true}) {
      AddFrame(&colour, &mask, Button(kTopButtonW, kTopButtonH, b + 1, focused, false, accent), kTopButtonX[b],
               kTopButtonY);
    }
  }
  // Frames 10..29: the panels of pages 0..9, normal and focused.
  for (int32_t page = 0; page < 10; ++page) {
    for (bool focused : {false, true}) AddFrame(&colour, &mask, Panels(page, focused, accent), kPanelsX, kPanelsY);
  }
  for (int32_t look = 0; look < 3; ++look) AddFrame(&colour, &mask, Tabs(look, accent), kTabsX, kPanelsY);
  // Frames 33..38: buttons 26, 27, 28; 39: 26 disabled.
  for (int32_t b = 0; b < 3; ++b) {
    for (bool focused : {false, true}) {
      AddFrame(&colour, &mask, Button(kBottomButtonW, kBottomButtonH, b + 1, focused, false, accent),
               kBottomButtonX[b], kBottomButtonY);
    }
  }
  AddFrame(&colour, &mask, Button(kBottomButtonW, kBottomButtonH, 1, false, true, accent), kBottomButtonX[0],
           kBottomButtonY);

  ImageWriterFrame map;
  map.width = 1280;
  map.height = 720;
  map.planes.assign(size_t{1280} * 720, 0);
  for (int32_t i = 0; i < 10; ++i) {
    Fill(&map, kPanelsX + 530 * (i / 5), kPanelsY + 120 * (i % 5), kPanelW, kPanelH, uint8_t(1 + i));
  }
  for (int32_t j = 0; j < 10; ++j) Fill(&map, kTabsX, kPanelsY + TabTop(j), kTabW, kTabH - 1, uint8_t(11 + j));
  const uint8_t topIds[4] = {21, 22, uint8_t(load ? 23 : 24), 25};
  for (int32_t b = 0; b < 4; ++b) Fill(&map, kTopButtonX[b], kTopButtonY, kTopButtonW, kTopButtonH, topIds[b]);
  for (int32_t b = 0; b < 3; ++b) {
    Fill(&map, kBottomButtonX[b], kBottomButtonY, kBottomButtonW, kBottomButtonH, uint8_t(26 + b));
  }

  const std::string base = load ? "load" : "save";
  DemoFile vip{base + ".vip", {}}, msk{base + ".msk", {}}, ip{base + "ip.msk", {}};
  if (!BuildImageContainer(ImageContainerKind::kColour24, colour, &vip.data, error)) return false;
  if (!BuildImageContainer(ImageContainerKind::kIndexed8, mask, &msk.data, error)) return false;
  if (!BuildImageContainer(ImageContainerKind::kIndexed8, {map}, &ip.data, error)) return false;
  files->push_back(std::move(vip));
  files->push_back(std::move(msk));
  files->push_back(std::move(ip));
  return true;
}

}  // namespace

bool AddSaveLoadPictures(std::vector<DemoFile>* files, std::string* error) {
  return AddForm(files, false, error) && AddForm(files, true, error);
}
