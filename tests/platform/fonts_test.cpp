/*
 * Runs the font layer against the faces installed on the machine: name resolution, fallback, cell
 * metrics, glyph bitmaps, the code page 932 table and the face list. The IPA faces must be
 * installed, or the name checks fail. The name language is fixed while static objects are built,
 * before the tests run, because families are compared as text. A font that opens is given back
 * with CloseFont in the same test.
 */
#include "platform/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/shell_services.h"
#include "platform/text_codec.h"
#include "test_support.h"

namespace {

// The faces are compared by their English names.
const bool kEnglishFaceNames = testing_support::FixFontLanguage("en");

TEST(Fonts, DefaultFaceNamesResolveToTheIpaFaces) {
  EXPECT_EQ(platform::ResolveFontFamily(LoadResourceText(1)), "IPAGothic");
  EXPECT_EQ(platform::ResolveFontFamily(LoadResourceText(2)), "IPAMincho");
  EXPECT_EQ(platform::ResolveFontFamily("IPAMincho"), "IPAMincho");
  // The alias table answers for substituted names alone: a face that is already an IPA face gives
  // null, yet ResolveFontFamily still returns its name.
  EXPECT_STREQ(platform::FontAliasTarget("ＭＳ ゴシック"), "IPAGothic");
  EXPECT_EQ(platform::FontAliasTarget("IPAGothic"), nullptr);
}

TEST(Fonts, UnknownFacesFallBackToAJapaneseFace) {
  platform::Font* font = platform::OpenFont("No Such Face", 12, 24);
  ASSERT_NE(font, nullptr);
  platform::CloseFont(font);
  // A height of 0 or a negative width is refused even for a face that exists, so there is nothing
  // to close here.
  EXPECT_EQ(platform::OpenFont(LoadResourceText(1), 12, 0), nullptr);
  EXPECT_EQ(platform::OpenFont(LoadResourceText(1), -1, 24), nullptr);
}

TEST(Fonts, AFaceWithoutJapaneseGlyphsFallsBackAlongTheJapaneseMatches) {
  // fontconfig ranks a named Latin face first, even when Japanese is asked
  // for; its text would show nothing. "あ" has ink in the face taken.
  platform::Font* font = platform::OpenFont("DejaVu Sans", 12, 24);
  ASSERT_NE(font, nullptr);
  platform::GlyphMetrics gm = {};
  // With a null buffer of size 0 the call returns the number of bytes needed, and a count above 0
  // means the glyph has ink.
  EXPECT_GT(platform::RenderGlyphGray8(font, 0x82A0u, &gm, nullptr, 0), 0);
  platform::CloseFont(font);
  const std::string family = platform::ResolveFontFamily("DejaVu Sans");
  EXPECT_FALSE(family.empty());
  EXPECT_NE(family, "DejaVu Sans");
  EXPECT_TRUE(platform::HasJapaneseTextFont("DejaVu Sans"));
  EXPECT_TRUE(platform::HasJapaneseTextFont(LoadResourceText(1)));
}

TEST(Fonts, CellMetricsFollowTheRequestedSize) {
  // The first element fixes the list's type as a pair of int; the bare braces after it are
  // converted to that type.
  for (auto [w, h] : {std::pair{12, 24}, {10, 20}, {9, 18}, {15, 30}}) {
    platform::Font* font = platform::OpenFont(LoadResourceText(1), w, h);
    ASSERT_NE(font, nullptr);
    platform::TextMetrics tm = {};
    platform::GetFontMetrics(font, &tm);
    EXPECT_EQ(tm.tmHeight, h);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, h);
    EXPECT_GT(tm.tmDescent, 0);
    EXPECT_EQ(tm.tmAveCharWidth, w);
    platform::CloseFont(font);
  }
}

