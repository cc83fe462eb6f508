/*
 * Holds the shared hook table; installing resets each hook to null.
 */
#include "input/input_entry_points.h"

InputEntryPoints gInputEntryPoints;

void InstallInputEntryPoints() { gInputEntryPoints = InputEntryPoints{}; }
