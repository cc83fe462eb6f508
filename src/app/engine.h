// Engine initialisation and shutdown.
#pragma once

namespace platform {
struct Window;
}

// 1 when the game has started, 0 on any failure.
int InitializeEngine(platform::Window* mainWindow, const char* startName, int startFromSave);
void ShutdownEngine();
