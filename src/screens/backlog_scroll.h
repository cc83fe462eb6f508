// The backlog screen's scrolling: the top line of the 17 visible rows,
// the scroll buttons, the thumb on its track and the row that is clicked.
#pragma once

#include <cstdint>
#include <vector>

#include "screens/backlog_lines.h"

// Ids of the backlog's hit map.
enum BacklogControl : int32_t {
  kBacklogNone = -1,
  kBacklogTrack = 0,
  kBacklogPageUp = 1,
  kBacklogLineUp = 2,
  kBacklogLineDown = 3,
  kBacklogPageDown = 4,
  kBacklogClose = 5,
  kBacklogFirstRow = 6,  // .. 22, one per visible row
};

// The thumb's track: rows 111 .. 534 + the thumb's height.
constexpr int32_t kBacklogTrackTop = 111;
constexpr int32_t kBacklogTrackLength = 423;

struct BacklogScreenState {
  int32_t hovered;
  int32_t top;
  int32_t mode;
  int32_t voiceReplayed;
  int32_t thumbDragged;
  // The thumb frame's x range and height.
  int32_t thumbLeft;
  int32_t thumbWidth;
  int32_t thumbHeight;
  // Passes the wheel has kept turning one way (0: it rests); its sign is
  // the direction.
  int32_t wheelPasses;
  std::vector<BacklogLine> lines;
  // The text surface's 8-bit coverage, and the mask of the name plate
  // picture (the thumb and the row highlights) with its width.
  std::vector<uint8_t> coverage;
  std::vector<uint8_t> plateMask;
  int32_t plateWidth;
  int32_t plateHeight;
};

extern BacklogScreenState gBacklogScreen;

int32_t BacklogLineCount();
// More than 17 lines and the last one not shown yet.
int32_t CanScrollBacklogDown();
// The thumb's top row for the current top line.
int32_t BacklogThumbTop();
// The top line for a pointer on the track, or -1 (off the track, or on the
// thumb, where a drag starts).
int32_t ComputeBacklogScrollFromMouse(int32_t x, int32_t y);
// Sets the top line (bounded) and asks for a full redraw when it changed.
void SetBacklogTop(int32_t top);

// What a press of the hovered control does: the scroll buttons and the
// track scroll (with the scroll sound unless `silent`), the close button
// closes and a voiced row replays its voice.
void HandleBacklogInput(int32_t x, int32_t y, int32_t buttonDown, int32_t silent);

void ResetBacklogScreen();
