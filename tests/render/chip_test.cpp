/*
 * Makes chips from a surface slot or from an archive member and checks how the picture is cut into
 * tiles of 256x256 texels. The fixture writes pic.vap into an archive in a temporary current
 * directory, with pixels from FramePixel, so a test can compute the value it expects at a
 * position. Texel finds the tile and the texel for a picture position. The tests also cover the
 * reduction to four bits per channel, releasing and reloading tiles, and what a failed load leaves
 * behind.
 */
#include "render/chip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/settings_block.h"
#include "core/shell_globals.h"
#include "platform/soft_surface.h"
#include "render/pixel_format.h"
#include "tests/render/render_fixture.h"
#include "tests/resources/archive_fixture.h"
#include "tests/support/test_support.h"
#include "tools/lib/image_writer.h"

namespace {

// 0xAARRGGBB of a VAPF frame pixel the fixture draws.
uint32_t FramePixel(uint32_t x, uint32_t y) {
  // Each channel wraps at 256. Pixel (256, 3) has alpha (1280 + 3) & 255 = 3, red 0, green 3 and
  // blue 3, giving 0x03000303.
  return ((x * 5 + y) & 255) << 24 | (x & 255) << 16 | (y & 255) << 8 | ((x ^ y) & 255);
}

ImageWriterFrame AlphaFrame(uint32_t w, uint32_t h, int32_t ox = 0, int32_t oy = 0) {
  ImageWriterFrame f;
  f.width = w, f.height = h, f.offsetX = ox, f.offsetY = oy;
  const size_t n = size_t(w) * h;
  // The planes follow one another as alpha, red, green and blue, each n bytes long. In an 8x8
  // frame pixel (1, 2) has index 17, and its bytes lie at 17, 81, 145 and 209.
  f.planes.resize(n * 4);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const uint32_t p = FramePixel(x, y);
      const size_t i = size_t(y) * w + x;
      f.planes[i] = p >> 24, f.planes[n + i] = (p >> 16) & 255, f.planes[2 * n + i] = (p >> 8) & 255,
      f.planes[3 * n + i] = p & 255;
    }
  return f;
}

// A failed build is reported with its error text but does not stop the test, which carries on with
// whatever out holds.
std::string Vap(const std::vector<ImageWriterFrame>& frames) {
  std::string out, error;
  EXPECT_TRUE(BuildImageContainer(ImageContainerKind::kAlpha32, frames, &out, &error)) << error;
  return out;
}

// Tiles and their texels are both stored row by row. With five columns, (1279, 719) is tile 2 * 5
// + 4 = 14, row 207, column 255. The tile must not have been released.
uint32_t Texel(const Chip& chip, int32_t x, int32_t y) {
  const auto& tile = chip.tiles[size_t((y / 256) * chip.tileColumns + x / 256)];
  return tile->texels[size_t((y % 256) * 256 + x % 256)];
}

class ChipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    render_test::SetUpDevice(32, 1280, 720);
    // Frame 0 fits in one tile. Frame 1 is 300 wide and needs two, and its offset of 5, 7 must
    // reappear as the chip's x and y.
    archive_testing::WriteArchive(dir.File("Chip_3D.arc"), {{"pic.vap", Vap({AlphaFrame(8, 8), AlphaFrame(300, 20, 5, 7)})}});
  }
  void TearDown() override { render_test::TearDownDevice(); }
  // Must be declared before cd, which takes its path. Members are destroyed in reverse order, so
  // cd goes before the directory does.
  testing_support::TempDir dir;
  archive_testing::ScopedCurrentDir cd{dir.path()};
};

