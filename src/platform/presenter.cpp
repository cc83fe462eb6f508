#include "platform/presenter.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/soft_surface.h"
#include "platform/window_internal.h"

namespace platform {
namespace {

SDL_Renderer* gRenderer = nullptr;
Window* gRendererWindow = nullptr;
SDL_Texture* gTexture = nullptr;
int gTextureWidth = 0, gTextureHeight = 0;
Uint32 gTextureFormat = 0;
PresentCapture* gCapture = nullptr;

// What the texture holds and where it was drawn at the last present.
struct ShownPicture {
  uint64_t surface = 0;  // the surface's id
  Rect source, dest;
};
ShownPicture gShown;

bool SameRect(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

Uint32 SdlFormatOf(int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 16: return SDL_PIXELFORMAT_RGB565;
    case 24: return SDL_PIXELFORMAT_BGR24;  // bytes blue, green, red
    default: return SDL_PIXELFORMAT_RGB888;  // XRGB8888
  }
}

void DestroyTexture() {
  if (gTexture) SDL_DestroyTexture(gTexture);
  gShown = {};
  gTexture = nullptr;
  gTextureWidth = gTextureHeight = 0;
  gTextureFormat = 0;
}

bool EnsureTexture(int width, int height, Uint32 format) {
  if (gTexture && gTextureWidth == width && gTextureHeight == height && gTextureFormat == format) return true;
  DestroyTexture();
  gTexture = SDL_CreateTexture(gRenderer, format, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!gTexture) return false;
  SDL_SetTextureScaleMode(gTexture, SDL_ScaleModeLinear);
  SDL_SetTextureBlendMode(gTexture, SDL_BLENDMODE_NONE);
  gTextureWidth = width;
  gTextureHeight = height;
  gTextureFormat = format;
  return true;
}

void TakeCapture() {
  if (!gCapture || !gCapture->pixels) return;
  SDL_Rect r{0, 0, gCapture->width, gCapture->height};
  gCapture->taken = SDL_RenderReadPixels(gRenderer, &r, SDL_PIXELFORMAT_RGB888, gCapture->pixels,
                                         gCapture->width * 4) == 0;
}

}  // namespace

bool NamesSoftwareRasteriser(const char* glRenderer) {
  if (!glRenderer) return false;
  std::string name(glRenderer);
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const char* const kRasterisers[] = {"llvmpipe", "softpipe", "swrast", "software rasterizer", "lavapipe"};
  for (const char* r : kRasterisers)
    if (name.find(r) != std::string::npos) return true;
  return name.rfind("swr ", 0) == 0;  // OpenSWR: "SWR (LLVM ...)"
}

namespace {

// Whether a graphics device exists that a GL driver could run on: a DRM
// node, the NVIDIA driver's control device, or WSL's GPU device. Without
// one every GL context is a software rasteriser, and making one only to
// find that out costs a tenth of a second and tens of megabytes.
bool GraphicsDeviceExists() {
  std::error_code ignored;
  for (const char* path : {"/dev/nvidiactl", "/dev/dxg"})
    if (std::filesystem::exists(path, ignored)) return true;
  std::filesystem::directory_iterator dri("/dev/dri", ignored);
  return !ignored && dri != std::filesystem::directory_iterator();
}

// The GL renderer string of a GL-based SDL renderer, whose context is
// current right after its creation; null for other renderers.
const char* GlRendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
    return nullptr;
  using GetString = const unsigned char* (*)(unsigned int);
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int kGlRenderer = 0x1F01;
  return getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
}

// SDL's software renderer. Its window surface is shown by plain X11 (or
// the video driver's own) blits, not through a GL texture: SDL would
// otherwise put a GL context under the window surface as well. A user's
// SDL_FRAMEBUFFER_ACCELERATION still decides.
SDL_Renderer* CreateSoftwareRenderer(SDL_Window* window, Uint32 vsyncFlag) {
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | vsyncFlag);
}

}  // namespace

