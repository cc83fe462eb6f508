// The container readers by name: loose files, archive members in the folder
// that "InstallType" selects, PNG twins, LZSS files and the open container
// of the chips.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/settings_block.h"
#include "resources/image_container.h"
#include "tests/resources/archive_fixture.h"
#include "tests/support/test_support.h"
#include "tools/lib/archive_writer.h"
#include "tools/lib/image_writer.h"
#include "tools/lib/png_writer.h"

namespace {

using archive_testing::ScopedCurrentDir;
using archive_testing::WriteArchive;
using Bytes = std::vector<uint8_t>;
using testing_support::TempDir;

// Fills the planes with a byte ramp that steps by 3 and wraps at 256, so a misplaced row or plane
// shows up in a comparison. Planes lie one after another, each w*h bytes. Frame(2, 2, 3, 50) holds
// 12 bytes, 50, 53 and so on up to 83.
ImageWriterFrame Frame(uint32_t w, uint32_t h, uint32_t planes, uint8_t seed) {
  ImageWriterFrame f;
  f.width = w;
  f.height = h;
  f.planes.resize(static_cast<size_t>(w) * h * planes);
  for (size_t i = 0; i < f.planes.size(); ++i) f.planes[i] = static_cast<uint8_t>(seed + 3 * i);
  return f;
}

// Uses EXPECT rather than ASSERT because a fatal assertion needs a void function. A failed build
// is therefore reported with its error text, and the test runs on with whatever out holds.
std::string Build(ImageContainerKind kind, const std::vector<ImageWriterFrame>& frames) {
  std::string out, error;
  EXPECT_TRUE(BuildImageContainer(kind, frames, &out, &error)) << error;
  return out;
}

// Keeps the settings block as it was before the test.
class ImageFilesTest : public ::testing::Test {
 protected:
  // The settings block is a global shared by the tests in this process, so it is copied here and
  // put back in TearDown. Without that, the folders set by one test would leak into the next.
  void SetUp() override { saved_ = gSettingsBlock; }
  void TearDown() override { gSettingsBlock = saved_; }
  // Points the archive lookup at two folders and picks between them by installType. snprintf is
  // given the size of each field, so a path that is too long is cut and still terminated.
  void SetFolders(const std::string& dir, const std::string& src, int installType) {
    std::snprintf(gSettingsBlock.installDir, sizeof gSettingsBlock.installDir, "%s", dir.c_str());
    std::snprintf(gSettingsBlock.installSrc, sizeof gSettingsBlock.installSrc, "%s", src.c_str());
    gSettingsBlock.installType = installType;
  }

  // As a fixture member it outlives the locals of a test body, so a ScopedCurrentDir declared in
  // the body is destroyed before this folder is.
  TempDir dir_;

