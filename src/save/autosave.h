// The autosave the script asks for: run from the main loop once per pass,
// after the frame was presented, when the game is at rest.
#pragma once

#include <cstdint>

struct AutosaveState {
  int32_t requested;  // set by the script's AUTOSAVE
  int32_t deferred;   // a choice was shown: one more pass is waited after it
};
extern AutosaveState gAutosaveState;

// Waits while a message is typed, a choice is shown (and one pass after
// it) or a transition runs; skips a save at the very position of the
// newest autosave; else writes the next autosave of the five in turn.
void RunAutosave();
