// Chips: pictures held as a grid of 256x256 textures, so that the 3D pass
// can draw pictures of any size as textured quads. A chip is loaded from a
// frame of a picture in "Chip_3D.arc" (and can be reloaded after its
// textures were released) or captured from a drawing surface.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {
struct SoftSurface;
}

enum ChipStatus : int32_t {
  kChipSuccess = 0,
  kChipTextureFailed = 1,   // a texture cannot be created
  kChipOpenFailed = 2,      // the member cannot be opened or has no such frame
  kChipNoFormat = 3,        // the texture format is not available
  kChipNoTextureSize = 4,   // textures of 256x256 are not available
  kChipUnknownError = 5,    // a texture or surface cannot be locked
};

// One tile's texture: 256x256 texels as 0xAARRGGBB. A texture of 16 bits
// (4 bits per channel, with "D3D.Tex16") keeps only those bits: each
// channel is held as its 4-bit value times 17.
struct ChipTexture {
  int32_t bitsPerTexel = 32;
  std::vector<uint32_t> texels;
};

struct Chip {
  int32_t status = kChipSuccess;
  int32_t width = 0, height = 0;
  int32_t tileCount = 0;
  int32_t tileColumns = 0, tileRows = 0;
  std::vector<std::unique_ptr<ChipTexture>> tiles;  // row-major; null until created
  int32_t captured = 0;
  int32_t x = 0, y = 0;  // the frame's position offset in its container
  int32_t imageIndex = 0;
  char archiveName[260] = {};
  char entryName[260] = {};
};

constexpr const char* kChipArchiveName = "Chip_3D.arc";
// The largest picture side a chip takes; a larger frame is refused.
constexpr int32_t kMaxChipSide = 4096;

// The texel depth of new chip textures: 16 with "D3D.Tex16" on, else 32.
int32_t ChipTextureBits();

// The text shown for a status (UTF-8; %s stands for the member name).
const char* ChipStatusText(int32_t status);

int32_t LoadChip(Chip* chip, const char* memberName, int32_t frame);
int32_t CreateChipFromSurface(Chip* chip, platform::SoftSurface* surface, int32_t bitDepth);
void ReleaseChip(Chip* chip);
// Releases the tile textures and keeps the chip's record.
void ReleaseChipTileTextures(Chip* chip);
int32_t ReloadChip(Chip* chip);

// The box "D3D Error(Chip)" with the status's text, the adapter report, and
// a close of the program without the quit question.
void ShowChipError(const Chip* chip, const char* memberName);
