// The bytecode interpreter, stepped once per pass.
#pragma once

#include <cstdint>

// 0 when no script is loaded or a fatal error asked the window to close.
int32_t StepScript(int32_t now, int32_t skipKeyHeld);

// Set by the script while it holds the player's input.
extern int32_t InputLock;
