/*
 * Reads and decodes multi-frame picture containers from archive members, loose files or memory,
 * and writes their header and table. The one-shot readers wrap their input in a bounded source,
 * locate a 1-based frame through the header and table, then unpack its LZSS data into indices or
 * separate colour planes and apply an effect. For frame 1 of an archive picture, GetImageInfo and
 * DecodeImagePlanes can take a PNG of the same base name instead. The open-container functions
 * keep the stream and table between calls, count frames from 0, and convert VAPF frames into
 * 16-bit or 32-bit surface pixels.
 */
#include "resources/image_container.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/byte_order.h"
#include "core/settings_block.h"
#include "resources/lzss.h"
#include "resources/png_image.h"

namespace {

// ---- Bounded sources ----

// The bytes of one member: the rest of an open stdio stream up to the
// member's size, or a block in memory. Reads never go past `size`.
struct ImageSource {
  // A null `file` selects the memory block, which is borrowed and must outlive the source.
  // `position` counts from the member's first byte, not from the start of the archive.
  FILE* file = nullptr;
  const uint8_t* data = nullptr;
  uint64_t size = 0;
  uint64_t position = 0;

  uint64_t Remaining() const { return size - position; }

  bool Read(void* destination, uint64_t count) {
    // Comparing with what remains avoids adding `count` to `position`, which could wrap. A read
    // refused here leaves the source and the destination untouched.
    if (count > Remaining()) return false;
    // An empty block may have a null `data`, which memcpy must not be given.
    if (count == 0) return true;
    if (file != nullptr) {
      if (std::fread(destination, 1, count, file) != count) return false;
    } else {
      std::memcpy(destination, data + position, count);
    }
    position += count;
    return true;
  }

