// The demo's town scene: a background larger than the screen, two
// characters, a third for the cross-fade, and a street lamp whose flame is
// animated by an ".anm" file. The sprites' colours are strong (no channel
// of their lower halves is light), so that the message window's place
// shows no light pixels of its own while the window is hidden.
#include <cmath>

#include "canvas.h"
#include "demo_files.h"
#include "tools/lib/animation_writer.h"

namespace {

constexpr uint32_t kTownWidth = 1600;
constexpr uint32_t kTownHeight = 900;
constexpr int32_t kGroundTop = 600;
constexpr uint32_t kCharacterWidth = 220;
constexpr uint32_t kCharacterHeight = 400;
constexpr uint32_t kLampWidth = 80;
constexpr uint32_t kLampHeight = 160;

Canvas Town() {
  Canvas c(kTownWidth, kTownHeight);
  c.VerticalGradient({60, 110, 200}, {250, 190, 150});
  c.Disc(1280, 150, 60, 25, {255, 240, 200});
  // Hills, then the houses and the clock tower against the sky.
  for (int32_t x = 0; x < int32_t(kTownWidth); ++x) {
    const int32_t top = 470 + int32_t(40 * std::sin(x / 170.0) + 25 * std::sin(x / 61.0));
    c.FillRect(x, top, 1, kGroundTop - top, {70, 100, 110});
  }
  const int32_t houses[][3] = {{80, 150, 170}, {300, 120, 130}, {980, 160, 150}, {1200, 130, 190}, {1420, 140, 120}};
  const Rgb walls[] = {{150, 70, 60}, {110, 80, 140}, {160, 110, 40}, {60, 110, 90}, {140, 60, 100}};
  for (size_t i = 0; i < sizeof houses / sizeof houses[0]; ++i) {
    const int32_t x = houses[i][0], w = houses[i][1], h = houses[i][2];
    c.FillRect(x, kGroundTop - h, w, h, walls[i]);
    for (int32_t wy = kGroundTop - h + 20; wy < kGroundTop - 40; wy += 45)
      for (int32_t wx = x + 15; wx + 25 < x + w; wx += 40) c.FillRect(wx, wy, 22, 25, {240, 210, 120});
  }
  c.FillRect(640, 200, 110, 400, {120, 100, 90});
  c.Disc(695, 270, 38, 2, {235, 230, 210});
  c.FillRect(693, 242, 4, 30, {40, 40, 40});
  c.FillRect(695, 268, 25, 4, {40, 40, 40});
  // The ground and the street.
  c.FillRect(0, kGroundTop, kTownWidth, kTownHeight - kGroundTop, {50, 90, 45});
  for (int32_t y = kGroundTop; y < int32_t(kTownHeight); ++y) {
    const int32_t half = 60 + (y - kGroundTop) * 2 / 3;
    c.FillRect(800 - half, y, 2 * half, 1, {100, 80, 60});
  }
  return c;
}

// A character: head, body and arms, in `robe` below the shoulders.
Canvas Character(Rgb robe, Rgb hair) {
  Canvas c(kCharacterWidth, kCharacterHeight);
  c.Disc(110, 70, 48, 3, {230, 185, 150});
  c.Disc(110, 50, 50, 3, hair);
  c.FillRect(70, 130, 80, 270, robe);
  for (int32_t y = 130; y < 400; ++y) {
    const int32_t spread = (y - 130) / 5;
    c.FillRect(70 - spread, y, spread, 1, robe);
    c.FillRect(150, y, spread, 1, robe);
  }
  const Rgb sleeve{uint8_t(robe.r / 2), uint8_t(robe.g / 2), uint8_t(robe.b / 2)};
  c.FillRect(40, 150, 30, 140, sleeve);
  c.FillRect(150, 150, 30, 140, sleeve);
  return c;
}

constexpr Rgb kLanternInside{90, 60, 20};
constexpr int32_t kFlameX = 24, kFlameY = 16;

// The lamp (picture 1) and two flames (cells 1 and 2) on its lantern.
Canvas Lamp() {
  Canvas c(kLampWidth, kLampHeight);
  c.FillRect(36, 50, 8, 110, {40, 40, 50});
  c.FillRect(18, 10, 44, 44, {50, 50, 60});
  c.FillRect(kFlameX, kFlameY, 32, 32, kLanternInside);
  return c;
}
// A flame on the lantern's inside, as large as that inside.
Canvas Flame(float radius, Rgb colour) {
  Canvas c(32, 32, kLanternInside);
  c.Disc(16, 18, radius, 3, colour);
  return c;
}

bool Add(std::vector<DemoFile>* files, const std::string& name, ImageContainerKind kind,
         const std::vector<ImageWriterFrame>& frames, std::string* error) {
  DemoFile f{name, {}};
  if (!BuildImageContainer(kind, frames, &f.data, error)) return false;
  files->push_back(std::move(f));
  return true;
}

bool AddSprite(std::vector<DemoFile>* files, const std::string& name, const Canvas& c, std::string* error) {
  return Add(files, name + ".vip", ImageContainerKind::kColour24, {c.ColourFrame()}, error) &&
         Add(files, name + ".msk", ImageContainerKind::kIndexed8, {c.MaskFrame()}, error);
}

}  // namespace

bool AddTownScenePictures(std::vector<DemoFile>* files, std::vector<DemoFile>* cells, std::string* error) {
  if (!Add(files, "bgtown.vip", ImageContainerKind::kColour24, {Town().ColourFrame()}, error)) return false;
  if (!AddSprite(cells, "chara", Character({190, 40, 50}, {60, 30, 20}), error)) return false;
  if (!AddSprite(cells, "charb", Character({40, 70, 180}, {30, 30, 40}), error)) return false;
  if (!AddSprite(cells, "charc", Character({30, 140, 60}, {120, 60, 20}), error)) return false;
  const Canvas lamp = Lamp();
  const std::vector<ImageWriterFrame> lampFrames = {lamp.ColourFrame(),
                                                    Flame(9, {255, 200, 60}).ColourFrame(kFlameX, kFlameY),
                                                    Flame(12, {255, 140, 30}).ColourFrame(kFlameX, kFlameY)};
  if (!Add(cells, "lampc.vip", ImageContainerKind::kColour24, lampFrames, error)) return false;
  if (!Add(cells, "lampc.msk", ImageContainerKind::kIndexed8, {lamp.MaskFrame()}, error)) return false;
  // One looping track: the two flames in turn.
  DemoFile anm{"lamp.anm", {}};
  if (!BuildAnimationFile("lampc", {{1, {{1, 400, 0}, {2, 400, 0}}}}, &anm.data, error)) return false;
  cells->push_back(std::move(anm));
  return true;
}