TEST_F(ChipTest, ScreenOf1280x720IsFiveByThreeTilesWithTheLastRowsMargin) {
  ASSERT_EQ(CreateSurfaceSlot(9, 1280, 720), 1);
  // Columns 255 and 256 lie on either side of a tile border, and the rows reach all three tile
  // rows.
  for (int32_t y : {0, 300, 700, 719})
    for (int32_t x : {0, 255, 256, 1279}) render_test::SetPixel(9, x, y, render_test::Rgb(x & 255, y & 255, 77));
  Chip chip;
  ASSERT_EQ(CreateChipFromSurface(&chip, SlotSurface(9), 32), 1);
  EXPECT_EQ(chip.status, kChipSuccess);
  EXPECT_EQ(chip.captured, 1);
  EXPECT_EQ(chip.tileColumns, 5);
  EXPECT_EQ(chip.tileRows, 3);
  EXPECT_EQ(chip.tileCount, 15);
  for (int32_t y : {0, 300, 700, 719})
    for (int32_t x : {0, 255, 256, 1279}) {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      EXPECT_EQ(Texel(chip, x, y), 0xFF000000u | uint32_t(x & 255) << 16 | uint32_t(y & 255) << 8 | 77);
    }
  // The bottom row's tiles hold 208 picture rows and 48 empty ones.
  const auto& bottom = chip.tiles[10]->texels;
  // Tile 10 is the first of the bottom row, which begins at picture row 512, so its row 207 is the
  // last picture row, 719.
  EXPECT_EQ(bottom[207 * 256] >> 24, 255u);
  for (int32_t row : {208, 230, 255}) EXPECT_EQ(bottom[size_t(row) * 256 + 17], 0u) << row;
}

TEST_F(ChipTest, CapturedScreensKeepFourBitsPerChannelWithSixteenBitTextures) {
  struct Row {
    const char* name;
    int32_t depth;
    int32_t tex16;
    uint32_t r, g, b;  // what the texel holds for the pixel (0x9B, 0x47, 0xE8)
  };
  // With 16-bit textures the upper four bits are repeated, so 0x9B becomes 0x99 and 0xE8 becomes
  // 0xEE. A 16-bit surface has already cut the low bits to 0, turning 0x9B into 0x98 and 0x47 into
  // 0x44.
  for (const Row& row : {Row{"32 bits", 32, 0, 0x9B, 0x47, 0xE8}, Row{"32 bits, 16-bit textures", 32, 1, 0x99, 0x44, 0xEE},
                         Row{"24 bits", 24, 0, 0x9B, 0x47, 0xE8}, Row{"16 bits", 16, 0, 0x98, 0x44, 0xE8},
                         Row{"16 bits, 16-bit textures", 16, 1, 0x99, 0x44, 0xEE}}) {
    SCOPED_TRACE(row.name);
    render_test::SetUpDevice(row.depth, 64, 48);
    gSettingsBlock.d3dTex16 = row.tex16;
    ASSERT_EQ(CreateSurfaceSlot(5, 20, 10), 1);
    render_test::SetPixel(5, 3, 4, render_test::Rgb(0x9B, 0x47, 0xE8));
    Chip chip;
    ASSERT_EQ(CreateChipFromSurface(&chip, SlotSurface(5), row.depth), 1);
    // bitsPerTexel changes with the setting, but texels still holds 32-bit values, as the next
    // comparison shows.
    EXPECT_EQ(chip.tiles[0]->bitsPerTexel, row.tex16 ? 16 : 32);
    EXPECT_EQ(Texel(chip, 3, 4), 0xFF000000u | row.r << 16 | row.g << 8 | row.b);
  }
}

TEST_F(ChipTest, LoadedFrameFillsItsTilesWithTransparentMargins) {
  for (int32_t tex16 : {0, 1}) {
    SCOPED_TRACE(tex16);
    gSettingsBlock.d3dTex16 = tex16;
    Chip chip;
    ASSERT_EQ(LoadChip(&chip, "pic.vap", 1), 1);
    EXPECT_EQ(chip.width, 300);
    EXPECT_EQ(chip.height, 20);
    EXPECT_EQ(chip.tileColumns, 2);
    EXPECT_EQ(chip.tileRows, 1);
    EXPECT_EQ(chip.x, 5);
    EXPECT_EQ(chip.y, 7);
    EXPECT_EQ(chip.imageIndex, 1);
    EXPECT_STREQ(chip.archiveName, "Chip_3D.arc");
    EXPECT_STREQ(chip.entryName, "pic.vap");
    auto quantised = [&](uint32_t p) {
      if (!tex16) return p;
      uint32_t q = 0;
      // Dividing by 16 and multiplying by 17 repeats the upper four bits: 155 gives 9, then 153.
      // Alpha is reduced in the same way.
      for (int s : {0, 8, 16, 24}) q |= (((p >> s) & 255) / 16 * 17) << s;
      return q;
    };
    for (auto [x, y] : {std::pair{0, 0}, {255, 19}, {256, 3}, {299, 19}})
      EXPECT_EQ(Texel(chip, x, y), quantised(FramePixel(x, y))) << x << "," << y;
    // Column 300 and row 20 are the first ones beyond the picture.
    EXPECT_EQ(Texel(chip, 300, 0), 0u);
    EXPECT_EQ(Texel(chip, 10, 20), 0u);
  }
}

