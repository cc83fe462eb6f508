// The backlog screen's pictures: "blog.vip" (a night-blue sheet over the
// scene, the scroll buttons in their plain, hovered and disabled looks, the
// track, the thumb's place and a title plaque composed into the sheet),
// its masks, the hit map "blogip.msk", and the name plate picture
// "NmBase.vip" with its mask (the row highlights of a voiced message, one,
// two or three rows tall, and the thumb in its two looks).
#include <string>
#include <vector>

#include "canvas.h"
#include "demo_files.h"

namespace {

const Rgb kGold{232, 196, 120};
const Rgb kWhite{255, 255, 255};
const Rgb kNight{16, 22, 48};

// The scroll buttons (ids 1 page up, 2 line up, 3 line down, 4 page down)
// beside the track, and the close button.
constexpr int32_t kButtonX = 1180, kButtonW = 44, kButtonH = 34;
constexpr int32_t kButtonY[5] = {0, 30, 70, 604, 644};
constexpr int32_t kCloseX = 1060, kCloseY = 684, kCloseW = 160, kCloseH = 30;
// The track: the thumb (30x60) runs on rows 111 .. 534 + 60.
constexpr int32_t kTrackX = 1187, kTrackY = 111, kThumbW = 30, kThumbH = 60;
constexpr int32_t kTrackH = 423 + kThumbH;
// The rows: 17 of 33 pixels from y 79, the text from x 323.
constexpr int32_t kRowLeft = 146, kRowRight = 1082, kRowTop = 79, kRowPitch = 33, kRows = 17;
constexpr uint32_t kPlateW = 976, kPlateH = 380;

// A button: a framed face with one arrow (line) or two (page), up or down.
Canvas Button(int32_t id, int look) {
  Canvas c(kButtonW, kButtonH);
  const Rgb face = look == 1 ? Rgb{96, 128, 200} : look == 2 ? Rgb{40, 40, 48} : Rgb{48, 64, 112};
  const Rgb ink = look == 1 ? kWhite : look == 2 ? Rgb{96, 96, 96} : kGold;
  c.Panel(0, 0, kButtonW, kButtonH, 2, ink, face, 255);
  const bool up = id <= 2;
  const int arrows = (id == 1 || id == 4) ? 2 : 1;
  for (int a = 0; a < arrows; ++a) {
    const int32_t tip = 8 + 9 * a + (arrows == 1 ? 5 : 0);
    for (int32_t k = 0; k < 8; ++k)
      for (int32_t x = kButtonW / 2 - k; x <= kButtonW / 2 + k; ++x) c.Set(x, up ? tip + k : kButtonH - 1 - tip - k, ink);
  }
  return c;
}

Canvas Close(bool hovered) {
  Canvas c(kCloseW, kCloseH);
  c.Panel(0, 0, kCloseW, kCloseH, 2, hovered ? kWhite : kGold, hovered ? Rgb{96, 128, 200} : Rgb{48, 64, 112}, 255);
  for (int32_t k = -8; k <= 8; ++k)
    for (int32_t t = -1; t <= 1; ++t) {
      c.Set(kCloseW / 2 + k + t, kCloseH / 2 + k, kWhite);
      c.Set(kCloseW / 2 + k + t, kCloseH / 2 - k, kWhite);
    }
  return c;
}

void Push(std::vector<ImageWriterFrame>* colour, std::vector<ImageWriterFrame>* mask, const Canvas& c, int32_t x,
          int32_t y) {
  colour->push_back(c.ColourFrame(x, y));
  mask->push_back(c.MaskFrame());
}

bool Add(std::vector<DemoFile>* files, const std::string& name, ImageContainerKind kind,
         const std::vector<ImageWriterFrame>& frames, std::string* error) {
  DemoFile f{name, {}};
  if (!BuildImageContainer(kind, frames, &f.data, error)) return false;
  files->push_back(std::move(f));
  return true;
}

}  // namespace