 private:
  SettingsBlock saved_{};
};

// A PNG of w x h whose pixel (x, y) is (red x*40+y, green 100+y, blue 7*x).
PngPicture TwinPicture(uint32_t w, uint32_t h, uint8_t colorType = kPngRgb, uint8_t depth = 8) {
  PngPicture p;
  p.width = w;
  p.height = h;
  p.colorType = colorType;
  p.bitDepth = depth;
  // Palette and grey pictures carry one sample per pixel, RGBA four and RGB three. For a palette
  // picture that single sample is the index.
  const uint32_t channels = colorType == kPngRgba ? 4 : colorType == kPngPalette || colorType == kPngGrey ? 1 : 3;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      for (uint32_t c = 0; c < channels; ++c) {
        // The result is narrowed to a byte. At the 6 x 3 size used by these tests the largest red
        // is 5*40+2 = 202, so nothing wraps; from x = 7 on, red would.
        const uint8_t v = c == 0 ? x * 40 + y : c == 1 ? 100 + y : c == 2 ? 7 * x : 255;
        p.samples.push_back(v);
        // PNG stores 16-bit samples high byte first, so the value goes in the high byte and the
        // low byte is zero.
        if (depth == 16) p.samples.push_back(0);
      }
  // All 256 entries exist, so whatever index the samples hold stays inside the palette.
  if (colorType == kPngPalette) p.palette.assign(256 * 3, 9);
  return p;
}

TEST_F(ImageFilesTest, LooseFileWithoutArchiveName) {
  const std::vector<ImageWriterFrame> frames{Frame(4, 2, 3, 1), Frame(2, 2, 3, 50)};
  testing_support::WriteFile(dir_.File("pic.vip"), Build(ImageContainerKind::kColour24, frames));
  ScopedCurrentDir cd(dir_.path());
  // The count call takes the archive name first, while the info and decode calls below take the
  // file name first. Both null and an empty string stand for no archive.
  EXPECT_EQ(GetImageCount(nullptr, "pic.vip"), 2u);
  EXPECT_EQ(GetImageCount("", "PIC.VIP"), 2u);  // names ignore letter case
  EXPECT_EQ(GetImageCount(nullptr, "none.vip"), 0u);
  ImageInfo info{};
  uint16_t depth = 0;
  // Frame numbers start at 1 in these calls, so frame 2 is frames[1], and frame 3 at the end of
  // the test is already out of range.
  ASSERT_TRUE(GetImageInfo("pic.vip", nullptr, 2, 0, &info, &depth));
  EXPECT_EQ(info.width, 2u);
  EXPECT_EQ(depth, 24);
  Bytes planes(2 * 2 * 3);
  ASSERT_TRUE(DecodeImagePlanes("pic.vip", "", 2, planes.data(), planes.size(), 0, &info));
  EXPECT_EQ(planes, frames[1].planes);
  DecodedImage image;
  ASSERT_TRUE(DecodeImageFrame("pic.vip", nullptr, 1, 0, &image));
  EXPECT_EQ(image.pixels, frames[0].planes);
  EXPECT_EQ(image.planeCount, 3u);
  EXPECT_FALSE(DecodeImageFrame("pic.vip", nullptr, 3, 0, &image));
}

TEST_F(ImageFilesTest, ArchiveFolderFollowsInstallType) {
  TempDir src;
  const ImageWriterFrame inDir = Frame(2, 1, 3, 10);
  const ImageWriterFrame inSrc = Frame(2, 1, 3, 90);
  // Both archives hold a member of the same name and size and differ only in their seed, 10
  // against 90, so the decoded bytes tell which folder was read.
  WriteArchive(dir_.File("CHIP.ARC"), {{"bg01.vip", Build(ImageContainerKind::kColour24, {inDir})}});
  WriteArchive(src.File("chip.arc"), {{"bg01.vip", Build(ImageContainerKind::kColour24, {inSrc})}});
  Bytes planes(6);
  // Types 1 and 2 must both read from installDir; type 0, tested after the loop, reads from
  // installSrc.
  for (int type : {1, 2}) {
    SetFolders(dir_.path(), src.path(), type);
    ASSERT_TRUE(DecodeImagePlanes("bg01.vip", "CHIP.ARC", 1, planes.data(), 6, 0, nullptr));
    EXPECT_EQ(planes, inDir.planes) << type;
  }
  SetFolders(dir_.path(), src.path(), 0);
  ASSERT_TRUE(DecodeImagePlanes("BG01.VIP", "chip.arc", 1, planes.data(), 6, 0, nullptr));
  EXPECT_EQ(planes, inSrc.planes);
  EXPECT_EQ(GetImageCount("chip.arc", "bg01.vip"), 1u);
  // A missing member and a missing archive both give a count of 0, with no separate error.
  EXPECT_EQ(GetImageCount("chip.arc", "bg02.vip"), 0u);
  EXPECT_EQ(GetImageCount("none.arc", "bg01.vip"), 0u);
}

TEST_F(ImageFilesTest, MemberIsBoundedByItsOwnSize) {
  // The first member claims more packed bytes than it holds; the bytes of
  // the next member in the archive must not be taken for its own.
  std::string bad = Build(ImageContainerKind::kColour24, {Frame(4, 4, 3, 1)});
  // The field is read and written through memcpy because a char buffer gives no alignment for a
  // uint32_t.
  uint32_t packed;
  std::memcpy(&packed, bad.data() + 28, 4);
  packed += 200;
  std::memcpy(bad.data() + 28, &packed, 4);
  // The second member's 4000 bytes more than cover the 200 added ones, so the archive file itself
  // does not run out. Only a check against the first member's own size can reject the frame.
  WriteArchive(dir_.File("chip.arc"), {{"a.vip", bad}, {"b.vip", std::string(4000, '\x01')}});
  SetFolders(dir_.path(), dir_.path(), 2);
  // 4*4*3 = 48 bytes is the exact size of the frame, so a short buffer cannot be what makes the
  // decode fail.
  Bytes planes(48);
  EXPECT_FALSE(GetImageInfo("a.vip", "chip.arc", 1, 1, nullptr, nullptr));
  EXPECT_FALSE(DecodeImagePlanes("a.vip", "chip.arc", 1, planes.data(), planes.size(), 0, nullptr));
}

TEST_F(ImageFilesTest, PngTwinStandsInForFrameOne) {
  const std::vector<ImageWriterFrame> frames{Frame(4, 2, 3, 1), Frame(2, 2, 3, 60)};
  // The twin is 6 x 3 and the container frames are 4 x 2 and 2 x 2, so the width alone shows which
  // source answered.
  const PngPicture twin = TwinPicture(6, 3);
  WriteArchive(dir_.File("CHIP.ARC"), {{"bg01.vip", Build(ImageContainerKind::kColour24, frames)},
                                       {"bg01.png", EncodePng(twin)}});
  SetFolders(dir_.path(), dir_.path(), 2);
  ScopedCurrentDir cd(dir_.path());  // the twin is read from the current directory

  // Every field starts at 1, so the zeros expected below prove that the call wrote them for the
  // twin.
  ImageInfo info{1, 1, 1, 1, 1, 1};
  uint16_t depth = 0;
  ASSERT_TRUE(GetImageInfo("bg01.vip", "CHIP.ARC", 1, 0, &info, &depth));
  EXPECT_EQ(info.width, 6u);
  EXPECT_EQ(info.height, 3u);
  EXPECT_EQ(info.offsetX, 0);
  EXPECT_EQ(info.offsetY, 0);
  EXPECT_EQ(info.colorKeyed, 0u);
  EXPECT_EQ(info.packedSize, 0u);
  EXPECT_EQ(depth, 24);
  ASSERT_TRUE(GetImageInfo("bg01.vip", "CHIP.ARC", 1, 1, &info, &depth));  // twin forbidden
  EXPECT_EQ(info.width, 4u);
  ASSERT_TRUE(GetImageInfo("bg01.vip", "CHIP.ARC", 2, 0, &info, &depth));
  EXPECT_EQ(info.width, 2u);

  Bytes planes(6 * 3 * 3);
  ASSERT_TRUE(DecodeImagePlanes("bg01.vip", "CHIP.ARC", 1, planes.data(), planes.size(), 0, &info));
  EXPECT_EQ(info.width, 6u);
  // Planes run top-down: the first row of each plane is the PNG's first row.
  for (uint32_t y = 0; y < 3; ++y)
    for (uint32_t x = 0; x < 6; ++x) {
      // Each plane takes 6*3 = 18 bytes, in the order blue, green, red, the reverse of the PNG's
      // samples. Pixel (5, 2) has blue 35 at index 17, green 102 at index 35 and red 202 at index
      // 53.
      EXPECT_EQ(planes[y * 6 + x], 7 * x);                // blue
      EXPECT_EQ(planes[18 + y * 6 + x], 100 + y);         // green
      EXPECT_EQ(planes[36 + y * 6 + x], x * 40 + y);      // red
    }
  // The colour effect applies to the twin as to a container frame.
  ASSERT_TRUE(DecodeImagePlanes("bg01.vip", "CHIP.ARC", 1, planes.data(), planes.size(), 14, nullptr));
  // Effect 14 turns every sample to zero, which the twin's own pixels could not give, as its green
  // starts at 100.
  EXPECT_EQ(planes, Bytes(planes.size(), 0));
  // Frame 2 still comes from the container.
  Bytes second(12);
  ASSERT_TRUE(DecodeImagePlanes("bg01.vip", "CHIP.ARC", 2, second.data(), second.size(), 0, nullptr));
  EXPECT_EQ(second, frames[1].planes);
  // A buffer sized for the container frame does not take the larger twin.
  Bytes small(4 * 2 * 3);
  // The buffer has 24 bytes and the twin needs 54. The call must fail and not fall back to the
  // container frame that would fit.
  EXPECT_FALSE(DecodeImagePlanes("bg01.vip", "CHIP.ARC", 1, small.data(), small.size(), 0, nullptr));
}

TEST_F(ImageFilesTest, TwinsThatDoNotLoadAreIgnored) {
  const ImageWriterFrame frame = Frame(4, 2, 3, 1);
  struct Case {
    const char* name;
    std::string png;
  };
  // Only the 8-bit RGB form is taken as a twin in these tests, so each of these must leave the
  // container frame in use without an error. The corrupt entry has a valid PNG signature followed
  // by garbage; its length of 17 counts the literal's closing zero.
  const Case cases[] = {
      {"rgba", EncodePng(TwinPicture(6, 3, kPngRgba))},
      {"palette", EncodePng(TwinPicture(6, 3, kPngPalette))},
      {"grey", EncodePng(TwinPicture(6, 3, kPngGrey))},
      {"16-bit", EncodePng(TwinPicture(6, 3, kPngRgb, 16))},
      {"corrupt", std::string("\x89PNG\r\n\x1a\n garbage", 17)},
  };
  for (const Case& c : cases) {
    // The archive is written again under the same name in each round, so a round must see the new
    // PNG and not the previous one.
    WriteArchive(dir_.File("CHIP.ARC"), {{"bg01.vip", Build(ImageContainerKind::kColour24, {frame})},
                                         {"bg01.png", c.png}});
    SetFolders(dir_.path(), dir_.path(), 2);
    ScopedCurrentDir cd(dir_.path());
    ImageInfo info{};
    ASSERT_TRUE(GetImageInfo("bg01.vip", "CHIP.ARC", 1, 0, &info, nullptr)) << c.name;
    EXPECT_EQ(info.width, 4u) << c.name;
    Bytes planes(24);
    ASSERT_TRUE(DecodeImagePlanes("bg01.vip", "CHIP.ARC", 1, planes.data(), planes.size(), 0, nullptr)) << c.name;
    EXPECT_EQ(planes, frame.planes) << c.name;
  }
}

TEST_F(ImageFilesTest, IndexedDecoderNeverUsesTheTwin) {
  // A mask has a single plane, so 4*2 = 8 bytes hold the whole frame.
  ImageWriterFrame mask = Frame(4, 2, 1, 30);
  WriteArchive(dir_.File("CHIP.ARC"), {{"hit.msk", Build(ImageContainerKind::kIndexed8, {mask})},
                                       {"hit.png", EncodePng(TwinPicture(6, 3))}});
  SetFolders(dir_.path(), dir_.path(), 2);
  ScopedCurrentDir cd(dir_.path());
  Bytes out(8);
  ImageInfo info{};
  ASSERT_TRUE(DecodeIndexedImage("hit.msk", "CHIP.ARC", 1, out.data(), out.size(), 0, &info));
  EXPECT_EQ(out, mask.planes);
  EXPECT_EQ(info.width, 4u);
  ASSERT_TRUE(DecodeIndexedImage("hit.msk", "CHIP.ARC", 1, out.data(), out.size(), 12, nullptr));
  // Effect 12 scales by 0.4 and drops the fraction: the second byte, 33, gives 13.2 and is stored
  // as 13.
  for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], static_cast<uint8_t>(mask.planes[i] * 0.4));
  EXPECT_FALSE(DecodeIndexedImage("none.msk", "CHIP.ARC", 1, out.data(), out.size(), 0, nullptr));
}

