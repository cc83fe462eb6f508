// Finding and loading a script by name: a loose "<name>.vsc" in the current
// folder first, then the patch archive "QOR+.ARC", then "QOR.ARC".
#pragma once

#include <cstdint>

// Makes the named script the running one at offset 0; 1 on success, 0 on
// failure (then no script is loaded). Names of 20 bytes or more, and names
// holding a path separator or "..", are refused.
int32_t LoadScript(const char* name);

// Whether a name from a script may be used as a script name.
bool IsPlainScriptName(const char* name);