TEST_F(ChipTest, ReloadMakesReleasedTexturesAgainAndCapturedChipsNeedNothing) {
  Chip chip;
  ASSERT_EQ(LoadChip(&chip, "pic.vap", 1), 1);
  // A copy, because the tile that holds these texels is about to be released.
  const std::vector<uint32_t> before = chip.tiles[1]->texels;
  ReleaseChipTileTextures(&chip);
  EXPECT_EQ(chip.tiles[1], nullptr);
  EXPECT_EQ(ReloadChip(&chip), 1);
  ASSERT_NE(chip.tiles[1], nullptr);
  EXPECT_EQ(chip.tiles[1]->texels, before);

  Chip captured;
  ASSERT_EQ(CreateSurfaceSlot(5, 20, 10), 1);
  ASSERT_EQ(CreateChipFromSurface(&captured, SlotSurface(5), 32), 1);
  EXPECT_EQ(ReloadChip(&captured), 1);
  // For a captured chip the result follows its status, so setting a failure here turns 1 into 0.
  captured.status = kChipTextureFailed;
  EXPECT_EQ(ReloadChip(&captured), 0);
}

TEST_F(ChipTest, AChipThatCannotBeMadeShowsItsBoxWritesTheReportAndClosesTheProgram) {
  struct Row {
    const char* name;
    const char* member;
    int32_t frame;
    int32_t status;
    const char* text;
  };
  // The member has frames 0 and 1, so 2 is the first number past the end. A bad frame number gives
  // the same status and text as a missing member.
  for (const Row& row : {Row{"no such member", "none.vap", 0, kChipOpenFailed, "[none.vap]のオープンに失敗しました\n"},
                         Row{"no such frame", "pic.vap", 2, kChipOpenFailed, "[pic.vap]のオープンに失敗しました\n"},
                         Row{"a negative frame", "pic.vap", -1, kChipOpenFailed, "[pic.vap]のオープンに失敗しました\n"}}) {
    SCOPED_TRACE(row.name);
    // The flag and the report are cleared for each row, so what an earlier row left cannot pass
    // for this one's.
    WindowCloseState.CloseConfirmed = 0;
    std::remove("info.txt");
    testing_support::MessageCapture boxes;
    Chip chip;
    EXPECT_EQ(LoadChip(&chip, row.member, row.frame), 0);
    EXPECT_EQ(chip.status, row.status);
    ASSERT_EQ(boxes.messages().size(), 1u);
    EXPECT_EQ(boxes.messages()[0].caption, "D3D Error(Chip)");
    EXPECT_EQ(boxes.messages()[0].text, row.text);
    EXPECT_EQ(WindowCloseState.CloseConfirmed, 1);
    EXPECT_NE(testing_support::ReadFile("info.txt").find("VRAM ---"), std::string::npos);
  }
}

TEST_F(ChipTest, StatusTexts) {
  EXPECT_STREQ(ChipStatusText(kChipSuccess), "成功");
  EXPECT_STREQ(ChipStatusText(kChipTextureFailed), "テクスチャ作成に失敗しました");
  EXPECT_STREQ(ChipStatusText(kChipNoFormat), "適切なピクセルフォーマットが利用できませんでした");
  EXPECT_STREQ(ChipStatusText(kChipNoTextureSize), "適切なテクスチャサイズが利用できませんでした");
  EXPECT_STREQ(ChipStatusText(kChipUnknownError), "不明なエラーが発生しました");
}

}  // namespace
