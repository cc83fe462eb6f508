#include "screens/screens_entry_points.h"

ScreensEntryPoints gScreensEntryPoints;

void InstallScreensEntryPoints() { gScreensEntryPoints = ScreensEntryPoints{}; }
