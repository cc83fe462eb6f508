// The pump hands every SDL event to the input source, which keeps what the
// next pass takes over. Only platform/ includes this.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace platform {

void FeedInputSource(const SDL_Event& event);

// The hardware key code the engine's key table uses for a scancode, 0 for
// keys the engine does not read.
uint8_t KeyCodeOfScancode(SDL_Scancode scancode);

// Instance id of the open game controller, -1 without one.
SDL_JoystickID InputControllerInstanceId();

}  // namespace platform
