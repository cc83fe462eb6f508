// A rectangle of 32-bit edges: left and top inside, right and bottom past
// the last column and row.
#pragma once

#include <cstdint>

struct Rect32 {
  int32_t left, top, right, bottom;
};
