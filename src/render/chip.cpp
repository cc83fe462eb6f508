/*
 * Builds a chip's tile grid from a picture frame or a drawing surface. LoadChip and
 * CreateChipFromSurface both drop the old tiles, size the grid with SetGrid and then fill it row
 * by row, one new texture at a time. LoadChip finally records the archive, entry and frame, which
 * ReloadChip needs to decode missing tiles again; a captured chip has no such source. Failures
 * pass through Fail, which stores the status, shows the error and asks for the program to close.
 */
#include "render/chip.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "core/shell_services.h"
#include "platform/message_box.h"
#include "platform/soft_surface.h"
#include "platform/text_codec.h"
#include "render/chip_raster.h"
#include "render/display_info_report.h"
#include "render/pixel_format.h"
#include "render/renderer_state.h"
#include "resources/image_container.h"

namespace {

constexpr int32_t kSide = kChipTextureSide;
constexpr size_t kTexels = static_cast<size_t>(kSide) * kSide;

// Rounds up, so a partly covered last tile counts: 1280 pixels give 5 tiles, 720 give 3 and 256
// give exactly 1.
int32_t TilesAlong(int32_t pixels) { return (pixels + kSide - 1) / kSide; }

// A tile's texture of the wanted depth, all texels black with alpha 0.
std::unique_ptr<ChipTexture> NewTexture(int32_t bits) {
  std::unique_ptr<ChipTexture> texture(new (std::nothrow) ChipTexture);
  if (!texture) return nullptr;
  texture->bitsPerTexel = bits;
  texture->texels.assign(kTexels, 0);
  return texture;
}

// Uses the low four bits alone, so callers may pass a shifted word without masking it. The factor
// 17 repeats the digit and spreads 0..15 over 0..255: 8 becomes 136 and 15 becomes 255.
inline uint32_t Expand4(uint32_t v) { return (v & 15) * 17; }

// Sizes the chip's tile grid (all tiles missing) for a picture.
void SetGrid(Chip* chip, int32_t width, int32_t height) {
  chip->width = width;
  chip->height = height;
  chip->tileColumns = TilesAlong(width);
  chip->tileRows = TilesAlong(height);
  chip->tileCount = chip->tileColumns * chip->tileRows;
  // Clearing first matters because resize alone would keep leading tiles of an earlier grid.
  chip->tiles.clear();
  chip->tiles.resize(static_cast<size_t>(chip->tileCount));
}

// Decodes the tile's part of the container's frame into its texture.
bool DecodeTile(ImageFile* file, int32_t frame, int32_t column, int32_t row, ChipTexture* texture) {
  // The clip is in picture pixels and can reach past the picture's edge: in a picture 720 high,
  // the third row asks for 512 to 768. Texels the decoder leaves unwritten keep NewTexture's
  // transparent black.
  ImageClipRect clip{column * kSide, row * kSide, column * kSide + kSide, row * kSide + kSide};
  if (texture->bitsPerTexel == 16) {
    // The masks run alpha, red, green, blue, matching the shifts of the widening loop below. A
    // decoded word 0xF80A becomes the texel 0xFF8800AA.
    static const uint32_t kMasks16[4] = {0xF000, 0x0F00, 0x00F0, 0x000F};
    std::vector<uint16_t> words(kTexels, 0);
    if (!DecodeImageToSurface(kMasks16, frame, file, words.data(), kSide * 2, &clip, 16)) return false;
    for (size_t i = 0; i < kTexels; ++i) {
      const uint32_t w = words[i];
      texture->texels[i] = Expand4(w >> 12) << 24 | Expand4(w >> 8) << 16 | Expand4(w >> 4) << 8 | Expand4(w);
    }
    return true;
  }
  static const uint32_t kMasks32[4] = {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF};
  return DecodeImageToSurface(kMasks32, frame, file, texture->texels.data(), kSide * 4, &clip, 32) != 0;
}

// Returns 0 so that a caller can end with it directly. Callers close the file or unlock the
// surface first. Tiles already made stay in the chip, and the stored status makes ReloadChip
// refuse it.
int32_t Fail(Chip* chip, int32_t status, const char* memberName) {
  chip->status = status;
  ShowChipError(chip, memberName);
  return 0;
}

}  // namespace

int32_t ChipTextureBits() { return gSettingsBlock.d3dTex16 ? 16 : 32; }

