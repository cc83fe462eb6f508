// The glossary's two screens: the list ("key_w": eleven rows, ten tabs,
// scroll buttons and three buttons, plain and focused, and the current
// tab) and the page ("key_d": four buttons and the page buttons, plain and
// focused), each with its masks and its hit map of control ids.
#include <functional>
#include <string>

#include "canvas.h"
#include "demo_files.h"

namespace {

const Rgb kGold{232, 196, 120};
const Rgb kWhite{255, 255, 255};
const Rgb kListBase{20, 28, 56};
const Rgb kPageBase{16, 44, 40};

struct Box {
  int32_t x, y, w, h;
};

// List: rows at y 44 + 42i, tabs on the right, scroll buttons beside the
// rows, the buttons (back, title, quit) at the bottom right.
constexpr int32_t kRows = 11, kTabs = 10;
Box Row(int32_t i) { return {100, 44 + 42 * i, 600, 36}; }
Box Tab(int32_t t) { return {1000, 48 + 50 * t, 240, 40}; }
constexpr Box kScrollUp{720, 44, 48, 48}, kScrollDown{720, 452, 48, 48};
Box Button(int32_t k) { return {760 + 160 * k, 640, 140, 48}; }
// Page: back, title, quit at the bottom right, back to the list left of
// them; previous and next page right of the counter.
Box PageButton(int32_t id) { return id == 4 ? Box{600, 640, 140, 48} : Button(id - 1); }
constexpr Box kPrevious{720, 44, 48, 36}, kNext{780, 44, 48, 36};

struct Part {
  Canvas canvas;
  int32_t x, y;
};

Canvas Face(const Box& b, bool focused, int32_t dots) {
  const Rgb face = focused ? Rgb{96, 128, 200} : Rgb{48, 64, 112};
  const Rgb ink = focused ? kWhite : kGold;
  Canvas c(uint32_t(b.w), uint32_t(b.h));
  c.Panel(0, 0, b.w, b.h, 3, ink, face, 255);
  for (int32_t k = 0; k < dots; ++k) c.Disc(float(14 + 12 * k), float(b.h) / 2.f, 4.f, 1.f, ink);
  return c;
}

// An arrow button: a triangle pointing up or down.
Canvas Arrow(const Box& b, bool focused, bool up) {
  Canvas c = Face(b, focused, 0);
  const Rgb ink = focused ? kWhite : kGold;
  for (int32_t r = 0; r < 16; ++r) {
    const int32_t y = up ? 16 + r : b.h - 17 - r;
    c.FillRect(b.w / 2 - r, y, 2 * r + 1, 1, ink);
  }
  return c;
}

Part At(Canvas c, const Box& b) { return Part{std::move(c), b.x, b.y}; }

bool AddScreen(std::vector<DemoFile>* files, const std::string& base, const std::vector<Part>& parts,
               const std::function<uint8_t(int32_t, int32_t)>& id, std::string* error) {
  std::vector<ImageWriterFrame> colour, masks;
  for (const Part& p : parts) {
    colour.push_back(p.canvas.ColourFrame(p.x, p.y));
    masks.push_back(p.canvas.MaskFrame());
  }
  ImageWriterFrame map;
  map.width = 1280;
  map.height = 720;
  map.planes.resize(size_t{1280} * 720);
  for (int32_t y = 0; y < 720; ++y)
    for (int32_t x = 0; x < 1280; ++x) map.planes[size_t(y) * 1280 + size_t(x)] = id(x, y);
  DemoFile vip{base + ".vip", {}}, msk{base + ".msk", {}}, hit{base + "i.msk", {}};
  if (!BuildImageContainer(ImageContainerKind::kColour24, colour, &vip.data, error) ||
      !BuildImageContainer(ImageContainerKind::kIndexed8, masks, &msk.data, error) ||
      !BuildImageContainer(ImageContainerKind::kIndexed8, {map}, &hit.data, error))
    return false;
  files->push_back(std::move(vip));
  files->push_back(std::move(msk));
  files->push_back(std::move(hit));
  return true;
}

bool Inside(const Box& b, int32_t x, int32_t y) { return x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h; }

// The base of a screen: its colour over the whole picture, framed.
Canvas Base(Rgb colour) {
  Canvas c(1280, 720, colour);
  c.Panel(0, 0, 1280, 720, 4, kGold, colour, 255);
  return c;
}

bool AddList(std::vector<DemoFile>* files, std::string* error) {
  Canvas base = Base(kListBase);
  for (int32_t i = 0; i < kRows; ++i) base.FillRect(Row(i).x, Row(i).y + Row(i).h - 2, Row(i).w, 2, {60, 72, 110});
  for (int32_t t = 0; t < kTabs; ++t) {
    const Box b = Tab(t);
    base.Panel(b.x, b.y, b.w, b.h, 2, kGold, {36, 48, 90}, 255);
    for (int32_t k = 0; k <= t; ++k) base.Disc(float(b.x + 14 + 12 * k), float(b.y + b.h / 2), 3.f, 1.f, kGold);
  }
  std::vector<Part> parts;
  parts.push_back(Part{std::move(base), 0, 0});
  for (bool focused : {false, true})  // index 1..3, focused 4..6
    for (int32_t k = 0; k < 3; ++k) parts.push_back(At(Face(Button(k), focused, k + 1), Button(k)));
  for (bool focused : {false, true}) {  // index 7, 8, focused 9, 10
    parts.push_back(At(Arrow(kScrollUp, focused, true), kScrollUp));
    parts.push_back(At(Arrow(kScrollDown, focused, false), kScrollDown));
  }
  for (int32_t i = 0; i < kRows; ++i) {  // index 11..21: the focused row
    Canvas c(uint32_t(Row(i).w), uint32_t(Row(i).h));
    c.Panel(0, 0, Row(i).w, Row(i).h, 2, kWhite, {70, 96, 160}, 255);
    parts.push_back(At(std::move(c), Row(i)));
  }
  for (int32_t t = 0; t < kTabs; ++t) parts.push_back(At(Face(Tab(t), true, t + 1), Tab(t)));  // 22..31: focused
  for (int32_t t = 0; t < kTabs; ++t) {  // 32..41: the current tab
    Canvas c(uint32_t(Tab(t).w), uint32_t(Tab(t).h));
    c.Panel(0, 0, Tab(t).w, Tab(t).h, 2, kWhite, kGold, 255);
    for (int32_t k = 0; k <= t; ++k) c.Disc(float(14 + 12 * k), float(Tab(t).h / 2), 3.f, 1.f, kListBase);
    parts.push_back(At(std::move(c), Tab(t)));
  }
  return AddScreen(files, "key_w", parts,
                   [](int32_t x, int32_t y) {
                     for (int32_t k = 0; k < 3; ++k)
                       if (Inside(Button(k), x, y)) return uint8_t(1 + k);
                     if (Inside(kScrollUp, x, y)) return uint8_t(4);
                     if (Inside(kScrollDown, x, y)) return uint8_t(5);
                     for (int32_t t = 0; t < kTabs; ++t)
                       if (Inside(Tab(t), x, y)) return uint8_t(6 + t);
                     for (int32_t i = 0; i < kRows; ++i)
                       if (Inside(Row(i), x, y)) return uint8_t(16 + i);
                     return uint8_t(0);
                   },
                   error);
}

bool AddPage(std::vector<DemoFile>* files, std::string* error) {
  Canvas base = Base(kPageBase);
  base.Panel(36, 126, 680, 350, 2, kGold, {24, 60, 54}, 255);  // the text's place
  base.FillRect(76, 80, 640, 2, kGold);                         // under the title
  std::vector<Part> parts;
  parts.push_back(Part{std::move(base), 0, 0});
  for (bool focused : {false, true})  // index 1..4, focused 5..8
    for (int32_t id = 1; id <= 4; ++id) parts.push_back(At(Face(PageButton(id), focused, id), PageButton(id)));
  for (bool focused : {false, true}) {  // index 9, 10, focused 11, 12
    parts.push_back(At(Arrow(kPrevious, focused, true), kPrevious));
    parts.push_back(At(Arrow(kNext, focused, false), kNext));
  }
  return AddScreen(files, "key_d", parts,
                   [](int32_t x, int32_t y) {
                     for (int32_t id = 1; id <= 4; ++id)
                       if (Inside(PageButton(id), x, y)) return uint8_t(id);
                     if (Inside(kPrevious, x, y)) return uint8_t(5);
                     if (Inside(kNext, x, y)) return uint8_t(6);
                     return uint8_t(0);
                   },
                   error);
}

}  // namespace

bool AddGlossaryPictures(std::vector<DemoFile>* files, std::string* error) {
  return AddList(files, error) && AddPage(files, error);
}
