// Stopping and shifting the game clocks while a screen or the system holds
// the game.
#pragma once

#include <cstdint>

extern uint32_t ClockPauseStart;
extern int32_t ClocksPaused;

void PauseClocks();
void ResumeClocks(uint32_t extraMs);
// Moves every running start time forward by interval + extra.
void ShiftRunningClocks(uint32_t intervalMs, uint32_t extraMs);
// Whether skip or auto-advance runs; clears the one-pass skip-key flag.
int IsSkipOrAutoRunning();

// Tests observe the shifts through this hook.
using ClockShiftObserver = void (*)(uint32_t intervalMs, uint32_t extraMs);
void SetClockShiftObserver(ClockShiftObserver observer);