const char* ChipStatusText(int32_t status) {
  switch (status) {
    case kChipSuccess: return "成功";
    case kChipTextureFailed: return "テクスチャ作成に失敗しました";
    case kChipOpenFailed: return "[%s]のオープンに失敗しました";
    case kChipNoFormat: return "適切なピクセルフォーマットが利用できませんでした";
    case kChipNoTextureSize: return "適切なテクスチャサイズが利用できませんでした";
    default: return "不明なエラーが発生しました";
  }
}

void ShowChipError(const Chip* chip, const char* memberName) {
  const int32_t status = chip ? chip->status : kChipUnknownError;
  std::string text = ChipStatusText(status);
  if (status == kChipOpenFailed) {
    // The name is put in by hand and the finished text is passed as an argument, so a percent sign
    // in a name is not read as a format. The open-failed text must keep its "%s": without it, find
    // gives npos and replace throws.
    const size_t at = text.find("%s");
    text.replace(at, 2, platform::Cp932ToUtf8(memberName ? memberName : ""));
  }
  ShowMessage(MainWindow, platform::kMbOk, platform::Utf8ToCp932("D3D Error(Chip)").c_str(), "%s",
              platform::Utf8ToCp932(text).c_str());
  WriteDisplayInfoReport();
  PostConfirmedClose(MainWindow);
}

// Nulls the entries but keeps the vector's size, which is how ReloadChip recognises the tiles to
// make again.
void ReleaseChipTileTextures(Chip* chip) {
  if (!chip) return;
  for (auto& tile : chip->tiles) tile.reset();
}

// Unlike ReleaseChipTileTextures this empties the vector, so ReloadChip finds nothing to do. The
// column and row counts stay, and drawing code must therefore check an index against tiles.size().
void ReleaseChip(Chip* chip) {
  if (!chip) return;
  chip->tiles.clear();
  chip->tiles.shrink_to_fit();
  chip->tileCount = 0;
}

int32_t LoadChip(Chip* chip, const char* memberName, int32_t frame) {
  if (!chip) return 0;
  chip->status = kChipSuccess;
  ReleaseChip(chip);
  const char* name = memberName ? memberName : "";
  ImageFile file = OpenImageFile(kChipArchiveName, name);
  uint32_t width = 0, height = 0, keyed = 0;
  // The order counts: the frame number is checked before it is used to ask for a size. An empty
  // picture or one with a side above 4096 is reported as an open failure too.
  const bool opened = file.error == 0 && frame >= 0 && frame < file.frameCount &&
                      GetImageEntrySize(frame, &file, &width, &height, &keyed) && width > 0 && height > 0 &&
                      width <= static_cast<uint32_t>(kMaxChipSide) && height <= static_cast<uint32_t>(kMaxChipSide);
  if (!opened) {
    CloseImageFile(&file);
    return Fail(chip, kChipOpenFailed, name);
  }
  SetGrid(chip, static_cast<int32_t>(width), static_cast<int32_t>(height));
  const int32_t bits = ChipTextureBits();
  for (int32_t row = 0; row < chip->tileRows; ++row) {
    for (int32_t column = 0; column < chip->tileColumns; ++column) {
      std::unique_ptr<ChipTexture>& tile = chip->tiles[static_cast<size_t>(row * chip->tileColumns + column)];
      tile = NewTexture(bits);
      if (!tile) {
        CloseImageFile(&file);
        return Fail(chip, kChipTextureFailed, name);
      }
      if (!DecodeTile(&file, frame, column, row, tile.get())) {
        CloseImageFile(&file);
        return Fail(chip, kChipUnknownError, name);
      }
    }
  }
  // A reference into the open file, so the offsets are copied out before CloseImageFile.
  const ImageInfo& entry = file.entries[static_cast<size_t>(frame)];
  chip->x = entry.offsetX;
  chip->y = entry.offsetY;
  chip->imageIndex = frame;
  std::snprintf(chip->archiveName, sizeof chip->archiveName, "%s", kChipArchiveName);
  std::snprintf(chip->entryName, sizeof chip->entryName, "%s", name);
  chip->captured = 0;
  CloseImageFile(&file);
  return 1;
}

