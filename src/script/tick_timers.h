// The game's millisecond clocks, advanced once per pass before the
// interpreter step: play time, the script's timed wait and pause, the blink
// counter of the click-wait icon, auto-advance and the key-latch release.
#pragma once

#include <cstdint>

struct TickTimerState {
  uint32_t PlayTimeTotal;  // over all games (global save)
  uint32_t PlayTimeGame;   // of the current game (slot saves)
  int32_t timedWaitRunning;
  int32_t timedWaitExpired;
  uint32_t timedWaitStart;
  uint32_t timedWaitDeadline;
  int32_t ClickOrTimeWait;
  int32_t ScriptPauseActive;
  uint32_t ScriptPauseStart;
  int32_t ScriptPauseDuration;
  int32_t blinkCounter;  // 0..9
  uint32_t blinkTime;
  int32_t AutoMode;
  int32_t autoArmed;
  int32_t autoTextLength;
  uint32_t autoStart;
};

extern TickTimerState gTickTimerState;

constexpr int32_t kAutoMsgSteps = 11;
constexpr int32_t kBlinkCycle = 10;
constexpr uint32_t kBlinkIntervalMs = 300;
constexpr uint32_t kKeyLatchReleaseMs = 500;

// Per-character time of an "AutoMsg" step (out-of-range steps use the
// nearest one).
uint32_t AutoAdvancePerCharMs(int32_t autoMsg);
// The auto-advance wait of a message of textLength bytes.
uint32_t AutoAdvanceWaitMs(int32_t autoMsg, int32_t textLength);

void UpdateTickTimers(uint32_t elapsedMs, uint32_t now);
// Moves the start times of the running timed wait and auto-advance timer
// forward over a pause of the clocks.
void ShiftTickTimers(uint32_t shiftMs);

void ResetTickTimers();
