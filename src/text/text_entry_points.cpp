#include "text/text_entry_points.h"

TextEntryPoints gTextEntryPoints;

void InstallTextEntryPoints() { gTextEntryPoints = TextEntryPoints{}; }