int32_t CreateChipFromSurface(Chip* chip, platform::SoftSurface* surface, int32_t bitDepth) {
  if (!chip) return 0;
  chip->status = kChipSuccess;
  ReleaseChip(chip);
  chip->captured = 1;
  int32_t pitch = 0;
  // A null surface gives null pixels, and the test below then stops before it reads the surface's
  // fields. Only a successful lock is undone.
  const uint8_t* pixels = surface ? platform::LockSoftSurfaceToRead(surface, &pitch) : nullptr;
  if (!pixels || surface->width > kMaxChipSide || surface->height > kMaxChipSide ||
      (bitDepth != 16 && bitDepth != 24 && bitDepth != 32) || bitDepth != surface->bitsPerPixel) {
    if (pixels) platform::UnlockSoftSurface(surface);
    return Fail(chip, kChipUnknownError, "");
  }
  PixelFormatInfo pf{};
  ReadPixelFormat(surface, &pf);
  SetGrid(chip, surface->width, surface->height);
  const int32_t bits = ChipTextureBits();
  const int32_t bytes = surface->bytesPerPixel;
  for (int32_t row = 0; row < chip->tileRows; ++row) {
    for (int32_t column = 0; column < chip->tileColumns; ++column) {
      std::unique_ptr<ChipTexture>& tile = chip->tiles[static_cast<size_t>(row * chip->tileColumns + column)];
      tile = NewTexture(bits);
      if (!tile) {
        platform::UnlockSoftSurface(surface);
        return Fail(chip, kChipTextureFailed, "");
      }
      const int32_t x0 = column * kSide, y0 = row * kSide;
      // Tiles at the right and bottom edges are filled in part: with a height of 720 the third row
      // copies 208 lines, and the rest stays transparent.
      const int32_t w = std::min(kSide, chip->width - x0), h = std::min(kSide, chip->height - y0);
      for (int32_t y = 0; y < h; ++y) {
        const uint8_t* p = pixels + static_cast<size_t>(y0 + y) * pitch + static_cast<size_t>(x0) * bytes;
        uint32_t* out = tile->texels.data() + static_cast<size_t>(y) * kSide;
        for (int32_t x = 0; x < w; ++x, p += bytes) {
          // Starts at zero because the copy writes just two or three bytes for the smaller depths.
          uint32_t value = 0;
          std::memcpy(&value, p, static_cast<size_t>(bytes));
          if (bytes == 2) value &= 0xFFFF;
          if (bytes == 3) value &= 0xFFFFFF;
          uint32_t r, g, b;
          UnpackPixelRgb(pf, bitDepth, value, &r, &g, &b);
          // Cuts each channel to what a 16-bit texture holds, so captured and decoded tiles agree:
          // 200 / 16 is 12, which widens to 204.
          if (bits == 16) r = Expand4(r / 16), g = Expand4(g / 16), b = Expand4(b / 16);
          // Surface pixels count as opaque, whatever a fourth byte holds.
          out[x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
      }
    }
  }
  platform::UnlockSoftSurface(surface);
  return 1;
}

// Returns 1 also when there is nothing to do: for a captured chip, an empty grid or a grid with no
// tile missing. The archive is opened just when a tile is null.
int32_t ReloadChip(Chip* chip) {
  if (!chip || chip->status != kChipSuccess) return 0;
  if (chip->captured || chip->tiles.empty()) return 1;
  bool missing = false;
  for (const auto& tile : chip->tiles) missing = missing || !tile;
  if (!missing) return 1;
  ImageFile file = OpenImageFile(chip->archiveName, chip->entryName);
  if (file.error != 0 || chip->imageIndex >= file.frameCount) {
    CloseImageFile(&file);
    return Fail(chip, kChipOpenFailed, chip->entryName);
  }
  const int32_t bits = ChipTextureBits();
  for (int32_t i = 0; i < chip->tileCount; ++i) {
    std::unique_ptr<ChipTexture>& tile = chip->tiles[static_cast<size_t>(i)];
    if (tile) continue;
    tile = NewTexture(bits);
    if (!tile) {
      CloseImageFile(&file);
      return Fail(chip, kChipTextureFailed, chip->entryName);
    }
    // Turns the row-major index back into a grid position: with 5 columns, tile 7 is column 2, row
    // 1.
    if (!DecodeTile(&file, chip->imageIndex, i % chip->tileColumns, i / chip->tileColumns, tile.get())) {
      CloseImageFile(&file);
      return Fail(chip, kChipUnknownError, chip->entryName);
    }
  }
  CloseImageFile(&file);
  return 1;
}
