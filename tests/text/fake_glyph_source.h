// A small glyph source with exact, known bitmaps for the renderer's tests.
#pragma once

#include <cstdint>
#include <vector>

#include "text/glyph_renderer.h"

namespace fake_glyphs {

// Counters and switches the tests read and set.
struct FakeState {
  int opens = 0;
  int renders = 0;               // filled bitmaps
  bool failClearType = false;    // fonts with ClearType cannot be made
  bool failAll = false;          // no font can be made
  std::vector<uint32_t> codes;   // codes asked for, in order
};
FakeState& State();

// Installs the fake source for the object's lifetime.
class ScopedFakeGlyphs {
 public:
  ScopedFakeGlyphs();
  ~ScopedFakeGlyphs();
};

// 'A': 3x2 box, levels {0, 32, 64 / 16, 64, 8}, origin (1, ascent - 2):
// its top row lies 2 rows below the cell top.
// 'B': 1x1 of level 64 at origin (0, ascent): the cell's top-left pixel.
// 'T': 2x(h + 4) box of level 64 reaching 4 rows below the cell.
// 'E': an empty black box. 'F': the size query fails. 'G': the fill fails.
// 0x82A0: a 2w x h box of level 40 at origin (0, ascent).
// Every other code: 1x1 level 64 at origin (0, ascent).
// Text metrics: height h, descent h / 4, ascent the rest.
constexpr uint8_t kLevelsA[2][3] = {{0, 32, 64}, {16, 64, 8}};

}  // namespace fake_glyphs
