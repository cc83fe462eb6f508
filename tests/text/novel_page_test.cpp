// The novel page: messages set one below the other with their speakers'
// rows, the page that starts afresh when the next message does not fit, the
// bounded speaker row, the page's height from the backlog, and its
// background with and without the backdrop picture.
#include "text/novel_page.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/save_folder.h"
#include "core/screen_mode_flags.h"
#include "core/surface_roles.h"
#include "core/work_buffers.h"
#include "fake_glyph_source.h"
#include "render/renderer_state.h"
#include "render/surface_slots.h"
#include "save/slot_load.h"
#include "save/slot_save.h"
#include "screens/backlog_ring.h"
#include "script/script_links.h"
#include "tests/render/render_fixture.h"
#include "tests/script/script_fixture.h"
#include "text/message_state.h"
#include "text/message_typing.h"
#include "text/message_window.h"
#include "text/novel_page_state.h"
#include "text/text_entry_points.h"

namespace {

class NovelPageTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    render_test::SetUpDevice(32, 1280, 720);
    ASSERT_EQ(CreateSurfaceSlot(FrameSlot, 1280, 720), 1);
    InstallBacklogEntryPoints();
    InstallTextEntryPoints();
  }
  void TearDown() override {
    render_test::TearDownDevice();
    ScriptTest::TearDown();
  }

  // Draws frames until the message on the page is typed out.
  void TypeOut() {
    for (int32_t i = 0; i < 400 && !(gMessageState.typingDone && !gMessageWindowAnimation.animating); ++i) {
      clock_.Advance(15);
      DrawNovelPage(4, 0, 15);
    }
    ASSERT_EQ(gMessageState.typingDone, 1);
  }
  // The reader's click on a message that waits for one.
  static void Click() {
    CountMessageOnNovelPage();
    gMessageState.messageActive = 0;
    gMessageState.clickWait = 0;
  }
  // Whether any text covers the row of the page at y.
  static bool RowHasText(int32_t y) {
    const uint8_t* c = GetNovelPageCoverage();
    for (int32_t yy = y; yy < y + 24; ++yy) {
      for (int32_t x = kNovelTextLeft; x < 700; ++x) {
        if (c[yy * kNovelPageWidth + x]) return true;
      }
    }
    return false;
  }

  fake_glyphs::ScopedFakeGlyphs glyphs_;
  testing_support::ManualClock clock_;
};

TEST_F(NovelPageTest, NameAndThreeRowsAMessageOpenANewPageOnTheFourth) {
  Start("t", R"(
    NOVEL-MODE 1
    TEXT-SPEAKER 1, 0, 2, 0, "Ann", "AAA\\nBBB\\nAAA%K"
    TEXT-SPEAKER 2, 0, 2, 0, "Bob", "AAA\\nBBB\\nAAA%K"
    TEXT-SPEAKER 3, 0, 2, 0, "Cid", "AAA\\nBBB\\nAAA%K"
    TEXT-SPEAKER 4, 0, 2, 0, "Dee", "AAA\\nBBB\\nAAA%K"
    END
  )");
  Step();  // the mode, up to the first text
  ASSERT_EQ(gNovelPageState.novelMode, 1);
  for (int32_t k = 0; k < 4; ++k) {
    SCOPED_TRACE("message " + std::to_string(k + 1));
    Step();
    const int32_t firstRow = k < 3 ? 4 * k : 0;
    EXPECT_EQ(gNovelPageState.pageRows, firstRow);
    EXPECT_EQ(gNovelPageState.pageMessages, k < 3 ? k : 0);
    TypeOut();
    // The name row, then the text one row lower; three rows of text.
    EXPECT_EQ(gNovelPageState.pageRows, firstRow + 1);
    EXPECT_EQ(ComputeNovelPageHeight(), 36 + 33 * (firstRow + 1));
    EXPECT_EQ(gMessageState.lastLineIndex, 2);
    for (int32_t row = firstRow; row < firstRow + 4; ++row) {
      EXPECT_TRUE(RowHasText(36 + 33 * row)) << "row " << row;
    }
    EXPECT_EQ(RowHasText(36 + 33 * (firstRow + 4)), false);
    Click();
    EXPECT_EQ(gNovelPageState.pageRows, firstRow + 4);
  }
  // The fourth message began on a fresh page: the rows below it are empty.
  EXPECT_FALSE(RowHasText(36 + 33 * 8));
  EXPECT_EQ(gNovelPageState.pageMessages, 1);
}

