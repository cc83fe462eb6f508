// The script's saving instructions: QUICK-LOAD, QUICK-SAVE, AUTOSAVE and
// SAVE-STATE.
#pragma once

#include <cstdint>

// Captures the frame as the held thumbnail, saves into the next quick-save
// slot and frees the thumbnail; 1 when saved.
int32_t RunQuickSave();

void RegisterSaveInstructions();
