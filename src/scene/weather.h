// The weather: particles of one of 16 kinds (snow, rain, flakes, petals,
// sun flares, drifting lights) in three depths of 70 each, spawned by the
// clock, moved by the frames that passed, swayed by fixed wave tables and
// drawn over the frame through masks that hide them behind the scene's
// objects. WeatherState is written byte for byte into the slot saves, so
// its layout is part of that format; its four pointer fields keep their
// 4-byte places as zero placeholders and the blocks live in gWeatherClip.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/rect32.h"

constexpr int32_t kWeatherDepthCount = 3;
constexpr int32_t kWeatherParticleCount = 70;  // per depth
constexpr int32_t kWeatherTypeCount = 16;
constexpr int32_t kSwayTableLength = 480;
constexpr size_t kWeatherClipNameSize = 13;

struct WeatherParticle {
  int32_t kind;     // petal kind 0..5 (types 14..16)
  int32_t frame;    // petal animation frame
  int32_t active;
  int32_t phase;    // sway phase, 0..239 at spawn
  int32_t variant;  // speed bonus; type 9 the age in frames; type 10 the turning direction
  int32_t travel;   // petals: distance fallen since the last frame step
  int32_t x;
  int32_t y;        // half pixels for types 6, 7 and 8
  int32_t fromX;    // type 10: where the light comes from
  int32_t fromY;
  int32_t reserved;
};

struct WeatherState {
  int32_t on;
  int32_t type;     // 1..16
  int32_t level;    // row 0 or 1 of the spawn intervals
  int32_t burst;    // drops per spawn of types 2, 12 and 13
  uint32_t lastSpawn[kWeatherDepthCount];  // ms; types 9 and 10 count their cycle in [0]
  int32_t clipWidth;
  int32_t clipHeight;
  int32_t clipStride;  // (clipWidth + 7) / 8
  uint32_t clipRaw;       // placeholder, see gWeatherClip
  uint32_t clipBits;      // placeholder
  uint32_t zoomClipRaw;   // placeholder
  uint32_t zoomClipBits;  // placeholder
  char clipName[kWeatherClipNameSize];
  uint8_t reserved[3];
  WeatherParticle particles[kWeatherDepthCount][kWeatherParticleCount];  // depth 0 in front
};

static_assert(sizeof(WeatherParticle) == 44);
static_assert(offsetof(WeatherState, clipWidth) == 28 && offsetof(WeatherState, clipRaw) == 40);
static_assert(offsetof(WeatherState, clipName) == 56 && offsetof(WeatherState, particles) == 72);
static_assert(sizeof(WeatherState) == 9312, "WeatherState is saved byte for byte");

extern WeatherState gWeatherState;

// The one-bit clip mask of the background (a set bit keeps particles off
// that pixel, rows highest bit first) and its copy resampled for the zoomed
// background (1280x720 bits, 160 bytes a row), each as allocated (freed
// with std::free) and aligned up to 8. Null when absent.
struct WeatherClipBlocks {
  uint8_t* clipRaw;
  uint8_t* clipBits;
  uint8_t* zoomClipRaw;
  uint8_t* zoomClipBits;
};
extern WeatherClipBlocks gWeatherClip;

constexpr int32_t kZoomClipStride = 160;

// The sway of depth d at index i (0..479): a rough sine of peak 8, 6, 4.
int32_t WeatherSway(int32_t depth, int32_t index);

// Frees the previous mask (and the zoomed map), then reads name + ".fil"
// from the archive: an LZSS file whose header words are the width and the
// height, holding height rows of (width + 7) / 8 bytes. 1, or 0 with no
// mask loaded.
int32_t LoadWeatherClipMask(const char* name, const char* archiveName);
// Frees the mask and the zoomed map and clears the size, stride and name.
void FreeWeatherClipMask();
// Resamples the loaded clip mask for the zoomed background view `zoomSrc`
// into the 1280x720 map (allocated on first use); screen pixel (x, y) takes
// the bit at (left + x w / 1280, top + y h / 720), 0 outside the mask.
void BuildZoomedClipMap(const Rect32& zoomSrc);

// The part of a particle's cell that is drawn: the position (background
// coordinates, or screen coordinates with the flag), the cell's offset in
// its sheet and its size. BlitParticle clips it.
struct ParticleCell {
  int32_t x, y;
  int32_t cellX, cellY;
  int32_t width, height;
};
// Clips the cell to the clip area (0..clipWidth, 0..clipHeight); 0 when
// nothing of it is left.
int32_t ClipParticleCell(ParticleCell* cell, int32_t clipWidth, int32_t clipHeight);
// Clips the cell as ClipParticleCell does and fills
// the working mask (shaped like the sheet mask) over it: 0 where a clip bit
// is set, else the sheet mask's value, then cut by the sprites, scene
// pictures and the inset panel in front (without clip bits only for depths
// 1 and 2). `viewX`, `viewY` turn the position into screen coordinates
// unless `screenCoordinates`. 0 when nothing of the cell is left.
int32_t BlitParticle(ParticleCell* cell, const uint8_t* clipBits, int32_t clipWidth, int32_t clipHeight,
                     int32_t clipStride, uint8_t* workMask, const uint8_t* sheetMask, int32_t sheetMaskWidth,
                     int32_t depth, int32_t screenCoordinates, int32_t viewX, int32_t viewY);

// The WEATHER instruction: clears and scatters particles as the change
// asks, then switches the weather on (type 1..16) or off (type 0). Types
// outside 0..16 and negative levels are ignored.
void StartWeather(int32_t type, int32_t level, int32_t scatter);

// Spawns, moves and draws the particles into FrameSlot; frames 0 redraws
// them without moving. 1 when it ran, 0 when it did nothing.
int32_t DrawWeatherEffect(int32_t frames);

// Whether sheets of thin streaks are drawn through their masks' points
// (the default); tests and benchmarks turn it off to draw every sheet whole.
void SetWeatherPointsAllowed(bool allowed);

// The record cleared, the clip blocks freed.
void ResetWeatherState();
