// The pointer's shape (arrow, or the hand over glossary words) and hiding it
// after a spell without mouse use.
#pragma once

#include <cstdint>

// Time without pointer movement or mouse input while the pointer is shown.
extern uint32_t CursorIdleTime;

// 0 the arrow, 1 the hand.
void SetCursorShape(int32_t shape);
void UpdateCursorForMouse();
// Once per main-loop pass after the frame update, with the dispatcher's
// InputHappened.
void UpdateCursorAutoHide(uint32_t elapsedMs, int32_t inputHappened);
