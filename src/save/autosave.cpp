#include "save/autosave.h"

void RunAutosave() {}
