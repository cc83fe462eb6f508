// The per-pass timers and the frame update in their fixed order.
#pragma once

#include <cstdint>

void UpdateTickTimers(uint32_t elapsedMs, uint32_t now);
void RunFrameUpdate(uint32_t elapsedMs, uint32_t now, int32_t skipKeyHeld);
