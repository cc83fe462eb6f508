/*
 * Encodes small pictures with known pixel values, decodes them again from memory, loose files and
 * archives, and compares the resulting block of blue, green, red rows. The other tests feed
 * damaged, unsupported or forged files and expect an error and no pixel block. In them, -1 stands
 * for something that could not be found, -2 for data the decoder rejects and -3 for a pixel format
 * that is not read. A decoded image owns its pixels until ReleasePng or DeletePng is called.
 */
#include "resources/png_image.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/resources/archive_fixture.h"
#include "tests/support/test_support.h"
#include "tools/lib/archive_writer.h"
#include "tools/lib/png_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An RGB picture whose pixel (x, y) is (red 10x+y, green 50+y, blue 200-x).
PngPicture Rgb(uint32_t w, uint32_t h, bool interlaced = false) {
  PngPicture p;
  p.width = w;
  p.height = h;
  p.interlaced = interlaced;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      p.samples.push_back(static_cast<uint8_t>(10 * x + y));
      p.samples.push_back(static_cast<uint8_t>(50 + y));
      p.samples.push_back(static_cast<uint8_t>(200 - x));
    }
  return p;
}

PngImage FromMemory(const std::string& png, int sizeOnly) {
  return LoadPngFromMemory(reinterpret_cast<const uint8_t*>(png.data()), png.size(), sizeOnly);
}

// The ASSERT lines leave this helper alone, not the calling test, so the ReleasePng after a call
// still runs when a check here fails.
void ExpectRgbLayout(const PngImage& img, uint32_t w, uint32_t h) {
  ASSERT_EQ(img.error, 0);
  EXPECT_EQ(img.width, w);
  EXPECT_EQ(img.height, h);
  EXPECT_EQ(img.bitsPerPixel, 24u);
  // Rows are rounded up to whole 32-bit units: for w = 5, 120 bits + 31 = 151, 151 / 32 = 4 units,
  // so 16 bytes for 15 bytes of pixels.
  EXPECT_EQ(img.rowStride, (w * 24 + 31) / 32 * 4);
  ASSERT_NE(img.pixels, nullptr);
  for (uint32_t y = 0; y < h; ++y) {
    // The picture's first row is the block's last.
    const uint8_t* row = img.pixels + static_cast<size_t>(img.rowStride) * (h - 1 - y);
    for (uint32_t x = 0; x < w; ++x) {
      EXPECT_EQ(row[3 * x], 200 - x);
      EXPECT_EQ(row[3 * x + 1], 50 + y);
      EXPECT_EQ(row[3 * x + 2], static_cast<uint8_t>(10 * x + y));
    }
  }
}

TEST(PngImage, DecodesToBottomUpBgrRows) {
  // The rows hold 3, 9, 12, 15 and 51 bytes, which covers a padding of 1, 3, 0, 1 and 1 bytes.
  for (uint32_t w : {1u, 3u, 4u, 5u, 17u}) {
    PngImage img = FromMemory(EncodePng(Rgb(w, 3)), 0);
    ExpectRgbLayout(img, w, 3);
    ReleasePng(&img);
    EXPECT_EQ(img.pixels, nullptr);
  }
  PngImage padded = FromMemory(EncodePng(Rgb(3, 2)), 0);
  EXPECT_EQ(padded.rowStride, 12u);  // 9 bytes padded to 12
  ReleasePng(&padded);
}

TEST(PngImage, InterlacedPicturesDecodeTheSame) {
  // PNG interlacing works in tiles of 8 by 8 pixels, so 13 by 9 needs tiles cut off at the right
  // and at the bottom.
  PngImage img = FromMemory(EncodePng(Rgb(13, 9, true)), 0);
  ExpectRgbLayout(img, 13, 9);
  ReleasePng(&img);
}

TEST(PngImage, SizeOnlyReadsTheHeader) {
  const std::string png = EncodePng(Rgb(7, 5));
  PngImage img = FromMemory(png, 1);
  EXPECT_EQ(img.error, 0);
  EXPECT_EQ(img.width, 7u);
  EXPECT_EQ(img.height, 5u);
  EXPECT_EQ(img.pixels, nullptr);
  // The size needs no more than the chunks before the picture data.
  PngImage head = FromMemory(png.substr(0, 33 + 8), 1);
  // The 41 bytes are the 8-byte signature, the 25-byte header chunk and the length and type of the
  // chunk after it.
  EXPECT_EQ(head.error, 0);
  EXPECT_EQ(head.width, 7u);
}