TEST_F(ImageFilesTest, LzssFile) {
  Bytes body(300);
  // Gives runs of seven equal bytes with values from 0 to 42, which leaves the coder repeats to
  // refer back to.
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<uint8_t>(i / 7);
  std::string file = BuildLzssFile(20, 15, body);
  // The file opens with the two dimensions as 32-bit words, and 20*15 matches the 300 bytes of the
  // body.
  uint32_t words[2];
  std::memcpy(words, file.data(), 8);
  EXPECT_EQ(words[0], 20u);
  EXPECT_EQ(words[1], 15u);
  // Losing the last two bytes must make the load fail, unlike a short output buffer, which
  // succeeds with the part that fits.
  std::string cut = file.substr(0, file.size() - 2);
  WriteArchive(dir_.File("DATA.ARC"), {{"rain.fil", file}, {"cut.fil", cut}});
  SetFolders(dir_.path(), dir_.path(), 2);
  Bytes out(body.size());
  ASSERT_TRUE(LoadLzssFile("rain.fil", "DATA.ARC", out.data(), out.size()));
  EXPECT_EQ(out, body);
  EXPECT_FALSE(LoadLzssFile("cut.fil", "DATA.ARC", out.data(), out.size()));
  EXPECT_FALSE(LoadLzssFile("none.fil", "DATA.ARC", out.data(), out.size()));
  // A smaller buffer takes what fits.
  Bytes part(10);
  ASSERT_TRUE(LoadLzssFile("rain.fil", "DATA.ARC", part.data(), part.size()));
  EXPECT_EQ(part, Bytes(body.begin(), body.begin() + 10));
}

