// A full redraw of a message window's text: three lines of 26 full-width
// characters, message face at 12x24, glyph cache warm, drawn into a 912x175
// 32-bit picture with its coverage buffer, as a redraw of the whole message
// draws it (a redraw request, a display reset). This is not the cost of a
// frame while a message types, which reveals one character a frame
// (message_text_draw.cpp measures that). Timed against a plain copy of the
// same 912x175 picture; both run in every iteration; the counter
// "full_redraw_vs_copy" is the redraw's time divided by the copy's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/shell_services.h"
#include "text/glyph_cache.h"
#include "text/glyph_renderer.h"

namespace {

constexpr int32_t kW = 912, kH = 175;
using Clock = std::chrono::steady_clock;

// 26 full-width characters per line, kana and kanji mixed.
std::string Line(int seed) {
  static const char* const kChars[] = {"\x82\xa0", "\x82\xa2", "\x82\xa4", "\x8a\xbf", "\x8e\x9a", "\x82\xcc",
                                       "\x83\x41", "\x83\x43", "\x81\x42", "\x90\x6c", "\x93\xfa", "\x96\x7b"};
  std::string s;
  for (int i = 0; i < 26; ++i) s += kChars[(i * 7 + seed) % 12];
  return s;
}

void BM_FullRedrawOfMessageText(benchmark::State& state) {
  GlyphCacheNode head{nullptr, nullptr};
  GlyphCache = &head;
  const char* face = LoadResourceText(1);
  AddGlyphCacheFont(face);
  std::vector<uint8_t> pixels(static_cast<size_t>(kW) * kH * 4, 0), copy(pixels.size(), 0);
  std::vector<uint8_t> coverage(static_cast<size_t>(kW) * kH, 0);
  const TextTarget target{pixels.data(), kW, kH, kW * 4, 32};
  const std::string lines[3] = {Line(0), Line(5), Line(9)};
  auto drawWindow = [&] {
    std::memset(coverage.data(), 0, coverage.size());
    for (int l = 0; l < 3; ++l)
      DrawTextToTarget(&target, 0, 140, 36 + l * 33, 12, 24, face, lines[l].c_str(), coverage.data(), nullptr);
  };
  drawWindow();  // warms the cache
  double tText = 0, tCopy = 0;
  for (auto _ : state) {
    auto a = Clock::now();
    drawWindow();
    auto b = Clock::now();
    for (int32_t y = 0; y < kH; ++y)
      std::memcpy(copy.data() + static_cast<size_t>(y) * kW * 4, pixels.data() + static_cast<size_t>(y) * kW * 4, kW * 4);
    auto c = Clock::now();
    benchmark::DoNotOptimize(coverage.data());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
    tText += std::chrono::duration<double>(b - a).count();
    tCopy += std::chrono::duration<double>(c - b).count();
  }
  state.counters["full_redraw_ms"] = tText * 1000 / static_cast<double>(state.iterations());
  state.counters["full_redraw_vs_copy"] = tCopy > 0 ? tText / tCopy : 0;
  FreeGlyphCache(&head);
  GlyphCache = nullptr;
}
BENCHMARK(BM_FullRedrawOfMessageText)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
