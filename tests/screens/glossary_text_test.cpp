// The glossary's texts: full-width marks narrowed, page markup parsed into
// colours and keyword ids (a span raises its keyword), and the list's row
// titles with "?" per byte for a keyword not met yet.
#include "screens/glossary_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "text/keyword_states.h"

namespace {

// The text is narrowed in place, and the capacity includes the terminator. One wide mark can
// become three spaces, so the text may grow: two such marks want 6 bytes, but capacity 6 leaves
// room for 5. At capacity 5 the three spaces leave one byte, too few for the next two-byte
// character, which is dropped whole.
TEST(GlossaryText, NarrowsMarksAndKeepsTags) {
  struct Case {
    const char* name;
    std::string in, out;
    size_t capacity;
  } cases[] = {
      {"full stop, parentheses, exclamation", "A\x81\x44\x81\x69\x82\xa0\x81\x6a\x81\x49", "A.(\x82\xa0)!", 64},
      {"comma, stop, dot and corner brackets", "\x81\x41\x81\x42\x81\x45\x81\x75\x81\x76", "\xa4\xa1\xa5\xa2\xa3", 64},
      {"wide space marks", "a\x87\x49" "b\x87\x53" "c", "a   b c", 64},
      {"a colour tag is kept whole", "%C\x81\x44\x81\x44" "A\x81\x44", "%C\x81\x44\x81\x44" "A.", 64},
      {"growth cut at the capacity", "\x87\x49\x87\x49", "     ", 6},
      {"no half character at the cut", "\x87\x49\x82\xa0", "   ", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char buf[64] = {};
    std::memcpy(buf, c.in.data(), c.in.size());
    NarrowGlossaryText(buf, c.capacity);
    EXPECT_EQ(std::string(buf), c.out);
  }
}

TEST(GlossaryText, PageMarkupGivesColoursAndKeywords) {
  // One state starts at 0 and the other at 2, because a span may only lift a keyword from not met
  // to met and must not lower a viewed one.
  KeywordStates[7] = 0;
  KeywordStates[8] = 2;
  GlossaryPageText page{};
  ParseGlossaryMarkup("a%CF44Fb%TS007c%TEd%NX%TS008y%TE%TS999z", &page);
  EXPECT_STREQ(page.text, "abcd\nXyz");
  const int colours[] = {15, 9, 9, 9, 9, 9, 9, 9};
  const int ids[] = {-1, -1, 7, -1, -1, -1, 8, -1};
  // Tags take no index but the line break does, so the eight entries are a, b, c, d, the break, X,
  // y and z. The colour tag stands before b and holds from index 1 to the end, across the break.
  // The span of 999 still counts as a span, yet its z keeps -1.
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(page.colours[i], colours[i]);
    EXPECT_EQ(page.keywordIds[i], ids[i]);
  }
  EXPECT_EQ(page.spanCount, 3);
  EXPECT_EQ(KeywordStates[7], 1);  // met through the page
  EXPECT_EQ(KeywordStates[8], 2);  // viewed stays viewed
}

// The title is narrowed before it is hidden: two double-byte characters and a wide exclamation
// mark are 6 bytes, then 2 + 2 + 1 = 5, hence five question marks.
TEST(GlossaryText, RowTitleHidesKeywordsNotMet) {
  struct Case {
    const char* name;
    std::string title;
    uint8_t state;
    std::string shown;
  } cases[] = {
      {"not met: one ? per narrowed byte", "\x8e\x9e\x8c\x76\x81\x49", 0, "?????"},
      {"met", "\x8e\x9e\x8c\x76\x81\x49", 1, "\x8e\x9e\x8c\x76!"},
      {"viewed", "Bridge", 2, "Bridge"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char out[64];
    GlossaryRowTitle(c.title.c_str(), c.state, out, sizeof out);
    EXPECT_EQ(std::string(out), c.shown);
  }
}

}  // namespace
