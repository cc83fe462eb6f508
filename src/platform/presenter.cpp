#include "platform/presenter.h"

#include <SDL.h>

#include "platform/window_internal.h"


namespace platform {
namespace {

SDL_Renderer* gRenderer = nullptr;
Window* gRendererWindow = nullptr;

}  // namespace

bool CreatePresenter(Window* window) {
  DestroyPresenter();
  if (!window) return false;
  gRenderer = SDL_CreateRenderer(window->sdl, -1, 0);
  if (!gRenderer) gRenderer = SDL_CreateRenderer(window->sdl, -1, SDL_RENDERER_SOFTWARE);
  gRendererWindow = gRenderer ? window : nullptr;
  return gRenderer != nullptr;
}

void DestroyPresenter() {
  if (gRenderer) SDL_DestroyRenderer(gRenderer);
  gRenderer = nullptr;
  gRendererWindow = nullptr;
}

void ReleasePresenterOf(Window* window) {
  if (window && window == gRendererWindow) DestroyPresenter();
}

bool PresentBlack() {
  if (!gRenderer) return false;
  SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
  SDL_RenderClear(gRenderer);
  SDL_RenderPresent(gRenderer);
  return true;
}

}  // namespace platform
