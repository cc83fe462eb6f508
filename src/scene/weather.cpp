/*
 * Spawns, moves and blends the weather particles over the frame, and keeps their state between
 * frames. StartWeather picks the type and density and decides whether existing particles survive;
 * DrawWeatherEffect then runs once per drawing. For the falling and rising types it spawns, then
 * takes the depths from back to front: MoveParticle advances a particle and returns a Placement,
 * which DrawPlacement clips and either blends into FrameSlot or queues for DrawSparseParticles.
 * Types 9 and 10 bypass that path: RunFlares and RunLights use the first few entries of
 * particles[0] and treat lastSpawn[0] as a counter of elapsed time instead of a clock reading.
 */
#include "scene/weather.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "core/screen_mode_flags.h"
#include "core/settings_block.h"
#include "core/variable_table.h"
#include "core/work_buffers.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/soft_surface.h"
#include "render/blend_blit.h"
#include "render/mask_ops.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"
#include "render/transition_state.h"
#include "scene/layer_records.h"
#include "scene/weather_sparse.h"
#include "script/interpreter.h"
#include "text/message_state.h"

// The particle fields change meaning with the type. `variant` is added to the speed of the types
// MoveParticle handles, is the age in frames for type 9 and the turning direction for type 10. `y`
// counts half pixels for types 6, 7 and 8.
WeatherState gWeatherState;
WeatherClipBlocks gWeatherClip;

