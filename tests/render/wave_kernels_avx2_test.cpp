// The vector stretches of the sine wave against the formula: every pixel
// of every line, with spans from one pixel to the whole line and lines
// that end at the picture's edge, on pictures exactly as large as their
// pixels so that a read past the last row shows under the address checker.
#include <gtest/gtest.h>

#include <vector>

#include "platform/random.h"
#include "render/blend_kernels_avx2.h"
#include "render/wave_kernels_avx2.h"

namespace {

struct Lines {
  std::vector<int32_t> first, span;
};

// Line i of `count` lines `length` long: a span from 1 to length, its
// start anywhere that leaves it inside, the first and last lines the
// extremes.
Lines MakeLines(int32_t count, int32_t length) {
  Lines l;
  for (int32_t i = 0; i < count; ++i) {
    int32_t part = 1 + static_cast<int32_t>(platform::Random() % length);
    if (i == 0) part = length;
    if (i == count - 1) part = 1;
    const int32_t start = i % 3 == 0 ? length - part : static_cast<int32_t>(platform::Random() % (length - part + 1));
    l.first.push_back(start);
    l.span.push_back(part);
  }
  return l;
}

std::vector<uint32_t> Noise(size_t n) {
  std::vector<uint32_t> v(n);
  for (uint32_t& px : v) px = static_cast<uint32_t>(platform::Random()) << 16 ^ platform::Random();
  return v;
}

class WaveKernels : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!CpuHasAvx2()) GTEST_SKIP() << "no AVX2";
    platform::SeedRandom(21);
  }
  void TearDown() override { SetBlendAvx2Allowed(true); }
};

TEST_F(WaveKernels, RowsFollowTheFormula) {
  for (const auto& [width, height] : {std::pair{8, 5}, std::pair{24, 9}, std::pair{1280, 40}}) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    const Lines l = MakeLines(height, width);
    const std::vector<uint32_t> src = Noise(static_cast<size_t>(width) * height);
    std::vector<uint32_t> dest(src.size());
    ASSERT_TRUE(StretchRows32Avx2(reinterpret_cast<uint8_t*>(dest.data()), width * 4,
                                  reinterpret_cast<const uint8_t*>(src.data()), width * 4, width, height,
                                  l.first.data(), l.span.data()));
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x) {
        const int32_t from = l.first[y] + x * l.span[y] / width;
        ASSERT_EQ(dest[static_cast<size_t>(y) * width + x], src[static_cast<size_t>(y) * width + from])
            << x << "," << y << " span " << l.span[y] << " from " << l.first[y];
      }
  }
}

TEST_F(WaveKernels, ColumnsFollowTheFormula) {
  for (const auto& [width, height] : {std::pair{8, 5}, std::pair{24, 31}, std::pair{1280, 72}}) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    const Lines l = MakeLines(width, height);
    const std::vector<uint32_t> src = Noise(static_cast<size_t>(width) * height);
    std::vector<uint32_t> dest(src.size());
    std::vector<int32_t> work(2 * static_cast<size_t>(width));
    ASSERT_TRUE(StretchColumns32Avx2(reinterpret_cast<uint8_t*>(dest.data()), width * 4,
                                     reinterpret_cast<const uint8_t*>(src.data()), width * 4, width, height,
                                     l.first.data(), l.span.data(), work.data()));
    for (int32_t x = 0; x < width; ++x)
      for (int32_t y = 0; y < height; ++y) {
        const int32_t from = l.first[x] + y * l.span[x] / height;
        ASSERT_EQ(dest[static_cast<size_t>(y) * width + x], src[static_cast<size_t>(from) * width + x])
            << x << "," << y << " span " << l.span[x] << " from " << l.first[x];
      }
  }
}

// Widths that are not a multiple of eight, and the switch turned off, are
// left to the plain loops.
TEST_F(WaveKernels, RefusesWhatItCannotDraw) {
  std::vector<uint32_t> src(12 * 2), dest(12 * 2);
  std::vector<int32_t> first(12, 0), span(12, 1), work(24);
  auto* d = reinterpret_cast<uint8_t*>(dest.data());
  const auto* s = reinterpret_cast<const uint8_t*>(src.data());
  EXPECT_FALSE(StretchRows32Avx2(d, 48, s, 48, 12, 2, first.data(), span.data()));
  EXPECT_FALSE(StretchColumns32Avx2(d, 48, s, 48, 12, 2, first.data(), span.data(), work.data()));
  SetBlendAvx2Allowed(false);
  EXPECT_FALSE(StretchRows32Avx2(d, 32, s, 32, 8, 2, first.data(), span.data()));
  EXPECT_FALSE(StretchColumns32Avx2(d, 32, s, 32, 8, 2, first.data(), span.data(), work.data()));
}

}  // namespace
