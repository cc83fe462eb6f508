/*
 * Checks the glyph cache, a linked list that hangs off the global GlyphCache head and holds
 * bitmaps per face name, size and character code. A face needs an entry from AddGlyphCacheFont
 * before PutCachedGlyph can store anything for it; lookups then return the stored bitmap and
 * metrics, and a flush empties the slots but keeps the entries. The tests also pin down who owns a
 * bitmap after a put.
 */
#include "text/glyph_cache.h"

#include <gtest/gtest.h>

namespace {

class GlyphCacheTest : public ::testing::Test {
 protected:
  // The head is a plain member that carries no glyphs. Entries() starts at its next pointer, so an
  // empty cache counts as 0.
  void SetUp() override { GlyphCache = &head_; }
  void TearDown() override {
    FreeGlyphCache(&head_);
    GlyphCache = nullptr;
  }
  static int Entries() {
    int n = 0;
    for (GlyphCacheNode* p = GlyphCache->next; p; p = p->next) ++n;
    return n;
  }
  // Only the first byte is set, as a mark to recognise the bitmap by. The buffer belongs to the
  // caller until a put stores it in an empty slot.
  static uint8_t* Bitmap(uint8_t fill) {
    uint8_t* b = AllocateGlyphBitmap(4);
    b[0] = fill;
    return b;
  }
  GlyphCacheNode head_{nullptr, nullptr};
};

TEST_F(GlyphCacheTest, EntriesAreKeyedByExactFace) {
  AddGlyphCacheFont("Face");
  AddGlyphCacheFont("Face");
  EXPECT_EQ(Entries(), 1);
  AddGlyphCacheFont("face");  // case matters
  EXPECT_EQ(Entries(), 2);
  platform::GlyphMetrics gm{3, 4, 1, 2, 12, 0};
  platform::TextMetrics tm{24, 18, 6, 0, 0, 12, 24};
  EXPECT_EQ(PutCachedGlyph("Face", 12, 24, 0x82A0, Bitmap(7), &gm, &tm), 1);
  EXPECT_EQ(HasCachedGlyph("Face", 12, 24, 0x82A0), 1);
  EXPECT_EQ(HasCachedGlyph("face", 12, 24, 0x82A0), 0);
  EXPECT_EQ(HasCachedGlyph("Face", 10, 20, 0x82A0), 0);
  EXPECT_EQ(HasCachedGlyph("Face", 12, 24, 0x82A1), 0);
  // 70000 does not fit in 16 bits, where the largest value is 65535. It must be a plain miss.
  EXPECT_EQ(HasCachedGlyph("Face", 12, 24, 70000), 0);
  // The earlier entry is still found after the new one was added.
  platform::GlyphMetrics outGm = {};
  platform::TextMetrics outTm = {};
  const uint8_t* b = GetCachedGlyph("Face", 12, 24, 0x82A0, &outGm, &outTm);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b[0], 7);
  EXPECT_EQ(outGm.gmBlackBoxY, 4u);
  EXPECT_EQ(outTm.tmDescent, 6);
  EXPECT_EQ(GetCachedGlyph("none", 12, 24, 0x82A0, &outGm, &outTm), nullptr);
}

TEST_F(GlyphCacheTest, PutKeepsTheFirstBitmapAndNeedsAnEntry) {
  AddGlyphCacheFont("Face");
  platform::GlyphMetrics gm = {};
  platform::TextMetrics tm{24, 18, 6, 0, 0, 12, 24};
  EXPECT_EQ(GetCachedTextMetrics("Face", 12, 24, &tm), 0);  // nothing stored yet
  uint8_t* first = Bitmap(1);
  EXPECT_EQ(PutCachedGlyph("Face", 12, 24, 'a', first, &gm, &tm), 1);
  uint8_t* second = Bitmap(2);
  // The result is 1 although this bitmap is not stored, so the return value does not tell the
  // caller whether ownership passed. Comparing the pointer from GetCachedGlyph does.
  EXPECT_EQ(PutCachedGlyph("Face", 12, 24, 'a', second, &gm, &tm), 1);
  FreeGlyphBitmap(second);  // the slot was taken: the caller still owns it
  EXPECT_EQ(GetCachedGlyph("Face", 12, 24, 'a', &gm, &tm), first);
  uint8_t* orphan = Bitmap(3);
  // A face without an entry gives 0, and the bitmap stays with the caller.
  EXPECT_EQ(PutCachedGlyph("Other", 12, 24, 'a', orphan, &gm, &tm), 0);
  FreeGlyphBitmap(orphan);
}

TEST_F(GlyphCacheTest, FlushEmptiesSlotsAndForgetsMetrics) {
  AddGlyphCacheFont("Face");
  AddGlyphCacheFont("Mincho");
  platform::GlyphMetrics gm = {};
  platform::TextMetrics tm{24, 18, 6, 0, 0, 12, 24};
  PutCachedGlyph("Face", 12, 24, 'a', Bitmap(1), &gm, &tm);
  PutCachedGlyph("Mincho", 12, 24, 'b', Bitmap(1), &gm, &tm);
  EXPECT_EQ(GetCachedTextMetrics("Face", 12, 24, &tm), 1);
  FlushGlyphCacheBitmaps();
  EXPECT_EQ(Entries(), 2);
  EXPECT_EQ(GetCachedTextMetrics("Face", 12, 24, &tm), 0);
  EXPECT_EQ(HasCachedGlyph("Mincho", 12, 24, 'b'), 0);
  // The entry survived the flush, so a new put works without another AddGlyphCacheFont and brings
  // the metrics back.
  PutCachedGlyph("Face", 12, 24, 'a', Bitmap(1), &gm, &tm);
  EXPECT_EQ(GetCachedTextMetrics("Face", 12, 24, &tm), 1);
}

TEST_F(GlyphCacheTest, WithoutAHeadNothingIsCached) {
  GlyphCache = nullptr;
  AddGlyphCacheFont("Face");
  EXPECT_EQ(HasCachedGlyph("Face", 12, 24, 'a'), 0);
  platform::TextMetrics tm = {};
  EXPECT_EQ(GetCachedTextMetrics("Face", 12, 24, &tm), 0);
  FlushGlyphCacheBitmaps();
  GlyphCache = &head_;
}

}  // namespace