bool CreatePresenter(Window* window, bool vsync) {
  DestroyPresenter();
  if (!window || !window->sdl) return false;
  // Without a hardware vertical blank SDL paces the presents itself.
  const Uint32 vsyncFlag = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  if (forced && *forced) {
    // The user's SDL_RENDER_DRIVER chooses; SDL falls back to any other.
    if (SDL_strcasecmp(forced, "software") == 0) {
      gRenderer = CreateSoftwareRenderer(window->sdl, vsyncFlag);
    } else {
      gRenderer = SDL_CreateRenderer(window->sdl, -1, vsyncFlag);
    }
  } else if (GraphicsDeviceExists()) {
    // An accelerated renderer that runs on a software rasteriser costs more
    // than SDL's software renderer and keeps threads of its own busy.
    gRenderer = SDL_CreateRenderer(window->sdl, -1, SDL_RENDERER_ACCELERATED | vsyncFlag);
    if (gRenderer && NamesSoftwareRasteriser(GlRendererName(gRenderer))) {
      SDL_DestroyRenderer(gRenderer);
      gRenderer = nullptr;
    }
  }
  if (!gRenderer) gRenderer = CreateSoftwareRenderer(window->sdl, vsyncFlag);
  gRendererWindow = gRenderer ? window : nullptr;
  return gRenderer != nullptr;
}

void DestroyPresenter() {
  DestroyTexture();
  if (gRenderer) SDL_DestroyRenderer(gRenderer);
  gRenderer = nullptr;
  gRendererWindow = nullptr;
}

bool HasPresenter() { return gRenderer != nullptr; }

std::string VideoDriverName() {
  const char* name = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
  return name ? name : "";
}

std::string PresenterRendererName() {
  SDL_RendererInfo info;
  if (!gRenderer || SDL_GetRendererInfo(gRenderer, &info) != 0 || !info.name) return "";
  return info.name;
}

void ReleasePresenterOf(Window* window) {
  if (window && window == gRendererWindow) DestroyPresenter();
}

bool PresentBlack() {
  if (!gRenderer) return false;
  gShown = {};
  SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
  SDL_RenderClear(gRenderer);
  TakeCapture();
  SDL_RenderPresent(gRenderer);
  return true;
}

bool PresentSurface(const SoftSurface* surface, const Rect& source, const Rect& dest) {
  return PresentSurfaceChanges(surface, source, dest, nullptr, 0);
}

bool PresentSurfaceChanges(const SoftSurface* surface, const Rect& source, const Rect& dest, const Rect* changed,
                           int32_t count) {
  if (!gRenderer || !surface || !surface->pixels) return false;
  Rect s = source;
  if (s.left < 0) s.left = 0;
  if (s.top < 0) s.top = 0;
  if (s.right > surface->width) s.right = surface->width;
  if (s.bottom > surface->height) s.bottom = surface->height;
  const bool drawsPicture = s.Width() > 0 && s.Height() > 0 && dest.Width() > 0 && dest.Height() > 0;
  const Uint32 format = SdlFormatOf(surface->bitsPerPixel);
  // The texture holds the last picture shown: only the changed parts of
  // the same picture, shown the same way, need uploading.
  const bool whole = !changed || !drawsPicture || !gTexture || gShown.surface != surface->id ||
                     !SameRect(gShown.source, s) || !SameRect(gShown.dest, dest) || gTextureWidth != s.Width() ||
                     gTextureHeight != s.Height() || gTextureFormat != format;
  if (!whole && count == 0) return true;
  gShown = {};
  SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
  if (SDL_RenderClear(gRenderer) != 0) return false;
  if (drawsPicture) {
    if (!EnsureTexture(s.Width(), s.Height(), format)) return false;
    const int32_t bpp = surface->bytesPerPixel;
    auto upload = [&](const Rect& r) {
      const uint8_t* first =
          surface->pixels + static_cast<size_t>(r.top) * surface->pitch + static_cast<size_t>(r.left) * bpp;
      SDL_Rect inTexture{r.left - s.left, r.top - s.top, r.Width(), r.Height()};
      return SDL_UpdateTexture(gTexture, &inTexture, first, surface->pitch) == 0;
    };
    if (whole) {
      if (!upload(s)) return false;
    } else {
      for (int32_t i = 0; i < count; ++i) {
        const Rect r{std::max(changed[i].left, s.left), std::max(changed[i].top, s.top),
                     std::min(changed[i].right, s.right), std::min(changed[i].bottom, s.bottom)};
        if (r.Width() > 0 && r.Height() > 0 && !upload(r)) return false;
      }
    }
    SDL_Rect d{dest.left, dest.top, dest.Width(), dest.Height()};
    if (SDL_RenderCopy(gRenderer, gTexture, nullptr, &d) != 0) return false;
    gShown = {surface->id, s, dest};
  }
  TakeCapture();
  SDL_RenderPresent(gRenderer);
  return true;
}

void ResetPresenterTextures() { DestroyTexture(); }

void SetPresentCapture(PresentCapture* capture) { gCapture = capture; }

}  // namespace platform
