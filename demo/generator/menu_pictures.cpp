// The menus' pictures: the two sets of the system menu (a panel at the
// right edge with its items, focused and disabled faces and a title band)
// with their masks and hit maps, the shortcut menu's tiles, and the
// title's picture. The items carry 1..7 dots, so that they
// can be told apart without text.
#include <string>

#include "canvas.h"
#include "demo_files.h"

namespace {

const Rgb kGold{232, 196, 120};
const Rgb kWhite{255, 255, 255};
const Rgb kNight{24, 32, 64};
const Rgb kFace{48, 64, 112};
const Rgb kFocusedFace{96, 128, 200};
const Rgb kDisabledFace{70, 70, 78};

// The system menu's panel, 432x720, its items 360x64 at x 36 from y 128,
// 80 pixels apart.
constexpr int32_t kPanelW = 432, kPanelH = 720;
constexpr int32_t kItemX = 36, kItemTop = 128, kItemStep = 80, kItemW = 360, kItemH = 64;

Canvas MenuPanel() {
  Canvas c(kPanelW, kPanelH, kNight);
  c.Panel(0, 0, kPanelW, kPanelH, 4, kGold, kNight, 200);
  return c;
}

// The title band across the panel's top; the rest of the frame is clear.
Canvas MenuTitle() {
  Canvas c(kPanelW, kPanelH);
  for (int32_t y = 0; y < kPanelH; ++y)
    for (int32_t x = 0; x < kPanelW; ++x) c.Set(x, y, {0, 0, 0}, 0);
  c.Panel(24, 24, kPanelW - 48, 72, 3, kWhite, {120, 96, 40}, 255);
  for (int k = 0; k < 3; ++k) c.Disc(float(kPanelW / 2 - 40 + 40 * k), 60.f, 8.f, 1.5f, kGold);
  return c;
}

enum class Face { kNormal, kFocused, kDisabled };

Canvas MenuItem(int dots, Face face) {
  const Rgb inner = face == Face::kFocused ? kFocusedFace : face == Face::kDisabled ? kDisabledFace : kFace;
  const Rgb ink = face == Face::kFocused ? kWhite : face == Face::kDisabled ? Rgb{120, 120, 120} : kGold;
  Canvas c(kItemW, kItemH, inner);
  c.Panel(0, 0, kItemW, kItemH, 3, ink, inner, 235);
  for (int k = 0; k < dots; ++k) c.Disc(float(40 + 30 * k), kItemH / 2.f, 8.f, 1.5f, ink);
  return c;
}

int32_t ItemY(int position) { return kItemTop + kItemStep * position; }

bool AddFrames(std::vector<DemoFile>* files, const std::string& base, const std::vector<Canvas>& frames,
               const std::vector<int>& positions, std::string* error) {
  std::vector<ImageWriterFrame> colour, mask;
  for (size_t k = 0; k < frames.size(); ++k) {
    const int p = positions[k];
    colour.push_back(p < 0 ? frames[k].ColourFrame() : frames[k].ColourFrame(kItemX, ItemY(p)));
    mask.push_back(frames[k].MaskFrame());
  }
  DemoFile vip{base + ".vip", {}}, msk{base + ".msk", {}};
  if (!BuildImageContainer(ImageContainerKind::kColour24, colour, &vip.data, error)) return false;
  if (!BuildImageContainer(ImageContainerKind::kIndexed8, mask, &msk.data, error)) return false;
  files->push_back(std::move(vip));
  files->push_back(std::move(msk));
  return true;
}

// The hit map of a set: the item ids at their positions.
bool AddMenuHitMap(std::vector<DemoFile>* files, const std::string& name, const std::vector<int>& ids,
                   std::string* error) {
  ImageWriterFrame hit;
  hit.width = kPanelW;
  hit.height = kPanelH;
  hit.planes.assign(size_t{kPanelW} * kPanelH, 0);
  for (size_t p = 0; p < ids.size(); ++p)
    for (int32_t y = ItemY(int(p)); y < ItemY(int(p)) + kItemH; ++y)
      for (int32_t x = kItemX; x < kItemX + kItemW; ++x) hit.planes[size_t(y) * kPanelW + size_t(x)] = uint8_t(ids[p]);
  DemoFile msk{name, {}};
  if (!BuildImageContainer(ImageContainerKind::kIndexed8, {hit}, &msk.data, error)) return false;
  files->push_back(std::move(msk));
  return true;
}

// Set 1: the panel, items 1..7, the same focused, items 2 and 4 disabled,
// the title. Set 2: the panel, the four items settings, title asked, title
// and quit, the same focused, the title.
bool AddSystemMenuSets(std::vector<DemoFile>* files, std::string* error) {
  std::vector<Canvas> first{MenuPanel()};
  std::vector<int> at{-1};
  for (Face face : {Face::kNormal, Face::kFocused})
    for (int i = 1; i <= 7; ++i) {
      first.push_back(MenuItem(i, face));
      at.push_back(i - 1);
    }
  first.push_back(MenuItem(2, Face::kDisabled));
  at.push_back(1);
  first.push_back(MenuItem(4, Face::kDisabled));
  at.push_back(3);
  first.push_back(MenuTitle());
  at.push_back(-1);
  if (!AddFrames(files, "sysmnu1", first, at, error)) return false;
  if (!AddMenuHitMap(files, "sysmnip1.msk", {1, 2, 3, 4, 5, 6, 7}, error)) return false;

  const int dotsOf[4] = {5, 6, 6, 7};
  std::vector<Canvas> second{MenuPanel()};
  std::vector<int> at2{-1};
  for (Face face : {Face::kNormal, Face::kFocused})
    for (int p = 0; p < 4; ++p) {
      second.push_back(MenuItem(dotsOf[p], face));
      at2.push_back(p);
    }
  second.push_back(MenuTitle());
  at2.push_back(-1);
  if (!AddFrames(files, "sysmnu2", second, at2, error)) return false;
  return AddMenuHitMap(files, "sysmnip2.msk", {5, 8, 6, 7}, error);
}

// The shortcut menu: a dark veil over the scene with seven tiles, four
// above (settings page 1 and 2, save, load) and three below (quit, title,
// back), each plain and hovered; frame 16 is the quit tile greyed, shown
// while the screens are opened from the title.
constexpr int32_t kTileW = 240, kTileH = 120;
int32_t TileX(int entry) { return entry <= 4 ? 120 + 270 * (entry - 1) : 390 + 270 * (entry - 5); }
int32_t TileY(int entry) { return entry <= 4 ? 180 : 400; }

bool AddShortcutMenu(std::vector<DemoFile>* files, std::string* error) {
  std::vector<ImageWriterFrame> colour, mask;
  Canvas base(1280, 720, {8, 10, 30});
  for (int32_t y = 0; y < 720; ++y)
    for (int32_t x = 0; x < 1280; ++x) base.Set(x, y, {8, 10, 30}, 170);
  base.Panel(80, 120, 1120, 460, 4, kGold, {8, 10, 30}, 200);
  colour.push_back(base.ColourFrame());
  mask.push_back(base.MaskFrame());
  auto tile = [&](int entry, Face face) {
    Canvas c(kTileW, kTileH);
    const Rgb inner = face == Face::kFocused ? kFocusedFace : face == Face::kDisabled ? kDisabledFace : kFace;
    const Rgb ink = face == Face::kFocused ? kWhite : face == Face::kDisabled ? Rgb{120, 120, 120} : kGold;
    c.Panel(0, 0, kTileW, kTileH, 4, ink, inner, 255);
    for (int k = 0; k < entry; ++k) c.Disc(float(40 + 26 * k), kTileH / 2.f, 9.f, 1.5f, ink);
    colour.push_back(c.ColourFrame(TileX(entry), TileY(entry)));
    mask.push_back(c.MaskFrame());
  };
  for (int entry = 1; entry <= 7; ++entry) {
    tile(entry, Face::kNormal);
    tile(entry, Face::kFocused);
  }
  tile(5, Face::kDisabled);
  DemoFile vip{"shortcut.vip", {}}, msk{"shortcut.msk", {}}, ip{"shortip.msk", {}};
  if (!BuildImageContainer(ImageContainerKind::kColour24, colour, &vip.data, error)) return false;
  if (!BuildImageContainer(ImageContainerKind::kIndexed8, mask, &msk.data, error)) return false;
  ImageWriterFrame hit;
  hit.width = 1280;
  hit.height = 720;
  hit.planes.assign(size_t{1280} * 720, 0);
  for (int entry = 1; entry <= 7; ++entry)
    for (int32_t y = TileY(entry); y < TileY(entry) + kTileH; ++y)
      for (int32_t x = TileX(entry); x < TileX(entry) + kTileW; ++x) hit.planes[size_t(y) * 1280 + size_t(x)] = uint8_t(entry);
  if (!BuildImageContainer(ImageContainerKind::kIndexed8, {hit}, &ip.data, error)) return false;
  files->push_back(std::move(vip));
  files->push_back(std::move(msk));
  files->push_back(std::move(ip));
  return true;
}

// The title picture: a night sky over a purple band with the title's gold
// frame and stars.
bool AddTitlePicture(std::vector<DemoFile>* files, std::string* error) {
  Canvas c(1280, 720);
  c.VerticalGradient({10, 14, 40}, {40, 24, 72});
  c.FillRect(0, 90, 1280, 180, {90, 30, 120});
  c.Panel(240, 120, 800, 120, 6, kGold, {90, 30, 120}, 255);
  const int32_t stars[][2] = {{120, 40}, {400, 320}, {700, 60}, {980, 360}, {1180, 50}, {260, 420}, {1100, 300}};
  for (const auto& s : stars) c.Disc(float(s[0]), float(s[1]), 5.f, 3.f, {255, 236, 170});
  return AddPicture(files, "titlebg", {c}, false, error);
}

}  // namespace

bool AddMenuPictures(std::vector<DemoFile>* files, std::string* error) {
  return AddSystemMenuSets(files, error) && AddShortcutMenu(files, error) && AddTitlePicture(files, error);
}