  bool Skip(uint64_t count) {
    if (count > Remaining()) return false;
    if (file != nullptr && count != 0) {
      // Skips go in steps that fit a long.
      uint64_t left = count;
      while (left > 0) {
        const long step = left > (1ul << 30) ? (1l << 30) : static_cast<long>(left);
        if (std::fseek(file, step, SEEK_CUR) != 0) return false;
        left -= static_cast<uint64_t>(step);
      }
    }
    position += count;
    return true;
  }
};

// The bytes left in a loose file from its current position.
uint64_t BytesLeftInFile(FILE* f) {
  struct stat st {};
  if (fstat(fileno(f), &st) != 0) return 0;
  const long at = std::ftell(f);
  if (at < 0 || static_cast<uint64_t>(at) > static_cast<uint64_t>(st.st_size)) return 0;
  return static_cast<uint64_t>(st.st_size) - static_cast<uint64_t>(at);
}

bool HasArchive(const char* archiveName) { return archiveName != nullptr && archiveName[0] != '\0'; }

// An opened member, closed when the object goes.
struct OpenedMember {
  // Owns the file in `source`, so pass the object by pointer: a copy would close the same file a
  // second time.
  ImageSource source;
  ~OpenedMember() {
    if (source.file != nullptr) std::fclose(source.file);
  }
};

// Opens a loose file (no archive name) or an archive member in the folder
// that "InstallType" selects.
bool OpenImageMember(const char* fileName, const char* archiveName, OpenedMember* member) {
  if (fileName == nullptr) return false;
  if (!HasArchive(archiveName)) {
    ArchiveEntryStream stream = OpenArchiveStream(nullptr, fileName, nullptr);
    if (stream.file == nullptr) return false;
    member->source.file = stream.file;
    member->source.size = BytesLeftInFile(stream.file);
    return true;
  }
  uint32_t size = 0;
  FILE* f = OpenArchiveEntry(archiveName, fileName, gSettingsBlock.installType != 0, &size);
  if (f == nullptr) return false;
  member->source.file = f;
  member->source.size = size;
  return true;
}

struct ContainerHeader {
  uint32_t magic = 0;
  uint16_t frameCount = 0;
  uint16_t bitDepth = 0;
};

bool ReadHeader(ImageSource& s, ContainerHeader* h) {
  // `h` is written only after a complete read, so a short file leaves its zeros in place and
  // OpenImageFile then reports magic 0.
  uint8_t raw[kImageHeaderSize];
  if (!s.Read(raw, sizeof raw)) return false;
  ByteReader r(raw, sizeof raw);
  h->magic = r.ReadU32();
  h->frameCount = r.ReadU16();
  h->bitDepth = r.ReadU16();
  return true;
}

bool ReadTable(ImageSource& s, uint16_t frameCount, std::vector<ImageInfo>* table) {
  const uint64_t bytes = static_cast<uint64_t>(frameCount) * kImageInfoSize;
  // Checked before the allocation, so a large count in a short member costs no memory. A count of
  // 0 passes and gives an empty table.
  if (bytes > s.Remaining()) return false;
  std::vector<uint8_t> raw(bytes);
  if (!s.Read(raw.data(), bytes)) return false;
  table->resize(frameCount);
  ByteReader r(raw.data(), raw.size());
  for (ImageInfo& e : *table) {
    e.width = r.ReadU32();
    e.height = r.ReadU32();
    e.offsetX = r.ReadI32();
    e.offsetY = r.ReadI32();
    e.colorKeyed = r.ReadU32();
    e.packedSize = r.ReadU32();
  }
  return true;
}

// The number of planes of a frame: 4 for VAPF, 1 or 3 by the VIPF depth,
// 0 for a depth the engine does not read.
uint32_t PlaneCount(uint32_t magic, uint16_t bitDepth) {
  if (magic == kImageMagicVapf) return 4;
  if (bitDepth == 8) return 1;
  if (bitDepth == 24) return 3;
  return 0;
}

// Bytes of `planes` planes of the frame; 0 when the size cannot be right:
// the product overflows, or the frame claims more bytes than its packed
// data can ever produce.
uint64_t FrameBytes(const ImageInfo& e, uint32_t planes) {
  // Two 32-bit sides cannot overflow 64 bits, but the plane factor can. A 640 by 480 frame with 3
  // planes needs 921,600 bytes and is refused when `packedSize` times kLzssMaxExpansion is less. A
  // frame with an empty side also gives 0, so callers must tell that from a refusal.
  const uint64_t pixels = static_cast<uint64_t>(e.width) * e.height;
  if (planes == 0 || pixels > UINT64_MAX / planes) return 0;
  const uint64_t bytes = pixels * planes;
  if (bytes > static_cast<uint64_t>(e.packedSize) * kLzssMaxExpansion) return 0;
  return bytes;
}

// A frame located in a member: header, table and the position of its data.
struct LocatedFrame {
  ContainerHeader header;
  ImageInfo entry{};
  uint32_t planes = 0;
  uint64_t frameBytes = 0;
};

// Reads the header and table, checks the frame number (1-based) and moves
// the source to the frame's palette or data. `wantMagic` 0 takes any magic.
bool LocateFrame(ImageSource& s, int frame, uint32_t wantMagic, LocatedFrame* out) {
  if (!ReadHeader(s, &out->header)) return false;
  if (wantMagic != 0 && out->header.magic != wantMagic) return false;
  std::vector<ImageInfo> table;
  if (!ReadTable(s, out->header.frameCount, &table)) return false;
  if (frame < 1 || frame > out->header.frameCount) return false;
  out->planes = PlaneCount(out->header.magic, out->header.bitDepth);
  if (out->planes == 0) return false;
  const bool hasPalette = out->header.magic != kImageMagicVapf && out->header.bitDepth == 8;
  uint64_t skip = 0;
  const uint64_t palette = hasPalette ? kImagePaletteSize : 0;
  // Frames lie back to back in table order, each 8-bit VIPF one led by its own palette. For frame
  // 3 after packed sizes 500 and 700 without palettes, `skip` is 1,200; with palettes it grows by
  // twice kImagePaletteSize.
  for (int i = 0; i < frame - 1; ++i) skip += static_cast<uint64_t>(table[i].packedSize) + palette;
  out->entry = table[frame - 1];
  const uint64_t own = static_cast<uint64_t>(out->entry.packedSize) + palette;
  // `skip` is tested first so that the subtraction cannot wrap. The frame's own bytes are tested
  // too, so DecodeLocatedFrame does not allocate a packed buffer for data the member does not
  // hold.
  if (skip > s.Remaining() || own > s.Remaining() - skip) return false;
  out->frameBytes = FrameBytes(out->entry, out->planes);
  // A zero size is accepted only for a frame with an empty side; with a real area it means
  // FrameBytes refused it.
  if (out->frameBytes == 0 && static_cast<uint64_t>(out->entry.width) * out->entry.height != 0) return false;
  return s.Skip(skip);
}

// Reads the located frame's palette (when it has one) and decodes its LZSS
// data into `output`, which holds `frameBytes`; bytes the stream does not
// produce are zero.
bool DecodeLocatedFrame(ImageSource& s, const LocatedFrame& f, uint8_t* palette, uint8_t* output) {
  const bool hasPalette = f.header.magic != kImageMagicVapf && f.header.bitDepth == 8;
  if (hasPalette) {
    // The palette is read even when the caller does not want it, since the LZSS data begins right
    // after it.
    uint8_t discard[kImagePaletteSize];
    if (!s.Read(palette != nullptr ? palette : discard, kImagePaletteSize)) return false;
  }
  // Both reads come before the first write to `output`, so a failed call leaves that buffer as it
  // was.
  std::vector<uint8_t> packed(f.entry.packedSize);
  if (!s.Read(packed.data(), packed.size())) return false;
  const size_t got = DecodeLzss(packed.data(), packed.size(), output, f.frameBytes);
  if (got < f.frameBytes) std::memset(output + got, 0, f.frameBytes - got);
  return true;
}

std::string PngTwinName(const char* fileName) {
  std::string name(fileName);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name + ".png";
}

// Palette entries are 4 bytes: blue, green, red and one that is ignored. With `count` 4, index 5
// at pixel 2 takes palette bytes 20, 21 and 22 to planes[2], planes[6] and planes[10].
void ExpandThroughPalette(const uint8_t* indices, const uint8_t* palette, size_t count, uint8_t* planes) {
  uint8_t* blue = planes;
  uint8_t* green = planes + count;
  uint8_t* red = planes + 2 * count;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* c = palette + 4 * indices[i];
    blue[i] = c[0];
    green[i] = c[1];
    red[i] = c[2];
  }
}

