// The slanted rain's mask drawn the way the demo draws it: per cell row four
// one-pixel streaks leaning right (upper cells) or left (lower cells),
// fading in from the top; everything else is 0. The weather benchmarks lay
// it over their rain3 sheet to measure a realistic sheet beside random masks.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/work_buffers.h"

namespace bench_frame {

inline void DrawDemoRainMask(AlignedBuffer* mask) {
  std::fill(mask->data, mask->data + size_t(mask->width) * mask->height, uint8_t{0});
  for (int32_t d = 0; d < 3; ++d) {
    for (int32_t y = 0; y < 259; ++y) {
      const int32_t lean = y * 60 / 259;
      const auto alpha = uint8_t(200 * y / 259);
      for (int32_t line = 0; line < 4; ++line) {
        mask->data[size_t(y) * mask->width + 150 * d + 20 + 30 * line + lean] = alpha;
        mask->data[size_t(259 + y) * mask->width + 150 * d + 130 - 30 * line - lean] = alpha;
      }
    }
  }
}

}  // namespace bench_frame
