// TICKER and TICKER-OFF.
#pragma once

void RegisterAmbientEffectInstructions();
