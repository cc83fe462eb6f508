// Pictures from archives into surface slots: whole frames, PNG twins, parts,
// masks, and the reload of a picture from its remembered source.
#include "render/image_to_slot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/settings_block.h"
#include "render/deferred_pictures.h"
#include "render_fixture.h"
#include "resources/folder_listing.h"
#include "resources/image_container.h"
#include "tests/resources/archive_fixture.h"
#include "tests/support/test_support.h"
#include "tools/lib/archive_writer.h"
#include "tools/lib/image_writer.h"
#include "tools/lib/png_writer.h"

namespace {

using render_test::GetPixel;
using render_test::Rgb;

// A 24-bit frame of one colour (0xRRGGBB), with a marker colour at (1, 0).
ImageWriterFrame ColourFrame(uint32_t w, uint32_t h, uint32_t rgb, uint32_t marker, int32_t x = 0, int32_t y = 0,
                             uint32_t keyed = 0) {
  // Planes lie one after another as blue, green, red, each n bytes long and row by row. Colour
  // 0x102030 in a 4x2 frame puts 0x30 at bytes 0..7, 0x20 at 8..15 and 0x10 at 16..23. The marker
  // takes index 1, which is (1, 0) only while the frame is at least two pixels wide.
  ImageWriterFrame f;
  f.width = w;
  f.height = h;
  f.offsetX = x;
  f.offsetY = y;
  f.colorKeyed = keyed;
  const size_t n = static_cast<size_t>(w) * h;
  f.planes.resize(n * 3);
  for (size_t i = 0; i < n; ++i) {
    uint32_t c = (i == 1) ? marker : rgb;
    f.planes[i] = c & 0xFF;
    f.planes[n + i] = (c >> 8) & 0xFF;
    f.planes[2 * n + i] = (c >> 16) & 0xFF;
  }
  return f;
}

// A function that returns a value cannot use ASSERT, so a failed build is reported here and the
// test runs on with whatever was written to `out`.
std::string Container(ImageContainerKind kind, const std::vector<ImageWriterFrame>& frames) {
  std::string out, error;
  EXPECT_TRUE(BuildImageContainer(kind, frames, &out, &error)) << error;
  return out;
}

// PNG samples go in as red, green, blue for each pixel, the reverse of the container's plane
// order. An RGBA picture gets alpha 255 throughout, so it differs from the RGB one in its type and
// not in how it would look.
std::string SolidPng(uint32_t w, uint32_t h, uint32_t rgb, uint8_t colorType = kPngRgb) {
  PngPicture p;
  p.width = w;
  p.height = h;
  p.colorType = colorType;
  const int channels = colorType == kPngRgba ? 4 : 3;
  for (uint32_t i = 0; i < w * h; ++i) {
    p.samples.push_back((rgb >> 16) & 0xFF);
    p.samples.push_back((rgb >> 8) & 0xFF);
    p.samples.push_back(rgb & 0xFF);
    if (channels == 4) p.samples.push_back(255);
  }
  std::string error;
  std::string bytes = EncodePng(p, &error);
  EXPECT_FALSE(bytes.empty()) << error;
  return bytes;
}

// The red part is not masked, so the top byte of `rgb` must be zero. Packing uses the format of
// the current device, so this works only after SetUpDevice.
uint32_t Px(uint32_t rgb) { return Rgb(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF); }

class ImageToSlot : public ::testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override {
    // Archives are looked up in the install folder.
    std::snprintf(gSettingsBlock.installDir, sizeof gSettingsBlock.installDir, "%s", dir_.path().c_str());
    std::snprintf(gSettingsBlock.installSrc, sizeof gSettingsBlock.installSrc, "%s", dir_.path().c_str());
    gSettingsBlock.installType = 2;
    render_test::SetUpDevice(GetParam());
    // An 8-bit frame has a single plane of width times height bytes, here 8. The values differ
    // from each other so that a shifted or reordered buffer shows up.
    ImageWriterFrame mask;
    mask.width = 4;
    mask.height = 2;
    mask.planes = {0, 10, 20, 30, 40, 50, 60, 255};
    // Frame numbers count from 1 in the order of each list. In parts.vip frame 1 is the black
    // base, frames 2, 3 and 4 lie at (0, 0), (2, 1) and (4, 2), and only frame 4 is colour-keyed.
    WriteArchivePics({
        {"a.vip", Container(ImageContainerKind::kColour24, {ColourFrame(4, 2, 0x102030, 0x405060)})},
        {"b.vip", Container(ImageContainerKind::kColour24, {ColourFrame(4, 2, 0xFF0000, 0xFF0000), ColourFrame(4, 2, 0x0000FF, 0x0000FF)})},
        {"b.png", SolidPng(4, 2, 0x00FF00)},
        {"c.vip", Container(ImageContainerKind::kColour24, {ColourFrame(4, 2, 0xFF0000, 0xFF0000)})},
        {"c.png", SolidPng(4, 2, 0x00FF00, kPngRgba)},
        {"odd.vip", Container(ImageContainerKind::kColour24, {ColourFrame(3, 2, 0x112233, 0x112233)})},
        {"parts.vip", Container(ImageContainerKind::kColour24,
                                {ColourFrame(8, 4, 0x000000, 0x000000), ColourFrame(2, 1, 0x111111, 0x111111, 0, 0),
                                 ColourFrame(2, 1, 0x222222, 0x222222, 2, 1),
                                 ColourFrame(2, 2, 0x333333, 0x00FF00, 4, 2, 1)})},
        {"m.msk", Container(ImageContainerKind::kIndexed8, {mask})},
    });
  }
  void TearDown() override { render_test::TearDownDevice(); }
  // Writes pics.arc anew with just these members. A test that calls it again loses the pictures
  // from SetUp unless it lists them once more.
  void WriteArchivePics(const std::vector<ArchiveInputMember>& members) {
    archive_testing::WriteArchive(dir_.File("pics.arc"), members);
  }

