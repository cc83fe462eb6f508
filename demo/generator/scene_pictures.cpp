// Backgrounds and sprites of the demo's scenes.
#include "canvas.h"
#include "demo_files.h"

// Paints a backdrop of sky, ground and sun, and appends it to the list only once its container is
// built.
bool AddScenePictures(std::vector<DemoFile>* files, std::string* error) {
  Canvas sky(1280, 720);
  sky.VerticalGradient({70, 120, 200}, {240, 200, 170});
  // The ground reaches the bottom edge: 560 + 160 = 720.
  sky.FillRect(0, 560, 1280, 160, {60, 110, 70});
  sky.Disc(980, 180, 70, 30, {255, 245, 210});
  DemoFile bg{"bg01.vip", {}};
  if (!BuildImageContainer(ImageContainerKind::kColour24, {sky.ColourFrame()}, &bg.data, error)) return false;
  files->push_back(std::move(bg));
  return true;
}
