// The engine's wiring diagram: every subsystem's Install call in one place.
#pragma once

// Fills every table of entry points and every step of the frame update, in
// the order the subsystems are built. Engine start-up calls it before the
// main window opens; test fixtures call it to get the engine's own wiring.
void WireEngine();
