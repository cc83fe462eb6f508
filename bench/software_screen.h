// The software screen the frame benchmarks draw on: a fresh renderer with a
// 1280x720 32-bit device and empty slot tables, and full-screen slots
// filled with noise or one colour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <random>

#include "core/surface_roles.h"
#include "platform/soft_surface.h"
#include "render/renderer_device.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"

namespace bench_frame {

constexpr int32_t kScreenW = 1280, kScreenH = 720;

inline void FillNoise(uint8_t* p, size_t n, std::mt19937* rng) {
  for (size_t i = 0; i < n; ++i) p[i] = static_cast<uint8_t>((*rng)());
}

// Shuts down whatever renderer ran before and starts the software device
// presenting the back buffer, with no slot made yet.
inline void SetUpSoftwareScreen() {
  ShutdownRenderer();
  gRendererState = RendererState{};
  gRendererState.PresentSlot = BackBufferSlot;
  SetUpSoftwareDevice(kScreenW, kScreenH, 32, 1);
  ClearSurfaceSlotTables();
}

// Full-screen slots whose every byte is noise from `rng`.
inline void MakeNoiseSlots(std::initializer_list<int32_t> slots, std::mt19937* rng) {
  for (int32_t s : slots) {
    CreateSurfaceSlot(s, kScreenW, kScreenH);
    platform::SoftSurface* surface = SlotSurface(s);
    FillNoise(surface->pixels, static_cast<size_t>(surface->pitch) * kScreenH, rng);
  }
}

// Full-screen slots of one colour.
inline void MakeFilledSlots(std::initializer_list<int32_t> slots, uint32_t colour) {
  for (int32_t s : slots) {
    CreateSurfaceSlot(s, kScreenW, kScreenH);
    FillSurfaceSlot(s, colour);
  }
}

}  // namespace bench_frame
