// The message window's style 0: the window frame with its ten buttons in
// their states, the hit mask of the buttons, and the three choice row frames.
#include <cstdlib>
#include <string>

#include "canvas.h"
#include "demo_files.h"

namespace {

constexpr uint32_t kWindowWidth = 912;
constexpr uint32_t kWindowHeight = 175;
constexpr int32_t kButtonCount = 10;
constexpr int32_t kButtonWidth = 34;
constexpr int32_t kButtonHeight = 18;
constexpr int32_t kButtonTop = 150;
constexpr int32_t kButtonLeft = 500;
constexpr int32_t kButtonStep = 40;

// A light paper panel, so that the dark brown story text reads well on it.
const Rgb kPaper{246, 238, 222};
const Rgb kGold{196, 150, 72};

// One frame of a style picture: its canvas and where it lies in the window.
struct StyleFrame {
  Canvas canvas;
  int32_t x, y;
};

bool AddFrames(std::vector<DemoFile>* files, const std::string& base, const std::vector<StyleFrame>& frames,
               std::string* error) {
  std::vector<ImageWriterFrame> colour, mask;
  for (const StyleFrame& f : frames) {
    colour.push_back(f.canvas.ColourFrame(f.x, f.y));
    ImageWriterFrame m = f.canvas.MaskFrame();
    m.offsetX = f.x;
    m.offsetY = f.y;
    mask.push_back(std::move(m));
  }
  DemoFile vip{base + ".vip", {}};
  if (!BuildImageContainer(ImageContainerKind::kColour24, colour, &vip.data, error)) return false;
  files->push_back(std::move(vip));
  DemoFile msk{base + ".msk", {}};
  if (!BuildImageContainer(ImageContainerKind::kIndexed8, mask, &msk.data, error)) return false;
  files->push_back(std::move(msk));
  return true;
}

// The window: a translucent panel with a gold edge and a line under the
// speaker's name.
Canvas WindowFrame() {
  Canvas c(kWindowWidth, kWindowHeight, kPaper);
  c.Panel(0, 0, int32_t(kWindowWidth), int32_t(kWindowHeight), 3, kGold, kPaper, 235);
  c.FillRect(64, 56, 260, 2, kGold);
  return c;
}

// Button i (1..10) in a state: 0 disabled, 1 normal, 2 hovered, 3 active.
Canvas ButtonImage(int32_t i, int32_t state) {
  static const Rgb kStateFill[4] = {{60, 60, 70}, {70, 96, 160}, {120, 160, 230}, {230, 200, 120}};
  Canvas c(kButtonWidth, kButtonHeight, kStateFill[state]);
  c.Panel(0, 0, kButtonWidth, kButtonHeight, 2, state == 0 ? Rgb{110, 110, 120} : kGold, kStateFill[state], 255);
  // A mark per button, so that the ten can be told apart.
  for (int32_t k = 0; k < i; ++k) c.FillRect(4 + 3 * (k % 9), 6 + 5 * (k / 9), 2, 3, {250, 244, 230});
  return c;
}

// A mode indicator: a coloured badge with a gold edge and two arrows.
constexpr int32_t kIconX = 820, kIconY = -34;
Canvas ModeIcon(Rgb fill) {
  Canvas c(72, 28, fill);
  c.Panel(0, 0, 72, 28, 2, kGold, fill, 255);
  for (int32_t k = 0; k < 2; ++k)
    for (int32_t y = 0; y < 13; ++y) c.FillRect(24 + 14 * k, 8 + y, 7 - std::abs(y - 6), 1, {250, 244, 230});
  return c;
}

int32_t ButtonX(int32_t i) { return kButtonLeft + (i - 1) * kButtonStep; }

// Frame k + 1 of the style is image k: the window, then the buttons' images
// for states 0, 1 and 2, then the active images of buttons 1, 5 and 6.
std::vector<StyleFrame> StyleFrames() {
  std::vector<StyleFrame> frames;
  frames.push_back({WindowFrame(), 0, 0});
  for (int32_t state = 0; state < 3; ++state)
    for (int32_t i = 1; i <= kButtonCount; ++i) frames.push_back({ButtonImage(i, state), ButtonX(i), kButtonTop});
  for (int32_t i : {1, 5, 6}) frames.push_back({ButtonImage(i, 3), ButtonX(i), kButtonTop});
  // Frame 35 is not used; frames 36 and 37 are the skip and auto
  // indicators, above the window's right end.
  frames.push_back({Canvas(2, 2), 0, 0});
  frames.push_back({ModeIcon({200, 60, 60}), kIconX, kIconY});
  frames.push_back({ModeIcon({60, 120, 200}), kIconX, kIconY});
  return frames;
}

ImageWriterFrame ButtonHitMask() {
  ImageWriterFrame f;
  f.width = kWindowWidth;
  f.height = kWindowHeight;
  f.planes.assign(size_t{kWindowWidth} * kWindowHeight, 0);
  for (int32_t i = 1; i <= kButtonCount; ++i)
    for (int32_t y = kButtonTop; y < kButtonTop + kButtonHeight; ++y)
      for (int32_t x = ButtonX(i); x < ButtonX(i) + kButtonWidth; ++x)
        f.planes[size_t(y) * kWindowWidth + size_t(x)] = uint8_t(i);
  return f;
}

// A choice row frame: 0 normal, 1 hovered, 2 the third frame of the set.
Canvas ChoiceRow(int32_t kind) {
  static const Rgb kFill[3] = {{24, 32, 72}, {64, 96, 170}, {40, 48, 96}};
  Canvas c(924, 99, kFill[kind]);
  c.Panel(0, 0, 924, 99, 3, kGold, kFill[kind], 220);
  return c;
}

}  // namespace

bool AddWindowPictures(std::vector<DemoFile>* files, std::string* error) {
  if (!AddFrames(files, "WinBase0", StyleFrames(), error)) return false;
  DemoFile hit{"Winip0.msk", {}};
  if (!BuildImageContainer(ImageContainerKind::kIndexed8, {ButtonHitMask()}, &hit.data, error)) return false;
  files->push_back(std::move(hit));
  for (int32_t kind = 0; kind < 3; ++kind)
    if (!AddFrames(files, "SelWnd0" + std::to_string(kind), {{ChoiceRow(kind), 0, 0}}, error)) return false;
  return true;
}
