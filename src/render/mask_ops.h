// Operations on 8-bit buffers shaped like a surface (masks): the 3x3
// dilation that turns a glyph into an edge mask, and saving, dimming and
// restoring a rectangle of such a buffer.
#pragma once

#include <cstdint>
#include <memory>

#include "render/rect32.h"

struct DimmedRect {
  int32_t Left, Top, Right, Bottom;  // right and bottom exclusive
  int32_t Stride;                    // row length of the buffer
  std::unique_ptr<uint8_t[]> Saved;  // the rectangle's bytes before the dimming; null when nothing was saved
  uint8_t* Buffer;                   // not owned
};

// Spreads each glyph level v > 0 (255 for 64, else 4v) over the 3x3
// neighbourhood of its target pixel, keeping the larger value. The glyph
// (levels 0..64, rows padded to 4 bytes) starts at the byte offset; rows
// outside the buffer and columns outside a row are skipped. Returns 1.
int DilateMask(uint8_t* target, int32_t stride, int32_t rows, int64_t offset, const uint8_t* glyph, int32_t width,
               int32_t height);

// Saves the rectangle of the buffer (stride bytes a row, `rows` rows) and
// dims each byte b to (factor x b) >> 8, factor limited to 0..256. The
// rectangle is clipped to the buffer. Without memory nothing is saved or
// dimmed.
DimmedRect* SaveAndDimRect(const Rect32& rect, DimmedRect* out, int32_t factor, uint8_t* buffer, int32_t stride,
                           int32_t rows);
// The same with a factor changing across the columns from the smaller to
// the larger of the two factors (direction 0 left to right, 1 right to left,
// any other the smaller throughout).
DimmedRect* SaveAndDimRectGradient(const Rect32& rect, DimmedRect* out, int32_t firstFactor, uint8_t* buffer,
                                   int32_t stride, int32_t rows, int32_t direction, int32_t secondFactor);
// Copies the saved bytes back and forgets them; 0 when nothing was saved.
int RestoreDimmedRect(DimmedRect* rect);
