// Clickable text regions (glossary words) in picture coordinates, in the
// order they were drawn.
#pragma once

#include <cstdint>
#include <vector>

struct HitRegion {
  int32_t id;  // glossary keyword id
  int32_t left, top, right, bottom;
};

extern std::vector<HitRegion> gHitRegions;

void AppendHitRegion(const HitRegion& region);
void ClearHitRegions();
// The id of the first region holding the point (right and bottom edges
// excluded), or -1.
int32_t FindHitRegion(int32_t x, int32_t y);
