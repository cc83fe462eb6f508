#include "script/frame_driver.h"

void UpdateTickTimers(uint32_t, uint32_t) {}
void RunFrameUpdate(uint32_t, uint32_t, int32_t) {}