// The frame reader behind DecodeIndexedImage, with or without a file.
int DecodeIndexedFrom(ImageSource& s, int frame, uint8_t* output, size_t outputCapacity, int effectCode,
                      ImageInfo* info) {
  LocatedFrame f;
  if (!LocateFrame(s, frame, 0, &f)) return 0;
  // The depth alone is not enough: a VAPF header may also say 8, yet its frames have four planes
  // and no palette.
  if (f.header.bitDepth != 8 || f.planes != 1) return 0;
  if (output == nullptr || f.frameBytes > outputCapacity) return 0;
  if (!DecodeLocatedFrame(s, f, nullptr, output)) return 0;
  DimIndexedImage(effectCode, f.frameBytes, output);
  if (info != nullptr) *info = f.entry;
  return 1;
}

// The container part of DecodeImagePlanes.
int DecodePlanesFrom(ImageSource& s, int frame, uint8_t* output, size_t outputCapacity, int effectCode,
                     ImageInfo* info) {
  LocatedFrame f;
  if (!LocateFrame(s, frame, 0, &f)) return 0;
  if (f.planes != 1 && f.planes != 3) return 0;
  const uint64_t count = static_cast<uint64_t>(f.entry.width) * f.entry.height;
  // An 8-bit frame grows threefold here, so the capacity is tested against three planes rather
  // than `frameBytes`: 100 by 50 pixels are 5,000 indices but need 15,000 bytes.
  if (output == nullptr || count * 3 > outputCapacity) return 0;
  if (f.planes == 3) {
    if (!DecodeLocatedFrame(s, f, nullptr, output)) return 0;
  } else {
    uint8_t palette[kImagePaletteSize];
    std::vector<uint8_t> indices(count);
    if (!DecodeLocatedFrame(s, f, palette, indices.data())) return 0;
    ExpandThroughPalette(indices.data(), palette, count, output);
  }
  ApplyImageEffect(effectCode, f.entry.width, f.entry.height, output);
  if (info != nullptr) *info = f.entry;
  return 1;
}

ImageSource MemorySource(const uint8_t* data, size_t size) {
  ImageSource s;
  s.data = data;
  s.size = data != nullptr ? size : 0;
  return s;
}

// ---- Colour effects ----

struct EffectLevels {
  // The three gammas are strengths for BuildLevelTable: 0 leaves a channel's curve alone, a
  // positive value brightens it and a negative one darkens it. `offset` is then added to all three
  // channels.
  int red;
  int green;
  int blue;
  int offset;
};

