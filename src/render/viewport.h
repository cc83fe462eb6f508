// Fitting the 1280x720 picture onto the window or the screen.
#pragma once

#include <cstdint>

struct Point32 {
  int32_t x, y;
};

// When the viewport exists, stores the new screen size and recomputes it.
void SetViewportScreenSize(int32_t width, int32_t height);
// When the viewport exists, converts a client point into picture
// coordinates in place; otherwise leaves it unchanged.
void MapClientPointToPicture(Point32* point);
