// TICKER, TICKER-OFF, FOG, FOG-OFF, FAIRY and FAIRY-OFF.
#pragma once

void RegisterAmbientEffectInstructions();