TEST_F(NovelPageTest, ATrailingLineBreakAddsNoRow) {
  Start("t", R"(
    NOVEL-MODE 1
    TEXT-SPEAKER 1, 0, 2, 0, "Ann", "AAA\\n%K"
    TEXT 2, 0, 0, "BBB%K"
    END
  )");
  Step();
  Step();
  TypeOut();
  EXPECT_EQ(gMessageState.lastLineIndex, 0);
  Click();
  EXPECT_EQ(gNovelPageState.pageRows, 2);  // the name and one row
  // A message without a speaker takes only its text rows, right below.
  Step();
  EXPECT_EQ(ComputeNovelPageHeight(), 36 + 33 * 2);
  TypeOut();
  Click();
  EXPECT_EQ(gNovelPageState.pageRows, 3);
  EXPECT_TRUE(RowHasText(36 + 33 * 2));
  EXPECT_FALSE(RowHasText(36 + 33 * 3));
}

TEST_F(NovelPageTest, TheSpeakerRowIsBounded) {
  const std::string longName(kMessageTextMaxLength, 'N');
  struct Case {
    const char* name;
    size_t room;
    int32_t length;
  } cases[] = {
      {"1023-byte name, full room", kMessageTextBytes + 8, kMessageTextMaxLength + 4},
      {"1023-byte name, 1024 bytes", kMessageTextBytes, kMessageTextMaxLength},
      {"cut inside the closing bracket", 6, 5},  // "【NNN": the half bracket goes
      {"no room", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<char> out(c.room + 16, '#');
    const int32_t n = FormatNovelSpeakerRow(longName.c_str(), out.data(), c.room);
    EXPECT_EQ(n, c.length);
    EXPECT_EQ(out[static_cast<size_t>(n)], '\0');
    EXPECT_EQ(out[c.room], '#');  // nothing written past the room
  }
  char row[16];
  EXPECT_EQ(FormatNovelSpeakerRow("Ann", row, sizeof row), 7);
  EXPECT_STREQ(row, "\x81\x79" "Ann" "\x81\x7A");
  EXPECT_EQ(FormatNovelSpeakerRow("Ann", row, 6), 5);  // the closing bracket does not fit whole
  EXPECT_STREQ(row, "\x81\x79" "Ann");

  // A name of the message's full length is drawn on the page without harm.
  Start("t", R"(
    NOVEL-MODE 1
    TEXT-SPEAKER 1, 0, 2, 0, "x", "AAA%K"
    END
  )");
  Step();
  Step();
  std::memset(gMessageState.speakerName, 'N', kMessageTextMaxLength);
  gMessageState.speakerName[kMessageTextMaxLength] = '\0';
  TypeOut();
  EXPECT_TRUE(RowHasText(36));
  RedrawNovelPage();
  EXPECT_TRUE(RowHasText(36));
}

TEST_F(NovelPageTest, HeightSumsTheEarlierMessagesAtTheirSizes) {
  BacklogRing& ring = gBacklogRing;
  ring.count = 3;
  ring.next = 3;
  ring.entries[0].sizePercent = 100;  // not on this page
  ring.entries[0].lineCount = 3;
  ring.entries[1].sizePercent = 100;
  ring.entries[1].lineCount = 2;
  ring.entries[2].sizePercent = 50;
  ring.entries[2].lineCount = 3;
  gNovelPageState.pageMessages = 2;
  gNovelPageState.pageRows = 7;
  // 36 + 33 x 2 + (9 + 12) x 3 + 33 x (7 - 5)
  EXPECT_EQ(ComputeNovelPageHeight(), 231);
  // The current message while it types is the newest entry: not counted.
  gMessageState.messageActive = 1;
  gMessageState.typingDone = 0;
  gMessageState.noVisibleText = 0;
  EXPECT_EQ(ComputeNovelPageHeight(), 36 + 33 * 2 + 33 * 3 + 33 * (7 - 5));
}

render_test::Channels At(int32_t slot, int32_t x, int32_t y) {
  return render_test::Split(render_test::GetPixel(slot, x, y));
}

TEST_F(NovelPageTest, BackgroundIsTheSceneOrTheSceneThroughTheBackdrop) {
  ASSERT_EQ(CreateSurfaceSlot(NovelBackdropSlot, 1280, 720), 1);
  FillSurfaceSlot(NovelBackdropSlot, 0);
  AlignedBuffer& mask = gStartupMasks.novel;
  ASSERT_TRUE(AllocateAlignedBuffer(&mask, 1280 * 720, true));
  mask.width = 1280;
  mask.height = 720;
  std::memset(mask.data, 128, 1280 * 720);
  mask.data[0] = 0;
  mask.data[1] = 255;
  const render_test::Channels scene{0xC0, 0x80, 0x40}, black{0, 0, 0};
  // Black through the mask at 128: the scene at 127/255 of its light.
  const render_test::Channels half{0xC0 * 127 / 255, 0x80 * 127 / 255, 0x40 * 127 / 255};
  struct Case {
    const char* name;
    int32_t backdrop;
    render_test::Channels atMiddle, atFirst, atSecond;
  } cases[] = {
      {"plain scene", 0, scene, scene, scene},
      {"darkened through the mask", 1, half, scene, black},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FillSurfaceSlot(FrameSlot, 0x004080C0);  // 0x00BBGGRR
    gNovelPageState.novelMode = 1;
    gNovelPageState.backdropMode = c.backdrop;
    gMessageWindowAnimation.shown = 1;
    gMessageState.windowDirty = 1;
    DrawNovelPage(1, 0, 15);
    EXPECT_EQ(gMessageState.windowDirty, 0);
    const render_test::Channels middle = At(NovelBackgroundSlot, 640, 360);
    EXPECT_NEAR(static_cast<int32_t>(middle.r), static_cast<int32_t>(c.atMiddle.r), 1);
    EXPECT_NEAR(static_cast<int32_t>(middle.g), static_cast<int32_t>(c.atMiddle.g), 1);
    EXPECT_NEAR(static_cast<int32_t>(middle.b), static_cast<int32_t>(c.atMiddle.b), 1);
    EXPECT_EQ(At(NovelBackgroundSlot, 0, 0), c.atFirst);
    EXPECT_EQ(At(NovelBackgroundSlot, 1, 0), c.atSecond);
  }
  FreeAlignedBuffer(&mask);
}

}  // namespace

