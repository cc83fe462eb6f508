// The script's music and sound-effect instructions: BGM, BGM-STOP,
// BGM-BALANCE, BGM-POSITION, SE, SE-STOP, SE-VOLUME, SE-FADE, SE-WAIT and
// SE-WAIT-FADE.
#pragma once

#include <cstdint>

// The level of a script volume step (0..10) of a "Volume" setting:
// trunc(volume x step x 0.1).
int32_t ScaledSoundVolume(int32_t volume, int32_t step);

// A loaded game's sounds: the saved music starts again on both tracks
// unless music is muted (else both tracks stop), and every looping
// effect that was playing starts again with its volume and pan unless
// effects are muted (then it is marked stopped).
void RestartSavedMusic();
void RestartSavedSoundEffects();

void RegisterSoundInstructions();
