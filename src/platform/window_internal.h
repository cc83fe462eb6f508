// The platform's own view of a window; only platform/ includes it.
#pragma once

#include <SDL.h>

#include "platform/window.h"

namespace platform {

struct Window {
  SDL_Window* sdl = nullptr;
  WindowStyle style = WindowStyle::kWindowed;
};

// The one window the pump delivers events for.
Window* CurrentWindow();

// SDL destroys a window's renderer with the window: the presenter lets go of
// everything it made for the window first.
void ReleasePresenterOf(Window* window);

}  // namespace platform
