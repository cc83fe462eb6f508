// PNG files for fixtures and brevalon-tool: a writer of every colour type at
// the common sample widths, and a small reader that turns the
// non-interlaced files it and other programs write into 8-bit RGBA.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum PngColorType : uint8_t {
  kPngGrey = 0,
  kPngRgb = 2,
  kPngPalette = 3,
  kPngGreyAlpha = 4,
  kPngRgba = 6,
};

struct PngPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t colorType = kPngRgb;
  uint8_t bitDepth = 8;           // 8 or 16 (1, 2, 4 also for grey and palette)
  std::vector<uint8_t> samples;   // rows from the top, packed as PNG stores them (16-bit big-endian), no filter bytes
  std::vector<uint8_t> palette;   // RGB triples of a palette picture
  bool interlaced = false;        // marks the header as Adam7 and stores the passes
  std::vector<uint8_t> transparency;  // body of a tRNS chunk, written when not empty
};

// Bytes per row of `samples`.
size_t PngRowBytes(const PngPicture& picture);

// The complete PNG file. Fails (empty result, `error` set) on sizes that do
// not fit the colour type.
std::string EncodePng(const PngPicture& picture, std::string* error = nullptr);

// An 8-bit RGB picture from three planes blue, green, red (rows from the top).
PngPicture MakeRgbPngFromPlanes(uint32_t width, uint32_t height, const uint8_t* planes);

// Reads a non-interlaced PNG of any colour type at any sample width into
// 8-bit RGBA rows from the top (16-bit samples keep their high byte, a tRNS
// chunk becomes alpha); for a palette picture also its indices. Returns false with `error` set on a
// file it cannot read.
struct PngReadResult {
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t colorType = 0;
  uint8_t bitDepth = 0;
  std::vector<uint8_t> rgba;      // width x height x 4
  std::vector<uint8_t> indices;   // palette pictures: width x height
  std::vector<uint8_t> palette;   // palette pictures: RGB triples
};
bool ReadPngPicture(const std::string& bytes, PngReadResult* out, std::string* error);
