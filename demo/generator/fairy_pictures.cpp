// The fairy's sparkles for "effect.arc": four 8x8 cells side by side, each a
// soft round glow with a white heart, in pink, gold, pale blue and white.
#include <cstdint>

#include "canvas.h"
#include "demo_files.h"

bool AddFairyPictures(std::vector<DemoFile>* files, std::string* error) {
  const Rgb glows[4] = {{255, 110, 210}, {255, 210, 80}, {150, 220, 255}, {255, 255, 255}};
  Canvas sheet(32, 8);
  for (int cell = 0; cell < 4; ++cell) {
    const float cx = 8.f * float(cell) + 3.5f;
    sheet.Disc(cx, 3.5f, 3.5f, 1.5f, glows[cell]);
    for (int32_t y = 3; y <= 4; ++y)
      for (int32_t x = 8 * cell + 3; x <= 8 * cell + 4; ++x) sheet.Set(x, y, {255, 255, 255});
  }
  return AddPicture(files, "fairy", {sheet}, true, error);
}
