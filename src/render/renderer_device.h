// The display device: set-up for the window or the full screen, the back
// buffer every frame is finished in, presentation, restoring after a
// renderer reset, re-creation after a display change, and release.
#pragma once

#include <cstdint>

namespace platform {
struct Window;
struct WriteLog;
}

int InitRendererWindowed(platform::Window* window, int recreate);
int InitRendererFullScreen(platform::Window* window, int bitsPerPixel, int recreate);
void ShutdownRenderer();
int RecreateSurfaces();
int RestoreLostSurfaces();
int PresentFrame(platform::Window* window);
void ClearAndPresent(platform::Window* window);

// The device part of the set-ups without a window: the back buffer of the
// given size and depth, the pixel format, the processor flags, Initialised.
// The renderer state must have been cleared. 1 or 0.
int SetUpSoftwareDevice(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t windowed);

// Chooses what the following presents show: a slot's 1280x720 picture
// fitted into the viewport rectangle (scaled by the presenter, or in
// software into the back buffer when "UseCV" is on at 32 bits), or with -1
// the back buffer as it is.
void DrawFrameTextureQuad(int32_t slot);

// What changed in a slot's picture since the last present, as the frame
// steps of a pass tracked it (slot pixels). The next PresentFrame, when it
// shows that slot through the presenter, uploads only what differs there
// from the picture on screen, and shows nothing anew when nothing does.
// Without such a report (or after any other present) PresentFrame uploads
// and shows the whole picture.
void ReportPresentChanges(int32_t slot, const platform::WriteLog& areas);

// Software scaling ("UseCV"): the viewport's crop of a slot's 1280x720
// picture resampled into the viewport rectangle of the back buffer, black
// around it; a 1280x720 back buffer takes the picture as it is. 1 or 0.
int ScaleFrameToBackBuffer(int32_t slot);