TEST(PngImage, SplitPlanesRunTopDown) {
  PngImage img = FromMemory(EncodePng(Rgb(4, 3)), 0);
  ASSERT_EQ(img.error, 0);
  // No expected sample equals 0xEE, so a byte that SplitPngPlanes leaves unwritten fails the
  // comparison.
  Bytes planes(4 * 3 * 3, 0xEE);
  SplitPngPlanes(img, planes.data());
  for (uint32_t y = 0; y < 3; ++y)
    for (uint32_t x = 0; x < 4; ++x) {
      // Blue, green and red take 12 bytes each, in that order, and y counts from the top. Pixel
      // (1, 2) is found at 9, 21 and 33 with the values 199, 52 and 12.
      EXPECT_EQ(planes[y * 4 + x], 200 - x);
      EXPECT_EQ(planes[12 + y * 4 + x], 50 + y);
      EXPECT_EQ(planes[24 + y * 4 + x], 10 * x + y);
    }
  ReleasePng(&img);
}

TEST(PngImage, OnlyEightBitRgbIsRead) {
  struct Case {
    const char* name;
    uint8_t colorType;
    uint8_t depth;
  };
  const Case cases[] = {{"rgba", kPngRgba, 8},        {"palette", kPngPalette, 8}, {"grey", kPngGrey, 8},
                        {"grey alpha", kPngGreyAlpha, 8}, {"rgb 16-bit", kPngRgb, 16}, {"grey 1-bit", kPngGrey, 1},
                        {"rgba 16-bit", kPngRgba, 16}};
  for (const Case& c : cases) {
    PngPicture p;
    p.width = 3;
    p.height = 2;
    p.colorType = c.colorType;
    p.bitDepth = c.depth;
    p.samples.assign(PngRowBytes(p) * p.height, 0x40);
    if (c.colorType == kPngPalette) p.palette.assign(16 * 3, 1);
    const std::string png = EncodePng(p);
    // An empty string would give -2 below, as it does for corrupt files, and hide that the encoder
    // was at fault.
    ASSERT_FALSE(png.empty()) << c.name;
    for (int sizeOnly : {0, 1}) {
      PngImage img = FromMemory(png, sizeOnly);
      EXPECT_EQ(img.error, -3) << c.name;
      EXPECT_EQ(img.pixels, nullptr) << c.name;
      ReleasePng(&img);
    }
  }
}

TEST(PngImage, CorruptFilesFailWithLibraryError) {
  const std::string good = EncodePng(Rgb(8, 8));
  std::string badCrc = good;
  // The header's CRC fills bytes 29 to 32, so this leaves width and height intact and spoils only
  // the checksum.
  badCrc[30] ^= 0x55;  // inside the header chunk
  std::string badData = good;
  badData[45] ^= 0xFF;  // inside the compressed rows
  // Cutting at 20 ends the file in the middle of the header. Dropping the last 20 bytes takes the
  // 12-byte end chunk and 8 bytes of what precedes it.
  const std::string cases[] = {std::string(), std::string("not a png at all"), good.substr(0, 20),
                               good.substr(0, good.size() - 20), badCrc};
  for (const std::string& c : cases) {
    PngImage img = FromMemory(c, 0);
    EXPECT_EQ(img.error, -2) << c.size();
    EXPECT_EQ(img.pixels, nullptr);
  }
  PngImage img = FromMemory(badData, 0);
  // Just some error is required here; the code is left open, unlike in the cases above.
  EXPECT_NE(img.error, 0);
  EXPECT_EQ(img.pixels, nullptr);
}

// Computes the CRC-32 that PNG chunks carry, over the bytes from `from` up to but not including
// `to`.
uint32_t Crc(const std::string& bytes, size_t from, size_t to) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = from; i < to; ++i) {
    crc ^= static_cast<uint8_t>(bytes[i]);
    // 0u - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return crc ^ 0xFFFFFFFFu;
}

