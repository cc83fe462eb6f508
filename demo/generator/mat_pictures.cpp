// The frame animation of the effects tour for "effect.arc": a four-pointed
// sparkle that grows and shrinks over the clock tower, drawn through its
// masks, fading in on its first pass and repeating for ever.
#include <algorithm>
#include <cmath>

#include "canvas.h"
#include "demo_files.h"
#include "tools/lib/mat_writer.h"

namespace {

constexpr int32_t kSparkleSize = 64;
constexpr int32_t kSparkleFrames = 4;
const Rgb kSparkleColour{255, 236, 150};

// A ray along one axis, `along` from the centre and `across` off its line:
// it thins and fades towards its tip.
float Ray(float along, float across, float length) {
  const float t = 1.f - along / length;  // 1 at the centre, 0 at the tip
  if (t <= 0.f) return 0.f;
  const float halfWidth = 1.f + 3.f * t;
  return std::max(0.f, 1.f - across / halfWidth) * std::min(1.f, 1.6f * t);
}

// Frame k: a round core and two crossed rays, both larger for a larger k.
Canvas SparkleFrame(int32_t k) {
  Canvas c(kSparkleSize, kSparkleSize, kSparkleColour);
  const float centre = kSparkleSize / 2.f;
  const float ray = 12.f + 6.5f * float(k);  // half length of a ray
  const float core = 4.f + 2.f * float(k);
  for (int32_t y = 0; y < kSparkleSize; ++y) {
    for (int32_t x = 0; x < kSparkleSize; ++x) {
      const float dx = std::fabs(float(x) + 0.5f - centre), dy = std::fabs(float(y) + 0.5f - centre);
      const float rays = std::max(Ray(dx, dy, ray), Ray(dy, dx, ray));
      // A full core with a glow of half strength around it.
      const float d = std::hypot(dx, dy);
      const float round = d < core ? 1.f : std::max(0.f, 0.5f * (1.f - (d - core) / core));
      const float a = std::min(1.f, rays + round);
      if (a > 0) c.Set(x, y, kSparkleColour, uint8_t(a * 255.f));
    }
  }
  return c;
}

}  // namespace

bool AddMatAnimations(std::vector<DemoFile>* files, std::string* error) {
  std::vector<Canvas> frames;
  for (int32_t k = 0; k < kSparkleFrames; ++k) frames.push_back(SparkleFrame(k));
  if (!AddPicture(files, "sparkle", frames, true, error)) return false;
  MatWriterFile mat;
  mat.playCount = -1;
  mat.blendFlags = 2;  // through the frames' masks
  mat.fadeIn = 1;
  for (int32_t image : {0, 1, 2, 3, 2, 1}) mat.steps.push_back({image, 150});
  DemoFile file{"sparkle.mat", {}};
  if (!BuildMatFile(mat, &file.data, error)) return false;
  files->push_back(std::move(file));
  return true;
}
