// Drawing surfaces in memory: every picture slot, the back buffer and the
// frame texture are plain pixel blocks of the screen's depth (16 bpp 565,
// 24 bpp B-G-R bytes, 32 bpp XRGB8888). A surface carries its source colour
// key. Locking can be made to fail and surfaces can be marked lost, so that
// the engine's failure paths can be driven in tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

// Gives back a surface's pixel block. Large blocks are pages mapped for the
// surface alone, which the system hands out zeroed as they are first
// touched, so a surface costs no time and no memory for pixels it never
// draws; small ones come from the C heap, zeroed.
struct FreePixels {
  size_t bytes = 0;  // the mapped size; 0 for a heap block
  void operator()(uint8_t* block) const;
};

// A rectangle of a surface: left and top inside, right and bottom past it.
struct SurfaceArea {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Areas written, for the change tracking of the frame: at most kSize of
// them; a further area widens the last one into the bounding box of both,
// so that the areas always cover everything written.
struct WriteLog {
  static constexpr int32_t kSize = 8;
  int32_t count = 0;
  SurfaceArea areas[kSize];
};
// Adds an area (an empty one adds nothing; one inside a logged area too).
void AddToWriteLog(WriteLog* log, const SurfaceArea& area);

struct SoftSurface {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bitsPerPixel = 0;
  int32_t bytesPerPixel = 0;
  int32_t pitch = 0;          // bytes per row, a multiple of 16
  uint8_t* pixels = nullptr;  // 16-byte aligned, pitch x height bytes
  std::unique_ptr<uint8_t, FreePixels> storage;
  uint32_t colorKey = 0;      // source colour key as a pixel value
  int32_t lockCount = 0;
  bool failLocks = false;     // test hook: every lock of this surface fails
  bool lost = false;          // the contents are gone until restored
  uint64_t id = 0;            // unique among all surfaces ever made
  uint64_t generation = 0;    // takes a value never used before at every write
  WriteLog writes;            // where it was written since the log was last taken
  // Run once, and cleared before it runs, at the next lock of the surface
  // (to read or to write): an owner that put off bringing the contents up
  // to date does it there, before anyone else sees them.
  void (*beforeNextLock)(SoftSurface*) = nullptr;
};

// Largest side a surface may have; bigger requests fail.
constexpr int32_t kMaxSurfaceSide = 16384;

// A surface of the given size and depth (16, 24 or 32), contents zero.
// The zeros come with the pages as they are first touched; nothing is filled.
// Null for a bad size or depth or when memory runs out.
SoftSurface* CreateSoftSurface(int32_t width, int32_t height, int32_t bitsPerPixel);
void DestroySoftSurface(SoftSurface* surface);

// Channel masks of the depth (16: 565, 24 and 32: red in bits 16..23).
void GetSurfaceChannelMasks(int32_t bitsPerPixel, uint32_t* red, uint32_t* green, uint32_t* blue);

// Start of the pixels and the pitch; null when the lock fails (null
// surface, lost surface, or a failure requested by a test). The caller may
// write anywhere: the whole surface counts as written.
uint8_t* LockSoftSurface(SoftSurface* surface, int32_t* pitch);
// The same for a caller that only reads, or that marks what it writes.
uint8_t* LockSoftSurfaceToRead(SoftSurface* surface, int32_t* pitch);
// Records a write of the area (clipped to the surface).
void MarkSoftSurfaceWritten(SoftSurface* surface, const SurfaceArea& area);
// The areas written since the last call (or the surface's making), and an
// empty log from now on.
WriteLog TakeSoftSurfaceWrites(SoftSurface* surface);
void UnlockSoftSurface(SoftSurface* surface);

bool IsSoftSurfaceLost(const SoftSurface* surface);
// Brings a lost surface back (its contents stay undefined); true on success.
bool RestoreSoftSurface(SoftSurface* surface);

// Test hooks: while set, every lock of any surface fails / every creation fails.
void SetAllSurfaceLocksFail(bool fail);
void SetSurfaceCreationFails(bool fail);

}  // namespace platform
