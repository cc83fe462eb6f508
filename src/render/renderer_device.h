// The display device: set-up for the window or the exclusive full screen,
// presentation of the finished frame, restoring and release.
#pragma once

namespace platform {
struct Window;
}

int InitRendererWindowed(platform::Window* window, int recreate);
int InitRendererFullScreen(platform::Window* window, int bitsPerPixel, int recreate);
void ShutdownRenderer();
int RestoreLostSurfaces();
int PresentFrame(platform::Window* window);
void ClearAndPresent(platform::Window* window);
