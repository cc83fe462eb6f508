// The pump hands every SDL event to the input source, which keeps what the
// next pass takes over. Only platform/ includes this.
#pragma once

#include <SDL.h>

namespace platform {

void FeedInputSource(const SDL_Event& event);

}  // namespace platform
