// TICKER, TICKER-OFF, FOG and FOG-OFF.
#pragma once

void RegisterAmbientEffectInstructions();
