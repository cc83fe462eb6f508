// Message texts from scripts: ruby extraction, markup, line breaking and
// layout keep every position inside the message record, and drawing the
// result anywhere on a small picture stays inside its buffers.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "text/glyph_renderer.h"
#include "text/line_breaking.h"
#include "text/markup.h"
#include "text/message_state.h"
#include "text/text_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  const int32_t x = static_cast<int8_t>(data[0]);
  const int32_t y = static_cast<int8_t>(data[1]);
  const int32_t colour = data[2];
  data += 3;
  size -= 3;
  std::memset(&gMessageState, 0, sizeof gMessageState);
  gMessageState.sizePercent = 100;
  gMessageState.rubyCount = 0;
  // A text that may fill the buffer without a terminator.
  std::memcpy(gMessageState.text, data, size < sizeof gMessageState.text ? size : sizeof gMessageState.text);
  ExtractRubyAnnotations(gMessageState.text, 0);
  ParseMessageMarkup(gMessageState.text, 0, 0, 0);
  if (std::strlen(gMessageState.text) > static_cast<size_t>(kMessageTextMaxLength)) std::abort();
  if (gMessageState.rubyCount < 0 || gMessageState.rubyCount > kRubyEntryCount) std::abort();
  WrapMessageLines(gMessageState.text);
  if (std::strlen(gMessageState.text) > static_cast<size_t>(kMessageTextMaxLength)) std::abort();
  ComputeMessageLineMetrics();
  int32_t w = 0, h = 0;
  for (int line = 0; line < 8; ++line) MeasureLineRun(gMessageState.text, line, &w, &h, gMessageState.charLayout);

  constexpr int32_t kW = 64, kH = 40;
  std::vector<uint8_t> pixels(kW * kH * 4), coverage(kW * kH);
  const TextTarget target{pixels.data(), kW, kH, kW * 4, 32};
  DrawTextToTarget(&target, colour, x, y, 12, 24, "face", gMessageState.text, coverage.data(),
                   gMessageState.charColour);
  return 0;
}
