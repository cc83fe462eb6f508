// The script instructions of the scene effects: weather, full-screen
// effects and tint, overlays and small pictures, fog, fairy, frame
// animations and the ticker.
#pragma once

void RegisterEffectInstructions();
