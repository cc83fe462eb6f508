/*
 * Assembles a slot save image from an optional compressed thumbnail and the engine body, and takes
 * such an image apart again. The body has a fixed size and comes last, so everything is located by
 * counting back from the end. An image larger than the body alone is accepted only if the bytes in
 * front decode as a complete thumbnail.
 */
#include "save/slot_save_file.h"

#include <cstring>

#include "core/byte_order.h"
#include "resources/image_container.h"
#include "resources/lzss.h"

namespace {

struct ChunkHeader {
  uint32_t magic = 0;
  uint16_t frameCount = 0;
  uint16_t bitDepth = 0;
  ImageInfo info{};
};

ChunkHeader ReadChunkHeader(const uint8_t* image, size_t size) {
  ChunkHeader h;
  ByteReader r(image, size);
  h.magic = r.ReadU32();
  h.frameCount = r.ReadU16();
  h.bitDepth = r.ReadU16();
  h.info.width = r.ReadU32();
  h.info.height = r.ReadU32();
  h.info.offsetX = r.ReadI32();
  h.info.offsetY = r.ReadI32();
  h.info.colorKeyed = r.ReadU32();
  h.info.packedSize = r.ReadU32();
  // A read past the end is reported as a zero magic, which the caller's comparison then turns
  // down.
  if (r.Failed()) h.magic = 0;
  return h;
}

// The chunk's planes, decoded; false unless the chunk is whole and sound.
bool DecodeChunk(const uint8_t* image, size_t size, uint8_t* planes) {
  // Must come before the subtraction below, which would wrap around for a smaller image.
  if (size < kThumbnailChunkHeaderSize + kSlotSaveBodySize) return false;
  return DecodeThumbnailChunk(image, size - kSlotSaveBodySize, planes);
}

}  // namespace

bool DecodeThumbnailChunk(const uint8_t* chunk, size_t chunkSize, uint8_t* planes) {
  if (chunkSize < kThumbnailChunkHeaderSize) return false;
  ChunkHeader h = ReadChunkHeader(chunk, chunkSize);
  if (h.magic != kImageMagicVipf || h.frameCount != 1 || h.bitDepth != 24 || h.info.width != kThumbnailWidth ||
      h.info.height != kThumbnailHeight || h.info.offsetX != 0 || h.info.offsetY != 0 || h.info.colorKeyed != 0) {
    return false;
  }
  // The packed data must fill the chunk exactly, so stray bytes between thumbnail and body are
  // refused.
  if (h.info.packedSize != chunkSize - kThumbnailChunkHeaderSize) return false;
  return DecodeLzss(chunk + kThumbnailChunkHeaderSize, h.info.packedSize, planes, kThumbnailPlaneBytes) ==
         kThumbnailPlaneBytes;
}

bool BuildSlotSaveImage(const uint8_t* thumbnailPlanes, const SlotSaveAside& aside, uint32_t now,
                        std::vector<uint8_t>* image) {
  image->clear();
  if (thumbnailPlanes) {
    std::vector<uint8_t> packed;
    CompressLzssToBuffer(thumbnailPlanes, kThumbnailPlaneBytes, packed);
    ByteWriter w(image);
    w.WriteU32(kImageMagicVipf);
    w.WriteU16(1);
    w.WriteU16(24);
    w.WriteU32(kThumbnailWidth);
    w.WriteU32(kThumbnailHeight);
    w.WriteI32(0);
    w.WriteI32(0);
    w.WriteU32(0);
    w.WriteU32(static_cast<uint32_t>(packed.size()));
    w.WriteBytes(packed.data(), packed.size());
  }
  // Zero without a thumbnail. With 10,000 packed bytes it is 32 + 10000 = 10032, and the whole
  // image is 2,061,465 bytes. The data pointer is taken after the resize, since growing may move
  // the storage.
  size_t bodyStart = image->size();
  image->resize(bodyStart + kSlotSaveBodySize);
  return EncodeSlotSaveBody(aside, now, image->data() + bodyStart);
}

int64_t FindSlotSaveBody(const uint8_t* image, size_t size) {
  if (size == kSlotSaveBodySize) return 0;
  if (size < kThumbnailChunkHeaderSize + kSlotSaveBodySize) return -1;
  // The planes are thrown away; decoding them is how the chunk is validated.
  std::vector<uint8_t> planes(kThumbnailPlaneBytes);
  if (!DecodeChunk(image, size, planes.data())) return -1;
  return static_cast<int64_t>(size - kSlotSaveBodySize);
}

bool ReadSlotSaveThumbnail(const uint8_t* image, size_t size, uint8_t* planes) {
  return size != kSlotSaveBodySize && DecodeChunk(image, size, planes);
}

std::string SlotSaveCaption(const uint8_t* image, size_t size) {
  if (size < kSlotSaveCaptionSize) return {};
  // Counts back from the end, so it works with or without a thumbnail and does not check the rest
  // of the image.
  const char* caption = reinterpret_cast<const char*>(image + size - kSlotSaveCaptionSize);
  return std::string(caption, strnlen(caption, kSlotSaveCaptionSize));
}
