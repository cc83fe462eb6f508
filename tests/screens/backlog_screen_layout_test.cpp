// The message window laid out again from the newest backlog entry while a
// choice is shown: the entry's name and text go into the text image and
// over the window picture; the message state stays as it was.
#include "screens/backlog_screen_layout.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/shell_globals.h"
#include "core/surface_roles.h"
#include "render/surface_slots.h"
#include "screens/backlog_ring.h"
#include "tests/render/render_fixture.h"
#include "text/glyph_renderer.h"
#include "text/message_state.h"
#include "text/message_typing.h"

namespace {

using render_test::GetPixel;

// A layout word of line 0: the size in percent and the line's height.
constexpr uint32_t LayoutWord(uint32_t size, uint32_t height) { return size << 23 | height << 2; }

// Every glyph is one full pixel at its cell's top-left corner.
FontHandle Open(const char*, int32_t w, int32_t h, int32_t) { return new int32_t[2]{w, h}; }
void Close(FontHandle f) { delete[] static_cast<int32_t*>(f); }
void Metrics(FontHandle f, platform::TextMetrics* tm) {
  const int32_t* size = static_cast<const int32_t*>(f);
  *tm = {};
  tm->tmHeight = size[1];
  tm->tmDescent = size[1] / 4;
  tm->tmAscent = size[1] - size[1] / 4;
  tm->tmAveCharWidth = size[0];
  tm->tmMaxCharWidth = size[0] * 2;
}
int32_t Glyph(FontHandle f, uint32_t, platform::GlyphMetrics* gm, uint8_t* buffer, uint32_t size) {
  const int32_t* cell = static_cast<const int32_t*>(f);
  *gm = {};
  gm->gmCellIncX = static_cast<int16_t>(cell[0]);
  gm->gmBlackBoxX = gm->gmBlackBoxY = 1;
  gm->gmptGlyphOriginY = cell[1] - cell[1] / 4;
  const uint8_t bits[4] = {64, 0, 0, 0};
  if (buffer && size >= 4) std::memcpy(buffer, bits, 4);
  return 4;
}
constexpr GlyphSource kPixels = {Open, Close, Metrics, Glyph};

class BacklogLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    render_test::SetUpDevice(32, 1280, 720);
    ASSERT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
    FillSurfaceSlot(FrameSlot, 0x204060);
    SetGlyphSource(&kPixels);
    AntialiasedText = 1;
    // The message that led to the choice, in the ring.
    MessageState& m = gMessageState;
    m.sizePercent = 100;
    m.hasSpeakerName = 1;
    std::strcpy(m.speakerName, "Ann");
    std::strcpy(m.text, "abc");
    for (uint32_t& l : m.charLayout) l = LayoutWord(100, 24);
    for (int16_t& g : m.charGlossary) g = -1;
    RecordBacklog(kBacklogCommitMessage, nullptr, 0, 0, 0);
    // The message state has moved on since.
    std::memset(&m, 0, sizeof m);
    std::strcpy(m.text, "now");
    m.lastLineIndex = 2;
  }
  void TearDown() override {
    SetGlyphSource(nullptr);
    render_test::TearDownDevice();
  }
  static uint8_t Coverage(int32_t x, int32_t y) { return GetMessageTextCoverage()[y * kMessageTextPitch + x]; }
};

TEST_F(BacklogLayout, TheNewestEntrysNameAndTextGoIntoTheWindow) {
  LayOutNewestBacklogEntry(1);
  // The name's cells from (73, 28), the first line's from (73, 64), 12
  // pixels apart.
  EXPECT_EQ(Coverage(73, 28), 255);
  EXPECT_EQ(Coverage(73 + 24, 28), 255);
  EXPECT_EQ(Coverage(73, 64), 255);
  EXPECT_EQ(Coverage(73 + 24, 64), 255);
  EXPECT_EQ(Coverage(73 + 36, 64), 0);
  // The text image lies over the window picture, the background beside it.
  EXPECT_EQ(GetPixel(MessageWindowSlot, 73, 64), GetPixel(MessageTextSlot, 73, 64));
  EXPECT_EQ(GetPixel(MessageWindowSlot, 800, 150), GetPixel(MessageWindowBaseSlot, 800, 150));
  // The message state is as it was.
  EXPECT_STREQ(gMessageState.text, "now");
  EXPECT_EQ(gMessageState.lastLineIndex, 2);
}

TEST_F(BacklogLayout, WithoutTheTextOnlyTheBackgroundIsLaidOut) {
  LayOutNewestBacklogEntry(0);
  EXPECT_EQ(Coverage(73, 64), 0);
  EXPECT_NE(SlotSurface(MessageWindowSlot), nullptr);
}

}  // namespace
