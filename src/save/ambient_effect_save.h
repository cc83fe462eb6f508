// The ticker and the fog in a slot save: their saved fields written and
// read over the two-way cursor, the checks a loaded block must pass before
// the running game is given up for it, and the restart of what a load
// brought back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "save/save_sync.h"

constexpr size_t kSavedTickerSize = 296;
constexpr size_t kSavedFogSize = 36;

// x, y, active, speed, once, the text (256 bytes), the glyph size, the
// colour index, the special-font flag and the requested width. The text
// read back is ended inside its field and cut to 255 bytes at a character
// boundary.
void SyncTickerState(SaveSync& s);
// active, the two alpha ends, the colour's blue, green and red and a byte
// of no meaning, the two travels and the three cycles.
void SyncFogState(SaveSync& s);

// False when a saved block holds a value no script can set (an active or
// font flag other than 0 or 1, a glyph size, speed, colour or once flag
// outside a byte, a position or width outside 16 bits, an alpha past 255,
// a cycle outside 0..65535).
bool TickerBlockValid(const uint8_t* block);
bool FogBlockValid(const uint8_t* block);

// After a load: a saved running ticker starts entering again from its
// window's right edge and a saved fog restarts its cycles; whatever was
// not running is stopped. A ticker that cannot be set again stays off, and
// the game plays on without it.
void RestartLoadedTicker();
void RestartLoadedFog();
