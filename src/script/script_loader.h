// Finding and loading a script by name: a loose "<name>.vsc" in the current
// folder first, then the patch archive "QOR+.ARC", then "QOR.ARC".
#pragma once

#include <cstdint>

#include "script/script_state.h"

// Makes the named script the running one at offset 0; 1 on success, 0 on
// failure (then no script is loaded). Names of 20 bytes or more, and names
// holding a path separator or "..", are refused.
int32_t LoadScript(const char* name);

// Reads the named script into `out` without touching the running one; 1 on
// success (the caller owns out->buffer), 0 on failure (out unchanged).
int32_t ReadScriptFile(const char* name, ScriptState* out);
// Makes a script read by ReadScriptFile the running one at offset 0; the
// running script's body is freed.
void InstallScript(ScriptState* loaded);

// Whether a name from a script may be used as a script name.
bool IsPlainScriptName(const char* name);
