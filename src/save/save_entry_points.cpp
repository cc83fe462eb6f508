#include "save/save_entry_points.h"

SaveEntryPoints gSaveEntryPoints;

void InstallSaveEntryPoints() { gSaveEntryPoints = SaveEntryPoints{}; }
