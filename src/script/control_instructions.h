// The control instructions: conditions, variables, jumps, script calls,
// waits, input lock, quit and end.
#pragma once

#include "script/interpreter.h"

// Evaluates the IF at the position and moves past it (and past its block
// when the test fails). False when the IF runs past the body.
bool EvaluateIf();

// Installs the control handlers into the opcode table.
void RegisterControlInstructions();
