// The message that led to a shown choice, laid into the message window
// again from the newest backlog entry.
#pragma once

#include <cstdint>

// The window's background and, with `redrawText`, the entry's name and
// lines; the window's message state is left as it was.
void LayOutNewestBacklogEntry(int32_t redrawText);
