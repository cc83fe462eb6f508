/*
 * Builds picture files with the writer, or byte by byte, and reads them back through the count,
 * info, plane, index and raw-frame readers. A file is an 8-byte header, a table of 24-byte entries
 * and the packed frames in table order, each with its palette in an 8-bit file; decoding finds the
 * frame, unpacks its planes and then applies an effect code. The effects are also tested alone on
 * small planes. Damaged files, wrong kinds and short outputs must be refused, while a stream that
 * ends early leaves zeros.
 */
#include "resources/image_container.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/byte_order.h"
#include "resources/lzss.h"
#include "tests/support/test_support.h"
#include "tools/lib/image_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Fills the planes with a pattern that can be worked out again, modulo 256. With seed 1 it runs 1,
// 8, 15, 22, 29, 37: the i / 5 term adds one more at every fifth sample, so the step is not
// constant.
ImageWriterFrame Frame(uint32_t w, uint32_t h, uint32_t planes, uint8_t seed, int32_t x = 0, int32_t y = 0,
                       uint32_t key = 0) {
  ImageWriterFrame f;
  f.width = w;
  f.height = h;
  f.offsetX = x;
  f.offsetY = y;
  f.colorKeyed = key;
  f.planes.resize(static_cast<size_t>(w) * h * planes);
  for (size_t i = 0; i < f.planes.size(); ++i) f.planes[i] = static_cast<uint8_t>(seed + i * 7 + i / 5);
  return f;
}

// On failure the expectation is recorded and the returned string may not be a usable file; the
// test itself goes on.
std::string Build(ImageContainerKind kind, const std::vector<ImageWriterFrame>& frames) {
  std::string out, error;
  EXPECT_TRUE(BuildImageContainer(kind, frames, &out, &error)) << error;
  return out;
}

// The pointer is good only while the string lives and is not changed.
const uint8_t* Data(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

uint32_t U32At(const std::string& s, size_t at) {
  ByteReader r(s.data(), s.size());
  r.Seek(at);
  return r.ReadU32();
}

// Replaces four bytes without moving the rest, so a damaged field leaves all other offsets as they
// were.
void PutU32At(std::string& s, size_t at, uint32_t v) {
  ByteWriter w(s.data(), s.size());
  w.Seek(at);
  w.WriteU32(v);
}

TEST(ImageContainer, HeaderAndTableFields) {
  const std::string file = Build(ImageContainerKind::kColour24,
                                 {Frame(4, 2, 3, 1), Frame(2, 2, 3, 9, 10, -3, 1), Frame(1, 3, 3, 5, -7, 8, 0)});
  EXPECT_EQ(file.substr(0, 4), "VIPF");
  // The second word holds two 16-bit numbers, the frame count in the low half and the bit depth in
  // the high half.
  EXPECT_EQ(U32At(file, 4) & 0xFFFF, 3u);
  EXPECT_EQ(U32At(file, 4) >> 16, 24u);
  // Width, height, the two offsets and the colour key flag. Negative offsets are stored in two's
  // complement, so -3 reads as 0xFFFFFFFD here and has to come back signed from the info reader.
  const uint32_t expected[3][5] = {{4, 2, 0, 0, 0}, {2, 2, 10, static_cast<uint32_t>(-3), 1}, {1, 3, static_cast<uint32_t>(-7), 8, 0}};
  size_t data = 8 + 3 * 24;
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 5; ++k) EXPECT_EQ(U32At(file, 8 + i * 24 + k * 4), expected[i][k]) << i << "," << k;
    // The sixth field of an entry, at byte 20, is the packed size. Added to the end of the table,
    // 8 + 72 = 80, the three sizes must reach the end of the file exactly.
    data += U32At(file, 8 + i * 24 + 20);
  }
  EXPECT_EQ(data, file.size());  // frames follow the table back to back

  EXPECT_EQ(GetImageCountFromMemory(Data(file), file.size()), 3u);
  // Frame numbers start at 1, while the expected rows start at 0.
  for (int frame = 1; frame <= 3; ++frame) {
    ImageInfo info{};
    uint16_t depth = 0;
    ASSERT_TRUE(GetImageInfoFromMemory(Data(file), file.size(), frame, &info, &depth));
    EXPECT_EQ(depth, 24);
    EXPECT_EQ(info.width, expected[frame - 1][0]);
    EXPECT_EQ(info.offsetX, static_cast<int32_t>(expected[frame - 1][2]));
    EXPECT_EQ(info.offsetY, static_cast<int32_t>(expected[frame - 1][3]));
    EXPECT_EQ(info.colorKeyed, expected[frame - 1][4]);
  }
}