// The gamma-and-offset row of a colour effect code; false for the codes
// that leave colour pictures alone or are handled apart (14, 15).
bool EffectLevelsOf(int code, EffectLevels* levels) {
  // Codes 9 to 13 have no row here; DimIndexedImage handles them for indexed pictures. Code 17 is
  // in both, so its result depends on whether indices or colour planes are decoded.
  switch (code) {
    case 1: *levels = {0, 0, 0, -10}; return true;
    case 2: *levels = {15, 0, 0, 0}; return true;
    case 3:
    case 17: *levels = {40, 0, 0, 10}; return true;
    case 4: *levels = {0, 0, 10, -10}; return true;
    case 5: *levels = {0, 0, 25, -25}; return true;
    case 6: *levels = {0, 0, 25, -40}; return true;
    case 7: *levels = {0, 0, 10, -5}; return true;
    case 8: *levels = {0, 0, 15, -40}; return true;
    case 16: *levels = {0, 0, 20, 10}; return true;
    case 18:
    case 19:
    case 20: *levels = {-55, 100, -53, -40}; return true;
    default: return false;
  }
}

void BuildLevelTable(int gamma, int offset, uint8_t table[256]) {
  for (int v = 0; v < 256; ++v) {
    int out = v;
    if (gamma != 0) {
      // The exponent is 0.5 to the power gamma/100. For `v` 64, gamma 100 gives exponent 0.5 and
      // 127, while gamma -100 gives exponent 2 and 16. The result is cut to a whole number and
      // stays within 0 to 255.
      out = static_cast<int>(255.0 * std::pow(v / 255.0, std::pow(0.5, gamma / 100.0)));
    }
    if (offset != 0) {
      // Only the offset can leave the byte range, and without the clamp the cast would wrap: 250
      // plus 10 would be stored as 4.
      out += offset;
      if (out < 0) out = 0;
      if (out > 255) out = 255;
    }
    table[v] = static_cast<uint8_t>(out);
  }
}

void MapPlane(uint8_t* plane, size_t count, const uint8_t table[256]) {
  for (size_t i = 0; i < count; ++i) plane[i] = table[plane[i]];
}

}  // namespace

void AdjustPlaneLevels(uint32_t width, uint32_t height, int redGamma, int greenGamma, int blueGamma,
                       int offset, uint8_t* planes) {
  if (planes == nullptr) return;
  const size_t count = static_cast<size_t>(width) * height;
  const int gammas[3] = {blueGamma, greenGamma, redGamma};  // plane order blue, green, red
  for (int p = 0; p < 3; ++p) {
    if (gammas[p] == 0 && offset == 0) continue;
    uint8_t table[256];
    BuildLevelTable(gammas[p], offset, table);
    MapPlane(planes + p * count, count, table);
  }
}

void ApplyImageEffect(int effectCode, uint32_t width, uint32_t height, uint8_t* planes) {
  if (planes == nullptr) return;
  const size_t bytes = static_cast<size_t>(width) * height * 3;
  if (effectCode == 14) {
    std::memset(planes, 0, bytes);
    return;
  }
  if (effectCode == 15) {
    std::memset(planes, 255, bytes);
    return;
  }
  EffectLevels levels{};
  if (!EffectLevelsOf(effectCode, &levels)) return;
  AdjustPlaneLevels(width, height, levels.red, levels.green, levels.blue, levels.offset, planes);
}

void DimIndexedImage(int effectCode, size_t count, uint8_t* indices) {
  double factor;
  switch (effectCode) {
    case 9: factor = 0.8; break;
    case 10: factor = 0.7; break;
    case 11: factor = 0.6; break;
    case 12: factor = 0.4; break;
    case 13:
    case 17: factor = 0.3; break;
    default: return;
  }
  if (indices == nullptr) return;
  uint8_t table[256];
  // The index itself is scaled and cut, not a colour: code 9 turns 201 into 160. This darkens a
  // picture only where its palette runs from dark to light.
  for (int v = 0; v < 256; ++v) table[v] = static_cast<uint8_t>(static_cast<int>(v * factor));
  MapPlane(indices, count, table);
}

// ---- Readers by name ----

uint16_t GetImageCount(const char* archiveName, const char* fileName) {
  // The archive name comes first here and in OpenImageFile, but second in the other named readers.
  // Both are plain strings, so the compiler does not catch a swap.
  OpenedMember m;
  if (!OpenImageMember(fileName, archiveName, &m)) return 0;
  ContainerHeader h;
  if (!ReadHeader(m.source, &h) || h.magic != kImageMagicVipf) return 0;
  return h.frameCount;
}