namespace {

// The page's text coverage, as saved and as a load draws it again.
class NovelPageLoadTest : public NovelPageTest {
 protected:
  void SetUp() override {
    NovelPageTest::SetUp();
    CreateSaveFolder();
    ASSERT_TRUE(gSaveFolderPath.usable);
  }
  static std::vector<uint8_t> Coverage() {
    const uint8_t* c = GetNovelPageCoverage();
    return std::vector<uint8_t>(c, c + static_cast<size_t>(kNovelPageWidth) * kNovelPageHeight);
  }
  // Which of the page's rows hold text, '#' a row with text.
  static std::string Rows() {
    std::string rows;
    for (int32_t r = 0; r < kNovelPageRows; ++r) rows += RowHasText(36 + 33 * r) ? '#' : '.';
    return rows;
  }
  // A message typed in the message window, clicked away.
  void TypeOutInWindow() {
    for (int32_t i = 0; i < 400 && !gMessageState.typingDone; ++i) {
      clock_.Advance(15);
      DrawMessageWindowText(4, 0, 15);
    }
    ASSERT_EQ(gMessageState.typingDone, 1);
    Click();
  }
  // Plays the story's last `count` messages on the page, a click on each
  // once it is typed out; the page's rows at each of them.
  std::vector<std::string> PlayOn(size_t count) {
    std::vector<std::string> pages;
    for (int32_t i = 0; i < 8 && pages.size() < count; ++i) {
      if (!gMessageState.messageActive) Step();
      if (!gMessageState.messageActive) continue;
      TypeOut();
      pages.push_back(Rows());
      Click();
    }
    return pages;
  }
  testing_support::ScopedEnv data_{"XDG_DATA_HOME", dir_.path().c_str()};
};

// A story told in the window, then on the page: Ann's message of a name
// and three rows, a message without a speaker, Bob's name and two rows.
constexpr const char* kStory = R"(
    TEXT-SPEAKER 9, 0, 2, 0, "Zed", "ZZZ%K"
    NOVEL-MODE 1
    TEXT-SPEAKER 1, 0, 2, 0, "Ann", "AAA\\nBBB\\nAAA%K"
    TEXT 2, 0, 0, "BBB%K"
    TEXT-SPEAKER 3, 0, 2, 0, "Bob", "AAA\\nBBBBBBBB%K"
    END
  )";