TEST(ImageContainer, TwentyFourBitFramesDecodeToTheirPlanes) {
  // Two frames of different size and seed: reading the second one correctly needs the first one's
  // packed size.
  const std::vector<ImageWriterFrame> frames{Frame(6, 4, 3, 1), Frame(3, 5, 3, 77)};
  const std::string file = Build(ImageContainerKind::kColour24, frames);
  for (int frame = 1; frame <= 2; ++frame) {
    const ImageWriterFrame& f = frames[frame - 1];
    Bytes planes(f.planes.size());
    ImageInfo info{};
    ASSERT_TRUE(DecodeImagePlanesFromMemory(Data(file), file.size(), frame, planes.data(), planes.size(), 0, &info));
    EXPECT_EQ(planes, f.planes);
    EXPECT_EQ(info.height, f.height);
  }
}

TEST(ImageContainer, ThirdFrameOfIndexedFileSkipsTwoPalettes) {
  std::vector<ImageWriterFrame> frames{Frame(4, 4, 1, 3), Frame(5, 3, 1, 8), Frame(3, 2, 1, 200)};
  for (int i = 0; i < 3; ++i) {
    // A palette is 256 entries of four bytes. Blue and red depend on the frame number, so colours
    // taken from another frame's palette would not match.
    frames[i].palette.resize(1024);
    for (int v = 0; v < 256; ++v) {
      frames[i].palette[4 * v] = static_cast<uint8_t>(v + i);          // blue
      frames[i].palette[4 * v + 1] = static_cast<uint8_t>(255 - v);    // green
      frames[i].palette[4 * v + 2] = static_cast<uint8_t>(v * 3 + i);  // red
      frames[i].palette[4 * v + 3] = 0xAA;
    }
  }
  const std::string file = Build(ImageContainerKind::kIndexed8, frames);
  EXPECT_EQ(U32At(file, 4) >> 16, 8u);
  const ImageWriterFrame& f = frames[2];
  Bytes indices(f.planes.size());
  ImageInfo info{};
  // This reader gives the stored indices, one byte a pixel, without going through the palette.
  ASSERT_TRUE(DecodeIndexedImageFromMemory(Data(file), file.size(), 3, indices.data(), indices.size(), 0, &info));
  EXPECT_EQ(indices, f.planes);
  EXPECT_EQ(info.width, 3u);

  Bytes planes(indices.size() * 3);
  ASSERT_TRUE(DecodeImagePlanesFromMemory(Data(file), file.size(), 3, planes.data(), planes.size(), 0, nullptr));
  const size_t n = indices.size();
  for (size_t i = 0; i < n; ++i) {
    // The third frame has i = 2. Its first index is 200, which gives blue 202, green 55 and red
    // 602 modulo 256 = 90.
    EXPECT_EQ(planes[i], static_cast<uint8_t>(f.planes[i] + 2));
    EXPECT_EQ(planes[n + i], static_cast<uint8_t>(255 - f.planes[i]));
    EXPECT_EQ(planes[2 * n + i], static_cast<uint8_t>(f.planes[i] * 3 + 2));
  }
}

// One 7x1 picture whose samples in every plane are the probe values.
const Bytes kProbe{0, 1, 64, 128, 200, 254, 255};

// All three planes hold the same samples, so any difference between them afterwards comes from the
// effect code.
Bytes ProbePlanes() {
  Bytes planes;
  for (int p = 0; p < 3; ++p) planes.insert(planes.end(), kProbe.begin(), kProbe.end());
  return planes;
}

