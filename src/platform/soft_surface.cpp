#include "platform/soft_surface.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace platform {
namespace {

bool gAllLocksFail = false;
bool gCreationFails = false;

// Source of the surfaces' ids and generations.
uint64_t gLastStamp = 0;

// Blocks from this size on are mapped on their own. Under AddressSanitizer
// every block comes from the heap, so that reaching past a surface is caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kMappedBlockBytes = SIZE_MAX;
#else
constexpr size_t kMappedBlockBytes = 256 * 1024;
#endif

std::unique_ptr<uint8_t, FreePixels> AllocatePixels(size_t bytes) {
  if (bytes >= kMappedBlockBytes) {
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return {};
    return {static_cast<uint8_t*>(block), FreePixels{bytes}};
  }
  return {static_cast<uint8_t*>(std::calloc(bytes, 1)), FreePixels{}};
}

}  // namespace

void FreePixels::operator()(uint8_t* block) const {
  if (bytes > 0) {
    munmap(block, bytes);
  } else {
    std::free(block);
  }
}

SoftSurface* CreateSoftSurface(int32_t width, int32_t height, int32_t bitsPerPixel) {
  if (gCreationFails) return nullptr;
  if (width <= 0 || height <= 0 || width > kMaxSurfaceSide || height > kMaxSurfaceSide) return nullptr;
  if (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32) return nullptr;
  auto* s = new (std::nothrow) SoftSurface;
  if (!s) return nullptr;
  s->width = width;
  s->height = height;
  s->bitsPerPixel = bitsPerPixel;
  s->bytesPerPixel = bitsPerPixel / 8;
  s->pitch = (width * s->bytesPerPixel + 15) & ~15;
  s->id = ++gLastStamp;
  s->generation = ++gLastStamp;
  // 16 spare bytes for the alignment and 16 more so that vector loads of a
  // row's last pixels never reach past the block. Mapped blocks all start
  // on a page; each surface's pixels start at its own distance into the
  // block, so that copies between two surfaces do not read and write
  // addresses a multiple of 4096 bytes apart, which the processor would take
  // for the same (and stall on).
  const size_t stagger = static_cast<size_t>(s->id % 61) * 64;
  size_t bytes = static_cast<size_t>(s->pitch) * static_cast<size_t>(height) + 32 + stagger;
  s->storage = AllocatePixels(bytes);
  if (!s->storage) {
    delete s;
    return nullptr;
  }
  uintptr_t base = reinterpret_cast<uintptr_t>(s->storage.get());
  s->pixels = s->storage.get() + ((16 - (base & 15)) & 15) + stagger;
  return s;
}

void DestroySoftSurface(SoftSurface* surface) { delete surface; }

void GetSurfaceChannelMasks(int32_t bitsPerPixel, uint32_t* red, uint32_t* green, uint32_t* blue) {
  if (bitsPerPixel == 16) {
    *red = 0xF800;
    *green = 0x07E0;
    *blue = 0x001F;
  } else {
    *red = 0x00FF0000;
    *green = 0x0000FF00;
    *blue = 0x000000FF;
  }
}

uint8_t* LockSoftSurfaceToRead(SoftSurface* surface, int32_t* pitch) {
  if (surface && surface->beforeNextLock) {
    void (*before)(SoftSurface*) = surface->beforeNextLock;
    surface->beforeNextLock = nullptr;
    before(surface);
  }
  if (!surface || surface->lost || surface->failLocks || gAllLocksFail) return nullptr;
  ++surface->lockCount;
  if (pitch) *pitch = surface->pitch;
  return surface->pixels;
}

uint8_t* LockSoftSurface(SoftSurface* surface, int32_t* pitch) {
  uint8_t* pixels = LockSoftSurfaceToRead(surface, pitch);
  if (pixels) MarkSoftSurfaceWritten(surface, {0, 0, surface->width, surface->height});
  return pixels;
}

void AddToWriteLog(WriteLog* log, const SurfaceArea& a) {
  if (a.left >= a.right || a.top >= a.bottom) return;
  for (int32_t i = 0; i < log->count; ++i) {
    const SurfaceArea& b = log->areas[i];
    if (a.left >= b.left && a.top >= b.top && a.right <= b.right && a.bottom <= b.bottom) return;
  }
  if (log->count < WriteLog::kSize) {
    log->areas[log->count++] = a;
    return;
  }
  SurfaceArea& last = log->areas[WriteLog::kSize - 1];
  last.left = std::min(last.left, a.left);
  last.top = std::min(last.top, a.top);
  last.right = std::max(last.right, a.right);
  last.bottom = std::max(last.bottom, a.bottom);
}

void MarkSoftSurfaceWritten(SoftSurface* surface, const SurfaceArea& area) {
  if (!surface) return;
  surface->generation = ++gLastStamp;
  AddToWriteLog(&surface->writes, {std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, surface->width),
                                   std::min(area.bottom, surface->height)});
}

WriteLog TakeSoftSurfaceWrites(SoftSurface* surface) {
  if (!surface) return {};
  WriteLog taken = surface->writes;
  surface->writes = {};
  return taken;
}

void UnlockSoftSurface(SoftSurface* surface) {
  if (surface && surface->lockCount > 0) --surface->lockCount;
}

bool IsSoftSurfaceLost(const SoftSurface* surface) { return surface && surface->lost; }

bool RestoreSoftSurface(SoftSurface* surface) {
  if (!surface) return false;
  surface->lost = false;
  return true;
}

void SetAllSurfaceLocksFail(bool fail) { gAllLocksFail = fail; }
void SetSurfaceCreationFails(bool fail) { gCreationFails = fail; }

}  // namespace platform
