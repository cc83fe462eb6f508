// Writing image containers for tests, the demo game and brevalon-tool:
// VIPF files with 8-bit indexed or 24-bit frames and VAPF files with alpha,
// any number of frames with their offsets and colour-key flags. The frames
// are LZSS-coded by the engine's own CompressLzss and the table is written
// by WriteImageHeader, so what the writer makes is what the engine reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DecodedImage;
struct PngPicture;
struct PngReadResult;

enum class ImageContainerKind {
  kIndexed8,  // VIPF, bit depth 8: one index plane and a palette per frame
  kColour24,  // VIPF, bit depth 24: planes blue, green, red
  kAlpha32,   // VAPF: planes alpha, red, green, blue
};

struct ImageWriterFrame {
  uint32_t width = 0;
  uint32_t height = 0;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  uint32_t colorKeyed = 0;
  // The planes in the order the container stores them, width x height
  // bytes each, rows from the top.
  std::vector<uint8_t> planes;
  // 8-bit frames: 1024 bytes (blue, green, red, unused per entry); empty
  // gives the grey ramp.
  std::vector<uint8_t> palette;
};

// Planes per frame of a kind (1, 3 or 4).
uint32_t ImageKindPlaneCount(ImageContainerKind kind);

// Builds the container's bytes. Fails with `error` set when a frame's
// planes or palette do not match its size or there are more than 65535
// frames.
bool BuildImageContainer(ImageContainerKind kind, const std::vector<ImageWriterFrame>& frames, std::string* out,
                         std::string* error);

// The same, written to the file at `path`.
bool WriteImageContainerFile(const std::string& path, ImageContainerKind kind,
                             const std::vector<ImageWriterFrame>& frames, std::string* error);

// An LZSS file: the two header words, the size of the LZSS data, the data.
std::string BuildLzssFile(uint32_t firstWord, uint32_t secondWord, const std::vector<uint8_t>& body);

// A frame of `kind` from a PNG read by ReadPngPicture (offsets and key flag
// left 0): 8-bit frames keep a palette picture's indices and palette, else
// take each pixel's grey level ((299 R + 587 G + 114 B) / 1000, rounded)
// with the grey ramp; 24-bit frames drop alpha; VAPF frames keep it.
void MakeImageFrameFromPng(const PngReadResult& png, ImageContainerKind kind, ImageWriterFrame* frame);

// A PNG of a raw frame (DecodeRawFrameFromMemory): three planes as RGB, four
// as RGBA, one plane through `palette` as RGB or, with `indicesAsGrey`, as
// grey levels.
PngPicture MakePngFromFrame(const DecodedImage& frame, const std::vector<uint8_t>& palette, bool indicesAsGrey);
