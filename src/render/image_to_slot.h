// Loading pictures into surface slots: a whole frame, a frame with part
// frames laid over it, and 8-bit masks into a buffer.
#pragma once

#include <cstdint>

struct ImageInfo;

// The frame decoded with an image effect code into a slot of its size.
int LoadImageToSlot(const char* fileName, int32_t slot, int32_t frame, const char* archiveName, int32_t effectCode);
// The same without a colour effect; hands out the frame's entry and the
// file's bit depth (either may be null).
int LoadImageToSlotWithInfo(const char* fileName, int32_t slot, int32_t frame, const char* archiveName,
                            ImageInfo* info, uint16_t* bitDepth);
// Frame 1, then for every set bit i of the mask frame i + 2 laid over it.
int LoadImageWithParts(int32_t slot, uint32_t partMask, const char* archiveName, const char* fileName,
                       int32_t effectCode);
// A new buffer with the frame's index bytes: *raw is what the caller frees
// (std::free), *aligned the same block aligned to 8. Width and height are
// handed out when asked for.
int LoadMaskImage(int32_t frame, const char* archiveName, const char* fileName, uint8_t** raw, uint8_t** aligned,
                  int32_t* width, int32_t* height);
