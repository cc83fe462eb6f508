/*
 * Keeps one flat list that is searched from the front, so where regions overlap the one appended
 * earliest gives the id.
 */
#include "input/hit_regions.h"

std::vector<HitRegion> gHitRegions;

void AppendHitRegion(const HitRegion& region) { gHitRegions.push_back(region); }

void ClearHitRegions() {
  gHitRegions.clear();
  gHitRegions.shrink_to_fit();
}

int32_t FindHitRegion(int32_t x, int32_t y) {
  for (const HitRegion& r : gHitRegions) {
    if (r.left <= x && x < r.right && r.top <= y && y < r.bottom) return r.id;
  }
  return -1;
}
