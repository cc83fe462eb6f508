// Instructions whose handlers belong to the text, scene, sound, screen and
// save groups: until those groups install their own, the step passes over
// them by their decoded length.
#pragma once

#include "script/interpreter.h"

// Installs the pass-over handler for every opcode of the instruction table;
// the control handlers are installed over it afterwards.
void RegisterPassOverInstructions();

// Whether a handler is the one that only passes an instruction over.
bool IsPassOverHandler(InstructionHandler handler);
