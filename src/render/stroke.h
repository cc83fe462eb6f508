// Lines and circle outlines drawn with a square pen in one colour, clipped
// to the slot's surface, at 16, 24 and 32 bits per pixel. The point
// markers' crosshairs and rings are drawn with them.
#pragma once

#include <cstdint>

// A line from (x0, y0) to (x1, y1), both ends included; the pen covers
// `width` pixels across, from -width / 2 to width - 1 - width / 2 around
// each point of the line. `colour` is 0x00BBGGRR. 1, or 0 without a
// lockable surface.
int32_t DrawStrokeLine(int32_t slot, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width, uint32_t colour);
// The outline of the circle of `radius` around (cx, cy): the pixels whose
// distance from the centre lies within width / 2 of the radius.
int32_t DrawStrokeCircle(int32_t slot, int32_t cx, int32_t cy, double radius, int32_t width, uint32_t colour);
