// The system screens' backdrop, the way back from a screen to the scene and
// the scene's redraw after the display device was made anew.
#pragma once

#include <cstdint>

// The backdrop in slot 2028 is up to date.
extern int32_t BackdropBuilt;
void ResetSceneRedraw();
void MarkSystemBackdropStale();

// Builds the backdrop when it is stale (the frame with the message window
// drawn towards slot 2029 through "tdfilt.msk"; a plain copy of the frame
// while variable 992 is set) and puts it in the current screen slot with
// the frame in the previous one, so that a transition fades between them.
// With variable 992 the backdrop goes into the previous screen slot alone.
// 1 when it drew into the current screen slot.
int32_t DrawSystemBackdrop();

// The scene composed again with the message window after a system screen
// closed, and transition 142 over 300 ms from the screen's last picture to
// it; the frame driver composes again on its next pass.
void TransitionBackToScene();

// After the renderer made its surfaces anew: layer filters applied again,
// zoomed pictures dirty, the effects' and text's pictures marked for
// rendering, and the scene (or the open system screen) drawn again.
void RedrawAfterDisplayReset();
