#include "platform/input_source_internal.h"

namespace platform {

// Keys, pointer and controller events are not kept yet.
void FeedInputSource(const SDL_Event&) {}

}  // namespace platform
