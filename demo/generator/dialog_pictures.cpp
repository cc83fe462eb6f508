// The confirmation dialog's pictures: for each question type a band across
// the screen with a yes button (a circle) and a no button (a cross), plain
// and highlighted, their masks, and the shared hit map of the two buttons.
// The same band and buttons, their masks as alpha, are the 3D pass's Yes/No
// overlay, with the dimming filter drawn under it.
#include <cmath>
#include <string>

#include "canvas.h"
#include "demo_files.h"

namespace {

constexpr uint32_t kBandW = 1280, kBandH = 180;
// Buttons inside the band; the yes button's centre is where the pointer
// glides to (728, 356 on screen, the band lying at y 270).
constexpr int32_t kButtonW = 160, kButtonH = 48;
constexpr int32_t kYesX = 648, kNoX = 848, kButtonY = 62;
constexpr int kTypes = 7;

const Rgb kGold{232, 196, 120};
const Rgb kWhite{255, 255, 255};

// The band: a dark panel with a row of dots that tells the question apart
// (one dot per type number).
Canvas Band(int type) {
  Canvas c(kBandW, kBandH);
  c.Panel(0, 0, int32_t(kBandW), int32_t(kBandH), 3, kGold, {20, 24, 48}, 210);
  for (int k = 0; k < type; ++k) c.Disc(float(300 + 28 * k), 86.f, 9.f, 1.5f, kGold);
  return c;
}

// A button: a framed face with a circle (yes) or a cross (no).
Canvas Button(bool yes, bool highlighted) {
  Canvas c(kButtonW, kButtonH);
  const Rgb face = highlighted ? Rgb{96, 128, 200} : Rgb{48, 64, 112};
  const Rgb ink = highlighted ? kWhite : kGold;
  c.Panel(0, 0, kButtonW, kButtonH, 3, ink, face, 255);
  const float cx = kButtonW / 2.f, cy = kButtonH / 2.f;
  if (yes) {
    for (int y = 0; y < kButtonH; ++y)
      for (int x = 0; x < kButtonW; ++x) {
        const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
        if (d > 11.f && d < 15.f) c.Set(x, y, ink);
      }
  } else {
    for (int k = -13; k <= 13; ++k)
      for (int t = -2; t <= 2; ++t) {
        c.Set(int32_t(cx) + k + t, int32_t(cy) + k, ink);
        c.Set(int32_t(cx) + k + t, int32_t(cy) - k, ink);
      }
  }
  return c;
}

// A canvas as a frame with alpha: its coverage, then red, green, blue.
ImageWriterFrame AlphaFrame(const Canvas& c, int32_t offsetX = 0, int32_t offsetY = 0) {
  ImageWriterFrame f = c.ColourFrame(offsetX, offsetY);
  const std::vector<uint8_t> bgr = std::move(f.planes);
  const std::vector<uint8_t> alpha = c.MaskFrame().planes;
  const size_t n = alpha.size();
  f.planes.resize(n * 4);
  for (size_t i = 0; i < n; ++i) {
    f.planes[i] = alpha[i];
    f.planes[n + i] = bgr[2 * n + i];
    f.planes[2 * n + i] = bgr[n + i];
    f.planes[3 * n + i] = bgr[i];
  }
  return f;
}

const int32_t kButtonX[4] = {kYesX, kNoX, kYesX, kNoX};

}  // namespace

bool AddDialogChipPictures(std::vector<DemoFile>* files, std::string* error) {
  const Canvas buttons[4] = {Button(true, false), Button(false, false), Button(true, true), Button(false, true)};
  for (int type = 1; type <= kTypes; ++type) {
    std::vector<ImageWriterFrame> frames{AlphaFrame(Band(type))};
    for (int i = 0; i < 4; ++i) frames.push_back(AlphaFrame(buttons[i], kButtonX[i], kButtonY));
    DemoFile vap{"YesNo" + std::to_string(type) + ".vap", {}};
    if (!BuildImageContainer(ImageContainerKind::kAlpha32, frames, &vap.data, error)) return false;
    files->push_back(std::move(vap));
  }
  // The filter: black at half cover, stretched over the screen.
  Canvas filter(256, 256);
  filter.FillRect(0, 0, 256, 256, {0, 0, 0}, 128);
  DemoFile vap{"tdfilt.vap", {}};
  if (!BuildImageContainer(ImageContainerKind::kAlpha32, {AlphaFrame(filter)}, &vap.data, error)) return false;
  files->push_back(std::move(vap));
  return true;
}

bool AddDialogPictures(std::vector<DemoFile>* files, std::string* error) {
  const Canvas buttons[4] = {Button(true, false), Button(false, false), Button(true, true), Button(false, true)};
  for (int type = 1; type <= kTypes; ++type) {
    const Canvas band = Band(type);
    std::vector<ImageWriterFrame> colour{band.ColourFrame()}, mask{band.MaskFrame()};
    for (int i = 0; i < 4; ++i) {
      colour.push_back(buttons[i].ColourFrame(kButtonX[i], kButtonY));
      mask.push_back(buttons[i].MaskFrame());
    }
    const std::string base = "yesno" + std::to_string(type);
    DemoFile vip{base + ".vip", {}}, msk{base + ".msk", {}};
    if (!BuildImageContainer(ImageContainerKind::kColour24, colour, &vip.data, error)) return false;
    if (!BuildImageContainer(ImageContainerKind::kIndexed8, mask, &msk.data, error)) return false;
    files->push_back(std::move(vip));
    files->push_back(std::move(msk));
  }

  ImageWriterFrame hit;
  hit.width = kBandW;
  hit.height = kBandH;
  hit.planes.assign(size_t{kBandW} * kBandH, 0);
  for (int32_t y = kButtonY; y < kButtonY + kButtonH; ++y)
    for (int32_t x = 0; x < kButtonW; ++x) {
      hit.planes[size_t(y) * kBandW + size_t(kYesX + x)] = 1;
      hit.planes[size_t(y) * kBandW + size_t(kNoX + x)] = 2;
    }
  DemoFile ip{"yesnoip.msk", {}};
  if (!BuildImageContainer(ImageContainerKind::kIndexed8, {hit}, &ip.data, error)) return false;
  files->push_back(std::move(ip));
  return true;
}