TEST_F(NovelPageLoadTest, ALoadDrawsThePageAsItStoodAndPlaysOnAsTheGameDid) {
  struct Case {
    const char* name;
    int32_t messagesDone;  // page messages typed out and clicked away
    int32_t reach;         // 0 none, 1 the next message typed out, 2 half typed, 3 its name drawn only
  } cases[] = {
      {"between the mode and the first message", 0, 0},
      {"the first message typed out", 0, 1},
      {"between two messages of a page", 1, 0},
      {"the speaker's message typing", 2, 2},
      {"the speaker's name drawn, no text yet", 2, 3},
      {"the last message typed out", 2, 1},
  };
  // Plays from the start to the case's point.
  auto reach = [this](const Case& c) {
    Start("t", kStory);
    ShowWindow();
    Step();
    TypeOutInWindow();
    Step();  // the mode
    for (int32_t k = 0; k < c.messagesDone; ++k) {
      Step();
      TypeOut();
      Click();
    }
    if (c.reach == 0) return;
    Step();
    if (c.reach == 1) {
      TypeOut();
    } else {
      clock_.Advance(15);
      DrawNovelPage(c.reach == 2 ? 1 : 0, 0, c.reach == 2 ? 15 : 0);
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reach(c);
    if (c.reach >= 2) {
      ASSERT_EQ(gNovelPageDrawing.nameRowTaken, 1);
      ASSERT_EQ(gMessageState.revealedBytes > 0, c.reach == 2);
    }
    const std::string rows = Rows();
    const std::vector<uint8_t> coverage = Coverage();
    const NovelPageState state = gNovelPageState;
    ASSERT_EQ(SaveGame(1, 0), 1);
    const size_t left = static_cast<size_t>(3 - c.messagesDone);
    const std::vector<std::string> live = PlayOn(left);
    ASSERT_EQ(live.size(), left);

    // Loaded into a game that stands elsewhere on the page: with the name
    // of a message still typing on it, or, for a save made while one was
    // typing, with none.
    reach(Case{"", 2, c.reach >= 2 ? 1 : 2});
    ASSERT_EQ(LoadGame(1, 0), 1);
    gScreenModeFlags.TransitionActive = 0;
    EXPECT_EQ(Rows(), rows);
    EXPECT_TRUE(Coverage() == coverage);
    for (int32_t i = 0; i < 3; ++i) {
      clock_.Advance(15);
      DrawNovelPage(0, 0, 0);
    }
    EXPECT_EQ(gNovelPageState.pageRows, state.pageRows);
    EXPECT_EQ(gNovelPageState.pageMessages, state.pageMessages);
    EXPECT_EQ(PlayOn(left), live);
  }
}

}  // namespace