// A fixture name of its own puts the open-container tests in a separate suite while they keep the
// saved settings and the temporary folder.
class ImageFileTest : public ImageFilesTest {};

TEST_F(ImageFileTest, OpenAndSizes) {
  const std::vector<ImageWriterFrame> frames{Frame(3, 2, 4, 1), Frame(5, 4, 4, 9)};
  std::vector<ImageWriterFrame> keyed = frames;
  // Only the second frame is flagged, so the key of 1 read below has to come from that entry.
  keyed[1].colorKeyed = 1;
  testing_support::WriteFile(dir_.File("chip.vap"), Build(ImageContainerKind::kAlpha32, keyed));
  testing_support::WriteFile(dir_.File("pic.vip"), Build(ImageContainerKind::kColour24, {Frame(2, 2, 3, 1)}));
  testing_support::WriteFile(dir_.File("junk.vip"), "NOPE\x01\x00\x18\x00");
  ScopedCurrentDir cd(dir_.path());

  ImageFile file = OpenImageFile(nullptr, "chip.vap");
  EXPECT_EQ(file.error, 0);
  EXPECT_EQ(file.kind, 0);
  EXPECT_EQ(file.magic, kImageMagicVapf);
  EXPECT_EQ(file.frameCount, 2);
  uint32_t w = 0, h = 0, key = 7;
  // Entries of an open container are counted from 0, unlike the frame numbers of the calls by
  // name. Index 1 is the 5 x 4 frame, and key starts at 7 to show that it gets written.
  ASSERT_TRUE(GetImageEntrySize(1, &file, &w, &h, &key));
  EXPECT_EQ(w, 5u);
  EXPECT_EQ(h, 4u);
  EXPECT_EQ(key, 1u);
  EXPECT_FALSE(GetImageEntrySize(2, &file, &w, &h, &key));
  EXPECT_FALSE(GetImageEntrySize(-1, &file, &w, &h, &key));
  CloseImageFile(&file);
  EXPECT_EQ(file.stream.file, nullptr);

  ImageFile vip = OpenImageFile("", "pic.vip");
  EXPECT_EQ(vip.error, 0);
  EXPECT_EQ(vip.kind, 1);
  CloseImageFile(&vip);

  ImageFile junk = OpenImageFile(nullptr, "junk.vip");
  // An error of -3 means the file was found but its contents were not recognised, while -1 below
  // means there was no file to open. Both results are still passed to CloseImageFile.
  EXPECT_EQ(junk.error, -3);
  EXPECT_NE(junk.stream.file, nullptr);  // kept open for the owner to close
  CloseImageFile(&junk);

  ImageFile missing = OpenImageFile(nullptr, "none.vap");
  EXPECT_EQ(missing.error, -1);
  CloseImageFile(&missing);
}

