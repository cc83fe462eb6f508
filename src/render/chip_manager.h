// The chip manager: the chips of the 3D pass in their 1024 slots, and the
// pass itself while a 3D effect is in place: the incoming screen as a
// chip, the shatter of the outgoing one (transition 47) over it and the
// confirmation dialog's Yes/No overlay, drawn into the frame texture.
#pragma once

#include <cstdint>
#include <memory>

#include "render/chip.h"
#include "render/chip_raster.h"
#include "scene/tween.h"

constexpr int32_t kChipSlotCount = 1024;
constexpr int32_t kOutgoingChipSlot = 0;
constexpr int32_t kIncomingChipSlot = 1;
constexpr int32_t kYesNoFirstChipSlot = 1018;  // panel, Yes, No, Yes and No highlighted
constexpr int32_t kYesNoChipCount = 5;
constexpr int32_t kFilterChipSlot = 1023;
constexpr int32_t kShatterTransition = 47;
// Longest time one pass advances the effect and the overlay by.
constexpr uint32_t kChipStepClampMs = 90;
constexpr uint32_t kOverlayFadeInMs = 600;
constexpr uint32_t kOverlayFadeOutMs = 320;

struct ChipManager {
  std::unique_ptr<Chip> chips[kChipSlotCount];
  int32_t effectFinished = 0;
  int32_t effectType = 0;
  int32_t effectState = 0;  // 0 idle, 2 an effect runs
  Tween effectTimer{};
  int32_t overlayDirection = 0;  // 1 fading in or shown, -1 fading out
  Tween overlayFade{};
};

// The engine's one chip manager, made at start-up; null before and after.
extern ChipManager* gChipManager;

void InitChipManager(ChipManager* manager);
void DestroyChipManager(ChipManager* manager);
// Start-up's and shutdown's making and freeing of gChipManager.
void CreateEngineChipManager();
void FreeEngineChipManager();

// Whether a 3D effect is in place (effectState not 0).
int32_t IsChipModeOn();

void StartChipTransition(int32_t type, uint32_t duration, platform::SoftSurface* outgoing,
                         platform::SoftSurface* incoming, int32_t bitDepth);
void RenderChipFrame(uint32_t elapsedMs);
int32_t ReloadChips();
void ReleaseChipTextures();
void ReleaseAllChips();

// The chip of a slot, null for an empty slot or a number outside 0..1023.
Chip* ChipInSlot(int32_t slot);
// Makes (or empties) the chip record of a slot; null outside 0..1023.
Chip* NewChipInSlot(int32_t slot);
void FreeChipSlot(int32_t slot);

// The surface the pass draws into: the frame texture, or in safe mode the
// back buffer.
platform::SoftSurface* ChipTarget();

void DrawChip(platform::SoftSurface* target, const Chip* chip, int32_t x, int32_t y, float alpha);
void DrawChipFullScreen(platform::SoftSurface* target, const Chip* chip, float alpha);
void DrawShatteredChip(platform::SoftSurface* target, const Chip* chip, float progress);

// One triangle of the shatter: tile (column, row) of a chip of the size and
// tile grid, cell (cellColumn, cellRow) of the tile's 4x4, half 0 (top-left,
// top-right, bottom-left) or 1 (top-right, bottom-right, bottom-left), at
// progress p. Returns the triangle's own progress t.
float ShatterTriangle(int32_t width, int32_t height, int32_t tileColumns, int32_t tileRows, int32_t column,
                      int32_t row, int32_t cellColumn, int32_t cellRow, int32_t half, float progress,
                      ChipVertex out[3]);
