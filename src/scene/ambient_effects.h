// The ticker's, the fog's, the fairy's and the frame animations' share of
// the frame update and of the whole-frame composition, and the reset of
// their records.
#pragma once

#include <cstdint>

struct FramePass;

// Advances the effects that run under the weather (before it is drawn).
void StepEffectsBeforeWeather(const FramePass& pass);
// Draws the effects over the weather and redraws what they covered: the
// message text under the window, the face picture.
void StepEffectsAfterWeather(const FramePass& pass);

// Fills ComposeFrame's drawing steps of these effects.
void InstallAmbientEffects();
void ResetAmbientEffectRecords();