TEST(ImageEffect, ColourCodes) {
  const Bytes same = kProbe;
  // A shift held to the range of a byte: with -10 the sample 1 becomes 0, and with 10 the sample
  // 254 becomes 255.
  auto plus = [](int e) {
    Bytes out;
    for (int v : kProbe) out.push_back(static_cast<uint8_t>(std::clamp(v + e, 0, 255)));
    return out;
  };
  struct Case {
    int code;
    Bytes blue, green, red;
  };
  // Codes 9 and 13 leave colour planes alone although they dim masks, and 17 acts on both. Numbers
  // outside the known codes, such as 21 and -1, must change nothing.
  const std::vector<Case> cases{
      {0, same, same, same},
      {1, plus(-10), plus(-10), plus(-10)},
      {2, same, same, {0, 1, 73, 137, 204, 254, 255}},
      {3, plus(10), plus(10), {10, 13, 99, 161, 222, 255, 255}},
      {17, plus(10), plus(10), {10, 13, 99, 161, 222, 255, 255}},
      {5, {0, 0, 54, 117, 182, 229, 230}, plus(-25), plus(-25)},
      {9, same, same, same},
      {13, same, same, same},
      {14, Bytes(7, 0), Bytes(7, 0), Bytes(7, 0)},
      {15, Bytes(7, 255), Bytes(7, 255), Bytes(7, 255)},
      {18, {0, 0, 0, 54, 139, 213, 215}, {0, 0, 87, 140, 185, 214, 215}, {0, 0, 0, 52, 138, 213, 215}},
      {20, {0, 0, 0, 54, 139, 213, 215}, {0, 0, 87, 140, 185, 214, 215}, {0, 0, 0, 52, 138, 213, 215}},
      {21, same, same, same},
      {-1, same, same, same},
  };
  for (const Case& c : cases) {
    Bytes planes = ProbePlanes();
    // The picture is 7 by 1, so the blue plane ends at byte 7 and the green one at 14.
    ApplyImageEffect(c.code, 7, 1, planes.data());
    EXPECT_EQ(Bytes(planes.begin(), planes.begin() + 7), c.blue) << "code " << c.code;
    EXPECT_EQ(Bytes(planes.begin() + 7, planes.begin() + 14), c.green) << "code " << c.code;
    EXPECT_EQ(Bytes(planes.begin() + 14, planes.end()), c.red) << "code " << c.code;
  }
}

// 255 is 1.0 on the scale of a plane, and no exponent changes 1.0, so even a result of 254 would
// be a rounding error.
TEST(ImageEffect, FullSampleStaysFullUnderEveryGamma) {
  for (int g : {-100, -55, -1, 1, 15, 40, 100, 300}) {
    Bytes planes{255, 255, 255};
    AdjustPlaneLevels(1, 1, g, g, g, 0, planes.data());
    EXPECT_EQ(planes, (Bytes{255, 255, 255})) << g;
  }
}

TEST(ImageEffect, MaskDimming) {
  struct Case {
    int code;
    uint8_t from, to;
  };
  // Codes 9 to 13 keep 80, 70, 60, 40 and 30 percent, and the result is cut, not rounded: 70
  // percent of 255 is 178.5 and gives 178, and 30 percent of 1 gives 0. Codes 3 and 14, which
  // change colour planes, leave a mask alone.
  const Case cases[] = {{9, 200, 160}, {10, 200, 140}, {11, 200, 120}, {12, 200, 80}, {13, 200, 60},
                        {17, 200, 60}, {3, 200, 200}, {14, 200, 200}, {0, 200, 200}, {10, 255, 178},
                        {13, 1, 0}};
  for (const Case& c : cases) {
    uint8_t v = c.from;
    DimIndexedImage(c.code, 1, &v);
    EXPECT_EQ(v, c.to) << "code " << c.code;
  }
  // Through the decoder, on a mask.
  ImageWriterFrame f;
  f.width = 2;
  f.height = 1;
  f.planes = {200, 100};
  const std::string mask = Build(ImageContainerKind::kIndexed8, {f});
  Bytes out(2);
  ASSERT_TRUE(DecodeIndexedImageFromMemory(Data(mask), mask.size(), 1, out.data(), 2, 10, nullptr));
  EXPECT_EQ(out, (Bytes{140, 70}));
}

