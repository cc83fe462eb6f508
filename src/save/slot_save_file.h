// The whole slot save file: an optional thumbnail chunk (a one-frame,
// 24-bit, 160x90 image container whose LZSS data decode to the planes
// blue, green, red), then the body of slot_save_blocks.h. Whether the chunk
// is there is told by the file's exact size: the body alone, or the chunk's
// 32 header bytes, its packed data and the body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "save/slot_save_blocks.h"

constexpr uint32_t kThumbnailWidth = 160;
constexpr uint32_t kThumbnailHeight = 90;
constexpr size_t kThumbnailPlaneBytes = kThumbnailWidth * kThumbnailHeight * 3;
constexpr size_t kThumbnailChunkHeaderSize = 32;

// The file image: the chunk when `thumbnailPlanes` (kThumbnailPlaneBytes)
// is given, then the body of the engine's records. False on a layout fault.
bool BuildSlotSaveImage(const uint8_t* thumbnailPlanes, const SlotSaveAside& aside, uint32_t now,
                        std::vector<uint8_t>* image);

// Where the body starts in a file image, or -1 when the image is neither
// the body alone nor a sound thumbnail chunk followed by the body.
int64_t FindSlotSaveBody(const uint8_t* image, size_t size);

// Decodes the chunk's planes into `planes` (kThumbnailPlaneBytes); false
// when the image has no chunk or a bad one.
bool ReadSlotSaveThumbnail(const uint8_t* image, size_t size, uint8_t* planes);

// The same from the chunk alone: the file's bytes before its body.
bool DecodeThumbnailChunk(const uint8_t* chunk, size_t chunkSize, uint8_t* planes);
// The caption: the file's last 68 bytes up to the first NUL.
std::string SlotSaveCaption(const uint8_t* image, size_t size);
