/*
 * Loads id pictures, accepts them only at the size their kind demands, and finds the id under a
 * screen point. A load frees the previous map first, so a failed one leaves the map empty and
 * look-ups return the caller's outside value.
 */
#include "screens/hit_map.h"

#include <cstdlib>

#include "render/image_to_slot.h"
#include "resources/archive_choice.h"

namespace {

constexpr int32_t kScreenWidth = 1280;
constexpr int32_t kScreenHeight = 720;

bool SizeFits(HitMapKind kind, int32_t width, int32_t height, int32_t frameWidth, int32_t frameHeight) {
  switch (kind) {
    case HitMapKind::kFullScreen: return width == kScreenWidth && height == kScreenHeight;
    case HitMapKind::kFrameSized: return width == frameWidth && height == frameHeight;
    case HitMapKind::kOwnSize: return width > 0 && height > 0;
  }
  return false;
}

}  // namespace

int32_t LoadHitMap(const char* file, HitMapKind kind, int32_t frameWidth, int32_t frameHeight, HitMap* map) {
  FreeHitMap(map);
  // The origin starts at 0 here, so a caller that places the map elsewhere must set it after
  // loading.
  HitMap loaded{};
  if (!LoadMaskImage(1, ResolveImageArchive(file), file, &loaded.raw, &loaded.data, &loaded.width, &loaded.height))
    return 0;
  if (!SizeFits(kind, loaded.width, loaded.height, frameWidth, frameHeight)) {
    std::free(loaded.raw);
    return 0;
  }
  *map = loaded;
  return 1;
}

void FreeHitMap(HitMap* map) {
  // Freeing null does nothing, so an emptied map may be freed again.
  std::free(map->raw);
  *map = HitMap{};
}

int32_t HitMapIdAt(const HitMap& map, int32_t x, int32_t y, int32_t outside) {
  const int64_t mx = int64_t{x} - map.originX, my = int64_t{y} - map.originY;
  if (!map.data || mx < 0 || my < 0 || mx >= map.width || my >= map.height) return outside;
  return map.data[my * map.width + mx];
}