TEST(Fonts, GlyphsHaveInkInsideTheirCells) {
  platform::Font* font = platform::OpenFont(LoadResourceText(1), 12, 24);
  ASSERT_NE(font, nullptr);
  platform::TextMetrics tm = {};
  platform::GetFontMetrics(font, &tm);
  // "あ", "A", "漢": ink, levels 0..64, boxes within their cells.
  for (uint32_t code : {0x82A0u, 0x41u, 0x8ABFu}) {
    platform::GlyphMetrics gm = {};
    const int32_t need = platform::RenderGlyphGray8(font, code, &gm, nullptr, 0);
    ASSERT_GT(need, 0) << code;
    // Filled with 0xFF so that a byte the renderer leaves unwritten breaks the upper limit of 64
    // below.
    std::vector<uint8_t> bits(static_cast<size_t>(need), 0xFF);
    ASSERT_EQ(platform::RenderGlyphGray8(font, code, &gm, bits.data(), static_cast<uint32_t>(need)), need);
    // Rows are padded to a multiple of four bytes: a box 11 pixels wide takes (11 + 3) & ~3 = 12
    // bytes a row.
    const uint32_t rowBytes = (gm.gmBlackBoxX + 3) & ~3u;
    EXPECT_EQ(static_cast<uint32_t>(need), rowBytes * gm.gmBlackBoxY);
    EXPECT_LE(*std::max_element(bits.begin(), bits.end()), 64);
    EXPECT_EQ(*std::max_element(bits.begin(), bits.end()), 64) << code;
    // Double-byte codes fill the whole 24 pixel cell, single-byte ones half of it.
    const int32_t cell = code > 0xFF ? 24 : 12;
    EXPECT_EQ(gm.gmCellIncX, cell);
    EXPECT_GE(gm.gmptGlyphOriginX, 0);
    EXPECT_LE(gm.gmptGlyphOriginX + static_cast<int32_t>(gm.gmBlackBoxX), cell + 1);
    EXPECT_LE(gm.gmptGlyphOriginY, tm.tmAscent);
    // Box height less the origin's height above the baseline gives the rows below it; one row past
    // the descent is allowed.
    EXPECT_LE(static_cast<int32_t>(gm.gmBlackBoxY) - gm.gmptGlyphOriginY, tm.tmDescent + 1);
  }
  // Spaces and codes without a character advance without ink.
  for (uint32_t code : {0x20u, 0x8140u, 0x85A0u}) {
    platform::GlyphMetrics gm = {};
    EXPECT_EQ(platform::RenderGlyphGray8(font, code, &gm, nullptr, 0), 0) << code;
    EXPECT_EQ(gm.gmBlackBoxX, 0u);
  }
  platform::CloseFont(font);
}

// 0 is the answer for "no character": an unassigned pair, a lead byte without its trail byte, and
// a number too large for two bytes.
TEST(Fonts, Cp932CodeTable) {
  EXPECT_EQ(platform::Cp932CodeToUtf32(0x41), 0x41u);
  EXPECT_EQ(platform::Cp932CodeToUtf32(0x82A0), 0x3042u);
  EXPECT_EQ(platform::Cp932CodeToUtf32(0xB1), 0xFF71u);
  EXPECT_EQ(platform::Cp932CodeToUtf32(0x85A0), 0u);
  EXPECT_EQ(platform::Cp932CodeToUtf32(0x82), 0u);
  EXPECT_EQ(platform::Cp932CodeToUtf32(70000), 0u);
}

TEST(Fonts, JapaneseFacesAreListed) {
  const auto faces = platform::ListJapaneseFontFaces();
  auto find = [&](const char* family) {
    return std::find_if(faces.begin(), faces.end(), [&](const auto& f) { return f.family == family; });
  };
  auto gothic = find("IPAGothic");
  ASSERT_NE(gothic, faces.end());
  // 90 divides the two kinds of face here: the fixed-pitch one lies at or above it, the
  // proportional one below.
  EXPECT_GE(gothic->spacing, 90);
  EXPECT_TRUE(gothic->outline);
  EXPECT_EQ(gothic->listName, LoadResourceText(1));
  auto proportional = find("IPAPGothic");
  ASSERT_NE(proportional, faces.end());
  EXPECT_LT(proportional->spacing, 90);
  EXPECT_EQ(proportional->listName, "IPAPGothic");
}

}  // namespace
