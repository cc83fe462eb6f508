// Drawing particles whose sheet mask is mostly zeros (the rain's thin
// streaks) through the mask's points alone: each value is cut and blended
// where it falls, with the same pixels as the working mask and the blend
// over the whole cell. The particles of one sheet are queued and drawn together in
// bands of frame rows, so that a band stays in the cache while every
// particle over it is drawn; each pixel still takes the particles over it in
// their order.
#pragma once

#include <cstdint>

#include "render/blend_blit.h"
#include "render/mask_points.h"
#include "scene/weather.h"

struct SparseParticle {
  int32_t sheetSlot;
  const MaskPoints* points;       // the sheet mask's, alive until the queue is drawn
  int32_t sheetLeft, sheetRight;  // the whole cell's columns in the sheet
  ParticleCell cell;              // clipped to the clip area, in its coordinates
  int32_t frameX, frameY;         // where the cell's first pixel falls in the frame
  const uint8_t* clipBits;        // the clip area's bits, or null
  int32_t clipStride;
  bool cut;                       // cut by the sprites, scene pictures and inset in front
  int32_t fade;                   // the transition fade 0..255, or -1
  bool additive;
};

// Whether particles of the sheet can be drawn this way into FrameSlot: both
// 32-bit, in the screen format.
bool CanDrawSparseParticles(int32_t sheetSlot);

// Queues the particle; a particle of another sheet, or a full queue, draws
// the queue first. Every particle in the queue is cut by the same pictures
// in front, taken when the queue is drawn. `known` is the frame's map of
// clear fourth bytes.
void QueueSparseParticle(const SparseParticle& p, ClearFourthByteMap* known);

// Draws and empties the queue.
void DrawSparseParticles(ClearFourthByteMap* known);
