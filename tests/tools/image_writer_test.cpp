/*
 * Checks the image container writer and the PNG writer by encoding small generated pictures and
 * decoding them again. Containers hold frames whose colours lie in separate planes, blue first,
 * while PNG pictures interleave red, green and blue; the conversion tests cross between the two.
 * PNG data is read back by the tools' reader, by the engine's loader or by both, and images from
 * the loader are released after use. Input whose sizes do not agree is expected to be refused.
 */
#include "tools/lib/image_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "resources/image_container.h"
#include "resources/png_image.h"
#include "tests/support/test_support.h"
#include "tools/lib/png_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

const uint8_t* Data(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Planes lie one after another, w * h bytes each. The pattern mixes the position with the seed, so
// bytes that end up in the wrong place are likely to show in a comparison.
ImageWriterFrame Frame(uint32_t w, uint32_t h, uint32_t planes, int seed) {
  ImageWriterFrame f;
  f.width = w;
  f.height = h;
  f.planes.resize(static_cast<size_t>(w) * h * planes);
  for (size_t i = 0; i < f.planes.size(); ++i) f.planes[i] = static_cast<uint8_t>((i * seed) ^ (i >> 3));
  return f;
}

TEST(ImageWriter, RoundTripsEveryKind) {
  struct Case {
    ImageContainerKind kind;
    const char* magic;
    uint16_t depth;
  };
  const Case cases[] = {{ImageContainerKind::kIndexed8, "VIPF", 8},
                        {ImageContainerKind::kColour24, "VIPF", 24},
                        {ImageContainerKind::kAlpha32, "VAPF", 32}};
  for (const Case& c : cases) {
    const uint32_t planes = ImageKindPlaneCount(c.kind);
    std::vector<ImageWriterFrame> frames{Frame(64, 48, planes, 3), Frame(10, 6, planes, 11), Frame(1, 1, planes, 5)};
    // The middle frame alone gets an offset and a key flag, and one offset is negative, so a value
    // stored with the wrong frame or read as unsigned would fail.
    frames[1].offsetX = 20;
    frames[1].offsetY = -4;
    frames[1].colorKeyed = 1;
    std::string out, error;
    ASSERT_TRUE(BuildImageContainer(c.kind, frames, &out, &error)) << error;
    EXPECT_EQ(out.substr(0, 4), c.magic);
    uint16_t count, depth;
    // The header is the magic followed by two 16-bit fields at 4 and 6, copied out in the host's
    // byte order.
    std::memcpy(&count, out.data() + 4, 2);
    std::memcpy(&depth, out.data() + 6, 2);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(depth, c.depth);
    for (int i = 0; i < 3; ++i) {
      DecodedImage raw;
      // Frames are numbered from 1, so i + 1 reads the frame built from frames[i].
      ASSERT_TRUE(DecodeRawFrameFromMemory(Data(out), out.size(), i + 1, &raw, nullptr));
      EXPECT_EQ(raw.pixels, frames[i].planes);
      EXPECT_EQ(raw.info.width, frames[i].width);
      EXPECT_EQ(raw.info.offsetX, frames[i].offsetX);
      EXPECT_EQ(raw.info.offsetY, frames[i].offsetY);
      EXPECT_EQ(raw.info.colorKeyed, frames[i].colorKeyed);
    }
  }
}

TEST(ImageWriter, WritesFiles) {
  testing_support::TempDir dir;
  std::string error;
  const std::vector<ImageWriterFrame> frames{Frame(8, 8, 3, 7)};
  ASSERT_TRUE(WriteImageContainerFile(dir.File("a.vip"), ImageContainerKind::kColour24, frames, &error)) << error;
  std::string inMemory;
  ASSERT_TRUE(BuildImageContainer(ImageContainerKind::kColour24, frames, &inMemory, &error));
  EXPECT_EQ(testing_support::ReadFile(dir.File("a.vip")), inMemory);
  EXPECT_FALSE(WriteImageContainerFile(dir.File("no/such/dir.vip"), ImageContainerKind::kColour24, frames, &error));
}

TEST(ImageWriter, RefusesFramesThatDoNotFit) {
  std::string out, error;
  // A 4 x 4 frame in three planes needs 48 bytes; dropping one leaves 47.
  ImageWriterFrame wrong = Frame(4, 4, 3, 1);
  wrong.planes.pop_back();
  EXPECT_FALSE(BuildImageContainer(ImageContainerKind::kColour24, {wrong}, &out, &error));
  EXPECT_FALSE(error.empty());
  ImageWriterFrame badPalette = Frame(2, 2, 1, 1);
  // An indexed frame may come without a palette, as in the round trip above, but a cut-off one is
  // refused.
  badPalette.palette.resize(10);
  EXPECT_FALSE(BuildImageContainer(ImageContainerKind::kIndexed8, {badPalette}, &out, &error));
  // An empty table is a valid file.
  ASSERT_TRUE(BuildImageContainer(ImageContainerKind::kColour24, {}, &out, &error));
  // The magic, the frame count and the depth are what is left: 4 + 2 + 2.
  EXPECT_EQ(out.size(), 8u);
}

TEST(PngWriter, RoundTripsThroughBothReaders) {
  struct Case {
    uint8_t colorType;
    uint8_t depth;
  };
  const Case cases[] = {{kPngRgb, 8}, {kPngRgb, 16}, {kPngRgba, 8}, {kPngGrey, 8},
                        {kPngGrey, 4}, {kPngGreyAlpha, 8}, {kPngPalette, 8}, {kPngPalette, 2}};
  for (const Case& c : cases) {
    PngPicture p;
    p.width = 7;
    p.height = 5;
    p.colorType = c.colorType;
    p.bitDepth = c.depth;
    // Rows take whole bytes: seven 4-bit samples need 4 bytes and seven 2-bit samples need 2, with
    // unused bits at the end.
    const size_t row = PngRowBytes(p);
    for (size_t i = 0; i < row * p.height; ++i) p.samples.push_back(static_cast<uint8_t>(i * 37 + 11));
    if (c.colorType == kPngPalette)
      for (int i = 0; i < 256 * 3; ++i) p.palette.push_back(static_cast<uint8_t>(i));
    const std::string png = EncodePng(p);
    ASSERT_FALSE(png.empty());
    PngReadResult read;
    std::string error;
    ASSERT_TRUE(ReadPngPicture(png, &read, &error)) << error;
    EXPECT_EQ(read.width, 7u);
    EXPECT_EQ(read.colorType, c.colorType);
    if (c.colorType == kPngRgb && c.depth == 8) {
      for (size_t i = 0; i < 35; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(read.rgba[4 * i + k], p.samples[3 * i + k]);
      PngImage img = LoadPngFromMemory(Data(png), png.size(), 0);
      ASSERT_EQ(img.error, 0);
      Bytes planes(35 * 3);
      SplitPngPlanes(img, planes.data());
      for (size_t i = 0; i < 35; ++i) {
        // The first 35 bytes are blue and the last 35 red, the reverse of the sample order in the
        // PNG.
        EXPECT_EQ(planes[i], p.samples[3 * i + 2]);
        EXPECT_EQ(planes[70 + i], p.samples[3 * i]);
      }
      ReleasePng(&img);
    }
    if (c.colorType == kPngPalette && c.depth == 8) {
      EXPECT_EQ(read.indices, p.samples);
      // Entry n of the palette starts at byte 3n, whose value is 3n modulo 256. The first sample
      // is 11, so its red is 33.
      EXPECT_EQ(read.rgba[0], p.samples[0] * 3 % 256);
    }
  }
}

TEST(PngWriter, PlanesToRgbAndBack) {
  Bytes planes(6 * 2 * 3);
  for (size_t i = 0; i < planes.size(); ++i) planes[i] = static_cast<uint8_t>(i * 5);
  const std::string png = EncodePng(MakeRgbPngFromPlanes(6, 2, planes.data()));
  PngImage img = LoadPngFromMemory(Data(png), png.size(), 0);
  ASSERT_EQ(img.error, 0);
  Bytes back(planes.size());
  SplitPngPlanes(img, back.data());
  EXPECT_EQ(back, planes);
  ReleasePng(&img);
}

TEST(PngWriter, RefusesWhatDoesNotFit) {
  PngPicture p;
  p.width = 2;
  p.height = 2;
  p.colorType = kPngRgb;
  // PNG allows RGB at 8 or 16 bits a sample, so a depth of 4 is refused.
  p.bitDepth = 4;
  p.samples.resize(8);
  std::string error;
  EXPECT_TRUE(EncodePng(p, &error).empty());
  p.bitDepth = 8;
  EXPECT_TRUE(EncodePng(p, &error).empty());  // 8 samples for 12
  PngReadResult read;
  EXPECT_FALSE(ReadPngPicture("nope", &read, &error));
}

// The conversions behind encode-image and decode-image: PNG -> frame ->
// container -> frame -> PNG gives the picture back.
TEST(ImageConversion, PngThroughContainerAndBack) {
  struct Case {
    ImageContainerKind kind;
    uint8_t colorType;
    // Asks for a single grey channel from an indexed frame. Without it the palette is applied and
    // the result is RGB.
    bool asGrey;
  };
  const Case cases[] = {{ImageContainerKind::kColour24, kPngRgb, false},
                        {ImageContainerKind::kAlpha32, kPngRgba, false},
                        {ImageContainerKind::kIndexed8, kPngGrey, true},
                        {ImageContainerKind::kIndexed8, kPngPalette, false}};
  for (const Case& c : cases) {
    PngPicture in;
    in.width = 9;
    in.height = 4;
    in.colorType = c.colorType;
    // The row size depends on the width and colour type, so these are set first; the bit depth is
    // left at the struct's default.
    in.samples.resize(PngRowBytes(in) * in.height);
    for (size_t i = 0; i < in.samples.size(); ++i) in.samples[i] = static_cast<uint8_t>(i * 29 + 3);
    if (c.colorType == kPngPalette)
      for (int i = 0; i < 256; ++i) in.palette.insert(in.palette.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
    PngReadResult read;
    std::string error;
    ASSERT_TRUE(ReadPngPicture(EncodePng(in), &read, &error)) << error;
    ImageWriterFrame frame;
    MakeImageFrameFromPng(read, c.kind, &frame);
    std::string file;
    ASSERT_TRUE(BuildImageContainer(c.kind, {frame}, &file, &error)) << error;
    DecodedImage raw;
    std::vector<uint8_t> palette;
    ASSERT_TRUE(DecodeRawFrameFromMemory(Data(file), file.size(), 1, &raw, &palette));
    const PngPicture out = MakePngFromFrame(raw, palette, c.asGrey);
    EXPECT_EQ(out.width, 9u);
    if (c.colorType == kPngPalette) {
      EXPECT_EQ(raw.pixels, in.samples);  // the indices are kept
      ASSERT_EQ(out.colorType, kPngRgb);
      // Palette entry n is (n, 255 - n, n / 2), so red gives the index back and green its
      // complement.
      for (size_t i = 0; i < in.samples.size(); ++i) {
        EXPECT_EQ(out.samples[3 * i], in.samples[i]);
        EXPECT_EQ(out.samples[3 * i + 1], 255 - in.samples[i]);
      }
    } else {
      EXPECT_EQ(out.colorType, c.colorType);
      EXPECT_EQ(out.samples, in.samples);
    }
  }
}

TEST(ImageConversion, ColourPicturesToMasksTakeTheGreyLevel) {
  PngReadResult read;
  read.width = 3;
  read.height = 1;
  read.colorType = kPngRgb;
  read.bitDepth = 8;
  read.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 10, 20, 30, 255};
  ImageWriterFrame frame;
  MakeImageFrameFromPng(read, ImageContainerKind::kIndexed8, &frame);
  // These fit weights of 0.299, 0.587 and 0.114 with rounding: red 255 gives 76.2, green 255 gives
  // 149.7, and (10, 20, 30) gives 2.99 + 11.74 + 3.42 = 18.15.
  EXPECT_EQ(frame.planes, (Bytes{76, 150, 18}));
  EXPECT_TRUE(frame.palette.empty());  // the writer's grey ramp
  MakeImageFrameFromPng(read, ImageContainerKind::kColour24, &frame);
  // Blue of the three pixels, then green, then red. The grey plane from the first call is
  // replaced, not added to.
  EXPECT_EQ(frame.planes, (Bytes{0, 0, 30, 0, 255, 20, 255, 0, 10}));
}

TEST(PngWriter, TransparencyChunkBecomesAlpha) {
  PngPicture pal;
  pal.width = 3;
  pal.height = 1;
  pal.colorType = kPngPalette;
  pal.samples = {0, 1, 2};
  pal.palette = {10, 20, 30, 40, 50, 60, 70, 80, 90};
  pal.transparency = {0, 128};  // entry 2 has none: opaque
  PngReadResult read;
  std::string error;
  ASSERT_TRUE(ReadPngPicture(EncodePng(pal), &read, &error)) << error;
  EXPECT_EQ(read.rgba, (Bytes{10, 20, 30, 0, 40, 50, 60, 128, 70, 80, 90, 255}));

  PngPicture rgb;
  rgb.width = 2;
  rgb.height = 1;
  rgb.colorType = kPngRgb;
  rgb.samples = {0, 255, 0, 1, 255, 0};
  // Read as three 16-bit values, high byte first: red 0, green 255, blue 0. The second pixel
  // differs by 1 in red and so stays opaque.
  rgb.transparency = {0, 0, 0, 255, 0, 0};  // pure green is transparent
  ASSERT_TRUE(ReadPngPicture(EncodePng(rgb), &read, &error)) << error;
  EXPECT_EQ(read.rgba, (Bytes{0, 255, 0, 0, 1, 255, 0, 255}));
  // The engine's reader ignores the chunk: the picture stays plain RGB.
  const std::string png = EncodePng(rgb);
  PngImage img = LoadPngFromMemory(Data(png), png.size(), 0);
  EXPECT_EQ(img.error, 0);
  ReleasePng(&img);
}

}  // namespace
