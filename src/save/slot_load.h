// Loading a game from a slot file: the whole file is read and checked
// first, so that a corrupt save is refused with the running game as it
// was; only then is the scene torn down, the records read back, and the
// pictures, sounds and script position rebuilt from them.
#pragma once

#include <cstddef>
#include <cstdint>

struct ScriptState;

// Why a file image is not a loadable save, or null when it is one. With
// `script` the saved script is read into it (its body for the caller to
// install or free) and the saved position checked against it.
const char* FindSlotSaveFault(const uint8_t* image, size_t size, ScriptState* script);

// Loads slot `number` (1..105) or autosave `number` (1..5). 1 when the game
// was restored; 0 when the file is missing (nothing said), cannot be read or
// is refused (a message names it; nothing changed), or a picture or sound
// it names could not be rebuilt (a message; the game returns to the title
// script). `accepted`, when given, runs once the file has passed its checks
// and before the running game is given up.
int32_t LoadGame(int32_t number, int32_t autosave, void (*accepted)() = nullptr);
