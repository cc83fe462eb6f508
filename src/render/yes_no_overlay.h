// The confirmation dialog's Yes/No overlay while a 3D effect is in place:
// a dimming filter over the screen, the panel and the two buttons as chips,
// fading in over 600 ms and out over 320 ms.
#pragma once

#include <cstdint>

namespace platform {
struct SoftSurface;
}

// Loads the filter and the five pictures of "YesNo<set>.vap" into their
// empty chip slots and fades the overlay in (at once with noFade). 0
// without a device or when a picture cannot be loaded or does not fit.
int32_t OpenYesNoOverlay(int32_t set, int32_t noFade);
void CloseYesNoOverlay();
// Draws the overlay at its fade into the target; once faded out, frees it.
void DrawYesNoOverlay(platform::SoftSurface* target);
void ReleaseYesNoChips();