int GetImageInfo(const char* fileName, const char* archiveName, int frame, int noPng, ImageInfo* info,
                 uint16_t* bitDepth) {
  if (fileName == nullptr) return 0;
  if (frame == 1 && HasArchive(archiveName) && !noPng) {
    PngImage twin = LoadPng(archiveName, PngTwinName(fileName).c_str(), 1);
    if (twin.error == 0) {
      // The zeros fill the offsets, colour key and packed size, which are not taken from the
      // container. Depth 24 is reported even when the container's own frame is 8-bit.
      if (info != nullptr) *info = ImageInfo{twin.width, twin.height, 0, 0, 0, 0};
      if (bitDepth != nullptr) *bitDepth = 24;
      return 1;
    }
  }
  OpenedMember m;
  if (!OpenImageMember(fileName, archiveName, &m)) return 0;
  LocatedFrame f;
  // LocateFrame also checks that the frame's data fits in the member, so a cut-off frame is
  // refused here and not only when decoding.
  if (!LocateFrame(m.source, frame, kImageMagicVipf, &f)) return 0;
  if (info != nullptr) *info = f.entry;
  if (bitDepth != nullptr) *bitDepth = f.header.bitDepth;
  return 1;
}

int DecodeIndexedImage(const char* fileName, const char* archiveName, int frame, uint8_t* output,
                       size_t outputCapacity, int effectCode, ImageInfo* info) {
  OpenedMember m;
  if (!OpenImageMember(fileName, archiveName, &m)) return 0;
  return DecodeIndexedFrom(m.source, frame, output, outputCapacity, effectCode, info);
}

int DecodeImagePlanes(const char* fileName, const char* archiveName, int frame, uint8_t* output,
                      size_t outputCapacity, int effectCode, ImageInfo* info) {
  if (fileName == nullptr || output == nullptr) return 0;
  if (frame == 1 && HasArchive(archiveName)) {
    PngImage twin = LoadPng(archiveName, PngTwinName(fileName).c_str(), 0);
    if (twin.error == 0) {
      const uint64_t bytes = static_cast<uint64_t>(twin.width) * twin.height * 3;
      int ok = 0;
      // A PNG that loads settles the call: if it does not fit, the result is 0 and the container
      // is not tried. A buffer sized by GetImageInfo with `noPng` set may therefore be too small.
      if (bytes <= outputCapacity) {
        SplitPngPlanes(twin, output);
        ApplyImageEffect(effectCode, twin.width, twin.height, output);
        if (info != nullptr) *info = ImageInfo{twin.width, twin.height, 0, 0, 0, 0};
        ok = 1;
      }
      ReleasePng(&twin);
      return ok;
    }
    ReleasePng(&twin);
  }
  OpenedMember m;
  if (!OpenImageMember(fileName, archiveName, &m)) return 0;
  return DecodePlanesFrom(m.source, frame, output, outputCapacity, effectCode, info);
}

int DecodeImageFrame(const char* fileName, const char* archiveName, int frame, int effectCode,
                     DecodedImage* out) {
  if (out == nullptr) return 0;
  ImageInfo info{};
  uint16_t depth = 0;
  if (!GetImageInfo(fileName, archiveName, frame, 0, &info, &depth)) return 0;
  // GetImageInfo was called with `noPng` 0, so it prefers the PNG just as DecodeImagePlanes does
  // and the buffer is sized for the picture that will be decoded.
  const size_t bytes = static_cast<size_t>(info.width) * info.height * 3;
  out->pixels.assign(bytes, 0);
  if (!DecodeImagePlanes(fileName, archiveName, frame, out->pixels.data(), bytes, effectCode, &info)) {
    out->pixels.clear();
    return 0;
  }
  out->info = info;
  out->bitDepth = depth;
  out->planeCount = 3;
  return 1;
}

