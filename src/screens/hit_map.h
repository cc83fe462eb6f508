// Hit maps: 8-bit pictures whose pixel is the id of the control under it
// (0 for none), read from the game's files, so that every look-up is
// bounded by the map's own size.
#pragma once

#include <cstdint>

// How a screen's map relates to the screen: full-screen maps must be
// 1280x720; frame-sized maps must have the size of the screen's frame 1;
// the others (the dialog's, a selection map's) keep their own size.
enum class HitMapKind : int32_t {
  kFullScreen,
  kFrameSized,
  kOwnSize,
};

struct HitMap {
  uint8_t* raw;   // what is freed
  uint8_t* data;  // aligned to 8
  int32_t width;
  int32_t height;
  // Where the map's top-left pixel lies on the screen.
  int32_t originX;
  int32_t originY;
};

// Loads frame 1 of the file, which must be 8 bits deep and of the size its
// kind asks for (frameWidth x frameHeight for a frame-sized map). 1 when
// loaded; 0 with nothing kept.
int32_t LoadHitMap(const char* file, HitMapKind kind, int32_t frameWidth, int32_t frameHeight, HitMap* map);
void FreeHitMap(HitMap* map);

// The id under the screen point, or `outside` when the point lies off the
// map (or no map is loaded).
int32_t HitMapIdAt(const HitMap& map, int32_t x, int32_t y, int32_t outside);