TEST(ImageEffect, AppliedToDecodedPlanes) {
  ImageWriterFrame f;
  f.width = 2;
  f.height = 1;
  f.planes = {10, 20, 30, 40, 128, 60};  // blue, green, red planes
  const std::string file = Build(ImageContainerKind::kColour24, {f});
  Bytes planes(6);
  ASSERT_TRUE(DecodeImagePlanesFromMemory(Data(file), file.size(), 1, planes.data(), 6, 2, nullptr));
  // Two pixels make planes of two bytes, so byte 4 is the first red sample. Code 2 takes it from
  // 128 to 137, as in the table of colour codes.
  EXPECT_EQ(planes[4], 137);  // red plane only
  EXPECT_EQ(Bytes(planes.begin(), planes.begin() + 4), (Bytes{10, 20, 30, 40}));
}

// Corrupt files fail cleanly, each read bounded by what the file holds.
TEST(ImageContainer, CorruptFilesFail) {
  const std::string good = Build(ImageContainerKind::kColour24, {Frame(4, 4, 3, 1), Frame(4, 4, 3, 2)});
  // The packed size of the second frame: past the header, past the first entry and 20 bytes into
  // the second, which is byte 52.
  const size_t frame2Packed = 8 + 24 + 20;
  struct Case {
    const char* name;
    std::string bytes;
    int frame;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", "", 1});
  cases.push_back({"short header", good.substr(0, 6), 1});
  // Two entries need 56 bytes and 38 are left. Frame 1's own entry is still whole, but a cut table
  // is refused for every frame.
  cases.push_back({"table cut", good.substr(0, 8 + 30), 1});
  // The missing byte belongs to the last frame, so that is the one asked for.
  cases.push_back({"frame data cut", good.substr(0, good.size() - 1), 2});
  {
    std::string s = good;
    PutU32At(s, 4, (24u << 16) | 9);  // nine frames, two entries
    cases.push_back({"frame count past table", s, 1});
  }
  {
    std::string s = good;
    PutU32At(s, frame2Packed, 0xFFFFFFF0u);
    cases.push_back({"packed size past member", s, 2});
  }
  {
    std::string s = good;
    // 65536 x 65536 is 2^32, which a 32-bit product would turn into 0 and let through as a tiny
    // frame.
    PutU32At(s, 8, 0x10000);
    PutU32At(s, 12, 0x10000);
    cases.push_back({"size beyond packed data", s, 1});
  }
  {
    std::string s = good;
    // The square of this value still fits in 64 bits, but three planes of it do not, so the check
    // must not rely on a plain 64-bit product.
    PutU32At(s, 8, 0xFFFFFFFFu);
    PutU32At(s, 12, 0xFFFFFFFFu);
    cases.push_back({"size product overflows", s, 1});
  }
  {
    std::string s = good;
    PutU32At(s, 4, (16u << 16) | 2);
    cases.push_back({"bit depth 16", s, 1});
  }
  {
    // 8-bit file: the packed size plus the palette wraps a 32-bit sum.
    std::string s = Build(ImageContainerKind::kIndexed8, {Frame(4, 4, 1, 1)});
    // 0xFFFFFFFF - 500 plus the 1024 palette bytes wraps to 523, which is less than the file holds
    // and would pass as a frame that fits.
    PutU32At(s, 8 + 20, 0xFFFFFFFFu - 500);
    cases.push_back({"packed size wraps with palette", s, 1});
  }
  cases.push_back({"frame 0", good, 0});
  cases.push_back({"frame past count", good, 3});
  cases.push_back({"negative frame", good, -1});

  for (const Case& c : cases) {
    // Large enough for a good 4 by 4 frame of three planes, so a refusal cannot come from a lack
    // of room.
    Bytes out(4 * 4 * 3, 0);
    ImageInfo info{};
    EXPECT_FALSE(GetImageInfoFromMemory(Data(c.bytes), c.bytes.size(), c.frame, &info, nullptr)) << c.name;
    EXPECT_FALSE(DecodeImagePlanesFromMemory(Data(c.bytes), c.bytes.size(), c.frame, out.data(), out.size(), 0, &info))
        << c.name;
    DecodedImage raw;
    EXPECT_FALSE(DecodeRawFrameFromMemory(Data(c.bytes), c.bytes.size(), c.frame, &raw, nullptr)) << c.name;
  }
}

TEST(ImageContainer, WrongMagicAndDepthPerReader) {
  std::string vapf = Build(ImageContainerKind::kAlpha32, {Frame(2, 2, 4, 1)});
  // The count and info readers accept only the picture magic, so the alpha file has no frames for
  // them, although the raw-frame reader opens the same kind.
  EXPECT_EQ(GetImageCountFromMemory(Data(vapf), vapf.size()), 0u);
  EXPECT_FALSE(GetImageInfoFromMemory(Data(vapf), vapf.size(), 1, nullptr, nullptr));
  const std::string colour = Build(ImageContainerKind::kColour24, {Frame(2, 2, 3, 1)});
  Bytes out(64);
  EXPECT_FALSE(DecodeIndexedImageFromMemory(Data(colour), colour.size(), 1, out.data(), out.size(), 0, nullptr));
  std::string junk = colour;
  // Only the first four bytes change, so the table and the frames can still be decoded.
  junk.replace(0, 4, "JUNK");
  EXPECT_EQ(GetImageCountFromMemory(Data(junk), junk.size()), 0u);
  EXPECT_FALSE(GetImageInfoFromMemory(Data(junk), junk.size(), 1, nullptr, nullptr));
  // The plane decoder does not look at the magic.
  EXPECT_TRUE(DecodeImagePlanesFromMemory(Data(junk), junk.size(), 1, out.data(), out.size(), 0, nullptr));
}

TEST(ImageContainer, OutputMustHoldTheFrame) {
  const std::string file = Build(ImageContainerKind::kColour24, {Frame(4, 4, 3, 1)});
  Bytes out(4 * 4 * 3 + 8, 0x5A);
  EXPECT_FALSE(DecodeImagePlanesFromMemory(Data(file), file.size(), 1, out.data(), 4 * 4 * 3 - 1, 0, nullptr));
  // The size is checked before anything is written: one byte too few and the whole buffer still
  // holds its fill value.
  EXPECT_EQ(out, Bytes(out.size(), 0x5A));
  const std::string mask = Build(ImageContainerKind::kIndexed8, {Frame(4, 4, 1, 1)});
  EXPECT_FALSE(DecodeIndexedImageFromMemory(Data(mask), mask.size(), 1, out.data(), 15, 0, nullptr));
}

TEST(ImageContainer, TruncatedLzssLeavesZeros) {
  // A frame whose LZSS data stops early (no end item) still decodes: the
  // rest of the frame is zero.
  ImageInfo entry{4, 1, 0, 0, 0, 0};
  // The two low bits of the first byte mark the two literals. The data stops before a third item
  // can be read.
  Bytes lz{0x03, 9, 8};  // two literals, then nothing
  entry.packedSize = static_cast<uint32_t>(lz.size());
  std::string file("VIPF", 4);
  // The length is given because the text holds zero bytes, which would otherwise end it. Low byte
  // first, it says one frame and a depth of 24.
  file += std::string("\x01\x00\x18\x00", 4);
  // The structure is written as it lies in memory, so its six fields must keep the order and size
  // of a table entry.
  file.append(reinterpret_cast<const char*>(&entry), sizeof entry);
  file.append(reinterpret_cast<const char*>(lz.data()), lz.size());
  // The buffer starts as 0x77, so zeros in the result were put there by the decoder.
  Bytes out(12, 0x77);
  ASSERT_TRUE(DecodeImagePlanesFromMemory(Data(file), file.size(), 1, out.data(), out.size(), 0, nullptr));
  EXPECT_EQ(out, (Bytes{9, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(ImageContainer, EarlyEndItemLeavesZerosInLargeFrames) {
  // The stream codes 6000 of the frame's 9000 bytes and ends properly.
  Bytes head(6000);
  uint32_t seed = 5;
  for (auto& b : head) {
    seed = seed * 1103515245u + 12345u;
    // Values run from 1 to 200 and are never 0, so the coded part cannot be taken for the zeros
    // that must follow it.
    b = static_cast<uint8_t>(1 + (seed >> 16) % 200);
  }
  Bytes lz;
  CompressLzssToBuffer(head.data(), head.size(), lz);
  // 100 by 30 pixels in three planes make 9000 bytes, 3000 more than were packed.
  ImageInfo entry{100, 30, 0, 0, 0, static_cast<uint32_t>(lz.size())};
  std::string file("VIPF\x01\x00\x18\x00", 8);
  file.append(reinterpret_cast<const char*>(&entry), sizeof entry);
  file.append(reinterpret_cast<const char*>(lz.data()), lz.size());
  Bytes out(9000, 0x77);
  ASSERT_TRUE(DecodeImagePlanesFromMemory(Data(file), file.size(), 1, out.data(), out.size(), 0, nullptr));
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 6000), head);
  EXPECT_EQ(Bytes(out.begin() + 6000, out.end()), Bytes(3000, 0));
}

TEST(ImageContainer, RawFramesOfEveryKind) {
  const ImageWriterFrame f = Frame(3, 2, 4, 40, 1, 2, 1);
  const std::string vapf = Build(ImageContainerKind::kAlpha32, {Frame(1, 1, 4, 0), f});
  DecodedImage raw;
  // Starts with one byte so that the check below proves the reader empties the palette for a file
  // that has none.
  std::vector<uint8_t> palette{1};
  ASSERT_TRUE(DecodeRawFrameFromMemory(Data(vapf), vapf.size(), 2, &raw, &palette));
  EXPECT_EQ(raw.planeCount, 4u);
  EXPECT_EQ(raw.pixels, f.planes);
  EXPECT_TRUE(palette.empty());
  EXPECT_EQ(raw.info.colorKeyed, 1u);

  const std::string mask = Build(ImageContainerKind::kIndexed8, {Frame(3, 3, 1, 5)});
  ASSERT_TRUE(DecodeRawFrameFromMemory(Data(mask), mask.size(), 1, &raw, &palette));
  EXPECT_EQ(raw.planeCount, 1u);
  ASSERT_EQ(palette.size(), 1024u);
  EXPECT_EQ(palette[4 * 77 + 2], 77);  // the writer's grey ramp
}

TEST(ImageContainer, WriteImageHeaderRewritesTheStart) {
  // The save thumbnail's sequence: header, LZSS planes, header again with
  // the packed size, then the stream at its end.
  Bytes planes(160 * 90 * 3);
  // A plane is 160 x 90 = 14400 bytes, so i / 14400 adds the plane number and makes the three
  // planes differ.
  for (size_t i = 0; i < planes.size(); ++i) planes[i] = static_cast<uint8_t>(i % 160 + i / 14400);
  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  ImageInfo entry{160, 90, 0, 0, 0, 0};
  // The header points at the entry and does not copy it, so the packed size set later is part of
  // the second write.
  ImageHeader header{kImageMagicVipf, 1, 24, &entry};
  ASSERT_EQ(WriteImageHeader(f, header), 1);
  EXPECT_EQ(std::ftell(f), 32);
  entry.packedSize = CompressLzss(planes.data(), f, static_cast<uint32_t>(planes.size()));
  ASSERT_GT(entry.packedSize, 0u);
  // The position is at the end of the packed data here, yet the header goes to the start of the
  // file. It has the same 32 bytes as before, 8 and one entry of 24, so the data behind it is not
  // touched.
  ASSERT_EQ(WriteImageHeader(f, header), 1);
  EXPECT_EQ(std::ftell(f), 32);
  // The second header leaves the position at 32, on the first packed byte; anything appended
  // without this seek would overwrite the frame.
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  EXPECT_EQ(size, static_cast<long>(32 + entry.packedSize));
  std::string bytes(size, '\0');
  std::rewind(f);
  ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
  Bytes out(planes.size());
  ASSERT_TRUE(DecodeImagePlanesFromMemory(Data(bytes), bytes.size(), 1, out.data(), out.size(), 0, nullptr));
  EXPECT_EQ(out, planes);
  EXPECT_EQ(WriteImageHeader(nullptr, header), 0);
}

}  // namespace
