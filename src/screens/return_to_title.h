// The two actions the confirmation dialog guards beside saving, loading and
// quitting: the return to the title, which tears the running game down to
// a clean state and starts the script "title", and the reset of every
// setting to its default.
#pragma once

#include <cstdint>

namespace platform {
struct Window;
}

// `keepWindow`: the save/load screen or the backlog was open at the
// request, so the message window is not animated closed. 1 when the title
// script started; 0 when it could not be loaded (after the teardown).
int32_t ReturnToTitle(int32_t keepWindow);

// Every setting of the block back to its default, the sounds at their
// default volumes at once, the display back in its window.
void ResetSettingsToDefaults(platform::Window* window);

// Fills the screens' entries of both.
void InstallReturnToTitle();
