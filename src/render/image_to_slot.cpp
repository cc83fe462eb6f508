/*
 * Decodes picture frames into temporary plane buffers and uploads them into surface slots, or
 * decodes an 8-bit mask into a buffer the caller takes over. A whole frame is decoded first, then
 * gets a slot of its size, then is uploaded. The part loader sends frame 1 down that same path and
 * afterwards lays further frames over the slot it made, so frame 1 has to succeed first. Plane
 * buffers live only as long as the call that decoded them, while a mask buffer is released to the
 * caller on success.
 */
#include "render/image_to_slot.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/soft_surface.h"
#include "render/surface_slots.h"
#include "resources/image_container.h"

namespace {

// The blocks come from malloc, so the default delete of unique_ptr would not match them.
struct FreeDeleter {
  void operator()(uint8_t* p) const { std::free(p); }
};
using RawBuffer = std::unique_ptr<uint8_t, FreeDeleter>;

// Sizes read from a file are bounded before anything is allocated for them.
bool SaneSize(const ImageInfo& info) {
  // Later code casts width and height to int32_t and multiplies them into buffer sizes, so both
  // rely on this bound having passed.
  return info.width > 0 && info.height > 0 && info.width <= static_cast<uint32_t>(platform::kMaxSurfaceSide) &&
         info.height <= static_cast<uint32_t>(platform::kMaxSurfaceSide);
}

// Moves up by 0 to 7 bytes. With v & 7 = 5 it adds 3; with v & 7 = 0 the outer & 7 turns 8 into 0,
// so an aligned pointer stays put.
uint8_t* Align8(uint8_t* p) {
  uintptr_t v = reinterpret_cast<uintptr_t>(p);
  return p + ((8 - (v & 7)) & 7);
}

// Allocates count + 7 bytes; the aligned start goes to *aligned.
RawBuffer AllocateAligned(size_t count, uint8_t** aligned) {
  // The 7 spare bytes cover the largest step Align8 can take, leaving count usable bytes behind
  // the aligned start. Only the raw pointer may be freed.
  RawBuffer raw(static_cast<uint8_t*>(std::malloc(count + 7)));
  *aligned = raw ? Align8(raw.get()) : nullptr;
  return raw;
}

// Decodes a frame into a new aligned buffer of its planes. For frame 1 a
// PNG twin whose header reads but whose pixels do not decode gives way to
// the container frame, and the size that stands is the size of what was
// decoded; nothing is sized from a header alone.
RawBuffer DecodeFramePlanes(const char* fileName, const char* archiveName, int32_t frame, int32_t effectCode,
                            ImageInfo* info, uint16_t* depth, uint8_t** planes) {
  // The first pass lets the PNG twin answer for the header, the second rules it out. A header that
  // cannot be read ends the search at once, without a second pass.
  for (int noPng = 0; noPng <= 1; ++noPng) {
    if (!GetImageInfo(fileName, archiveName, frame, noPng, info, depth)) return nullptr;
    if (SaneSize(*info)) {
      // Three planes of one byte per pixel; the cast comes first so that the product is formed in
      // size_t.
      const size_t bytes = static_cast<size_t>(info->width) * info->height * 3;
      RawBuffer raw = AllocateAligned(bytes, planes);
      if (!raw) return nullptr;
      ImageInfo decoded{};
      // The decoder is not told noPng, so comparing sizes is what ties its pixels to the header of
      // this pass. If the header says 640x480 and the decoder reports 320x240, the buffer is
      // dropped and frame 1 gets its second pass.
      if (DecodeImagePlanes(fileName, archiveName, frame, *planes, bytes, effectCode, &decoded) &&
          decoded.width == info->width && decoded.height == info->height) {
        return raw;
      }
    }
    if (frame != 1) return nullptr;  // no twin stands in for other frames
  }
  return nullptr;
}

int LoadFrameToSlot(const char* fileName, int32_t slot, int32_t frame, const char* archiveName, int32_t effectCode,
                    ImageInfo* infoOut, uint16_t* depthOut) {
  ImageInfo info{};
  uint16_t depth = 0;
  uint8_t* planes = nullptr;
  // Decoding comes before the slot is created, so a frame that fails to decode leaves the slot as
  // it was.
  RawBuffer raw = DecodeFramePlanes(fileName, archiveName, frame, effectCode, &info, &depth, &planes);
  if (!raw) return 0;
  const int32_t width = static_cast<int32_t>(info.width), height = static_cast<int32_t>(info.height);
  if (!CreateSurfaceSlot(slot, width, height)) return 0;
  // The planar upload takes even widths only.
  if (width % 2 != 0) return 0;
  if (!UploadPlanarImage(planes, slot, width, height, frame, fileName, archiveName, effectCode)) return 0;
  // The outputs are written only once the upload has succeeded; after a 0 they still hold the
  // caller's values.
  if (infoOut) *infoOut = info;
  if (depthOut) *depthOut = depth;
  return 1;
}

}  // namespace