  // Must stay ahead of `cwd_`, whose initialiser reads its path: members are built in the order of
  // declaration.
  testing_support::TempDir dir_;
  archive_testing::ScopedCurrentDir cwd_{dir_.path()};
};

TEST_P(ImageToSlot, WholeFrameSizesTheSlotAndRemembersItsSource) {
  ASSERT_EQ(LoadImageToSlot("a.vip", 50, 1, "pics.arc", 0), 1);
  int32_t w = 0, h = 0;
  ASSERT_EQ(GetSurfaceSize(50, &w, &h), 1);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(GetPixel(50, 0, 0), Px(0x102030));
  EXPECT_EQ(GetPixel(50, 1, 0), Px(0x405060));
  EXPECT_EQ(GetPixel(50, 3, 1), Px(0x102030));
  // The key is the main colour, as at (0, 0), and not the marker, although the frame itself was
  // written as not keyed.
  EXPECT_EQ(SlotSurface(50)->colorKey, Px(0x102030));
  const SurfaceSlotSource& s = gSurfaceSlotSource[50];
  EXPECT_EQ(s.Kind, 0);
  EXPECT_EQ(s.FrameId, 1);
  EXPECT_STREQ(s.FileName, "a.vip");
  EXPECT_STREQ(s.ArchiveName, "pics.arc");
  // Three refusals: a member that is not in the archive, frame 2 of a container with one frame,
  // and slot number 5000.
  EXPECT_EQ(LoadImageToSlot("missing.vip", 51, 1, "pics.arc", 0), 0);
  EXPECT_EQ(LoadImageToSlot("a.vip", 51, 2, "pics.arc", 0), 0);
  EXPECT_EQ(LoadImageToSlot("a.vip", 5000, 1, "pics.arc", 0), 0);
}

