// The backlog screen's scrolling: the buttons, Home and End through the
// top line, and the thumb's track.
#include "screens/backlog_scroll.h"

#include <gtest/gtest.h>

#include "screens/system_screen_redraw.h"

namespace {

// Sets the top line directly, without the scroll code's limits, and leaves hovered and
// thumbDragged as they were, so a test that depends on those sets them itself.
void SetLines(int32_t count, int32_t top) {
  gBacklogScreen.lines.assign(static_cast<size_t>(count), BacklogLine{});
  gBacklogScreen.top = top;
  gBacklogScreen.thumbLeft = 1200;
  gBacklogScreen.thumbWidth = 30;
  gBacklogScreen.thumbHeight = 40;
}

// With 17 visible rows, 100 lines have 83 as their last top line: page up from 40 gives 23, while
// page down from 80 would reach 97 and stops at 83.
TEST(BacklogScrollTest, TheButtonsMoveTheTopLineWithinTheLines) {
  struct Case {
    const char* name;
    int32_t lines, top, control, expected;
  } cases[] = {
      {"page up from 10", 100, 10, kBacklogPageUp, 0},
      {"page up from 40", 100, 40, kBacklogPageUp, 23},
      {"line up at the top", 100, 0, kBacklogLineUp, 0},
      {"line up", 100, 5, kBacklogLineUp, 4},
      {"line down", 100, 5, kBacklogLineDown, 6},
      {"line down at the end", 100, 83, kBacklogLineDown, 83},
      {"page down stops at the end", 100, 80, kBacklogPageDown, 83},
      {"page down", 100, 0, kBacklogPageDown, 17},
      {"nothing to scroll", 17, 0, kBacklogPageDown, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLines(c.lines, c.top);
    SystemScreenFullRedraw = 0;
    gBacklogScreen.hovered = c.control;
    // The hovered control picks the action, so the pointer can stay at 0, 0.
    HandleBacklogInput(0, 0, 1, 1);
    EXPECT_EQ(gBacklogScreen.top, c.expected);
    // A press that leaves the top line where it was must not ask for a redraw.
    EXPECT_EQ(SystemScreenFullRedraw, c.expected != c.top ? 1 : 0);
  }
}

TEST(BacklogScrollTest, EndShowsTheLastLinesAndCanScrollDownFollows) {
  SetLines(100, 0);
  EXPECT_EQ(CanScrollBacklogDown(), 1);
  SetBacklogTop(BacklogLineCount() - kBacklogVisibleRows);
  EXPECT_EQ(gBacklogScreen.top, 83);
  EXPECT_EQ(CanScrollBacklogDown(), 0);
  // 17 lines just fill the visible rows, so the last top line is 0.
  SetLines(17, 0);
  EXPECT_EQ(CanScrollBacklogDown(), 0);
}

// A result of -1 means no new top line, both for a miss and for a grab of the thumb; only
// thumbDragged tells the two apart. Elsewhere half the thumb's height, 20, comes off the pointer's
// offset: 231 gives 83 * 231 / 463 = 41, and 424, past the thumb's travel of 423, gives the last
// top line.
TEST(BacklogScrollTest, TheTrackGivesTheTopLineAndTheThumbStartsADrag) {
  // 100 lines, top 0: the thumb lies on rows 111..150.
  struct Case {
    const char* name;
    int32_t x, y, expected, dragged;
  } cases[] = {
      {"above the track", 1210, 110, -1, 0},
      {"past the track", 1210, 111 + 423 + 40, -1, 0},
      {"left of the thumb", 1199, 300, -1, 0},
      {"on the thumb", 1210, 120, -1, 1},
      {"past the end", 1210, 111 + 20 + 424, 83, 0},
      {"half way", 1210, 111 + 20 + 231, 83 * 231 / 463, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetLines(100, 0);
    // Otherwise the drag begun by the thumb case would carry over into the cases after it.
    gBacklogScreen.thumbDragged = 0;
    EXPECT_EQ(ComputeBacklogScrollFromMouse(c.x, c.y), c.expected);
    EXPECT_EQ(gBacklogScreen.thumbDragged, c.dragged);
  }
  SetLines(100, 83);
  EXPECT_EQ(BacklogThumbTop(), 111 + 423);
}

}  // namespace
