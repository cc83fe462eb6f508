// The skip key of this pass: a Ctrl key or controller bit 13 is down.
#pragma once

#include <cstdint>

// Rewritten by every key reaction; cleared by IsSkipOrAutoRunning.
extern int32_t SkipKeyDown;
