// The engine's image container: "VIPF" files (pictures ".vip", masks and hit
// maps ".msk") with 8-bit indexed or 24-bit frames, and "VAPF" files (".vap")
// with 32-bit frames that carry alpha. A header, a table of ImageInfo
// entries, then per frame an optional palette and LZSS-coded planes.
//
// The readers take a file name and an archive name; an empty or missing
// archive name means a loose file. Every length, size and frame number read
// from a file is checked against what the member holds, so a corrupt file
// fails the read and never makes a reader touch memory outside its buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "resources/archive.h"

constexpr uint32_t kImageMagicVipf = 0x46504956;  // "VIPF" read as a little-endian u32
constexpr uint32_t kImageMagicVapf = 0x46504156;  // "VAPF"
constexpr uint32_t kImageHeaderSize = 8;
constexpr uint32_t kImageInfoSize = 24;
constexpr uint32_t kImagePaletteSize = 1024;  // 256 entries of blue, green, red, unused

// One frame's table entry (24 bytes on disk).
struct ImageInfo {
  uint32_t width;
  uint32_t height;
  int32_t offsetX;      // position inside frame 1 of a part frame
  int32_t offsetY;
  uint32_t colorKeyed;  // 1: pure green (0, 255, 0) is transparent
  uint32_t packedSize;  // bytes of LZSS data, palette not counted
};

// What WriteImageHeader writes: the 8-byte header and `frameCount` entries.
struct ImageHeader {
  uint32_t magic;
  uint16_t frameCount;
  uint16_t bitDepth;
  const ImageInfo* entries;
};

// An open container kept by its owner while frames are converted.
struct ImageFile {
  ArchiveEntryStream stream;
  int32_t error;  // 0, -1 did not open, -2 table not allocated or unreadable, -3 wrong magic
  int32_t kind;   // 0 VAPF, 1 VIPF 24-bit, 2 VIPF 8-bit
  uint32_t magic;
  uint16_t frameCount;
  uint16_t bitDepth;
  std::vector<ImageInfo> entries;
  long dataPosition;  // stream position of frame 1's data
  long memberEnd;     // stream position just past the member's last byte
};

// A clip rectangle of DecodeImageToSurface: columns left..right-1 and rows
// top..bottom-1 of the frame.
struct ImageClipRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

// A decoded frame as one plain record: `pixels` holds `planeCount` planes of
// width x height bytes each, rows from the top (three planes blue, green,
// red for colour pictures; one plane of index bytes for masks).
struct DecodedImage {
  ImageInfo info;
  uint16_t bitDepth;  // the file's bit depth (24 for a PNG twin)
  uint32_t planeCount;
  std::vector<uint8_t> pixels;
};

// ---- Colour effects ----

// The small integer the picture loaders take to tint, darken, blacken or
// whiten colour pictures (1..8, 14..20) or dim 8-bit masks (9..13, 17)
// while decoding; 0 and codes outside 1..20 change nothing.
using ImageEffectCode = int32_t;

// Gamma g per plane (v' = 255 (v/255)^(0.5^(g/100)), truncated; g 0 leaves
// the plane alone), then the offset e added to all three planes and clamped
// to 0..255. `planes` holds blue, green, red.
void AdjustPlaneLevels(uint32_t width, uint32_t height, int redGamma, int greenGamma, int blueGamma,
                       int offset, uint8_t* planes);
// The colour table of an effect code on the three planes of a picture.
void ApplyImageEffect(ImageEffectCode effectCode, uint32_t width, uint32_t height, uint8_t* planes);
// The dimming of an effect code on the index bytes of an 8-bit frame.
void DimIndexedImage(ImageEffectCode effectCode, size_t count, uint8_t* indices);

// ---- Readers by name (frames 1-based) ----

// The frame count of a VIPF file; 0 when it does not open or is not VIPF.
uint16_t GetImageCount(const char* archiveName, const char* fileName);