bool AddBacklogPictures(std::vector<DemoFile>* files, std::string* error) {
  std::vector<ImageWriterFrame> colour, mask;
  // 1: the sheet, translucent over the scene, with a gold rule under the
  // title and one beside the track.
  Canvas sheet(1280, 720, kNight);
  sheet.Panel(0, 0, 1280, 720, 4, kGold, kNight, 235);
  sheet.FillRect(40, 60, 1100, 2, kGold);
  // The close button is drawn with the sheet; its frames follow the
  // scroll buttons' order but are not drawn on their own.
  const Canvas close = Close(false);
  for (uint32_t y = 0; y < close.height(); ++y)
    for (uint32_t x = 0; x < close.width(); ++x)
      sheet.Set(kCloseX + int32_t(x), kCloseY + int32_t(y), close.Get(int32_t(x), int32_t(y)), close.Coverage(int32_t(x), int32_t(y)));
  Push(&colour, &mask, sheet, 0, 0);
  // 2..5 plain, 6 close, 7..10 hovered, 11 close hovered, 12..15 disabled.
  for (int look = 0; look < 3; ++look) {
    for (int32_t id = 1; id <= 5; ++id) {
      if (id == 5) {
        if (look < 2) Push(&colour, &mask, Close(look == 1), kCloseX, kCloseY);
        continue;
      }
      Push(&colour, &mask, Button(id, look), kButtonX, kButtonY[id]);
    }
  }
  // 16 the track, 17 the thumb's place and size, 18 unused, 19 the title
  // plaque composed into the sheet.
  Canvas track(kThumbW, kTrackH, {8, 10, 24});
  track.Panel(0, 0, kThumbW, kTrackH, 2, {120, 100, 60}, {8, 10, 24}, 255);
  Push(&colour, &mask, track, kTrackX, kTrackY);
  Push(&colour, &mask, Canvas(kThumbW, kThumbH, kGold), kTrackX, kTrackY);
  Push(&colour, &mask, Canvas(4, 4, kNight), 0, 0);
  Canvas plaque(240, 36);
  plaque.Panel(0, 0, 240, 36, 3, kGold, {200, 150, 60}, 255);
  Push(&colour, &mask, plaque, 40, 16);
  if (!Add(files, "blog.vip", ImageContainerKind::kColour24, colour, error)) return false;
  if (!Add(files, "blog.msk", ImageContainerKind::kIndexed8, mask, error)) return false;

  // The hit map, the size of frame 1.
  ImageWriterFrame hit;
  hit.width = 1280;
  hit.height = 720;
  hit.planes.assign(size_t{1280} * 720, 0);
  auto fill = [&](int32_t x0, int32_t y0, int32_t w, int32_t h, uint8_t id) {
    for (int32_t y = y0; y < y0 + h; ++y)
      for (int32_t x = x0; x < x0 + w; ++x) hit.planes[size_t(y) * 1280 + size_t(x)] = id;
  };
  for (int32_t id = 1; id <= 4; ++id) fill(kButtonX, kButtonY[id], kButtonW, kButtonH, static_cast<uint8_t>(id));
  fill(kCloseX, kCloseY, kCloseW, kCloseH, 5);
  for (int32_t r = 0; r < kRows; ++r)
    fill(kRowLeft, kRowTop + kRowPitch * r, kRowRight - kRowLeft, kRowPitch, static_cast<uint8_t>(6 + r));
  if (!Add(files, "blogip.msk", ImageContainerKind::kIndexed8, {hit}, error)) return false;

  // The name plate: translucent highlights 936 wide for runs of three
  // (rows 0..139), two (140..245) and one row (246..317), then the thumb
  // at (0, 318) and, dragged, at (40, 318).
  Canvas plate(kPlateW, kPlateH);
  // Each lies under its rows' readings and text (28 pixels down).
  const int32_t runs[3][2] = {{0, 106}, {140, 73}, {246, 40}};
  for (const auto& run : runs) plate.Panel(2, run[0] + 28, 932, run[1], 2, kGold, {70, 90, 150}, 110);
  plate.Panel(0, 318, kThumbW, kThumbH, 3, kGold, {200, 160, 90}, 255);
  plate.Panel(40, 318, kThumbW, kThumbH, 3, kWhite, {240, 210, 140}, 255);
  std::vector<ImageWriterFrame> plateColour{plate.ColourFrame()}, plateMask{plate.MaskFrame()};
  if (!Add(files, "NmBase.vip", ImageContainerKind::kColour24, plateColour, error)) return false;
  return Add(files, "NmBase.msk", ImageContainerKind::kIndexed8, plateMask, error);
}
