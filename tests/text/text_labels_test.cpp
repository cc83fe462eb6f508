// Text labels: the reveal's delay and pace, the blink block, the fade-out
// after completion or on request, and the label's own copy of its text.
#include "text/text_labels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/surface_roles.h"
#include "render/surface_slots.h"
#include "tests/render/render_fixture.h"
#include "tests/text/fake_glyph_source.h"
#include "text/glyph_renderer.h"

namespace {

// Shows a label, feeds it elapsed milliseconds through UpdateTextLabel and checks how many bytes
// are revealed, whether it is still active and what it draws. After a 1.5 s delay the text appears
// at 100 ms a character, is held for 2 s and fades for 1 s; FadeOutTextLabel starts that fade
// early. The tests share the global label 0, so each begins with ShowTextLabel to set it up
// afresh.
class TextLabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    render_test::SetUpDevice(32, 1280, 720);
    ASSERT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
    FillSurfaceSlot(FrameSlot, 0);
  }
  void TearDown() override { render_test::TearDownDevice(); }
  fake_glyphs::ScopedFakeGlyphs glyphs_;
  TextLabel& label_ = gTextLabels[0];
};

// "\x82\xa0" is one full-width character (two bytes).
const std::string kThreeWide = "\x82\xa0\x82\xa2\x82\xa4";

TEST_F(TextLabelTest, RevealFollowsDelayAndPace) {
  struct Step {
    uint32_t ms;
    int32_t revealed;
    int32_t active;
  };
  struct Case {
    const char* name;
    std::string text;
    std::vector<Step> steps;
  };
  // The update that crosses the delay starts the reveal but shows nothing yet; its surplus time
  // counts from the next update. So 1600 ms gives 0 bytes, a further 0 ms gives one character (2
  // bytes), and 200 ms more gives all three.
  const Case cases[] = {
      // Seen at 1.6 s the first character shows; the reveal ends at 1.8 s.
      {"three wide", kThreeWide, {{1600, 0, 1}, {0, 2, 1}, {200, 6, 1}}},
      // Ten characters: typed by 2.5 s, held 2 s, gone 1 s later.
      {"ten narrow", "ABCDEFGHIJ", {{1500, 0, 1}, {1000, 10, 1}, {1999, 10, 1}, {1000, 10, 1}, {2, 10, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShowTextLabel(&label_, 32, 16, ChapterLabelSlot, c.text.c_str());
    for (const Step& s : c.steps) {
      UpdateTextLabel(&label_, s.ms);
      EXPECT_EQ(label_.revealedBytes, s.revealed);
      EXPECT_EQ(label_.active, s.active);
    }
  }
}

TEST_F(TextLabelTest, SlotAndBufferFitTheText) {
  ShowTextLabel(&label_, 482, 48, ClockLabelSlot, kThreeWide.c_str());
  int32_t w = 0, h = 0;
  ASSERT_EQ(GetSurfaceSize(ClockLabelSlot, &w, &h), 1);
  // The width is 15 pixels per byte plus 8, so a full-width character takes 30: 6 x 15 + 8 = 98.
  EXPECT_EQ(w, 6 * 15 + 8);
  EXPECT_EQ(h, 38);
  EXPECT_EQ(label_.buffer.size, w * h);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(label_.buffer.aligned) % 16, 0u);
}

TEST_F(TextLabelTest, EmptyTextShowsNothingAndStartsNoTimers) {
  ShowTextLabel(&label_, 32, 16, ChapterLabelSlot, "");
  // An empty label is still marked active, but with no reveal or automatic fade running, 5 s of
  // updates change nothing.
  EXPECT_EQ(label_.active, 1);
  EXPECT_EQ(label_.autoFadeOut, 0);
  EXPECT_EQ(label_.reveal.active, 0);
  EXPECT_EQ(label_.blink.active, 0);
  EXPECT_EQ(UpdateTextLabel(&label_, 5000), 0);
}

TEST_F(TextLabelTest, FadeOutDuringTypingEndsTheLabelInOneSecond) {
  ShowTextLabel(&label_, 32, 16, ChapterLabelSlot, "ABCDEFGHIJ");
  UpdateTextLabel(&label_, 1850);
  // The 1850 ms are 350 past the delay, enough for three characters, and this zero-length update
  // is needed to make them count.
  UpdateTextLabel(&label_, 0);
  EXPECT_EQ(label_.revealedBytes, 3);
  FadeOutTextLabel(&label_);
  UpdateTextLabel(&label_, 999);
  EXPECT_EQ(label_.active, 1);
  EXPECT_EQ(label_.revealedBytes, 3);  // the typing holds while the fade runs
  UpdateTextLabel(&label_, 1);
  EXPECT_EQ(label_.active, 0);
}

TEST_F(TextLabelTest, KeepsItsOwnCopyOfTheText) {
  std::string text = "ABC";
  ShowTextLabel(&label_, 32, 16, ChapterLabelSlot, text.c_str());
  // The longer string overwrites or releases the buffer the label was given, so a label that kept
  // the pointer would no longer read "ABC".
  text.assign("ZZZZZZZZZZZZ");
  EXPECT_EQ(label_.text, "ABC");
}

TEST_F(TextLabelTest, BlinkBlockStartsAtFullTopColour) {
  // Without an update the delay is still running, so no character is out and the block stands at
  // the label's start; the sampled pixel lies 7 right and 15 below the label's position.
  ShowTextLabel(&label_, 100, 200, ChapterLabelSlot, "AB");
  DrawTextLabel(&label_);
  const uint32_t top = gGlyphColorTables.top[15];
  const render_test::Channels px = render_test::Split(render_test::GetPixel(FrameSlot, 107, 215));
  EXPECT_NEAR(static_cast<double>(px.r), (top >> 16) & 0xFF, 1.0);
  EXPECT_NEAR(static_cast<double>(px.g), (top >> 8) & 0xFF, 1.0);
  EXPECT_NEAR(static_cast<double>(px.b), top & 0xFF, 1.0);
  // Half way through a blink the block is half as strong.
  UpdateTextLabel(&label_, 250);
  // The block is blended over the frame, so the first one has to be cleared or it would brighten
  // the half-strength reading.
  FillSurfaceSlot(FrameSlot, 0);
  DrawTextLabel(&label_);
  const render_test::Channels half = render_test::Split(render_test::GetPixel(FrameSlot, 107, 215));
  EXPECT_NEAR(static_cast<double>(half.r), ((top >> 16) & 0xFF) * 0.5, 3.0);
}

TEST(TextLabelChars, CountsAndOffsets) {
  struct Case {
    const char* name;
    std::string text;
    int32_t n, chars, offset;
  };
  // Offsets are in bytes and stop at the end of the text: asking for 9 characters of three wide
  // ones gives 6. A lead byte with no partner counts as one character of one byte, so the walk
  // does not step over the terminator.
  const Case cases[] = {
      {"narrow", "ABC", 2, 3, 2},
      {"wide", kThreeWide, 2, 3, 4},
      {"past the end", kThreeWide, 9, 3, 6},
      {"lone lead byte at the end", "A\x82", 2, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CountLabelChars(c.text.c_str()), c.chars);
    EXPECT_EQ(GetLabelCharOffset(c.text.c_str(), c.n), c.offset);
  }
}

}  // namespace
