// The redraw flags shared by every system screen.
#pragma once

#include <cstdint>

// Asks the frame driver to draw the open screen again.
extern int32_t SystemScreenRedraw;
// Set on opening and on page changes: the next draw repaints every part.
extern int32_t SystemScreenFullRedraw;

void ResetSystemScreenRedraw();
