/*
 * Holds the renderer's global state and resolves slot numbers to surfaces and sizes. At set-up it
 * also reports processor features and builds the two-pixel masks, which need the pixel format and
 * depth stored first.
 */
#include "render/renderer_state.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "platform/soft_surface.h"
#include "render/deferred_pictures.h"
#include "render/surface_slots.h"

RendererState gRendererState{};
uint64_t MmxRedMask = 0, MmxGreenMask = 0, MmxBlueMask = 0;
uint64_t MmxAlphaScratch = 0;

uint32_t GetCpuFeatureFlags() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid_max(0, nullptr) == 0) return 0;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return 0;
  uint32_t flags = 0;
  // Bits 23 and 25 of EDX in CPUID leaf 1 stand for MMX and SSE.
  if (d & (1u << 23)) flags |= 1;
  if (d & (1u << 25)) flags |= 2;
  return flags;
#else
  return 0;
#endif
}

void BuildMmxColourMasks() {
  const PixelFormatInfo& pf = gRendererState.Pixel;
  // Packed 24-bit pixels lie 24 bits apart, so a mask of 0xFF0000 becomes 0xFF0000FF0000. At 16
  // bits the mask already covers two pixels, so the result covers four.
  int shift = gRendererState.BitsPerPixel == 24 ? 24 : 32;
  MmxRedMask = pf.RedMask | (static_cast<uint64_t>(pf.RedMask) << shift);
  MmxGreenMask = pf.GreenMask | (static_cast<uint64_t>(pf.GreenMask) << shift);
  MmxBlueMask = pf.BlueMask | (static_cast<uint64_t>(pf.BlueMask) << shift);
}

platform::SoftSurface* SlotSurface(int32_t slot) {
  if (slot == BackBufferSlot) return gRendererState.BackBuffer;
  if (slot < 0 || slot >= kSurfaceSlotCount) return nullptr;
  // A picture left for its first use is loaded now.
  if (!gRendererState.Surfaces[slot] && gRendererState.Initialised) LoadDeferredPicture(slot);
  // Still null if the slot is empty after the deferred load, so callers must check.
  return gRendererState.Surfaces[slot];
}

int GetSlotTargetSize(int32_t slot, int32_t* width, int32_t* height) {
  if (slot == BackBufferSlot) {
    *width = gRendererState.Width;
    *height = gRendererState.Height;
    return 1;
  }
  // Out of range, the two outputs are left unwritten.
  if (slot < 0 || slot >= kSurfaceSlotCount) return 0;
  *width = gSurfaceSlotSize[slot].Width;
  *height = gSurfaceSlotSize[slot].Height;
  return 1;
}