// Overwrites four bytes in place, highest first; the string must already reach at + 4.
void PutBe32(std::string* bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// The file with its header's size replaced (and the header's CRC mended).
std::string WithHeaderSize(std::string png, uint32_t width, uint32_t height) {
  PutBe32(&png, 16, width);
  PutBe32(&png, 20, height);
  // The CRC covers type and data, bytes 12 to 28, so it must be computed after both sizes are in.
  // With a stale CRC the file would be refused for its checksum and the size limits would go
  // untested.
  PutBe32(&png, 29, Crc(png, 12, 29));
  return png;
}

// The file with a text chunk of `length` bytes right after its header.
std::string WithTextChunk(const std::string& png, uint32_t length) {
  // Twelve bytes go around the data: length, type and CRC, four each. The data needs at least 4
  // bytes, since the keyword's end is written at its index 3.
  std::string chunk(12 + length, 'a');
  PutBe32(&chunk, 0, length);
  chunk.replace(4, 4, "tEXt");
  chunk[8 + 3] = '\0';  // keyword "aaa", then the text
  PutBe32(&chunk, 8 + length, Crc(chunk, 4, 8 + length));
  return png.substr(0, 33) + chunk + png.substr(33);
}

TEST(PngImage, PictureSizesAreBoundedBeforeAnythingIsAllocated) {
  // The headers claim sizes the few bytes of data cannot hold; even a size
  // query refuses them, so that no caller sizes a buffer from them.
  const std::string png = EncodePng(Rgb(1, 1));
  // As 24-bit pixels these range from 10.8 billion bytes, more than 32 bits can count, down to
  // 49155 bytes for 16385 by 1.
  struct Case {
    uint32_t width, height;
  } cases[] = {{60000, 60000}, {16384, 16384}, {10000, 10000}, {4000, 4000}, {16385, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const std::string forged = WithHeaderSize(png, c.width, c.height);
    PngImage size = FromMemory(forged, 1);
    EXPECT_NE(size.error, 0);
    PngImage full = FromMemory(forged, 0);
    EXPECT_NE(full.error, 0);
    EXPECT_EQ(full.pixels, nullptr);
  }
  // A size the data can hold still reads.
  PngImage size = FromMemory(WithHeaderSize(png, 40, 1), 1);
  EXPECT_EQ(size.error, 0);
  EXPECT_EQ(size.width, 40u);
}

// The process's peak of virtual memory in kB, from /proc.
uint64_t VirtualPeakKb() {
  // VmPeak is a high-water mark that does not fall when memory is freed, so even a brief large
  // allocation can show in it.
  std::string status = testing_support::ReadFile("/proc/self/status");
  size_t at = status.find("VmPeak:");
  return at == std::string::npos ? 0 : std::stoull(status.substr(at + 7));
}

TEST(PngImage, TextChunksCostNothingWhateverTheyClaim) {
  const std::string png = EncodePng(Rgb(4, 3));
  // One length is ordinary and the other is one byte past the limit; the larger chunk must not
  // make the picture fail.
  for (uint32_t length : {100u, kPngMaxChunkBytes + 1}) {
    SCOPED_TRACE(length);
    PngImage img = FromMemory(WithTextChunk(png, length), 0);
    ExpectRgbLayout(img, 4, 3);
    ReleasePng(&img);
  }
  // A text chunk that claims two gigabytes in a file of a few hundred
  // bytes is never allocated.
  std::string claim = WithTextChunk(png, 8);
  // Only the length field changes; the chunk still has its 8 bytes of data, so the file ends long
  // before the claim does.
  PutBe32(&claim, 33, 0x7FFFFFF0u);
  ASSERT_LT(claim.size(), 300u);
  const uint64_t before = VirtualPeakKb();
  // Two failed readings of 0 would differ by 0 and pass the limit below without measuring
  // anything.
  ASSERT_NE(before, 0u);
  EXPECT_EQ(FromMemory(claim, 1).error, -2);
  EXPECT_LT(VirtualPeakKb() - before, 64u * 1024) << "kB of virtual memory taken";
}

TEST(PngImage, LoadsFromArchivesAndLooseFiles) {
  testing_support::TempDir dir;
  const std::string png = EncodePng(Rgb(5, 4));
  archive_testing::WriteArchive(dir.File("CHIP+.ARC"), {{"ev01.png", png}, {"after.vip", std::string(500, 'x')}});
  testing_support::WriteFile(dir.File("loose.png"), png);
  // The names below are relative, so they resolve in the temporary folder. Being declared after
  // `dir`, this is destroyed before it.
  archive_testing::ScopedCurrentDir cd(dir.path());

  // Archive and entry are asked for in another letter case than they were written in.
  PngImage img = LoadPng("chip+.arc", "EV01.PNG", 0);
  ExpectRgbLayout(img, 5, 4);
  EXPECT_EQ(img.stream.file, nullptr);  // closed before returning
  ReleasePng(&img);

  // DeletePng also frees the PngImage itself, so it is for objects made with new; ReleasePng is
  // for those on the stack.
  auto* heap = new PngImage(LoadPng(nullptr, "loose.png", 0));
  ExpectRgbLayout(*heap, 5, 4);
  DeletePng(heap);

  EXPECT_EQ(LoadPng("CHIP+.ARC", "none.png", 0).error, -1);
  EXPECT_EQ(LoadPng(nullptr, "none.png", 1).error, -1);
  EXPECT_EQ(LoadPng("none.arc", "ev01.png", 1).error, -1);
}

}  // namespace
