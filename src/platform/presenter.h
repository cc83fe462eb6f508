// Presentation of finished pictures into the window through SDL's renderer:
// a rectangle of a soft surface is uploaded into a streaming texture and
// drawn into a rectangle of the window, the rest of the window black.
#pragma once

#include <string>

#include "platform/window.h"

namespace platform {

struct Window;
struct SoftSurface;

// Creates the window's renderer; with `vsync` each present waits for the
// vertical blank. SDL's accelerated renderer is taken unless it would run on
// a software rasteriser (no graphics device, or a GL renderer string such as
// llvmpipe), where SDL's software renderer is faster and lighter. The SDL
// hint SDL_RENDER_DRIVER ("software", "opengl", ...) overrides the choice.
bool CreatePresenter(Window* window, bool vsync);

// Whether a GL renderer string names a rasteriser that runs on the
// processor (llvmpipe, softpipe, swrast and the like).
bool NamesSoftwareRasteriser(const char* glRenderer);
void DestroyPresenter();
bool HasPresenter();
// The names that stand for the display device: the video driver's (empty
// before the video starts) and the presenter's renderer's (empty without one).
std::string VideoDriverName();
std::string PresenterRendererName();
bool PresentBlack();

// Draws `source` of the surface into `dest` (window client pixels) and
// shows it. A source of another size than the destination is scaled with
// linear filtering; an equal size is copied pixel for pixel.
bool PresentSurface(const SoftSurface* surface, const Rect& source, const Rect& dest);

// The same when the picture shown last was this surface's `source` drawn
// into `dest` and only the `count` rectangles `changed` (surface pixels)
// differ from it: only they are uploaded, and with none nothing is shown
// anew. Otherwise (another picture, another placement, a texture made
// again) the whole source is uploaded.
bool PresentSurfaceChanges(const SoftSurface* surface, const Rect& source, const Rect& dest, const Rect* changed,
                           int32_t count);

// Drops the textures (after a renderer reset); the next present makes
// them again.
void ResetPresenterTextures();

// Test hook: when set, the rendered picture is read back into `out`
// (XRGB8888, client size) just before each present.
struct PresentCapture {
  int32_t width = 0, height = 0;
  uint32_t* pixels = nullptr;  // width x height, owned by the caller
  bool taken = false;
};
void SetPresentCapture(PresentCapture* capture);

}  // namespace platform
