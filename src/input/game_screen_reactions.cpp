#include "input/game_screen_reactions.h"

#include "input/key_latches.h"

// The reactions of the game screen and of the system screens are filled in
// here as those screens are built. Whatever a key reaction does, it ends by
// latching the pass's key edges.

void HandleKeyInput(platform::Window*, uint32_t now, const KeyboardStateRecord* keyboard,
                    const JoystickStateRecord* joystick) {
  LatchInputEdges(keyboard, joystick, now);
}

void HandleMouseHover(int32_t, int32_t, int32_t) {}

void HandleLeftClick(platform::Window*, int32_t, int32_t) {}

void HandleRightClick() {}

void EndBacklogThumbDrag() {}

void ClearSelectionMapInputEvent() {}
