// The input method of the main window: detached for the whole run so that
// nothing composes in the game window, attached again at the end.
#pragma once

namespace platform {
struct Window;
}

void CreateInputMethodRecord(platform::Window* window);
void ReleaseInputMethodRecord();
