#include "render/renderer_device.h"

#include "platform/presenter.h"

// Until the surfaces exist, every frame is black.
int InitRendererWindowed(platform::Window* window, int) { return platform::CreatePresenter(window) ? 1 : 0; }
int InitRendererFullScreen(platform::Window* window, int, int) { return platform::CreatePresenter(window) ? 1 : 0; }
void ShutdownRenderer() { platform::DestroyPresenter(); }
int RestoreLostSurfaces() { return 1; }
int PresentFrame(platform::Window*) { return platform::PresentBlack() ? 1 : 0; }
void ClearAndPresent(platform::Window*) { platform::PresentBlack(); }
