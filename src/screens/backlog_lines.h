// The display lines of the backlog screen, built from the ring oldest
// first: every entry a header line and its text or options, padded to 4
// lines, with a blank line between entries.
#pragma once

#include <cstdint>
#include <vector>

#include "screens/backlog_ring.h"

constexpr int32_t kBacklogVisibleRows = 17;
// Colour indexes of the lines.
constexpr int32_t kBacklogPlainColour = 15;
constexpr int32_t kBacklogVoicedColour = 13;
constexpr int32_t kBacklogChosenColour = 1;

struct BacklogLine {
  int32_t entry;       // ring index of a message's text line, else -1
  int32_t lineNumber;  // line within the entry's text
  int32_t colour;
  int32_t specialFont;
  int32_t spanStart;  // the line's bytes in the entry's text
  int32_t spanEnd;
  char text[kBacklogLineBytes + 1];
  int16_t glossary[kBacklogLineBytes + 1];  // -1 none
};

// The header lines begin with the reversed bracket that marks them.
bool IsBacklogHeaderLine(const BacklogLine& line);

std::vector<BacklogLine> BuildBacklogLines(const BacklogRing& ring);