TEST_F(ImageFileTest, ConvertsVapfFramesIntoSurfaceMemory) {
  const std::vector<ImageWriterFrame> frames{Frame(3, 2, 4, 1), Frame(5, 4, 4, 9)};
  WriteArchive(dir_.File("Chip_3D.arc"), {{"yesno.vap", Build(ImageContainerKind::kAlpha32, frames)}});
  testing_support::WriteFile(dir_.File("pic.vip"), Build(ImageContainerKind::kColour24, {Frame(2, 2, 3, 1)}));
  ScopedCurrentDir cd(dir_.path());
  // SetFolders is not called in this test; the archive is found while the current directory is the
  // folder that holds it.
  ImageFile file = OpenImageFile("Chip_3D.arc", "yesno.vap");
  ASSERT_EQ(file.error, 0);
  const ImageWriterFrame& f = frames[1];
  const size_t n = 20;
  // Reads one sample of the expected frame: plane c starts at c*20 and a row is 5 wide. The seed
  // is 9, so plane(3, 2, 1) is 9 + 3*67 = 210.
  auto plane = [&](int c, uint32_t x, uint32_t y) { return f.planes[c * n + y * 5 + x]; };

  const uint32_t argb[4] = {0xFF000000u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu};
  // The surface is wider and taller than the 5 x 4 frame and is filled with a marker. The row step
  // passed below is in bytes, 8*4 = 32, so row y starts at element y*8.
  std::vector<uint32_t> surface(8 * 6, 0xDEADBEEF);
  ASSERT_TRUE(DecodeImageToSurface(argb, 1, &file, surface.data(), 8 * 4, nullptr, 32));
  for (uint32_t y = 0; y < 4; ++y)
    for (uint32_t x = 0; x < 5; ++x) {
      // Planes 0 to 3 pair with the masks in order: alpha, red, green, blue. The cast is needed
      // because a byte promotes to int, and shifting 128 or more by 24 would overflow it. Pixel
      // (0, 0) comes to 0x094581BD.
      const uint32_t want = static_cast<uint32_t>(plane(0, x, y)) << 24 | plane(1, x, y) << 16 |
                            plane(2, x, y) << 8 | plane(3, x, y);
      EXPECT_EQ(surface[y * 8 + x], want) << x << "," << y;
    }
  EXPECT_EQ(surface[5], 0xDEADBEEF);  // nothing past the frame's width

  // Sixteen bits, four per channel; a zero mask contributes nothing.
  const uint32_t argb4444[4] = {0, 0x0F00, 0x00F0, 0x000F};
  std::vector<uint16_t> small(5 * 4, 0xFFFF);
  ASSERT_TRUE(DecodeImageToSurface(argb4444, 1, &file, small.data(), 5 * 2, nullptr, 16));
  // Each channel keeps its top four bits. Samples 69, 129 and 189 become 4, 8 and 11, so the pixel
  // is 0x48B, with the alpha bits left at zero.
  EXPECT_EQ(small[0], (plane(1, 0, 0) >> 4) << 8 | (plane(2, 0, 0) >> 4) << 4 | plane(3, 0, 0) >> 4);

  // A clip rectangle past the frame converts the part inside and is handed
  // back clipped; its first pixel goes to the destination pointer.
  ImageClipRect clip{2, 1, 40, 30};
  // Clipping to the frame leaves x from 2 to 4 and y from 1 to 3, so 3 x 3 pixels are enough.
  // part[0] is then frame pixel (2, 1) and part[8] is pixel (4, 3).
  std::vector<uint32_t> part(3 * 3, 0);
  ASSERT_TRUE(DecodeImageToSurface(argb, 1, &file, part.data(), 3 * 4, &clip, 32));
  EXPECT_EQ(clip.right, 5);
  EXPECT_EQ(clip.bottom, 4);
  EXPECT_EQ(part[0] & 0xFF, plane(3, 2, 1));
  EXPECT_EQ(part[8] & 0xFF, plane(3, 4, 3));

  // These calls fail in turn for an index past the last frame, a null destination and a depth of
  // 24 bits; the same file converted correctly above.
  EXPECT_FALSE(DecodeImageToSurface(argb, 2, &file, surface.data(), 32, nullptr, 32));
  EXPECT_FALSE(DecodeImageToSurface(argb, 0, &file, nullptr, 32, nullptr, 32));
  EXPECT_FALSE(DecodeImageToSurface(argb, 0, &file, surface.data(), 32, nullptr, 24));
  CloseImageFile(&file);
  // Repeats a call with valid arguments after the close, so the closed container alone must make
  // it fail.
  EXPECT_FALSE(DecodeImageToSurface(argb, 0, &file, surface.data(), 32, nullptr, 32));

  // Only VAPF frames are converted.
  ImageFile vip = OpenImageFile(nullptr, "pic.vip");
  // The marker shows that a refused conversion leaves the destination as it was, beyond merely
  // returning false.
  std::vector<uint32_t> untouched(4, 0x12345678);
  EXPECT_FALSE(DecodeImageToSurface(argb, 0, &vip, untouched.data(), 8, nullptr, 32));
  EXPECT_EQ(untouched, std::vector<uint32_t>(4, 0x12345678));
  CloseImageFile(&vip);
}

}  // namespace