int LoadLzssFile(const char* fileName, const char* archiveName, uint8_t* output, size_t outputCapacity) {
  OpenedMember m;
  if (output == nullptr || !OpenImageMember(fileName, archiveName, &m)) return 0;
  uint8_t header[12];
  if (!m.source.Read(header, sizeof header)) return 0;
  ByteReader r(header, sizeof header);
  // The third header word is the packed size; the first two are what ReadLzssFileHeader returns.
  r.Skip(8);
  const uint32_t packedSize = r.ReadU32();
  if (packedSize > m.source.Remaining()) return 0;
  std::vector<uint8_t> packed(packedSize);
  if (!m.source.Read(packed.data(), packed.size())) return 0;
  const size_t got = DecodeLzss(packed.data(), packed.size(), output, outputCapacity);
  // The rest of the buffer is cleared up to its full capacity, so pass the length wanted and not a
  // larger buffer whose tail holds other data.
  if (got < outputCapacity) std::memset(output + got, 0, outputCapacity - got);
  return 1;
}

int ReadLzssFileHeader(const char* fileName, const char* archiveName, uint32_t* firstWord, uint32_t* secondWord) {
  OpenedMember m;
  if (!OpenImageMember(fileName, archiveName, &m)) return 0;
  uint8_t header[8];
  if (!m.source.Read(header, sizeof header)) return 0;
  ByteReader r(header, sizeof header);
  *firstWord = r.ReadU32();
  *secondWord = r.ReadU32();
  return 1;
}

// ---- Readers in memory ----

uint16_t GetImageCountFromMemory(const uint8_t* data, size_t size) {
  // The functions in this group borrow `data` for the call and try no PNG, having no name to look
  // one up by.
  ImageSource s = MemorySource(data, size);
  ContainerHeader h;
  if (!ReadHeader(s, &h) || h.magic != kImageMagicVipf) return 0;
  return h.frameCount;
}

int GetImageInfoFromMemory(const uint8_t* data, size_t size, int frame, ImageInfo* info, uint16_t* bitDepth) {
  ImageSource s = MemorySource(data, size);
  LocatedFrame f;
  if (!LocateFrame(s, frame, kImageMagicVipf, &f)) return 0;
  if (info != nullptr) *info = f.entry;
  if (bitDepth != nullptr) *bitDepth = f.header.bitDepth;
  return 1;
}

int DecodeIndexedImageFromMemory(const uint8_t* data, size_t size, int frame, uint8_t* output,
                                 size_t outputCapacity, int effectCode, ImageInfo* info) {
  ImageSource s = MemorySource(data, size);
  return DecodeIndexedFrom(s, frame, output, outputCapacity, effectCode, info);
}

int DecodeImagePlanesFromMemory(const uint8_t* data, size_t size, int frame, uint8_t* output,
                                size_t outputCapacity, int effectCode, ImageInfo* info) {
  ImageSource s = MemorySource(data, size);
  return DecodePlanesFrom(s, frame, output, outputCapacity, effectCode, info);
}

int DecodeRawFrameFromMemory(const uint8_t* data, size_t size, int frame, DecodedImage* out,
                             std::vector<uint8_t>* palette) {
  if (out == nullptr) return 0;
  ImageSource s = MemorySource(data, size);
  LocatedFrame f;
  if (!LocateFrame(s, frame, 0, &f)) return 0;
  if (f.header.magic != kImageMagicVipf && f.header.magic != kImageMagicVapf) return 0;
  out->pixels.assign(f.frameBytes, 0);
  uint8_t pal[kImagePaletteSize] = {};
  if (!DecodeLocatedFrame(s, f, pal, out->pixels.data())) {
    out->pixels.clear();
    return 0;
  }
  if (palette != nullptr) {
    // Pixels stay as stored, so an 8-bit picture needs its palette to be shown. An empty vector
    // tells the caller that the frame has none.
    if (f.planes == 1 && f.header.magic == kImageMagicVipf) {
      palette->assign(pal, pal + kImagePaletteSize);
    } else {
      palette->clear();
    }
  }
  out->info = f.entry;
  out->bitDepth = f.header.bitDepth;
  out->planeCount = f.planes;
  return 1;
}

// ---- The open container ----

