// The control instructions: conditions, variables, jumps, script calls,
// waits, input lock, quit and end.
#pragma once

#include "script/interpreter.h"

// Evaluates a decoded IF and moves past it (and past its block when the
// test fails).
void EvaluateIf(const DecodedInstruction& instruction);

// Installs the control handlers into the opcode table.
void RegisterControlInstructions();