// A deferred picture is checked at once and decoded at the first lookup of
// its slot, or by the spare-time loader; a slot made or released by anyone
// else forgets it.
TEST_P(ImageToSlot, DeferredPictureIsCheckedNowAndDecodedAtFirstUse) {
  // cut.vip ends after 20 bytes and bad.vip is four letters followed by zeros. Both must be turned
  // down by the defer call itself, since a later lookup has no way to report the failure to
  // whoever deferred the picture.
  WriteArchivePics({
      {"a.vip", Container(ImageContainerKind::kColour24, {ColourFrame(4, 2, 0x102030, 0x405060)})},
      {"odd.vip", Container(ImageContainerKind::kColour24, {ColourFrame(3, 2, 0x112233, 0x112233)})},
      {"cut.vip", Container(ImageContainerKind::kColour24, {ColourFrame(4, 2, 0x102030, 0x405060)}).substr(0, 20)},
      {"bad.vip", std::string("VAPF") + std::string(40, '\0')},
  });
  for (const char* name : {"missing.vip", "odd.vip", "cut.vip", "bad.vip"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(DeferImageToSlot(name, 60, "pics.arc"), 0);
    EXPECT_EQ(SlotSurface(60), nullptr);
  }
  EXPECT_EQ(DeferImageToSlot("a.vip", 5000, "pics.arc"), 0);

  ASSERT_EQ(DeferImageToSlot("a.vip", 60, "pics.arc"), 1);
  // Read from the table directly, because SlotSurface would decode the picture and hide whether it
  // had been waiting.
  EXPECT_EQ(gRendererState.Surfaces[60], nullptr);  // nothing decoded yet
  ASSERT_NE(SlotSurface(60), nullptr);
  EXPECT_EQ(GetPixel(60, 1, 0), Px(0x405060));
  EXPECT_STREQ(gSurfaceSlotSource[60].FileName, "a.vip");

  // Three pictures wait, then one slot is released and another is created at 6x6. That leaves one
  // for the loader: its first call decodes slot 61 and its second finds nothing to do.
  ASSERT_EQ(DeferImageToSlot("a.vip", 61, "pics.arc"), 1);
  ASSERT_EQ(DeferImageToSlot("a.vip", 62, "pics.arc"), 1);
  ASSERT_EQ(DeferImageToSlot("a.vip", 63, "pics.arc"), 1);
  ReleaseSurfaceSlot(62);
  ASSERT_EQ(CreateSurfaceSlot(63, 6, 6), 1);
  EXPECT_TRUE(LoadNextDeferredPicture());
  EXPECT_NE(gRendererState.Surfaces[61], nullptr);
  EXPECT_FALSE(LoadNextDeferredPicture());
  EXPECT_EQ(SlotSurface(62), nullptr);
  int32_t w = 0, h = 0;
  ASSERT_EQ(GetSurfaceSize(63, &w, &h), 1);
  // Width 6 instead of 4 shows that the forgotten picture did not replace the surface created
  // after it.
  EXPECT_EQ(w, 6);
}

TEST_P(ImageToSlot, PngTwinReplacesTheFirstFrameOnly) {
  // Frame 1 is red in the container and green in b.png, while frame 2 is blue, so the colour alone
  // tells which source was used. The second load goes into the same slot and replaces its picture.
  ASSERT_EQ(LoadImageToSlot("b.vip", 52, 1, "pics.arc", 0), 1);
  EXPECT_EQ(GetPixel(52, 2, 1), Px(0x00FF00));
  ASSERT_EQ(LoadImageToSlot("b.vip", 52, 2, "pics.arc", 0), 1);
  EXPECT_EQ(GetPixel(52, 2, 1), Px(0x0000FF));
  // An RGBA twin is ignored.
  ASSERT_EQ(LoadImageToSlot("c.vip", 53, 1, "pics.arc", 0), 1);
  EXPECT_EQ(GetPixel(53, 2, 1), Px(0xFF0000));
}

TEST_P(ImageToSlot, DamagedTwinGivesWayToTheContainerFrame) {
  // The twins' headers read, their pixels do not: the slot takes the
  // container frame and its size, never the twin's.
  const std::string twin = SolidPng(8, 6, 0x00FF00);
  // A PNG ends with a 12-byte IEND chunk, and the 4 bytes before it are the checksum of the
  // preceding chunk. Cutting 20 bytes removes both and 4 bytes more; the other case keeps the
  // length and overwrites just that checksum.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"pixel data cut short", twin.substr(0, twin.size() - 20)},
      {"pixel data damaged", twin.substr(0, twin.size() - 16) + std::string(4, '\x55') + twin.substr(twin.size() - 12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteArchivePics({{"d.vip", Container(ImageContainerKind::kColour24, {ColourFrame(4, 2, 0xFF0000, 0x0000FF)})},
                      {"d.png", c.bytes}});
    // The archive was rewritten under the same name, so a listing kept from the earlier one must
    // not be used to find the members.
    ClearFolderListingCache();
    ASSERT_EQ(LoadImageToSlot("d.vip", 60, 1, "pics.arc", 0), 1);
    int32_t w = 0, h = 0;
    ASSERT_EQ(GetSurfaceSize(60, &w, &h), 1);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(GetPixel(60, 0, 0), Px(0xFF0000));
    EXPECT_EQ(GetPixel(60, 1, 0), Px(0x0000FF));
    EXPECT_EQ(GetPixel(60, 3, 1), Px(0xFF0000));
    ImageInfo info{};
    uint16_t depth = 0;
    ASSERT_EQ(LoadImageToSlotWithInfo("d.vip", 61, 1, "pics.arc", &info, &depth), 1);
    EXPECT_EQ(info.width, 4u);
    EXPECT_NE(info.packedSize, 0u) << "the container frame's entry, not the twin's";
  }
}

TEST_P(ImageToSlot, OddWidthsAreRefused) {
  EXPECT_EQ(LoadImageToSlot("odd.vip", 54, 1, "pics.arc", 0), 0);
  ImageInfo info{};
  uint16_t depth = 0;
  EXPECT_EQ(LoadImageToSlotWithInfo("odd.vip", 55, 1, "pics.arc", &info, &depth), 0);
  ASSERT_EQ(LoadImageToSlotWithInfo("a.vip", 55, 1, "pics.arc", &info, &depth), 1);
  EXPECT_EQ(info.width, 4u);
  // The depth reported is that of the stored picture: it is 24 in the runs at 16 and 32 bits too.
  EXPECT_EQ(depth, 24);
}

TEST_P(ImageToSlot, PartMaskSelectsTheFramesLaidOver) {
  // Bit i of the mask lays frame i + 2 over frame 1. With mask 0 the base is loaded alone and the
  // source is recorded as a whole frame, Kind 0.
  ASSERT_EQ(LoadImageWithParts(56, 0, "pics.arc", "parts.vip", 0), 1);
  EXPECT_EQ(GetPixel(56, 0, 0), Px(0));
  EXPECT_EQ(gSurfaceSlotSource[56].Kind, 0);
  // Mask 5: frames 2 and 4. Frame 4 is keyed: its pure-green pixel stays unwritten.
  ASSERT_EQ(LoadImageWithParts(56, 5, "pics.arc", "parts.vip", 0), 1);
  EXPECT_EQ(GetPixel(56, 0, 0), Px(0x111111));
  EXPECT_EQ(GetPixel(56, 1, 0), Px(0x111111));
  EXPECT_EQ(GetPixel(56, 2, 1), Px(0));  // frame 3 not selected
  EXPECT_EQ(GetPixel(56, 4, 2), Px(0x333333));
  EXPECT_EQ(GetPixel(56, 5, 2), Px(0));  // the keyed green pixel
  // The pixel below the keyed one is written, so the key skips single pixels and not the whole row
  // or part.
  EXPECT_EQ(GetPixel(56, 5, 3), Px(0x333333));
  EXPECT_EQ(gSurfaceSlotSource[56].Kind, 1);
  EXPECT_EQ(gSurfaceSlotSource[56].PartMask, 5u);
  // A missing part frame fails the load.
  EXPECT_EQ(LoadImageWithParts(56, 1u << 10, "pics.arc", "parts.vip", 0), 0);
}

TEST_P(ImageToSlot, MasksComeAsAlignedBuffers) {
  uint8_t* raw = nullptr;
  uint8_t* aligned = nullptr;
  int32_t w = 0, h = 0;
  ASSERT_EQ(LoadMaskImage(1, "pics.arc", "m.msk", &raw, &aligned, &w, &h), 1);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 8, 0u);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(aligned[7], 255);
  EXPECT_EQ(aligned[1], 10);
  // `raw` is the allocation and `aligned` points to the first usable byte for the picture, so
  // `raw` is the one to free. The caller owns it.
  std::free(raw);
  raw = aligned = nullptr;
  // A 24-bit container is no mask. The pointers were cleared before the call, so a null `raw`
  // afterwards means there is nothing to free.
  EXPECT_EQ(LoadMaskImage(1, "pics.arc", "a.vip", &raw, &aligned, &w, &h), 0);
  EXPECT_EQ(raw, nullptr);
}

TEST_P(ImageToSlot, ReloadAfterResetUsesTheRememberedSource) {
  const int32_t effect = 1;
  ASSERT_EQ(LoadImageToSlot("a.vip", 57, 1, "pics.arc", effect), 1);
  ASSERT_EQ(LoadImageWithParts(58, 2, "pics.arc", "parts.vip", 0), 1);
  ASSERT_EQ(CreateSurfaceSlot(59, 4, 2), 1);  // a drawn picture: no source
  const uint32_t withEffect = GetPixel(57, 0, 0);
  // What frame 1 looks like without and with the effect.
  std::vector<uint8_t> plain(24), tinted(24);
  ImageInfo info{};
  // The 24 bytes are three planes of 4 * 2 values. Indexes 0, 8 and 16 are therefore the blue,
  // green and red of pixel (0, 0).
  ASSERT_EQ(DecodeImagePlanes("a.vip", "pics.arc", 1, plain.data(), plain.size(), 0, &info), 1);
  ASSERT_EQ(DecodeImagePlanes("a.vip", "pics.arc", 1, tinted.data(), tinted.size(), effect, &info), 1);
  EXPECT_EQ(withEffect, Rgb(tinted[16], tinted[8], tinted[0]));
  // The effect has to change this pixel at the depth under test; otherwise the checks below could
  // not tell a reload with it from one without.
  ASSERT_NE(withEffect, Rgb(plain[16], plain[8], plain[0]));

  // Device re-created: the slots come back with their pictures, effect kept.
  ShutdownRenderer();
  // The fixture's SetUpDevice is not used here because it clears the slot tables, and those hold
  // the sources that RecreateSurfaces needs.
  gRendererState = RendererState{};
  ASSERT_EQ(SetUpSoftwareDevice(64, 48, GetParam(), 1), 1);
  ASSERT_EQ(RecreateSurfaces(), 1);
  EXPECT_EQ(GetPixel(57, 0, 0), withEffect);
  // Mask 2 selects frame 3, placed at (2, 1), so the part mask was remembered along with the file.
  EXPECT_EQ(GetPixel(58, 2, 1), Px(0x222222));
  ASSERT_NE(SlotSurface(59), nullptr);

  // Surfaces lost: restored black, reloaded without the effect.
  SlotSurface(57)->lost = true;
  ASSERT_EQ(RestoreLostSurfaces(), 1);
  EXPECT_EQ(GetPixel(57, 0, 0), Rgb(plain[16], plain[8], plain[0]));

  // A released slot has no source any more: nothing brings it back.
  ReleaseSurfaceSlot(57);
  ASSERT_EQ(RecreateSurfaces(), 1);
  EXPECT_EQ(SlotSurface(57), nullptr);

  // A source that no longer loads fails the restore.
  SlotSurface(58)->lost = true;
  // parts.vip is gone from the new archive, so the source of slot 58 cannot be read again. The
  // listing cache is cleared so that the old entry is not found.
  WriteArchivePics({{"x.vip", Container(ImageContainerKind::kColour24, {ColourFrame(2, 2, 1, 1)})}});
  ClearFolderListingCache();
  EXPECT_EQ(RestoreLostSurfaces(), 0);
}

INSTANTIATE_TEST_SUITE_P(Depths, ImageToSlot, ::testing::Values(16, 24, 32));

}  // namespace
