// The settings screen's pictures: "cfgbg.vip" with its masks (the base, the
// two pages, the state pictures the engine cuts its controls out of, the
// gauges, the opacity previews, the portraits and the buttons), the hit
// maps of both pages, and the screen's test sounds and sample clips.
//
// The demo has no lettering: controls of a group are told apart by the
// number of dots on them (1 for the first), the pages' rows by the colour
// of the bar at their left.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "canvas.h"
#include "demo_files.h"
#include "tools/lib/ogg_writer.h"

namespace {

constexpr int32_t kScreenW = 1280, kScreenH = 720;

// Where the pictures lie on the screen.
constexpr int32_t kStatesX = 90, kStatesY = 100, kStatesW = 1100, kStatesH = 490;
constexpr int32_t kVoiceX = 700, kVoiceY = 340, kVoiceW = 330, kVoiceH = 86;  // the chosen character's controls
constexpr int32_t kGauge1X = 500, kGauge1Y = 352;  // page 1's gauges: (360, 0), (0, 308), (360, 308)
constexpr int32_t kGauge2X = 290, kGauge2Y = 103;  // page 2's volumes
constexpr int32_t kGauge3X = 700, kGauge3Y = 372;  // the chosen character's volume
constexpr int32_t kGaugeW = 245, kGaugeH = 20;
constexpr int32_t kButtonX = 90, kButtonStep = 120, kButtonY = 30, kButtonW = 110, kButtonH = 40;
constexpr int32_t kPortraitX = 1060, kPortraitY = 340;

const Rgb kGold{222, 178, 92};
const Rgb kNight{24, 30, 62};
const Rgb kPanel{34, 44, 86};

struct Rect {
  int32_t id, left, top, right, bottom;
};

// The controls' rectangles inside their state pictures.
const Rect kPage1[] = {
    {1, 0, 0, 160, 27},      {2, 170, 0, 330, 27},     {3, 400, 0, 461, 27},     {4, 468, 0, 529, 27},
    {5, 536, 0, 597, 27},    {6, 604, 0, 665, 27},     {7, 672, 0, 733, 27},     {8, 760, 0, 920, 27},
    {9, 930, 0, 1090, 27},   {10, 0, 66, 160, 92},     {11, 170, 66, 330, 92},   {12, 400, 70, 560, 96},
    {13, 569, 70, 730, 96},  {14, 499, 99, 529, 126},  {26, 825, 99, 855, 126},  {27, 0, 132, 160, 158},
    {28, 170, 132, 330, 158}, {29, 0, 198, 160, 224},  {30, 170, 198, 330, 224}, {31, 0, 264, 160, 290},
    {32, 170, 264, 330, 290}, {33, 92, 294, 121, 321}, {34, 172, 294, 201, 321}, {35, 262, 294, 291, 321},
    {36, 0, 360, 160, 386},  {37, 170, 360, 330, 386}, {60, 0, 426, 160, 452},   {61, 170, 426, 330, 452},
    {62, 0, 455, 160, 482},  {63, 170, 455, 330, 482}, {64, 400, 452, 560, 478}, {65, 569, 452, 740, 478},
};
const Rect kPage2[] = {
    {1, 0, 0, 90, 26},         {2, 100, 0, 190, 26},      {14, 560, 0, 650, 26},     {15, 660, 0, 750, 26},
    {27, 0, 65, 90, 91},       {28, 100, 65, 190, 91},    {41, 560, 65, 650, 91},    {42, 660, 65, 750, 91},
    {55, 0, 131, 90, 157},     {56, 100, 131, 190, 157},  {69, 560, 130, 636, 157},  {70, 646, 130, 722, 157},
    {71, 745, 130, 821, 157},  {72, 831, 130, 907, 157},  {73, 930, 130, 1006, 157}, {74, 1016, 130, 1092, 157},
    {40, 478, 39, 528, 58},    {54, 1038, 39, 1088, 58},  {68, 478, 105, 528, 124},  {75, 0, 258, 108, 366},
    {76, 114, 258, 222, 366},  {77, 228, 258, 336, 366},  {78, 342, 258, 450, 366},  {79, 456, 258, 564, 366},
    {80, 0, 372, 108, 480},    {81, 114, 372, 222, 480},  {82, 228, 372, 336, 480},  {83, 342, 372, 450, 480},
    {84, 456, 372, 564, 480},
};
const Rect kVoice[] = {{85, 0, 0, 160, 26}, {86, 170, 0, 330, 26}, {98, 0, 60, 100, 86}, {99, 115, 60, 215, 86},
                       {100, 230, 60, 330, 86}};

// A gauge's ids on the screen: first + k sets level k, whose bar ends at
// x + 24 k.
struct Gauge {
  int32_t first, last, x, y;
};
const Gauge kGauges1[] = {{15, 25, kGauge1X + 360, kGauge1Y},
                          {38, 48, kGauge1X, kGauge1Y + 308},
                          {49, 59, kGauge1X + 360, kGauge1Y + 308}};
const Gauge kGauges2[] = {{3, 13, kGauge2X, kGauge2Y},           {16, 26, kGauge2X + 560, kGauge2Y},
                          {29, 39, kGauge2X, kGauge2Y + 65},      {43, 53, kGauge2X + 560, kGauge2Y + 65},
                          {57, 67, kGauge2X, kGauge2Y + 130},     {87, 97, kGauge3X, kGauge3Y}};
// Page 1's next-font button beside the face name.
constexpr Rect kNextFont{66, 1080, 618, 1170, 648};

// The first id of each group and the group's rows colour: the dots on a
// control count from its group's first id.
int32_t GroupFirst(int32_t page, int32_t id) {
  static const std::vector<int32_t> kFirsts[2] = {{1, 3, 8, 10, 12, 14, 26, 27, 29, 31, 33, 36, 60, 64},
                                                  {1, 14, 27, 40, 41, 54, 55, 68, 69, 71, 73, 75, 85, 98}};
  int32_t best = id;
  for (int32_t f : kFirsts[page])
    if (f <= id) best = f;
  return best;
}

enum State { kNormal, kFocused, kSelected };

void DrawControl(Canvas* c, const Rect& r, int32_t dots, State state, bool check) {
  const int32_t w = r.right - r.left, h = r.bottom - r.top;
  const Rgb face = state == kSelected ? Rgb{200, 150, 60} : state == kFocused ? Rgb{90, 120, 210} : Rgb{50, 62, 118};
  const Rgb edge = state == kFocused ? Rgb{255, 255, 255} : kGold;
  c->Panel(r.left, r.top, w, h, 2, edge, face, 255);
  if (check) {
    if (state == kSelected) {
      for (int32_t k = 0; k < 8; ++k) {
        c->FillRect(r.left + 6 + k, r.top + h / 2 + k - 2, 3, 3, {255, 255, 255});
        c->FillRect(r.left + 14 + k, r.top + h / 2 + 5 - 2 * k, 3, 3, {255, 255, 255});
      }
    }
    return;
  }
  for (int32_t k = 0; k < dots; ++k)
    c->Disc(float(r.left + 10 + 9 * k), float(r.top) + h / 2.f, 2.5f, 1.f, state == kSelected ? kNight : kGold);
}

bool IsCheck(int32_t page, int32_t id) { return page == 0 && (id == 14 || id == 26 || (id >= 33 && id <= 35)); }

template <size_t N>
Canvas StatePicture(int32_t page, const Rect (&rects)[N], int32_t w, int32_t h, State state) {
  Canvas c{static_cast<uint32_t>(w), static_cast<uint32_t>(h)};
  for (const Rect& r : rects) {
    const bool check = IsCheck(page, r.id);
    DrawControl(&c, r, r.id - GroupFirst(page, r.id) + 1, state, check);
  }
  return c;
}

Canvas Base() {
  // A night-blue gradient that lets a little of the scene through.
  Canvas c(kScreenW, kScreenH);
  for (int32_t y = 0; y < kScreenH; ++y) {
    const Rgb row{uint8_t(14 + 16 * y / kScreenH), uint8_t(18 + 20 * y / kScreenH), uint8_t(44 + 36 * y / kScreenH)};
    for (int32_t x = 0; x < kScreenW; ++x) c.Set(x, y, row, 235);
  }
  return c;
}

// A page: its panel, a coloured bar at the left of each row and the gauges'
// tracks.
Canvas PageBackground(int32_t page) {
  Canvas c(1200, 620);
  c.Panel(0, 0, 1200, 620, 3, kGold, kPanel, 255);
  const int32_t rows1[] = {0, 66, 99, 132, 198, 264, 294, 360, 426, 452};
  const int32_t rows2[] = {0, 65, 130, 258};
  int32_t n = 0;
  for (int32_t row : page == 0 ? std::vector<int32_t>(std::begin(rows1), std::end(rows1))
                               : std::vector<int32_t>(std::begin(rows2), std::end(rows2))) {
    const Rgb bar{uint8_t(90 + 15 * n), uint8_t(160 - 10 * n), uint8_t(120 + 12 * n)};
    c.FillRect(kStatesX - 40 - 30, kStatesY - 85 + row, 16, 26, bar);
    ++n;
  }
  auto track = [&c](int32_t x, int32_t y) { c.FillRect(x - 40, y - 85, kGaugeW, kGaugeH, {16, 20, 40}); };
  for (const Gauge& g : page == 0 ? std::vector<Gauge>(std::begin(kGauges1), std::end(kGauges1))
                                  : std::vector<Gauge>(std::begin(kGauges2), std::end(kGauges2)))
    track(g.x, g.y);
  if (page == 0) {
    // The next-font button: an arrow.
    c.Panel(kNextFont.left - 40, kNextFont.top - 85, 90, 30, 2, kGold, {50, 62, 118}, 255);
    for (int32_t k = 0; k < 10; ++k) c.FillRect(kNextFont.left - 40 + 38 + k, kNextFont.top - 85 + 5 + k, 3, 20 - 2 * k, kGold);
    // The sample text's paper, behind the text surface, as in the window.
    c.Panel(494 - 40, 380 - 85, 690, 200, 2, kGold, {246, 238, 222}, 255);
    c.Panel(840 - 40, 618 - 85, 230, 30, 2, kGold, {246, 238, 222}, 255);
  }
  return c;
}

Canvas GaugeBar(uint32_t w, uint32_t h, Rgb colour) {
  Canvas c(w, h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      c.Set(int32_t(x), int32_t(y), Rgb{colour.r, uint8_t(colour.g + (x * 60 / w)), colour.b});
  return c;
}

// A picture of the message window (or the backlog) for the opacity previews.
Canvas Preview(Rgb colour) {
  Canvas c(200, 60);
  c.Panel(0, 0, 200, 60, 3, kGold, colour, 255);
  return c;
}

Canvas Portrait(int32_t character) {
  Canvas c(120, 160, kPanel);
  c.Panel(0, 0, 120, 160, 3, kGold, kPanel, 255);
  const float hue = float(character) / 10.f * 6.2831853f;
  const Rgb skin{uint8_t(128 + 100 * std::cos(hue)), uint8_t(128 + 100 * std::cos(hue + 2.1f)),
                 uint8_t(128 + 100 * std::cos(hue + 4.2f))};
  c.Disc(60, 60, 30, 2, skin);
  c.FillRect(25, 100, 70, 50, skin);
  return c;
}

Canvas Button(int32_t i, State state, bool disabled) {
  Canvas c(kButtonW, kButtonH);
  const Rgb face = disabled ? Rgb{60, 60, 60} : state == kFocused ? Rgb{90, 120, 210} : Rgb{50, 62, 118};
  c.Panel(0, 0, kButtonW, kButtonH, 2, disabled ? Rgb{120, 120, 120} : state == kFocused ? Rgb{255, 255, 255} : kGold,
          face, 255);
  for (int32_t k = 0; k <= i; ++k) c.Disc(float(14 + 9 * k), kButtonH / 2.f, 2.5f, 1.f, disabled ? Rgb{150, 150, 150} : kGold);
  return c;
}

// Stripes like text lines, only their pixels covered.
Canvas PreviewLines() {
  Canvas c(200, 60);
  for (int32_t line = 0; line < 3; ++line) c.FillRect(16, 14 + 14 * line, 150 - 30 * line, 4, {240, 240, 240});
  return c;
}

struct Placed {
  Canvas canvas;
  int32_t x, y;
};

void Paint(ImageWriterFrame* map, int32_t id, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  for (int32_t y = std::max(top, 0); y < std::min(bottom, kScreenH); ++y)
    for (int32_t x = std::max(left, 0); x < std::min(right, kScreenW); ++x)
      map->planes[size_t(y) * kScreenW + size_t(x)] = uint8_t(id);
}

template <size_t N>
void PaintRects(ImageWriterFrame* map, const Rect (&rects)[N], int32_t ox, int32_t oy) {
  for (const Rect& r : rects) Paint(map, r.id, ox + r.left, oy + r.top, ox + r.right, oy + r.bottom);
}

void PaintGauge(ImageWriterFrame* map, const Gauge& g) {
  for (int32_t k = 0; k <= g.last - g.first; ++k)
    Paint(map, g.first + k, std::max(g.x, g.x + 24 * k - 12), g.y - 4, g.x + 24 * k + 12, g.y + kGaugeH + 4);
}

ImageWriterFrame PageMap(int32_t page) {
  ImageWriterFrame map;
  map.width = kScreenW;
  map.height = kScreenH;
  map.planes.assign(size_t{kScreenW} * kScreenH, 0);
  if (page == 0) {
    PaintRects(&map, kPage1, kStatesX, kStatesY);
    for (const Gauge& g : kGauges1) PaintGauge(&map, g);
    Paint(&map, kNextFont.id, kNextFont.left, kNextFont.top, kNextFont.right, kNextFont.bottom);
  } else {
    PaintRects(&map, kPage2, kStatesX, kStatesY);
    PaintRects(&map, kVoice, kVoiceX, kVoiceY);
    for (const Gauge& g : kGauges2) PaintGauge(&map, g);
  }
  for (int32_t i = 0; i < 9; ++i) {
    if (i == page) continue;  // the page shown has no button of its own
    const int32_t x = kButtonX + kButtonStep * i;
    Paint(&map, 101 + i, x, kButtonY, x + kButtonW, kButtonY + kButtonH);
  }
  return map;
}

// A short tone, one voice of harmonics, for the test sounds and samples.
bool AddTone(std::vector<DemoFile>* files, const std::string& name, double hz, double seconds, std::string* error) {
  constexpr int kRate = 22050;
  std::vector<int16_t> pcm(size_t(seconds * kRate));
  for (size_t i = 0; i < pcm.size(); ++i) {
    const double t = double(i) / kRate;
    const double edge = std::min({1.0, t / 0.02, (seconds - t) / 0.05});
    double v = 0;
    for (int h = 1; h <= 3; ++h) v += std::sin(2 * M_PI * hz * h * t) / h;
    pcm[i] = int16_t(9000.0 * edge * v);
  }
  DemoFile f{name, {}};
  if (!EncodeOggVorbis(pcm.data(), pcm.size(), 1, kRate, {}, &f.data, error)) return false;
  files->push_back(std::move(f));
  return true;
}

}  // namespace

bool AddSettingsPictures(std::vector<DemoFile>* files, std::string* error) {
  std::vector<Placed> frames;
  // Frames the demo does not use stay small and fully transparent.
  for (int32_t index = 0; index < 66; ++index) frames.push_back({Canvas(8, 8), 0, 0});
  frames[0] = {Base(), 0, 0};
  frames[1] = {PageBackground(0), 40, 85};
  frames[11] = {PageBackground(1), 40, 85};
  frames[2] = {Preview({70, 80, 120}), 300, 600};
  frames[3] = {Preview({246, 238, 222}), 90, 600};
  frames[45] = {PreviewLines(), 300, 600};
  frames[5] = {GaugeBar(606, 328, {60, 170, 220}), kGauge1X, kGauge1Y};
  frames[15] = {GaugeBar(806, 150, {60, 170, 220}), kGauge2X, kGauge2Y};
  frames[23] = {GaugeBar(kGaugeW + 1, kGaugeH, {220, 130, 170}), kGauge3X, kGauge3Y};
  for (int32_t s = 0; s < 3; ++s) {
    frames[8 + s] = {StatePicture(0, kPage1, kStatesW, kStatesH, State(s)), kStatesX, kStatesY};
    frames[12 + s] = {StatePicture(1, kPage2, kStatesW, kStatesH, State(s)), kStatesX, kStatesY};
    frames[20 + s] = {StatePicture(1, kVoice, kVoiceW, kVoiceH, State(s)), kVoiceX, kVoiceY};
  }
  {
    // Characters 8 and 9 while they are locked: grey with a cross.
    Canvas locked(kStatesW, kStatesH);
    for (const Rect& r : kPage2) {
      if (r.id != 83 && r.id != 84) continue;
      locked.Panel(r.left, r.top, r.right - r.left, r.bottom - r.top, 2, {120, 120, 120}, {60, 60, 60}, 255);
      for (int32_t k = 10; k < 98; ++k) {
        locked.FillRect(r.left + k, r.top + k, 3, 3, {150, 150, 150});
        locked.FillRect(r.right - k, r.top + k, 3, 3, {150, 150, 150});
      }
    }
    frames[19] = {locked, kStatesX, kStatesY};
  }
  for (int32_t c = 0; c < 10; ++c) frames[27 + c] = {Portrait(c), kPortraitX, kPortraitY};
  for (int32_t i = 0; i < 9; ++i) {
    const int32_t x = kButtonX + kButtonStep * i;
    frames[47 + 2 * i] = {Button(i, kNormal, false), x, kButtonY};
    frames[48 + 2 * i] = {Button(i, kFocused, false), x, kButtonY};
  }
  frames[65] = {Button(6, kNormal, true), kButtonX + kButtonStep * 6, kButtonY};

  // Every frame is an even number of pixels wide, as the engine loads them.
  std::vector<ImageWriterFrame> colour, masks;
  for (const Placed& p : frames) {
    colour.push_back(p.canvas.ColourFrame(p.x, p.y));
    ImageWriterFrame m = p.canvas.MaskFrame();
    m.offsetX = p.x;
    m.offsetY = p.y;
    masks.push_back(std::move(m));
  }
  DemoFile vip{"cfgbg.vip", {}}, msk{"cfgbg.msk", {}};
  if (!BuildImageContainer(ImageContainerKind::kColour24, colour, &vip.data, error)) return false;
  if (!BuildImageContainer(ImageContainerKind::kIndexed8, masks, &msk.data, error)) return false;
  files->push_back(std::move(vip));
  files->push_back(std::move(msk));
  for (int32_t page = 0; page < 2; ++page) {
    DemoFile map{"cfg_p" + std::to_string(page + 1) + "m.msk", {}};
    if (!BuildImageContainer(ImageContainerKind::kIndexed8, {PageMap(page)}, &map.data, error)) return false;
    files->push_back(std::move(map));
  }
  return true;
}

bool AddSettingsSounds(std::vector<DemoFile>* effects, std::vector<DemoFile>* voices, std::string* error) {
  if (!AddTone(effects, "TEST_SE.ogg", 660.0, 0.6, error)) return false;
  if (!AddTone(effects, "TEST_SYSSE.ogg", 1320.0, 0.3, error)) return false;
  if (!AddTone(voices, "TEST_VOICE.ogg", 280.0, 0.8, error)) return false;
  // The sample clips of the two speakers of the demo.
  const char* const speakers[] = {"aris", "mina"};
  for (int32_t s = 0; s < 2; ++s)
    for (int32_t n = 0; n < 3; ++n)
      if (!AddTone(voices, std::string(speakers[s]) + "SA_0" + std::to_string(n) + ".ogg", 250.0 + 80 * s + 20 * n,
                   0.7, error))
        return false;
  return true;
}
