// The 2048 numbered surface slots: their surfaces, their size records and
// where each picture came from, so that pictures can be rebuilt after the
// surfaces are lost or the device is re-created.
#pragma once

#include <cstdint>

#include "core/surface_roles.h"
#include "render/rect32.h"

namespace platform {
struct SoftSurface;
}

struct SurfaceSlotSize {
  int32_t Used;
  int32_t Width;
  int32_t Height;
};

struct SurfaceSlotSource {
  int32_t Kind;         // 0 one whole frame; 1 parts were laid over it
  int32_t FrameId;
  int32_t ImageWidth;
  int32_t ImageHeight;
  int32_t EffectCode;
  uint32_t PartMask;    // kind 1: bit i set means frame i + 2 was laid over
  char FileName[260];
  char ArchiveName[260];  // empty: the slot has no reload source
};

// Both tables survive ShutdownRenderer; a set-up without the recreate flag
// clears them.
extern SurfaceSlotSize gSurfaceSlotSize[kSurfaceSlotCount];
extern SurfaceSlotSource gSurfaceSlotSource[kSurfaceSlotCount];

void ClearSurfaceSlotTables();

int CreateSurfaceSlot(int32_t slot, int32_t width, int32_t height);
void ReleaseSurfaceSlot(int32_t slot);
// Colours are words 0x00BBGGRR.
void FillSurfaceSlot(int32_t slot, uint32_t colour);
int FillSurfaceColour(platform::SoftSurface* surface, uint32_t colour);
void ClearSurfaceRect(int32_t slot, const Rect32& rect);
// Fills the part of the rectangle inside the surface; 0 without a surface
// or when the lock fails.
int FillSurfaceRect(platform::SoftSurface* surface, Rect32 rect, uint32_t colour);
int GetSurfaceSize(int32_t slot, int32_t* width, int32_t* height);

// Planes are blue, green, red, each width x height bytes, rows from the top.
int UploadPlanarImage(const uint8_t* planes, int32_t slot, int32_t width, int32_t height, int32_t frameId,
                      const char* fileName, const char* archiveName, int32_t effectCode);
int UploadPlanarImageKeyed(const uint8_t* planes, int32_t slot, int32_t width, int32_t height, int32_t x,
                           int32_t y, uint32_t partMask, int32_t keyed);
