// The effects drawn over the composed scene as one step of the frame
// update, and the resets of their records.
#pragma once

#include <cstdint>

struct FramePass;

// The frame update's step over the scene: the weather, then the effects
// on the finished frame. Returns 0.
int32_t DrawSceneEffects(const FramePass& pass);

// Fills the frame update's effect step, the composition's drawing steps
// that the effects own and the scene's entry points into them.
void InstallSceneEffects();

// The effect records that engine start-up clears with the game's records.
void ResetEffectGameRecords();
// Every other record of the effects, their blocks freed.
void ResetEffectRecords();