namespace {

int32_t Rand() { return platform::Random(); }

// ---- Sway tables ----

struct Run {
  int8_t value;
  int8_t count;
};

// The rising half of a depth's table as runs; the falling half is the same
// negated without its leading zeros and ends with `tailZeros` zeros.
struct SwayShape {
  // Unused entries at the end stay zero with a count of 0; runCount keeps the builder from reading
  // them.
  std::array<Run, 17> runs;
  int32_t runCount;
  int32_t tailZeros;
};

// Each depth must fill the same table length. The three add up to 250 + 221 + 9, 253 + 215 + 12
// and 260 + 201 + 19, which is 480 each time (rising half, falling half, tail). Changing one count
// shifts everything after it, so another count has to make up for it.
constexpr SwayShape kSwayShapes[kWeatherDepthCount] = {
    {{{{0, 10}, {1, 10}, {2, 10}, {3, 10}, {4, 12}, {5, 13}, {6, 17}, {7, 38}, {8, 1}, {7, 38}, {6, 17}, {5, 13},
       {4, 12}, {3, 10}, {2, 10}, {1, 10}, {0, 19}}},
     17,
     9},
    {{{{0, 13}, {1, 13}, {2, 14}, {3, 16}, {4, 20}, {5, 44}, {6, 1}, {5, 44}, {4, 20}, {3, 16}, {2, 14}, {1, 13},
       {0, 25}}},
     13,
     12},
    {{{{0, 20}, {1, 20}, {2, 25}, {3, 55}, {4, 1}, {3, 55}, {2, 25}, {1, 20}, {0, 39}}}, 9, 19},
};

using SwayTable = std::array<int8_t, kSwayTableLength>;

std::array<SwayTable, kWeatherDepthCount> BuildSwayTables() {
  std::array<SwayTable, kWeatherDepthCount> tables{};
  for (int32_t d = 0; d < kWeatherDepthCount; ++d) {
    const SwayShape& s = kSwayShapes[d];
    size_t at = 0;
    auto put = [&](int32_t value, int32_t count) {
      // The bound on `at` cuts off runs that are too long; runs that are too short leave zeros at
      // the end.
      for (int32_t i = 0; i < count && at < kSwayTableLength; ++i) tables[d][at++] = int8_t(value);
    };
    for (int32_t r = 0; r < s.runCount; ++r) put(s.runs[r].value, s.runs[r].count);
    // Starting at 1 and stopping before the last run drops the zero runs at both ends; the zeros
    // that close the rising half already serve as the pause before the negative half.
    for (int32_t r = 1; r + 1 < s.runCount; ++r) put(-s.runs[r].value, s.runs[r].count);
    put(0, s.tailZeros);
  }
  return tables;
}

// Filled while the program starts. Until then the table reads as zeros, so another file's static
// initialiser would get no sway from WeatherSway.
const std::array<SwayTable, kWeatherDepthCount> kSwayTables = BuildSwayTables();

int32_t SwayOf(int32_t depth, const WeatherParticle& p, int32_t y) {
  // Above the screen the sway stays at the value of the phase alone. Adding a negative y could
  // make the index negative, which WeatherSway answers with 0, and the particle would jump
  // sideways.
  const int32_t index = y >= 0 ? (p.phase + y) % kSwayTableLength : p.phase % kSwayTableLength;
  return WeatherSway(depth, index);
}

// ---- Spawn intervals and speeds ----

struct Intervals {
  // A depth spawns when more than this many milliseconds have passed since its last spawn, so
  // smaller numbers mean denser weather.
  int32_t ms[2][kWeatherDepthCount];  // level 0, level 1; depth 0, 1, 2
};
constexpr Intervals kSnowIntervals{{{150, 120, 60}, {90, 45, 30}}};
constexpr Intervals kRainIntervals{{{24, 12, 8}, {8, 4, 2}}};
constexpr Intervals kFlakeIntervals{{{160, 120, 100}, {120, 100, 80}}};
constexpr Intervals kLargeFlakeIntervals{{{1320, 880, 720}, {660, 440, 360}}};
constexpr Intervals kPetalIntervals{{{800, 300, 100}, {400, 150, 50}}};

const Intervals& IntervalsOf(int32_t type) {
  switch (type) {
    // Types 7 and 8 share the short rain intervals but not the burst count, which SpawnParticles
    // applies to IsRain types only.
    case 2: case 7: case 8: case 12: case 13: return kRainIntervals;
    case 3: case 4: case 5: return kFlakeIntervals;
    case 6: return kLargeFlakeIntervals;
    case 14: case 15: case 16: return kPetalIntervals;
    default: return kSnowIntervals;
  }
}

double SpawnInterval(int32_t type, int32_t level, int32_t depth) {
  double ms = IntervalsOf(type).ms[level != 0 ? 1 : 0][depth];
  const bool rain = type == 2 || type == 12 || type == 13;
  const int32_t pace = GetVariable(kVarWeatherPace);
  // Pace lengthens the interval by a thousandth per unit: 500 turns 24 ms into 36 ms, so less rain
  // falls. Zero and negative values change nothing.
  if (rain && pace > 0) ms *= 1.0 + pace * 0.001;
  return ms;
}

// Pixels a frame before the particle's own `variant` is added. For types 6, 7 and 8 the vertical
// part is in half pixels, so they fall at half this speed on the screen.
int32_t BaseSpeed(int32_t type, int32_t depth) {
  static constexpr int32_t kSnow[3] = {2, 2, 1}, kRain[3] = {30, 40, 80}, kFlake[3] = {8, 6, 4},
                           kStreak[3] = {16, 12, 10}, kPetal14[3] = {24, 10, 4}, kPetal15[3] = {10, 10, 4},
                           kPetal16[3] = {10, 4, 1};
  switch (type) {
    case 2: case 12: case 13: return kRain[depth];
    case 3: case 4: case 5: return kFlake[depth];
    case 7: case 8: return kStreak[depth];
    case 14: return kPetal14[depth];
    case 15: return kPetal15[depth];
    case 16: return kPetal16[depth];
    default: return kSnow[depth];
  }
}

bool IsRain(int32_t type) { return type == 2 || type == 12 || type == 13; }
bool IsPetals(int32_t type) { return type >= 14 && type <= 16; }
bool IsFlakes(int32_t type) { return type >= 3 && type <= 5; }

// ---- Petals ----

struct PetalKind {
  // Left edge of the kind's column in each depth's sheet. The columns lie side by side, so x plus
  // width gives the next kind's x: 0 + 91 = 91, 91 + 86 = 177. The frames of a kind are stacked
  // downwards, `height` apart.
  int32_t x[kWeatherDepthCount];
  int32_t width[kWeatherDepthCount];
  int32_t height[kWeatherDepthCount];
  int32_t frames;
  // Sideways shift on entering each frame, before MoveParticle scales it down for the depth. Only
  // the first `frames` entries are used.
  int32_t steps[15];
};

constexpr PetalKind kPetalKinds[6] = {
    {{0, 0, 0}, {91, 46, 23}, {72, 36, 18}, 15, {0, 42, 42, 46, 40, 36, 38, 40, 57, 41, 38, 46, 47, 39, 32}},
    {{91, 46, 23}, {86, 43, 22}, {84, 42, 21}, 10, {0, 62, 35, 54, 41, 64, 91, 55, 43, 90}},
    {{177, 89, 45}, {35, 18, 9}, {68, 34, 17}, 10, {0, 51, 50, 33, 35, 41, 49, 40, 45, 35}},
    {{212, 107, 54}, {33, 17, 9}, {64, 32, 16}, 10, {0, 3, -17, -13, 2, -7, -21, -26, 4, -10}},
    {{245, 124, 63}, {82, 41, 21}, {76, 38, 19}, 8, {0, 100, 41, 82, 43, 87, 72, 75}},
    {{327, 165, 84}, {81, 41, 21}, {80, 40, 20}, 6, {0, 100, 92, 91, 104, 99}},
};

// Keeps the index inside kPetalKinds for a particle whose kind was not set by the petal spawn.
int32_t PetalKindOf(const WeatherParticle& p) { return p.kind >= 0 && p.kind < 6 ? p.kind : 0; }

// ---- Sheets ----

struct Sheet {
  int32_t slot;
  const AlignedBuffer* mask;
  AlignedBuffer* work;
  uint32_t workBytes;
};

Sheet SnowSheet() { return {SnowParticleSlot, &gStartupMasks.snow, &gWorkBuffers.weather[0], kWeatherWorkBufferBytes[0]}; }

Sheet RainSheet() {
  // Both pictures are drawn through the same mask and working buffer, so they must have the same
  // size; DrawPlacement rejects a sheet whose size differs from its mask.
  const int32_t slot = GetVariable(kVarWeatherVariant) != 0 ? Rain2ParticleSlot : RainParticleSlot;
  return {slot, &gStartupMasks.rain, &gWorkBuffers.weather[1], kWeatherWorkBufferBytes[1]};
}

Sheet Rain3Sheet() {
  return {Rain3ParticleSlot, &gStartupMasks.rain3, &gWorkBuffers.weather[2], kWeatherWorkBufferBytes[2]};
}

Sheet PetalSheet(int32_t depth) {
  AlignedBuffer& work = gWorkBuffers.sakuraWork[depth];
  // The petal slots must follow each other in depth order from PetalLargeSlot. The capacity comes
  // from the working buffer's own dimensions, as it differs by depth.
  return {PetalLargeSlot + depth, &gStartupMasks.sakura[depth], &work, uint32_t(work.width) * uint32_t(work.height)};
}

// One particle's drawing: where on the screen, which cell of which sheet.
struct Placement {
  Sheet sheet;
  int32_t x, y;
  int32_t cellX, cellY, width, height;
  bool additive;
};

// ---- The transition fade ----

double TransitionProgress() {
  const int32_t steps = GetTransitionStepCount(gTransitionState.type);
  // A transition type without steps counts as finished, which also avoids dividing by zero.
  if (steps <= 0) return 1.0;
  double p = double(gTransitionState.step) / steps;
  return p < 0 ? 0 : p > 1 ? 1 : p;
}

// The factor (0..255) the particles' masks are dimmed by during a
// transition, or -1 for none.
int32_t TransitionFadeFactor() {
  if (!gScreenModeFlags.TransitionActive) return -1;
  const int32_t control = GetVariable(kVarWeatherControl);
  // At step 5 of 20 the progress is 0.25 and this gives 63. Control 1 then uses 63 to fade the
  // weather in, control 2 uses 192 to fade it out.
  const int32_t shown = static_cast<int32_t>(TransitionProgress() * 255.0);
  if (control == 1) return shown;
  if (control == 2) return 255 - shown;
  return -1;
}

// Hidden while variable 987 is 2 and no transition runs.
bool WeatherHidden() { return GetVariable(kVarWeatherControl) == 2 && !gScreenModeFlags.TransitionActive; }

// ---- Drawing one cell ----

// What the weather's blends have learnt of the frame while it draws: the
// pixels a cell was blended over hold a zero fourth byte, so later cells
// over them skip their zero mask steps without reading the frame. Cleared
// before every drawing, since the frame is drawn again between them.
constexpr int32_t kFrameKnownStride = (kSceneWidth / 8 + 8 + 7) / 8 * 8;
// One bit per pixel, with the row length rounded up to a multiple of 8 bytes after 8 spare ones: a
// width of 1280 gives 160 + 8 = 168.
uint8_t gFrameKnownBits[size_t{kFrameKnownStride} * kSceneHeight];
ClearFourthByteMap gFrameKnown{gFrameKnownBits, kFrameKnownStride, kSceneWidth, kSceneHeight};

// The clip area of the particles and where positions are taken from.
struct ClipArea {
  const uint8_t* bits;
  int32_t width, height, stride;
  int32_t viewX, viewY;  // added to screen positions, unless screen coordinates
  int32_t screen;
};

// Picks one of three areas: the zoomed clip bits in screen coordinates, the clip bits in
// background coordinates, or no bits and just a size. In the last two a particle at x 50 with the
// view at 200 is clipped at 250 and moved back by 200 before blending.
ClipArea CurrentClipArea() {
  const WeatherState& w = gWeatherState;
  const LayerRecord& bg = layers[0];
  ClipArea a{nullptr, kSceneWidth, kSceneHeight, 0, bg.src.left, bg.src.top, 0};
  // Must be tested before the plain clip bits, since both exist while the background is zoomed.
  if (gWeatherClip.clipBits && gWeatherClip.zoomClipBits && bg.zoomed) {
    return {gWeatherClip.zoomClipBits, kSceneWidth, kSceneHeight, kZoomClipStride, 0, 0, 1};
  }
  if (gWeatherClip.clipBits) {
    a.bits = gWeatherClip.clipBits;
    a.width = w.clipWidth;
    a.height = w.clipHeight;
    a.stride = w.clipStride;
    return a;
  }
  // Without a background picture the screen is the area.
  if (platform::SoftSurface* s = SlotSurface(LayerBaseSlot(0))) {
    a.width = s->width;
    a.height = s->height;
  }
  return a;
}

// The points of the sheets' masks, found on a sheet's first use in each
// drawing (a mask may be refilled between drawings). A sheet of thin
// streaks is drawn through its points alone; a fuller one, where walking
// points would not pay, the usual way.
struct SheetPoints {
  const AlignedBuffer* mask = nullptr;
  uint64_t drawing = 0;
  bool sparse = false;
  MaskPoints points;
};
constexpr int32_t kSheetPointsCount = 6;  // snow, the two rain masks, three petal sizes
SheetPoints gSheetPoints[kSheetPointsCount];
uint64_t gDrawing = 0;
bool gPointsAllowed = true;

// The points of the sheet's mask for this drawing, or null to draw it whole.
const MaskPoints* SheetPointsOf(const Sheet& sheet) {
  // Returning null is not a failure: DrawPlacement then draws the whole cell.
  if (!gPointsAllowed || !CanDrawSparseParticles(sheet.slot)) return nullptr;
  SheetPoints* slot = nullptr;
  for (SheetPoints& s : gSheetPoints) {
    // A sheet found too full is remembered as well, so its mask is searched once a drawing and not
    // once a particle.
    if (s.mask == sheet.mask && s.drawing == gDrawing) return s.sparse ? &s.points : nullptr;
    // Entries of the current drawing are not reused for another mask, because queued particles
    // still point at their `points`.
    if (!slot && (s.mask == sheet.mask || s.drawing != gDrawing)) slot = &s;
  }
  if (!slot) return nullptr;
  const AlignedBuffer& mask = *sheet.mask;
  slot->mask = sheet.mask;
  slot->drawing = gDrawing;
  const int64_t values = int64_t{mask.width} * mask.height;
  // At most an eighth of the mask's values may be points; beyond that the search fails and the
  // sheet is drawn whole.
  slot->sparse = FindMaskPoints(mask.data, mask.width, mask.height, values / 8, &slot->points);
  return slot->sparse ? &slot->points : nullptr;
}

// Draws or queues one cell. `fade` is -1 for none, else 0..255. Queued cells appear only once
// DrawSparseParticles runs, so whoever calls this must end the drawing with that call.
void DrawPlacement(const Placement& p, int32_t depth, const ClipArea& area, int32_t fade) {
  const Sheet& sheet = p.sheet;
  platform::SoftSurface* surface = SlotSurface(sheet.slot);
  const AlignedBuffer& mask = *sheet.mask;
  // The sheet, its mask and the working mask must agree, and the cell lie
  // inside them; anything else is a broken picture and is not drawn.
  if (!surface || !mask.data || !sheet.work->data) return;
  if (surface->width != mask.width || surface->height != mask.height) return;
  // Widened to 64 bits so that a large mask cannot overflow the product and pass the test against
  // the working buffer.
  if (uint64_t(mask.width) * uint64_t(mask.height) > sheet.workBytes) return;
  if (p.cellX < 0 || p.cellY < 0 || p.cellX + p.width > mask.width || p.cellY + p.height > mask.height) return;

  ParticleCell cell{p.x, p.y, p.cellX, p.cellY, p.width, p.height};
  if (!area.screen) {
    cell.x += area.viewX;
    cell.y += area.viewY;
  }
  if (const MaskPoints* points = SheetPointsOf(sheet)) {
    if (!ClipParticleCell(&cell, area.width, area.height)) return;
    // Clipping was done in the area's coordinates; the blend needs the position in the frame, so
    // the view offset comes off again.
    const int32_t frameX = area.screen ? cell.x : cell.x - area.viewX;
    const int32_t frameY = area.screen ? cell.y : cell.y - area.viewY;
    QueueSparseParticle({sheet.slot, points, p.cellX, p.cellX + p.width, cell, frameX, frameY, area.bits, area.stride,
                         area.bits != nullptr || depth != 0, fade, fade < 0 && p.additive},
                        &gFrameKnown);
    return;
  }
  // Particles queued to be drawn through points are drawn first.
  DrawSparseParticles(&gFrameKnown);
  // The front depth without clip bits goes in front of everything: its
  // working mask would be a plain copy of the sheet mask's cell, so unless
  // the transition fade dims it the blend reads the sheet mask itself.
  const uint8_t* blendMask = sheet.work->data;
  // With a fade this shortcut is not possible: the dimming below writes into the mask, and the
  // sheet's own mask is shared by all its particles.
  if (!area.bits && depth == 0 && fade < 0) {
    if (!ClipParticleCell(&cell, area.width, area.height)) return;
    blendMask = mask.data;
  } else if (!BlitParticle(&cell, area.bits, area.width, area.height, area.stride, sheet.work->data, mask.data,
                           mask.width, depth, area.screen, area.viewX, area.viewY)) {
    return;
  }
  uint32_t flags = p.additive ? kBlendMask | kBlendAdditive : kBlendMask;
  if (fade >= 0) {
    for (int32_t j = 0; j < cell.height; ++j) {
      uint8_t* row = sheet.work->data + size_t(cell.cellY + j) * mask.width + cell.cellX;
      // The factor is divided by 256, so even 255 dims slightly: 255 x 255 >> 8 is 254.
      for (int32_t i = 0; i < cell.width; ++i) row[i] = uint8_t((fade * row[i]) >> 8);
    }
    // Additive blending is dropped during a fade; the queued path applies the same rule with `fade
    // < 0 && p.additive`.
    flags = kBlendMask;
  }
  int32_t x = cell.x, y = cell.y;
  if (!area.screen) {
    x -= area.viewX;
    y -= area.viewY;
  }
  BlendSurfaceRect(FrameSlot, FrameSlot, sheet.slot, x, y, x, y, cell.cellX, cell.cellY, cell.width, cell.height,
                   255, blendMask, flags, &gFrameKnown);
}

// ---- Spawning ----

void SpawnParticle(int32_t type, int32_t depth, WeatherParticle* p) {
  *p = WeatherParticle{};
  // The record was zeroed just before, so fields a type does not set below (kind, frame, travel)
  // start at 0 even when the slot is reused.
  p->active = 1;
  switch (type) {
    case 1:
    case 11:
      p->x = Rand() % 1280;
      p->y = type == 1 ? -7 : 727;
      p->phase = Rand() % 240;
      p->variant = Rand() % 3;
      break;
    case 2:
      p->x = Rand() % 1280;
      p->y = -(Rand() % 149);
      p->variant = Rand() % 5;
      break;
    case 12:
    case 13:
      p->x = Rand() % 1430 - 150;
      p->y = -(Rand() % 129);
      p->variant = Rand() % 5;
      break;
    case 3:
    case 4:
    case 5:
      p->y = -14;
      p->phase = Rand() % 240;
      p->variant = Rand() % 3;
      // The range leans against the drift: type 4 moves left and may start up to x 1379, type 5
      // moves right and may start from -100. Otherwise one edge of the screen would thin out.
      p->x = type == 3 ? Rand() % 1280 : type == 4 ? Rand() % 1380 : Rand() % 1380 - 100;
      break;
    case 6:
      p->x = Rand() % 1280;
      p->y = -59;
      p->phase = Rand() % 240;
      p->variant = Rand() % 3;
      break;
    case 7:
    case 8:
      p->y = -28;
      p->phase = Rand() % 240;
      p->variant = Rand() % 3;
      // These move sideways as fast as y grows, and y runs from -28 to 1440. A drop of type 7 can
      // therefore travel 1468 pixels left, so it has to start far beyond the right edge; type 8
      // mirrors this from -1920.
      p->x = type == 7 ? Rand() % 3200 : Rand() % 3200 - 1920;
      break;
    default: {  // petals
      p->x = Rand() % 1920;
      p->phase = Rand() % 240;
      p->variant = Rand() % 3;
      p->kind = Rand() % 6;
      const PetalKind& k = kPetalKinds[p->kind];
      p->frame = Rand() % k.frames;
      p->travel = 0;
      // Starts with half the petal above the screen, for example -36 for kind 0 at depth 0.
      p->y = -(k.height[depth] / 2);
      break;
    }
  }
}

// Each depth has its own clock and spawns at most one batch a call, so a long pause does not
// release a flood of particles.
void SpawnParticles(uint32_t now) {
  WeatherState& w = gWeatherState;
  const int32_t count = IsRain(w.type) ? (w.burst > 0 ? w.burst : 1) : 1;
  for (int32_t d = 0; d < kWeatherDepthCount; ++d) {
    if (double(now - w.lastSpawn[d]) <= SpawnInterval(w.type, w.level, d)) continue;
    int32_t spawned = 0;
    for (WeatherParticle& p : w.particles[d]) {
      if (spawned >= count) break;
      if (p.active) continue;
      SpawnParticle(w.type, d, &p);
      ++spawned;
    }
    // A depth whose particles are all active spawns nothing.
    if (spawned > 0) w.lastSpawn[d] = now;
  }
}

// ---- Moving ----

bool EffectsHurried() {
  const MessageState& m = gMessageState;
  return m.skipMode || m.readSkipMode || (gSettingsBlock.effectSkip && !InputLock);
}

// Moves the particle (frames 0 only places it) and tells where it is
// drawn; false when it left its area.
bool MoveParticle(int32_t type, int32_t depth, int32_t frames, WeatherParticle& p, Placement* out) {
  // Frames scale the speed, so skipped frames do not slow the fall. The sideways steps of types 4,
  // 5, 12 and 13 below are taken once per moving call instead.
  const int32_t speed = (BaseSpeed(type, depth) + p.variant) * frames;
  const bool moves = frames > 0;
  switch (type) {
    case 1: {
      p.y += speed;
      if (p.y >= 720) return false;
      const int32_t sway = SwayOf(depth, p, p.y);
      // The sway counts half pixels here: a sway of 3 moves x by 1 and, being odd, takes the
      // second set of cells 56 pixels further right.
      const int32_t cellX = (sway & 1) ? 56 + 14 * depth : 14 * depth;
      *out = {SnowSheet(), p.x + sway / 2, p.y, cellX, 0, 14, 14, true};
      return true;
    }
    case 11: {
      p.y -= speed;
      if (p.y < -14) return false;
      const int32_t variant = GetVariable(kVarWeatherVariant);
      // A value outside 0..3 draws a new cell at every drawing, so the particle flickers between
      // the four.
      const int32_t c = variant >= 0 && variant < 4 ? variant : Rand() % 4;
      *out = {SnowSheet(), p.x + SwayOf(depth, p, p.y), p.y, 14 * (depth + 3 * c), 101, 14, 14, true};
      return true;
    }
    case 2:
    case 12:
    case 13: {
      p.y += speed;
      if (moves && type == 12) p.x += 15;
      if (moves && type == 13) p.x -= 15;
      if (p.y >= 720) return false;
      // The jitter of -3..2 is not stored in p.x, so it cannot add up into a drift. It changes
      // even when frames is 0.
      const int32_t x = p.x + Rand() % 6 - 3;
      if (type == 2) *out = {RainSheet(), x, p.y, depth, 0, 1, 298, false};
      else *out = {Rain3Sheet(), x, p.y, 150 * depth, type == 12 ? 0 : 259, 150, 259, false};
      return true;
    }
    case 3:
    case 4:
    case 5: {
      p.y += speed;
      if (moves && type == 4) p.x -= 2;
      if (moves && type == 5) p.x += 2;
      if (p.y >= 720) return false;
      *out = {SnowSheet(), p.x + SwayOf(depth, p, p.y), p.y, 28 * depth, 14, 28, 28, true};
      return true;
    }
    case 6: {
      p.y += EffectsHurried() ? 2 * speed : speed;
      // y counts half pixels, so 1440 is the bottom of a 720-line screen; the sway index and the
      // drawn position both halve it.
      if (p.y >= 1440) return false;
      const int32_t sway = WeatherSway(depth, (p.phase + (p.y >= 0 ? p.y / 2 : 0)) % kSwayTableLength);
      *out = {SnowSheet(), p.x + sway, p.y / 2, 57 * depth, 42, 57, 59, false};
      return true;
    }
    case 7:
    case 8: {
      p.x += type == 7 ? -speed : speed;
      p.y += speed;
      if ((type == 7 && p.x < -14) || (type == 8 && p.x > 1279) || p.y >= 1440) return false;
      *out = {SnowSheet(), p.x + SwayOf(depth, p, p.y), p.y / 2, 14 * depth, 0, 14, 14, true};
      return true;
    }
    default: {  // petals
      const PetalKind& k = kPetalKinds[PetalKindOf(p)];
      p.y += speed;
      p.travel += speed;
      if (p.frame < 0 || p.frame >= k.frames) p.frame = 0;
      const int32_t next = p.frame + 1 >= k.frames ? 0 : p.frame + 1;
      // Further depths shift less: a step of 42 becomes 14 at depth 0, 7 at depth 1 and 4 at depth
      // 2, with each division rounding toward zero.
      const int32_t step = (k.steps[next] / (depth + 1)) / 3;
      // The petal turns by at most one frame a call, however far it fell. The remainder is carried
      // on: 24 pixels of travel turn it once and leave 4.
      if (p.travel >= 21) {
        p.frame = next;
        p.x -= step;
        p.travel %= 20;
      }
      if (p.y >= 720) return false;
      const int32_t w = k.width[depth], h = k.height[depth];
      *out = {PetalSheet(depth), p.x + SwayOf(depth, p, p.y) - step, p.y, k.x[depth], p.frame * h, w, h, false};
      return true;
    }
  }
}

// ---- Sun flares and drifting lights ----

constexpr int32_t kFlareCount = 8;
constexpr int32_t kLightCount = 4;

// The flare's mask dimmed to alpha / 2 for the one drawing, then restored.
void DrawFlare(const WeatherParticle& p, int32_t alpha) {
  // The mask is dimmed in place and shared by the flares, so the restore at the end must run
  // before the next flare is drawn, or each would come out dimmer than the last.
  platform::SoftSurface* surface = SlotSurface(SunParticleSlot);
  AlignedBuffer& mask = gStartupMasks.sun;
  if (!surface || !mask.data || surface->width != mask.width || surface->height != mask.height) return;
  DimmedRect dim{};
  SaveAndDimRect({0, 0, mask.width, mask.height}, &dim, alpha / 2, mask.data, mask.width, mask.height);
  if (dim.Saved) {
    BlendSurfaceRect(FrameSlot, FrameSlot, SunParticleSlot, p.x, p.y, p.x, p.y, 0, 0, 408, 484, 255, mask.data,
                     kBlendMask | kBlendAdditive);
  }
  RestoreDimmedRect(&dim);
}

void RunFlares(int32_t frames, bool draw) {
  WeatherState& w = gWeatherState;
  WeatherParticle* flares = w.particles[0];
  w.lastSpawn[0] += 15 * uint32_t(frames);
  // 15 is added per frame, so at one frame a call a flare starts on the 28th: 27 x 15 = 405 is too
  // little, 420 is enough. The counter restarts even if no slot was free.
  if (w.lastSpawn[0] % 1000 >= 416) {
    for (int32_t i = 0; i < kFlareCount; ++i) {
      if (flares[i].active) continue;
      flares[i] = WeatherParticle{};
      flares[i].active = 1;
      flares[i].x = -(Rand() % 300);
      flares[i].y = Rand() % 300 - 200;
      break;
    }
    w.lastSpawn[0] = 0;
  }
  for (int32_t i = 0; i < kFlareCount; ++i) {
    WeatherParticle& p = flares[i];
    if (!p.active) continue;
    p.variant += frames;
    if (p.variant >= 512) {
      p.active = 0;
      continue;
    }
    if (!draw) continue;
    // Rises from 0 to 255 over the first 256 frames of the life and falls back over the next 256:
    // age 256 gives 255, age 511 gives 0.
    double alpha = p.variant < 256 ? p.variant : 255 - (p.variant % 256);
    if (gScreenModeFlags.TransitionActive) {
      const int32_t control = GetVariable(kVarWeatherControl);
      if (control == 1) alpha *= TransitionProgress();
      if (control == 2) alpha *= 1.0 - TransitionProgress();
    }
    DrawFlare(p, static_cast<int32_t>(alpha));
  }
}

// Each light glides from its old target to a new one in a leg of 2000 units, circling 50 pixels
// around the path. The legs advance even while nothing is drawn, so hidden lights keep time.
void RunLights(int32_t frames, bool draw) {
  WeatherState& w = gWeatherState;
  WeatherParticle* lights = w.particles[0];
  w.lastSpawn[0] += 15 * uint32_t(frames);
  if (w.lastSpawn[0] >= 2000) {
    // Keeps the overshoot so the rhythm does not slip: 134 single frames give 2010, and the new
    // leg begins at 10.
    w.lastSpawn[0] %= 2000;
    for (int32_t i = 0; i < kLightCount; ++i) {
      WeatherParticle& p = lights[i];
      p.variant = Rand() % 2;
      // The old target must be saved as the start before the new one is drawn, or the light would
      // jump.
      p.fromX = p.x;
      p.fromY = p.y;
      // Three variables per light: whether it is shown, then the x and y its targets are scattered
      // around by -100..99.
      p.x = Rand() % 200 - 100 + GetVariable(kVarFixedParticleFirst + 1 + 3 * i);
      p.y = Rand() % 200 - 100 + GetVariable(kVarFixedParticleFirst + 2 + 3 * i);
    }
  }
  if (!draw) return;
  const int32_t phase = static_cast<int32_t>(w.lastSpawn[0] % 2000);
  // Dark at both ends of a leg and full at phase 1000, so a light changes course while it is
  // barely visible.
  const int32_t alpha = phase < 1000 ? static_cast<int32_t>(std::lround(phase * 0.001 * 255))
                                     : 255 - static_cast<int32_t>(std::lround((phase - 1000) * 0.001 * 255));
  const double t = phase * 0.0005;
  for (int32_t i = 0; i < kLightCount; ++i) {
    const WeatherParticle& p = lights[i];
    if (GetVariable(kVarFixedParticleFirst + 3 * i) == 0) continue;
    // Both directions make one full turn and start and end at 45 x i degrees, so a change of
    // direction between legs does not move the light.
    const double degrees = p.variant == 0 ? 360.0 - 360.0 * t + 45.0 * i : 45.0 * i + 360.0 * t;
    const double a = degrees * M_PI / 180.0;
    const int32_t x = static_cast<int32_t>(p.fromX + t * (p.x - p.fromX) + 50.0 * std::sin(a));
    const int32_t y = static_cast<int32_t>(p.fromY + t * (p.y - p.fromY) + 50.0 * std::cos(a));
    BlendSurfaceRect(FrameSlot, FrameSlot, LightParticleSlot, x, y, x, y, 0, 0, 128, 128, alpha, nullptr,
                     kBlendAdditive);
  }
}

bool ScreenOpenOverScene() {
  return gScreenModeFlags.SaveLoadScreenOpen || gScreenModeFlags.SettingsScreenOpen;
}

void ClearParticles() { std::memset(gWeatherState.particles, 0, sizeof gWeatherState.particles); }

// Scatter counts per depth by the parity of the level, and the caps of
// the large flakes and the petals.
constexpr int32_t kScatterEven[3] = {17, 11, 8}, kScatterOdd[3] = {11, 8, 7};
constexpr int32_t kScatterCapLarge[3] = {1, 9, 17}, kScatterCapPetals[3] = {1, 5, 9};

// Fills a newly started weather so it does not begin with an empty screen. Expects the particles
// to be cleared and at least 17 entries at depth 0.
void ScatterParticles(int32_t type, int32_t level) {
  for (int32_t d = 0; d < kWeatherDepthCount; ++d) {
    // Uses the level as given to StartWeather, before it is limited to 1, so level 2 scatters like
    // level 0 and level 3 like level 1.
    int32_t count = (level % 2 == 0) ? kScatterEven[d] : kScatterOdd[d];
    if (type == 6) count = std::min(count, kScatterCapLarge[d]);
    if (IsPetals(type)) count = std::min(count, kScatterCapPetals[d]);
    for (int32_t i = 0; i < count; ++i) {
      WeatherParticle& p = gWeatherState.particles[d][i];
      p = WeatherParticle{};
      p.active = 1;
      if (type == 1 || type == 2 || type == 6 || type == 11) p.x = Rand() % 1280;
      else if (IsPetals(type)) p.x = Rand() % 1280 + 640;
      else if (IsFlakes(type)) p.x = Rand() % 1380 - (type == 4 ? 0 : 100);
      else p.x = Rand() % 3200 - (type == 8 ? 1920 : 0);
      if (IsRain(type)) {
        p.y = Rand() % 720 - (type == 2 ? 298 : 259);
      } else {
        p.phase = Rand() % 240;
        if (IsPetals(type)) {
          p.y = 620;
          p.kind = Rand() % 6;
        } else {
          // The upper limit is the particle's height in y units: 118 half pixels for the 59-pixel
          // flakes of type 6.
          p.y = Rand() % 720 - (type == 1 || type == 11 ? 14 : type == 6 ? 118 : 28);
        }
      }
      p.variant = Rand() % 3;
    }
  }
}

}  // namespace