ImageFile OpenImageFile(const char* archiveName, const char* fileName) {
  // Error -1 means no file or no position, -3 a bad header and -2 a table that cannot be read.
  // After -2 and -3 the stream is still open, so CloseImageFile is needed after a failure as well.
  ImageFile file{};
  file.stream = ArchiveEntryStream{0, nullptr};
  file.kind = 0;
  file.dataPosition = 0;
  file.memberEnd = 0;
  if (fileName == nullptr) {
    file.error = -1;
    return file;
  }
  const bool inArchive = HasArchive(archiveName);
  // The null folder means the current directory, whereas OpenImageMember picks the folder by
  // `installType`.
  file.stream = OpenArchiveStream(inArchive ? archiveName : nullptr, fileName, nullptr);
  if (file.stream.file == nullptr) {
    file.error = -1;
    return file;
  }
  ImageSource s;
  s.file = file.stream.file;
  s.size = inArchive ? file.stream.size : BytesLeftInFile(file.stream.file);
  const long start = std::ftell(file.stream.file);
  if (start < 0) {
    file.error = -1;
    return file;
  }
  // An absolute file position, like `dataPosition`: a member of 3,000 bytes that starts at 5,000
  // ends at 8,000.
  file.memberEnd = start + static_cast<long>(s.size);
  ContainerHeader h;
  if (!ReadHeader(s, &h) || (h.magic != kImageMagicVipf && h.magic != kImageMagicVapf)) {
    file.magic = h.magic;
    file.error = -3;
    return file;
  }
  file.magic = h.magic;
  file.frameCount = h.frameCount;
  file.bitDepth = h.bitDepth;
  // 0 is VAPF, 2 is 8-bit VIPF and 1 any other VIPF. An open that fails earlier also leaves 0, so
  // test `error` before `kind`.
  file.kind = h.magic == kImageMagicVapf ? 0 : (h.bitDepth == 8 ? 2 : 1);
  if (!ReadTable(s, h.frameCount, &file.entries)) {
    file.entries.clear();
    file.error = -2;
    return file;
  }
  file.dataPosition = start + static_cast<long>(s.position);
  file.error = 0;
  return file;
}

void CloseImageFile(ImageFile* file) {
  if (file == nullptr) return;
  // `error` and `frameCount` keep their values, so a closed file is recognised by its empty table
  // and null stream.
  file->entries.clear();
  file->entries.shrink_to_fit();
  CloseArchiveStream(&file->stream);
}

int GetImageEntrySize(int frame, const ImageFile* file, uint32_t* width, uint32_t* height,
                      uint32_t* colorKeyed) {
  // Frames count from 0 here, not from 1. The test against the table's size catches a closed file,
  // whose `frameCount` is still set.
  if (file == nullptr || file->error != 0 || frame < 0 || frame >= file->frameCount ||
      static_cast<size_t>(frame) >= file->entries.size())
    return 0;
  const ImageInfo& e = file->entries[frame];
  if (width != nullptr) *width = e.width;
  if (height != nullptr) *height = e.height;
  if (colorKeyed != nullptr) *colorKeyed = e.colorKeyed;
  return 1;
}

namespace {

int TrailingZeros(uint32_t mask) {
  // A zero mask has to return early, as the loop would never meet a set bit. 0x00FF0000 gives 16.
  if (mask == 0) return 0;
  int n = 0;
  while ((mask & 1) == 0) {
    mask >>= 1;
    ++n;
  }
  return n;
}

}  // namespace

