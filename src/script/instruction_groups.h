// The instruction groups: each subsystem that executes script instructions
// has one function that installs its handlers (SetInstructionHandler). A
// new group adds its function to kInstructionGroups in
// instruction_groups.cpp.
#pragma once

// Fills the opcode table: every instruction of the table is first passed
// over by its length, then each group installs its own handlers, in the
// order of the list. Engine start-up calls it; calling it again restores
// the table (tests do, after replacing handlers).
void RegisterInstructionGroups();
