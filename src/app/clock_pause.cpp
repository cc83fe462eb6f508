#include "app/clock_pause.h"

#include "input/skip_key.h"
#include "movie/movie_player.h"
#include "platform/clock.h"
#include "scene/mat_animation.h"
#include "script/script_links.h"
#include "text/message_state.h"
#include "script/tick_timers.h"

uint32_t ClockPauseStart = 0;
int32_t ClocksPaused = 0;

namespace {
ClockShiftObserver gShiftObserver = nullptr;
}

void SetClockShiftObserver(ClockShiftObserver observer) { gShiftObserver = observer; }

void PauseClocks() {
  if (ClocksPaused) return;
  if (MovieMode == 3 || MovieMode == 4) PauseMovie();
  gMatAnimManager.frozen = 1;
  ClockPauseStart = platform::TimeGetTime();
  ClocksPaused = 1;
}

void ResumeClocks(uint32_t extraMs) {
  if (!ClocksPaused) return;
  if (MovieMode == 3 || MovieMode == 4) ResumeMovie();
  const uint32_t pausedMs = platform::TimeGetTime() - ClockPauseStart;
  ShiftRunningClocks(pausedMs, extraMs);
  // The frame animations stood still the whole pause (the shift above
  // passes them over while paused): they go on where they stood.
  ShiftMatAnimTimes(pausedMs + extraMs);
  gMatAnimManager.frozen = 0;
  ClocksPaused = 0;
}

void ShiftRunningClocks(uint32_t intervalMs, uint32_t extraMs) {
  // Each timed record of the scene, the script timers and the transitions
  // moves its start time here while it runs.
  ShiftTickTimers(intervalMs + extraMs);
  if (!ClocksPaused) ShiftMatAnimTimes(intervalMs + extraMs);
  if (gShiftObserver) gShiftObserver(intervalMs, extraMs);
}

int IsSkipOrAutoRunning() {
  // The skip key held at the last pass ends the skip mode here, and the key
  // flag answers only one ask.
  if (SkipKeyDown) gMessageState.skipMode = 0;
  SkipKeyDown = 0;
  return (gMessageState.skipMode || gMessageState.readSkipMode || gTickTimerState.AutoMode) ? 1 : 0;
}
