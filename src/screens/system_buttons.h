// The ten buttons of the message window (quick save, quick load, save
// screen, load screen, auto, skip, backlog, voice replay, settings, hide):
// their states follow the engine every frame the window is drawn.
#pragma once

#include <cstdint>

enum WindowButtonState : int32_t {
  kButtonDisabled = 0,
  kButtonNormal = 1,
  kButtonHovered = 2,
  kButtonActive = 3,
};

// The state button i (1..10) takes now; `hovered` ignores the pointer when
// false.
int32_t WindowButtonStateNow(int32_t button, bool withHover);

// Every frame the message window is drawn: each button goes to its state,
// fading unless skipping or effects are skipped; a button that becomes
// hovered sounds the move sound.
void UpdateWindowButtons();
// When the window opens or the game is reset: the base states at once,
// every fade cleared.
void ResetWindowButtons();

void InstallSystemButtons();
