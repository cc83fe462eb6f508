// The script's transition instructions: TRANSITION, RULE-MASK and
// RULE-MASK-FREE.
#pragma once

void RegisterTransitionInstructions();