int DecodeImageToSurface(const uint32_t channelMasks[4], int frame, ImageFile* file, void* destination,
                         int32_t pitch, ImageClipRect* clip, int bitsPerPixel) {
  if (file == nullptr || channelMasks == nullptr || destination == nullptr || file->stream.file == nullptr ||
      file->error != 0)
    return 0;
  if (frame < 0 || frame >= file->frameCount || static_cast<size_t>(frame) >= file->entries.size()) return 0;
  if (bitsPerPixel != 32 && bitsPerPixel != 16) return 0;
  // Only VAPF frames are converted.
  if (file->kind != 0) return 0;
  const ImageInfo& e = file->entries[frame];
  uint64_t position = static_cast<uint64_t>(file->dataPosition);
  // VAPF frames carry no palette, so packed sizes alone lead to the frame. The position is
  // absolute, so frames may be drawn in any order, but calls sharing one ImageFile must not
  // overlap because they move the same stream.
  for (int i = 0; i < frame; ++i) position += file->entries[i].packedSize;
  const uint64_t end = static_cast<uint64_t>(file->memberEnd);
  if (position > end || e.packedSize > end - position) return 0;
  const uint64_t frameBytes = FrameBytes(e, 4);
  if (frameBytes == 0) return 0;
  if (std::fseek(file->stream.file, static_cast<long>(position), SEEK_SET) != 0) return 0;
  std::vector<uint8_t> packed(e.packedSize);
  if (std::fread(packed.data(), 1, packed.size(), file->stream.file) != packed.size()) return 0;
  std::vector<uint8_t> planes(frameBytes, 0);
  const size_t got = DecodeLzss(packed.data(), packed.size(), planes.data(), planes.size());
  std::fill(planes.begin() + static_cast<std::ptrdiff_t>(got), planes.end(), 0);

  int shifts[4];
  for (int c = 0; c < 4; ++c) shifts[c] = TrailingZeros(channelMasks[c]);

  int64_t left = 0, top = 0, right = e.width, bottom = e.height;
  if (clip != nullptr) {
    // The caller's rectangle is changed in place and shows afterwards what was used: for a frame
    // 100 wide, left -10 and right 150 become 0 and 100.
    if (clip->right > static_cast<int64_t>(e.width)) clip->right = static_cast<int32_t>(e.width);
    if (clip->bottom > static_cast<int64_t>(e.height)) clip->bottom = static_cast<int32_t>(e.height);
    // A rectangle that starts before the frame starts at its edge.
    if (clip->left < 0) clip->left = 0;
    if (clip->top < 0) clip->top = 0;
    left = clip->left;
    top = clip->top;
    right = clip->right;
    bottom = clip->bottom;
  }
  const size_t planeSize = static_cast<size_t>(e.width) * e.height;
  const uint8_t* alpha = planes.data();
  const uint8_t* plane[4] = {alpha, alpha + planeSize, alpha + 2 * planeSize, alpha + 3 * planeSize};
  // `destination` receives the rectangle's top left pixel, not the frame's. An empty rectangle
  // draws nothing and still returns 1.
  auto* row = static_cast<uint8_t*>(destination);
  for (int64_t y = top; y < bottom; ++y, row += pitch) {
    const size_t base = static_cast<size_t>(y) * e.width;
    if (bitsPerPixel == 32) {
      auto* out = reinterpret_cast<uint32_t*>(row);
      for (int64_t x = left; x < right; ++x) {
        uint32_t pixel = 0;
        // Each plane value has 8 bits and is shifted to the lowest bit of its mask: 0x80 under
        // 0x00FF0000 becomes 0x00800000. The first mask belongs to the alpha plane.
        for (int c = 0; c < 4; ++c)
          pixel |= (static_cast<uint32_t>(plane[c][base + x]) << shifts[c]) & channelMasks[c];
        out[x - left] = pixel;
      }
    } else {
      auto* out = reinterpret_cast<uint16_t*>(row);
      for (int64_t x = left; x < right; ++x) {
        uint32_t pixel = 0;
        // Only the top 4 bits are kept, which fits masks 4 bits wide: 0xC8 becomes 0xC, and under
        // 0x0F00 gives 0x0C00.
        for (int c = 0; c < 4; ++c)
          pixel |= (static_cast<uint32_t>(plane[c][base + x] >> 4) << shifts[c]) & channelMasks[c];
        out[x - left] = static_cast<uint16_t>(pixel);
      }
    }
  }
  return 1;
}

// ---- Writing ----

int WriteImageHeader(FILE* out, const ImageHeader& header) {
  if (out == nullptr || (header.frameCount != 0 && header.entries == nullptr)) return 0;
  // Writing starts at offset 0 and ends where the first frame's data belongs. A second call with
  // the same `frameCount` replaces the same bytes, so it can fill in packed sizes found later. The
  // field order below must match ReadHeader and ReadTable.
  if (std::fseek(out, 0, SEEK_SET) != 0) return 0;
  std::vector<uint8_t> raw(kImageHeaderSize + static_cast<size_t>(header.frameCount) * kImageInfoSize);
  ByteWriter w(raw.data(), raw.size());
  w.WriteU32(header.magic);
  w.WriteU16(header.frameCount);
  w.WriteU16(header.bitDepth);
  for (uint32_t i = 0; i < header.frameCount; ++i) {
    const ImageInfo& e = header.entries[i];
    w.WriteU32(e.width);
    w.WriteU32(e.height);
    w.WriteI32(e.offsetX);
    w.WriteI32(e.offsetY);
    w.WriteU32(e.colorKeyed);
    w.WriteU32(e.packedSize);
  }
  return std::fwrite(raw.data(), 1, raw.size(), out) == raw.size() ? 1 : 0;
}
