#include "platform/soft_surface.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace platform {
namespace {

bool gAllLocksFail = false;
bool gCreationFails = false;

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
  // 16 spare bytes for the alignment and 16 more so that vector loads of a
  // row's last pixels never reach past the block.
  size_t bytes = static_cast<size_t>(s->pitch) * static_cast<size_t>(height) + 32;
  s->storage = AllocatePixels(bytes);
  if (!s->storage) {
    delete s;
    return nullptr;
  }
  uintptr_t base = reinterpret_cast<uintptr_t>(s->storage.get());
  s->pixels = s->storage.get() + ((16 - (base & 15)) & 15);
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

uint8_t* LockSoftSurface(SoftSurface* surface, int32_t* pitch) {
  if (!surface || surface->lost || surface->failLocks || gAllLocksFail) return nullptr;
  ++surface->lockCount;
  if (pitch) *pitch = surface->pitch;
  return surface->pixels;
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
