// The demo's movies, written loose into the installation folder: the
// opening over the screen (a red, a green and a blue stretch of four seconds
// each with a white bar sweeping across and a low tone), the sky that loops
// behind a message, and the small picture of the inset panel with its round
// mask.
#include <cmath>
#include <cstdint>
#include <string>

#include "canvas.h"
#include "demo_files.h"
#include "tools/lib/movie_writer.h"

namespace {

constexpr int32_t kFps = 25;

uint32_t Pack(int32_t r, int32_t g, int32_t b) {
  auto c = [](int32_t v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
  return c(r) << 16 | c(g) << 8 | c(b);
}

MovieWriterSpec Spec(int32_t width, int32_t height, int32_t frames, int32_t quantiser) {
  MovieWriterSpec spec;
  spec.width = width;
  spec.height = height;
  spec.fps = kFps;
  spec.frameCount = frames;
  spec.quantiser = quantiser;
  return spec;
}

bool Write(const std::string& folder, const std::string& name, const MovieWriterSpec& spec, std::string* error) {
  if (WriteMpegMovie(folder + "/" + name, spec, error)) return true;
  *error = name + ": " + *error;
  return false;
}

// Twelve seconds: red, green, then blue behind a sweeping bar in the lower
// half; the upper half stays one flat colour, which the whole-program check
// reads.
MovieWriterSpec Opening() {
  MovieWriterSpec spec = Spec(1280, 720, 12 * kFps, 6);
  spec.toneHz = 220;
  spec.toneAmplitude = 2500;
  spec.drawFrame = [](int32_t index, uint32_t* pixels) {
    static const uint32_t kStretch[] = {Pack(200, 40, 40), Pack(40, 180, 60), Pack(40, 60, 200)};
    const uint32_t base = kStretch[(index / (4 * kFps)) % 3];
    const int32_t barX = (index * 16) % 1280;
    for (int32_t y = 0; y < 720; ++y) {
      for (int32_t x = 0; x < 1280; ++x) {
        const bool bar = y >= 400 && x >= barX && x < barX + 96;
        pixels[y * 1280 + x] = bar ? Pack(250, 250, 250) : base;
      }
    }
  };
  return spec;
}

// Two seconds of a sky whose light drifts, at a quarter of the screen's
// size (the player scales it up).
MovieWriterSpec SkyLoop() {
  MovieWriterSpec spec = Spec(640, 360, 2 * kFps, 4);
  spec.drawFrame = [](int32_t index, uint32_t* pixels) {
    const double phase = 6.283185307179586 * index / (2 * kFps);
    const double sunX = 320 + 200 * std::cos(phase), sunY = 120 + 40 * std::sin(phase);
    for (int32_t y = 0; y < 360; ++y) {
      for (int32_t x = 0; x < 640; ++x) {
        const double d = std::hypot(x - sunX, y - sunY);
        const int32_t glow = d < 40 ? 120 : static_cast<int32_t>(120 * 40 / d);
        pixels[y * 640 + x] = y > 290 ? Pack(50, 100, 60) : Pack(60 + glow, 100 + glow, 190 + glow / 2);
      }
    }
  };
  return spec;
}

// A second and a half of turning colour stripes for the inset panel.
MovieWriterSpec InsetLoop() {
  MovieWriterSpec spec = Spec(320, 176, 3 * kFps / 2, 4);
  spec.drawFrame = [](int32_t index, uint32_t* pixels) {
    for (int32_t y = 0; y < 176; ++y) {
      for (int32_t x = 0; x < 320; ++x) {
        const int32_t band = ((x + y + index * 8) / 40) % 3;
        pixels[y * 320 + x] = band == 0 ? Pack(230, 190, 60) : band == 1 ? Pack(200, 80, 120) : Pack(70, 150, 210);
      }
    }
  };
  return spec;
}

}  // namespace

bool WriteDemoMovies(const std::string& folder, std::string* error) {
  return Write(folder, "opening.mpg", Opening(), error) && Write(folder, "skyloop.mpg", SkyLoop(), error) &&
         Write(folder, "inset.mpg", InsetLoop(), error);
}

bool AddMoviePictures(std::vector<DemoFile>* files, std::string* error) {
  // The inset movie's mask: the picture with its corners rounded off.
  constexpr int32_t kW = 320, kH = 176, kR = 24;
  const Rgb white{255, 255, 255};
  Canvas mask(kW, kH);
  mask.FillRect(kR, 0, kW - 2 * kR, kH, white);
  mask.FillRect(0, kR, kW, kH - 2 * kR, white);
  for (float cx : {float(kR), float(kW - kR)}) {
    for (float cy : {float(kR), float(kH - kR)}) mask.Disc(cx, cy, kR, 2, white);
  }
  return AddPicture(files, "inset", {mask}, true, error);
}
