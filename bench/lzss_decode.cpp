// LZSS decoding of a 1280x720 24-bit picture against zlib's inflate of the
// same pixels, on three pictures: the synthetic scene (gradient sky, flat
// panel, textured ground), a flat one (large areas of one colour, as menus
// and backdrops are) and a grainy one (noise over every pixel, as photos
// are). Both decoders run in every iteration; the counter "lzss_vs_inflate"
// is the LZSS time divided by the inflate time (below 1: LZSS is faster).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "resources/lzss.h"

namespace {

constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 720;

enum class Picture { kSynthetic, kFlat, kGrainy };

// Three planes (blue, green, red) of the chosen picture.
std::vector<uint8_t> MakePicture(Picture kind) {
  std::vector<uint8_t> planes(static_cast<size_t>(kWidth) * kHeight * 3);
  std::mt19937 rng(7);
  for (uint32_t p = 0; p < 3; ++p)
    for (uint32_t y = 0; y < kHeight; ++y)
      for (uint32_t x = 0; x < kWidth; ++x) {
        uint32_t v;
        switch (kind) {
          case Picture::kSynthetic:
            if (y < kHeight / 3) {
              v = (x * (p + 1) / 7 + y / 3) & 255;  // sky gradient
            } else if (x > kWidth / 2 && y > kHeight / 2) {
              v = 40 + 30 * p;  // flat panel
            } else {
              v = ((x ^ y) / 5 + p * 40 + rng() % 24) & 255;  // textured ground
            }
            break;
          case Picture::kFlat:
            // A backdrop in bands of one colour, with framed panels on it.
            if (x > 100 && x < 1180 && y > 80 && y < 640) {
              const bool frame = x < 108 || x > 1172 || y < 88 || y > 632;
              v = frame ? 200 + 20 * p : 30 + 10 * p;
            } else {
              v = (y / 90) * 20 + 15 * p;
            }
            break;
          case Picture::kGrainy:
            v = (x / 6 + y / 4 + 50 * p + rng() % 48) & 255;  // gradient under grain
            break;
        }
        planes[(static_cast<size_t>(p) * kHeight + y) * kWidth + x] = static_cast<uint8_t>(v);
      }
  return planes;
}

void BM_LzssVersusInflate(benchmark::State& state, Picture kind) {
  const std::vector<uint8_t> picture = MakePicture(kind);
  std::vector<uint8_t> lzss;
  CompressLzssToBuffer(picture.data(), picture.size(), lzss);
  uLongf zSize = compressBound(static_cast<uLong>(picture.size()));
  std::vector<uint8_t> deflated(zSize);
  if (compress2(deflated.data(), &zSize, picture.data(), static_cast<uLong>(picture.size()), 6) != Z_OK) {
    state.SkipWithError("deflate failed");
    return;
  }
  deflated.resize(zSize);
  std::vector<uint8_t> out(picture.size());

  using Clock = std::chrono::steady_clock;
  Clock::duration lzssTime{}, inflateTime{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const size_t got = DecodeLzss(lzss.data(), lzss.size(), out.data(), out.size());
    benchmark::DoNotOptimize(out.data());
    const auto t1 = Clock::now();
    uLongf outSize = static_cast<uLongf>(out.size());
    const int z = uncompress(out.data(), &outSize, deflated.data(), static_cast<uLong>(deflated.size()));
    benchmark::DoNotOptimize(out.data());
    const auto t2 = Clock::now();
    if (got != picture.size() || z != Z_OK || outSize != picture.size()) {
      state.SkipWithError("decoding failed");
      return;
    }
    lzssTime += t1 - t0;
    inflateTime += t2 - t1;
  }
  const double lzssMs = std::chrono::duration<double, std::milli>(lzssTime).count();
  const double inflateMs = std::chrono::duration<double, std::milli>(inflateTime).count();
  const double n = static_cast<double>(state.iterations());
  state.counters["lzss_ms"] = lzssMs / n;
  state.counters["inflate_ms"] = inflateMs / n;
  state.counters["lzss_vs_inflate"] = inflateMs > 0 ? lzssMs / inflateMs : 0;
  state.counters["lzss_bytes"] = static_cast<double>(lzss.size());
  state.counters["deflate_bytes"] = static_cast<double>(deflated.size());
}

}  // namespace

BENCHMARK_CAPTURE(BM_LzssVersusInflate, synthetic, Picture::kSynthetic)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LzssVersusInflate, flat, Picture::kFlat)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LzssVersusInflate, grainy, Picture::kGrainy)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
