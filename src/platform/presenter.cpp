#include "platform/presenter.h"

#include <SDL.h>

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

Uint32 SdlFormatOf(int bitsPerPixel) {
  switch (bitsPerPixel) {
    case 16: return SDL_PIXELFORMAT_RGB565;
    case 24: return SDL_PIXELFORMAT_BGR24;  // bytes blue, green, red
    default: return SDL_PIXELFORMAT_RGB888;  // XRGB8888
  }
}

void DestroyTexture() {
  if (gTexture) SDL_DestroyTexture(gTexture);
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

bool CreatePresenter(Window* window, bool vsync) {
  DestroyPresenter();
  if (!window || !window->sdl) return false;
  Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  gRenderer = SDL_CreateRenderer(window->sdl, -1, flags);
  if (!gRenderer) gRenderer = SDL_CreateRenderer(window->sdl, -1, SDL_RENDERER_SOFTWARE);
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

void ReleasePresenterOf(Window* window) {
  if (window && window == gRendererWindow) DestroyPresenter();
}

bool PresentBlack() {
  if (!gRenderer) return false;
  SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
  SDL_RenderClear(gRenderer);
  TakeCapture();
  SDL_RenderPresent(gRenderer);
  return true;
}

bool PresentSurface(const SoftSurface* surface, const Rect& source, const Rect& dest) {
  if (!gRenderer || !surface || !surface->pixels) return false;
  Rect s = source;
  if (s.left < 0) s.left = 0;
  if (s.top < 0) s.top = 0;
  if (s.right > surface->width) s.right = surface->width;
  if (s.bottom > surface->height) s.bottom = surface->height;
  SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
  if (SDL_RenderClear(gRenderer) != 0) return false;
  if (s.Width() > 0 && s.Height() > 0 && dest.Width() > 0 && dest.Height() > 0) {
    if (!EnsureTexture(s.Width(), s.Height(), SdlFormatOf(surface->bitsPerPixel))) return false;
    const uint8_t* first =
        surface->pixels + static_cast<size_t>(s.top) * surface->pitch + static_cast<size_t>(s.left) * surface->bytesPerPixel;
    if (SDL_UpdateTexture(gTexture, nullptr, first, surface->pitch) != 0) return false;
    SDL_Rect d{dest.left, dest.top, dest.Width(), dest.Height()};
    if (SDL_RenderCopy(gRenderer, gTexture, nullptr, &d) != 0) return false;
  }
  TakeCapture();
  SDL_RenderPresent(gRenderer);
  return true;
}

void ResetPresenterTextures() { DestroyTexture(); }

void SetPresentCapture(PresentCapture* capture) { gCapture = capture; }

}  // namespace platform
