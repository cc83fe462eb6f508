// Instructions whose handlers belong to groups not built yet (scene, sound,
// screens, saving): until a group installs its own, the step passes over
// them by their decoded length.
#pragma once

#include "script/interpreter.h"

// Installs the pass-over handler for every opcode of the instruction table;
// the groups install theirs over it (RegisterInstructionGroups).
void RegisterPassOverInstructions();

// Whether a handler is the one that only passes an instruction over.
bool IsPassOverHandler(InstructionHandler handler);
