// The pointer gliding by itself to a spot the game wants the player to take
// (the yes button of a confirmation, the first choice row) and back.
#pragma once

#include <cstdint>

namespace platform {
struct Window;
}

struct CursorGlideRecord {
  int32_t active = 0;
  int32_t startX = 0, startY = 0;    // client coordinates
  int32_t targetX = 0, targetY = 0;  // client coordinates
  uint32_t startTime = 0;
  uint32_t duration = 0;
};

extern CursorGlideRecord CursorGlide;

// x, y in picture coordinates. Returns 0 when gliding is switched off
// ("DisableCursor" on or "Dialog" off), 1 when the glide started.
int32_t StartCursorGlide(int32_t x, int32_t y, uint32_t durationMs);
// Glides back to where the last glide started, over 250 ms.
void StartCursorGlideBack();
// Moves the pointer to where the running glide is at `now`.
void StepCursorGlide(uint32_t now, platform::Window* window);