// The frame's entry and the file's bit depth (8 or 24). For frame 1 of a
// picture in an archive, unless `noPng` is set, a PNG twin (the name cut at
// its last dot plus ".png") in the same archive gives the size, depth 24 and
// zero for the other fields. Returns 1 or 0.
int GetImageInfo(const char* fileName, const char* archiveName, int frame, int noPng, ImageInfo* info,
                 uint16_t* bitDepth);

// Decodes the index bytes of an 8-bit frame into `output` (width x height
// bytes, at most `outputCapacity`), dimmed by the effect code. Never uses a
// PNG twin. Returns 1 or 0; `info` (when given) receives the entry.
int DecodeIndexedImage(const char* fileName, const char* archiveName, int frame, uint8_t* output,
                       size_t outputCapacity, ImageEffectCode effectCode, ImageInfo* info);

// Decodes a frame into three planes blue, green, red (width x height x 3
// bytes, at most `outputCapacity`): 24-bit frames directly, 8-bit frames
// through their palette, frame 1 from a PNG twin when one loads. The colour
// effect is applied last. Returns 1 or 0.
int DecodeImagePlanes(const char* fileName, const char* archiveName, int frame, uint8_t* output,
                      size_t outputCapacity, ImageEffectCode effectCode, ImageInfo* info);

// GetImageInfo and DecodeImagePlanes into one record (twin allowed).
int DecodeImageFrame(const char* fileName, const char* archiveName, int frame, ImageEffectCode effectCode,
                     DecodedImage* out);

// Decodes the body of an LZSS file (three u32 header words: two owned by
// the file's user, then the size of the LZSS data) into `output`. Returns 1
// or 0.
int LoadLzssFile(const char* fileName, const char* archiveName, uint8_t* output, size_t outputCapacity);
// The two header words of an LZSS file that belong to its user. 1 or 0.
int ReadLzssFileHeader(const char* fileName, const char* archiveName, uint32_t* firstWord, uint32_t* secondWord);

// ---- The same readers on a container held in memory ----

uint16_t GetImageCountFromMemory(const uint8_t* data, size_t size);
int GetImageInfoFromMemory(const uint8_t* data, size_t size, int frame, ImageInfo* info, uint16_t* bitDepth);
int DecodeIndexedImageFromMemory(const uint8_t* data, size_t size, int frame, uint8_t* output,
                                 size_t outputCapacity, ImageEffectCode effectCode, ImageInfo* info);
int DecodeImagePlanesFromMemory(const uint8_t* data, size_t size, int frame, uint8_t* output,
                                size_t outputCapacity, ImageEffectCode effectCode, ImageInfo* info);
// Decodes a frame of any kind into a record: one index plane (8-bit VIPF,
// palette not applied), three planes blue, green, red (24-bit VIPF) or four
// planes alpha, red, green, blue (VAPF). No colour effect. Returns 1 or 0.
int DecodeRawFrameFromMemory(const uint8_t* data, size_t size, int frame, DecodedImage* out,
                             std::vector<uint8_t>* palette);

// ---- The open container of the chips (frames 0-based) ----

// Opens the member through OpenArchiveStream in the current directory and
// reads the header and the table. Errors are reported through `error`; the
// owner always calls CloseImageFile.
ImageFile OpenImageFile(const char* archiveName, const char* fileName);
void CloseImageFile(ImageFile* file);
int GetImageEntrySize(int frame, const ImageFile* file, uint32_t* width, uint32_t* height,
                      uint32_t* colorKeyed);

// Converts a VAPF frame into surface memory. `channelMasks` are the masks
// for the planes in file order (alpha, red, green, blue). With `clip`, its
// right and bottom are lowered to the frame's size and written back, and
// only the rectangle is converted, its first pixel going to `destination`.
// `bitsPerPixel` is 32, or 16 (four bits per channel). Returns 1 or 0.
int DecodeImageToSurface(const uint32_t channelMasks[4], int frame, ImageFile* file, void* destination,
                         int32_t pitch, ImageClipRect* clip, int bitsPerPixel);

// ---- Writing ----

// Seeks to the start of `out` and writes the header and its entries.
// Returns 1 or 0.
int WriteImageHeader(FILE* out, const ImageHeader& header);