int LoadImageToSlot(const char* fileName, int32_t slot, int32_t frame, const char* archiveName, int32_t effectCode) {
  return LoadFrameToSlot(fileName, slot, frame, archiveName, effectCode, nullptr, nullptr);
}

int LoadImageToSlotWithInfo(const char* fileName, int32_t slot, int32_t frame, const char* archiveName,
                            ImageInfo* info, uint16_t* bitDepth) {
  return LoadFrameToSlot(fileName, slot, frame, archiveName, 0, info, bitDepth);
}

int LoadImageWithParts(int32_t slot, uint32_t partMask, const char* archiveName, const char* fileName,
                       int32_t effectCode) {
  if (!LoadImageToSlot(fileName, slot, 1, archiveName, effectCode)) return 0;
  // Ends as soon as no higher bit is left: mask 5 loads frames 2 and 4 and stops at i = 3. Testing
  // i < 32 first keeps the shift within the word. Parts go on in ascending order, and a failing
  // one returns 0 with the earlier ones already in the slot.
  for (int i = 0; i < 32 && (partMask >> i) != 0; ++i) {
    if (!((partMask >> i) & 1)) continue;
    const int32_t frame = i + 2;
    ImageInfo info{};
    uint16_t depth = 0;
    uint8_t* planes = nullptr;
    RawBuffer raw = DecodeFramePlanes(fileName, archiveName, frame, effectCode, &info, &depth, &planes);
    if (!raw) return 0;
    if (!UploadPlanarImageKeyed(planes, slot, static_cast<int32_t>(info.width), static_cast<int32_t>(info.height),
                                info.offsetX, info.offsetY, partMask, info.colorKeyed ? 1 : 0))
      return 0;
  }
  return 1;
}

int LoadMaskImage(int32_t frame, const char* archiveName, const char* fileName, uint8_t** raw, uint8_t** aligned,
                  int32_t* width, int32_t* height) {
  if (!raw || !aligned) return 0;
  ImageInfo info{};
  uint16_t depth = 0;
  // Passes 1 for noPng from the start, so the header is never that of a PNG twin.
  if (!GetImageInfo(fileName, archiveName, frame, 1, &info, &depth)) return 0;
  if (depth != 8 || !SaneSize(info)) return 0;
  const size_t bytes = static_cast<size_t>(info.width) * info.height;
  uint8_t* start = nullptr;
  // The block owns the memory until release(), so a failed decode frees it and leaves *raw and
  // *aligned untouched.
  RawBuffer block = AllocateAligned(bytes, &start);
  if (!block) return 0;
  ImageInfo decoded{};
  if (!DecodeIndexedImage(fileName, archiveName, frame, start, bytes, 0, &decoded)) return 0;
  *aligned = start;
  *raw = block.release();
  if (width) *width = static_cast<int32_t>(info.width);
  if (height) *height = static_cast<int32_t>(info.height);
  return 1;
}
