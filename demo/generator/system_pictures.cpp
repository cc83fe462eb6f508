// The system pictures and masks: click-wait icon, weather and light sheets,
// choice panel, transition rule, novel page, backdrop filter,
// badges and the chat window.
#include <cmath>
#include <functional>

#include "canvas.h"
#include "demo_files.h"

namespace {

constexpr float kPi = 3.14159265f;

const Rgb kWhite{255, 255, 255};
const Rgb kInk{40, 56, 96};
const Rgb kGold{232, 196, 120};

// An 8-bit mask alone, its values from `value(x, y)`.
bool AddMask(std::vector<DemoFile>* files, const std::string& name, uint32_t w, uint32_t h,
             const std::function<uint8_t(uint32_t, uint32_t)>& value, std::string* error) {
  ImageWriterFrame f;
  f.width = w;
  f.height = h;
  f.planes.resize(size_t{w} * h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) f.planes[size_t{y} * w + x] = value(x, y);
  DemoFile msk{name, {}};
  if (!BuildImageContainer(ImageContainerKind::kIndexed8, {f}, &msk.data, error)) return false;
  files->push_back(std::move(msk));
  return true;
}

// The click-wait icon: one strip of ten 72x68 cells, a ring of dots that
// turns by a tenth of a turn from cell to cell.
Canvas ClickWaitStrip() {
  Canvas c(720, 68);
  for (int cell = 0; cell < 10; ++cell) {
    float cx = float(cell * 72) + 36, cy = 34;
    for (int k = 0; k < 10; ++k) {
      float a = 2 * kPi * float(k + cell) / 10.f;
      float size = 1.5f + 3.5f * float(k) / 9.f;
      c.Disc(cx + 20 * std::cos(a), cy + 20 * std::sin(a), size, 1.f, kGold);
    }
  }
  return c;
}

}  // namespace

// Adds "<base>.vip" (and "<base>.msk" when withMask) made of the canvases.
bool AddPicture(std::vector<DemoFile>* files, const std::string& base, const std::vector<Canvas>& frames,
                bool withMask, std::string* error) {
  std::vector<ImageWriterFrame> colour, mask;
  for (const Canvas& c : frames) {
    colour.push_back(c.ColourFrame());
    mask.push_back(c.MaskFrame());
  }
  DemoFile vip{base + ".vip", {}};
  if (!BuildImageContainer(ImageContainerKind::kColour24, colour, &vip.data, error)) return false;
  files->push_back(std::move(vip));
  if (withMask) {
    DemoFile msk{base + ".msk", {}};
    if (!BuildImageContainer(ImageContainerKind::kIndexed8, mask, &msk.data, error)) return false;
    files->push_back(std::move(msk));
  }
  return true;
}

bool AddSystemPictures(std::vector<DemoFile>* files, std::string* error) {
  if (!AddPicture(files, "clkwait", {ClickWaitStrip()}, true, error)) return false;

  if (!AddEffectPictures(files, error)) return false;
  {
    // The choice side panel, 268x498: a framed night panel with a few
    // stars, whose lower part stays beside the window while a choice waits.
    Canvas sel(268, 498, {20, 28, 56});
    sel.Panel(0, 0, 268, 498, 4, kGold, {20, 28, 56}, 190);
    const int32_t stars[][2] = {{60, 80}, {180, 150}, {110, 260}, {70, 390}, {200, 430}};
    for (const auto& s : stars) sel.Disc(float(s[0]), float(s[1]), 6, 4, {255, 236, 170});
    // The lower part (from row 323) is narrower, so that it stays clear of
    // the message window's text.
    for (int32_t y = 323; y < 498; ++y)
      for (int32_t x = 176; x < 268; ++x) sel.Set(x, y, {0, 0, 0}, 0);
    sel.Panel(0, 323, 176, 175, 4, kGold, {20, 28, 56}, 190);
    sel.Disc(70, 390, 6, 4, {255, 236, 170});
    if (!AddPicture(files, "SelExt", {sel}, true, error)) return false;
  }
  // Transition rule: a diagonal sweep.
  if (!AddMask(files, "SaveEf.msk", 1280, 720, [](uint32_t x, uint32_t y) { return uint8_t((x + y) * 255 / 1999); },
               error))
    return false;
  {
    Canvas novel(1280, 720, {8, 12, 24});
    novel.Panel(80, 40, 1120, 640, 2, kGold, {8, 12, 24}, 180);
    if (!AddPicture(files, "novel", {novel}, true, error)) return false;
  }
  {
    Canvas filt(1280, 720, {0, 0, 16});
    filt.FillRect(0, 0, 1280, 720, {0, 0, 16}, 128);
    if (!AddPicture(files, "tdfilt", {filt}, true, error)) return false;
  }
  {
    // 56x38: the save screen shows it whole, the glossary its 18x15 part
    // at (0, 18).
    Canvas badge(56, 38, {220, 60, 60});
    badge.Panel(0, 0, 56, 38, 2, kWhite, {220, 60, 60}, 255);
    if (!AddPicture(files, "new", {badge}, true, error)) return false;
  }
  {
    Canvas noise(1280, 720);
    uint32_t seed = 12345;
    for (uint32_t y = 0; y < 720; ++y)
      for (uint32_t x = 0; x < 1280; ++x) {
        seed = seed * 1103515245u + 12345u;
        uint8_t v = uint8_t(seed >> 24);
        noise.Set(int32_t(x), int32_t(y), {v, v, v});
      }
    if (!AddPicture(files, "chatns", {noise}, false, error)) return false;
    Canvas chat(1280, 720, {16, 24, 40});
    chat.Panel(160, 80, 960, 560, 6, kInk, {16, 24, 40}, 230);
    if (!AddPicture(files, "chatwnd", {chat}, true, error)) return false;
  }
  // Soft clouds that repeat every 400x300 pixels, so that the fog's
  // 800x600 tiles (the mask's top-left part) join without a seam.
  if (!AddMask(files, "fog.msk", 1280, 720,
               [](uint32_t x, uint32_t y) {
                 constexpr float kTurn = 6.2831853f;
                 const float fx = float(x) / 400.f, fy = float(y) / 300.f;
                 return uint8_t(128 + 40 * std::sin(kTurn * fx) * std::cos(kTurn * fy) +
                                20 * std::sin(kTurn * 2.f * (fx + fy)));
               },
               error))
    return false;
  return true;
}