int32_t WeatherSway(int32_t depth, int32_t index) {
  // An index or depth out of range means no sway, so callers need not check theirs.
  if (depth < 0 || depth >= kWeatherDepthCount || index < 0 || index >= kSwayTableLength) return 0;
  return kSwayTables[depth][index];
}

// Invalid types and negative levels are ignored and leave the running weather as it is. Type 0
// switches the weather off.
void StartWeather(int32_t type, int32_t level, int32_t scatter) {
  if (type < 0 || type > kWeatherTypeCount || level < 0) return;
  WeatherState& w = gWeatherState;
  if (type == 9 || type == 10) {
    ClearParticles();
    w.lastSpawn[0] = 0;
    if (type == 10) {
      for (int32_t k = 0; k < kLightCount; ++k) {
        WeatherParticle& p = w.particles[0][k];
        // Start and target are equal at first, so during the first leg a light only circles around
        // its configured place.
        p.x = p.fromX = GetVariable(kVarFixedParticleFirst + 1 + 3 * k);
        p.y = p.fromY = GetVariable(kVarFixedParticleFirst + 2 + 3 * k);
      }
    }
  } else {
    // Has to be decided while w.on and w.type still describe the old weather. The flake types 3 to
    // 5 keep their particles among each other, so a change of drift does not empty the screen.
    const bool keep = (!w.on && scatter == 0) || type == w.type || (IsFlakes(type) && IsFlakes(w.type));
    if (!keep) {
      ClearParticles();
      if (scatter != 0) ScatterParticles(type, level);
    }
  }
  w.on = type != 0 ? 1 : 0;
  w.type = type;
  w.level = level > 1 ? 1 : level;
  // Levels above 1 share the intervals of level 1 and become a burst instead: level 4 gives rain
  // four drops at a time.
  w.burst = level > 1 ? level : 1;
  if (type == 0) gMessageState.windowDirty = 1;
}

