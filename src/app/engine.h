// Engine initialisation and shutdown.
#pragma once

namespace platform {
struct Window;
}

// 1 when the game has started, 0 on any failure.
int InitializeEngine(platform::Window* mainWindow, const char* startName, int startFromSave);
// Writes the global save and the display record and frees the engine's
// resources; 0 when the global save could not be written, else 1.
int ShutdownEngine();
