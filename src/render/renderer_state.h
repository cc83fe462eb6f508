// The renderer's one global record: the back buffer every frame is finished
// in, the surface slots, the screen's pixel format and the processor flags.
#pragma once

#include <cstdint>

#include "core/surface_roles.h"
#include "render/pixel_format.h"

namespace platform {
struct SoftSurface;
}

struct RendererState {
  int32_t HasMmx;           // selects the vector kernels
  int32_t HasSse;
  int32_t HardwareBlitAdapter;
  int32_t HasFlipChain;     // always 0: presentation goes through the presenter
  int32_t IsWindowed;       // 1 after the windowed set-up, 0 after the full-screen one
  int32_t Initialised;      // set last by a successful set-up
  int32_t WaitForVBlank;    // the display record's "VSync" at set-up
  PixelFormatInfo Pixel;
  int32_t HasPresenter;     // the window's presenter exists (the primary surface)
  platform::SoftSurface* BackBuffer;                  // BackBufferSlot
  platform::SoftSurface* Surfaces[kSurfaceSlotCount]; // the surface slots
  int32_t TnlRequested;
  int32_t BitsPerPixel;     // 16, 24 or 32
  int32_t Width, Height;    // back buffer size
  // What PresentFrame shows: BackBufferSlot, the back buffer as it is; a slot
  // number: that slot's 1280x720 picture fitted into the viewport rectangle.
  int32_t PresentSlot;
};

extern RendererState gRendererState;

// Colour masks for two pixels at once (two 32-bit, or two packed 24-bit).
extern uint64_t MmxRedMask, MmxGreenMask, MmxBlueMask;
extern uint64_t MmxAlphaScratch;

// Bit 0 MMX, bit 1 SSE.
uint32_t GetCpuFeatureFlags();
void BuildMmxColourMasks();

// The surface of a slot number, -1 giving the back buffer; null for an empty
// slot or a number out of range.
platform::SoftSurface* SlotSurface(int32_t slot);
// Width and height of the destination of a slot: the back buffer's size for
// -1, else the slot's size record. 0 when the number is out of range.
int GetSlotTargetSize(int32_t slot, int32_t* width, int32_t* height);
