// The per-frame driver of the screen transitions: the drawing of the step
// that the elapsed time gives, by the transition's type, from the two
// screen slots into FrameSlot, and the end with its exchange of the slots.
#pragma once

#include <cstdint>

struct FramePass;

// Once per frame while a transition runs (and, with none running, the
// copy of the shown screen slot into FrameSlot).
void StepTransition();
// StepTransition as the frame driver's step.
int32_t StepTransitionFrame(const FramePass& pass);

// The screens' start of a transition: no cut-off, then StartTransition.
void StartScreenTransition(int32_t type, int32_t duration);
// The running transition ends at its next step (its type becomes 0).
void CutTransition();

// When a transition runs: one step, then FrameSlot is copied over the whole
// shown screen slot, so that the frame on screen stays shown.
void FinishTransitionFrame();
