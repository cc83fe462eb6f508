/*
 * Keeps the history's scroll position and carries out presses on its controls. HandleBacklogInput
 * picks an action by the `hovered` id that the screen's input code has stored, and scrolling ends
 * in SetBacklogTop, which bounds the new top line and requests the redraw. Thumb position and
 * pointer position are converted to and from that line, with a drag flag in the shared state. Rows
 * open a keyword's page or replay a voice.
 */
#include "screens/backlog_scroll.h"

#include <algorithm>

#include "core/call_entry.h"
#include "core/screen_mode_flags.h"
#include "input/hit_regions.h"
#include "input/system_sound.h"
#include "screens/backlog_screen.h"
#include "screens/screen_pattern.h"
#include "screens/screens_entry_points.h"
#include "screens/system_screen_redraw.h"
#include "sound/voices.h"
#include "text/message_typing.h"

BacklogScreenState gBacklogScreen;

namespace {

// The largest `top`: 23 for 40 lines, and 0 when everything fits.
int32_t Last() { return std::max(BacklogLineCount() - kBacklogVisibleRows, 0); }

void Scroll(int32_t top, int32_t silent) {
  if (!silent) PlaySystemSound(kSoundDecide);
  SetBacklogTop(top);
}

void ClickRow(int32_t x, int32_t y, int32_t buttonDown, int32_t id) {
  BacklogScreenState& s = gBacklogScreen;
  const int32_t keyword = buttonDown ? FindHitRegion(x, y) : -1;
  if (keyword >= 0) {
    // Closing may empty the line list, so this path returns without touching it again.
    CloseSystemScreen(1);
    gScreenModeFlags.BacklogOpen = 0;
    FadeOutVoiceAndSwitchBank(-1);
    CallEntry(gScreensEntryPoints.openGlossaryPage, keyword, 0);
    return;
  }
  const int32_t line = s.top + id - kBacklogFirstRow;
  if (line < 0 || line >= BacklogLineCount()) return;
  const BacklogLine& l = s.lines[static_cast<size_t>(line)];
  if (l.entry < 0 || l.entry >= kBacklogEntries) return;
  const BacklogEntry& e = gBacklogRing.entries[l.entry];
  if (!e.voicePresent || e.choiceEntry) return;
  ReplayBacklogEntryVoice(e, l.lineNumber);
  // Tells CloseBacklogScreen to fade the voice out.
  s.voiceReplayed = 1;
}

}  // namespace

int32_t BacklogLineCount() { return static_cast<int32_t>(gBacklogScreen.lines.size()); }

int32_t CanScrollBacklogDown() {
  const int32_t lines = BacklogLineCount();
  return lines > kBacklogVisibleRows && gBacklogScreen.top + kBacklogVisibleRows < lines ? 1 : 0;
}

int32_t BacklogThumbTop() {
  const int32_t range = BacklogLineCount() - kBacklogVisibleRows;
  // Also keeps the division below from a zero range. With 40 lines the range is 23: top 10 gives
  // 111 + 183 = 294 and top 23 gives 534.
  if (range <= 0) return kBacklogTrackTop;
  return kBacklogTrackTop + static_cast<int32_t>(static_cast<double>(gBacklogScreen.top) / range * kBacklogTrackLength);
}

int32_t ComputeBacklogScrollFromMouse(int32_t x, int32_t y) {
  BacklogScreenState& s = gBacklogScreen;
  const int32_t h = s.thumbHeight;
  const int32_t range = BacklogLineCount() - kBacklogVisibleRows;
  if (range <= 0) return -1;
  if (y < kBacklogTrackTop || y >= kBacklogTrackTop + kBacklogTrackLength + h) return -1;
  if (x < s.thumbLeft || x >= s.thumbLeft + s.thumbWidth) return -1;
  const int32_t thumbTop = BacklogThumbTop();
  // A press on the thumb starts the drag instead of scrolling. Once the flag is set this test is
  // skipped, so the same call then yields lines for the moving pointer.
  if (!s.thumbDragged && y >= thumbTop && y < thumbTop + h) {
    s.thumbDragged = 1;
    return -1;
  }
  // The pointer counts as the thumb's middle. With a thumb 40 high and a range of 23, y 331 gives
  // 23 * 200 / 463, cut to 9.
  const int32_t c = y - kBacklogTrackTop;
  if (c < h / 2) return 0;
  if (c > h / 2 + kBacklogTrackLength) return range;
  // The divisor is the whole track with the thumb.
  return static_cast<int32_t>(static_cast<double>(range) * (y - h / 2 - kBacklogTrackTop) / (h + kBacklogTrackLength));
}

void SetBacklogTop(int32_t top) {
  top = std::clamp(top, 0, Last());
  if (top == gBacklogScreen.top) return;
  gBacklogScreen.top = top;
  SystemScreenFullRedraw = 1;
  SystemScreenRedraw = 1;
}

void HandleBacklogInput(int32_t x, int32_t y, int32_t buttonDown, int32_t silent) {
  BacklogScreenState& s = gBacklogScreen;
  // Cleared first, so that only this press, if it lands on the thumb, can start a drag.
  s.thumbDragged = 0;
  switch (s.hovered) {
    case kBacklogTrack:
      if (buttonDown && BacklogLineCount() > kBacklogVisibleRows) {
        const int32_t top = ComputeBacklogScrollFromMouse(x, y);
        if (top >= 0) SetBacklogTop(top);
      }
      break;
    case kBacklogPageUp:
      // The test comes before Scroll so that a button at its end makes no sound.
      if (s.top > 0) Scroll(s.top - kBacklogVisibleRows, silent);
      break;
    case kBacklogLineUp:
      if (s.top > 0) Scroll(s.top - 1, silent);
      break;
    case kBacklogLineDown:
      if (CanScrollBacklogDown()) Scroll(s.top + 1, silent);
      break;
    case kBacklogPageDown:
      if (CanScrollBacklogDown()) Scroll(s.top + kBacklogVisibleRows, silent);
      break;
    case kBacklogClose:
      if (gScreenModeFlags.TransitionActive) break;
      PlaySystemSound(kSoundCancel);
      CloseBacklogScreen();
      break;
    default:
      if (s.hovered >= kBacklogFirstRow) ClickRow(x, y, buttonDown, s.hovered);
      break;
  }
}

// Zeroes every field, so `hovered` becomes kBacklogTrack, not kBacklogNone.
void ResetBacklogScreen() { gBacklogScreen = BacklogScreenState{}; }
