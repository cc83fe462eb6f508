// PNG pictures, read through libpng into bottom-up rows of blue, green, red
// (each row padded to a multiple of 4 bytes), then split into the three
// planes of a container frame. Only 8-bit RGB pictures are read: a PNG with
// alpha, a palette, grey levels or 16-bit samples is refused (-3), and the
// container frame it would stand in for is used instead.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/soft_surface.h"
#include "resources/archive.h"

// The largest pixel block a PNG may ask for; a bigger picture, or one whose
// size its bytes cannot hold, fails as an allocation failure (-4), also for
// a size query.
constexpr uint64_t kPngMaxPixelBytes = 256ull << 20;
// Sides beyond a surface's are refused by the library while it reads the
// header.
constexpr uint32_t kPngMaxSide = static_cast<uint32_t>(platform::kMaxSurfaceSide);
// Ancillary chunks are passed over unread; what the library may still
// allocate for one chunk, and how many it may keep, is bounded besides.
constexpr uint32_t kPngMaxChunkBytes = 1u << 20;
constexpr uint32_t kPngMaxCachedChunks = 64;
// Deflate's greatest expansion: one compressed byte gives at most 1032.
constexpr uint64_t kDeflateMaxExpansion = 1032;

struct PngImage {
  ArchiveEntryStream stream;  // closed again before LoadPng returns
  int32_t error;              // 0, -1 did not open, -2 library set-up or decoding failed, -3 not 8-bit RGB, -4 no memory
  uint32_t width;
  uint32_t height;
  uint32_t bitsPerPixel;  // 24
  uint32_t rowStride;     // ((width x 24 + 31) / 32) x 4
  uint8_t* pixels;        // rowStride x height bytes, bottom-up BGR rows; null for a size query
};

// Reads `memberName` from `archiveName` (null: a loose file) in the current
// directory. With `sizeOnly`, only the header is read and `pixels` stays
// null.
PngImage LoadPng(const char* archiveName, const char* memberName, int sizeOnly);
// The same on PNG bytes held in memory (no stream is opened).
PngImage LoadPngFromMemory(const uint8_t* data, size_t size, int sizeOnly);

// Frees the pixels and closes the stream; the record can be reused.
void ReleasePng(PngImage* image);
// ReleasePng, then deletes a record made with `new`.
void DeletePng(PngImage* image);

// Fills three planes blue, green, red of width x height bytes (rows from
// the top) from the bottom-up rows. Does nothing without pixels.
void SplitPngPlanes(const PngImage& image, uint8_t* planes);