// Returns 1 when the weather ran, even if it was hidden, and 0 when it is off or a screen covers
// the scene. With frames 0 the particles are drawn again without moving, aging or spawning.
int32_t DrawWeatherEffect(int32_t frames) {
  WeatherState& w = gWeatherState;
  if (ScreenOpenOverScene() || !w.on) return 0;
  if (w.type < 1 || w.type > kWeatherTypeCount) return 0;
  if (frames < 0) frames = 0;
  const bool hidden = WeatherHidden();
  if (w.type == 9) {
    // Hidden flares do not even age.
    if (!hidden) RunFlares(frames, true);
    return 1;
  }
  if (w.type == 10) {
    RunLights(frames, !hidden);
    return 1;
  }
  if (frames > 0) SpawnParticles(platform::TimeGetTime());
  const ClipArea area = CurrentClipArea();
  const int32_t fade = TransitionFadeFactor();
  if (!hidden) {
    std::memset(gFrameKnownBits, 0, sizeof gFrameKnownBits);
    // A new number makes the points found in earlier drawings stale, so SheetPointsOf searches the
    // masks afresh.
    ++gDrawing;
  }
  // Back to front, so that nearer particles are blended over farther ones.
  for (int32_t d = kWeatherDepthCount - 1; d >= 0; --d) {
    for (WeatherParticle& p : w.particles[d]) {
      if (!p.active) continue;
      Placement place{};
      // Hidden particles are still moved and retired, so the weather has gone on when it is shown
      // again.
      if (!MoveParticle(w.type, d, frames, p, &place)) {
        p.active = 0;
        continue;
      }
      if (!hidden) DrawPlacement(place, d, area, fade);
    }
  }
  DrawSparseParticles(&gFrameKnown);
  return 1;
}

void SetWeatherPointsAllowed(bool allowed) { gPointsAllowed = allowed; }

void ResetWeatherState() {
  FreeWeatherClipMask();
  // Must go together with the reset of gDrawing: the numbers start again from 0, and a remaining
  // entry could match a later drawing and supply outdated points.
  for (SheetPoints& s : gSheetPoints) s = SheetPoints{};
  gDrawing = 0;
  gPointsAllowed = true;
  gWeatherState = WeatherState{};
}
