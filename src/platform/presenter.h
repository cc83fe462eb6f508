// Presentation of the finished picture into the window through SDL's renderer.
#pragma once

namespace platform {

struct Window;

bool CreatePresenter(Window* window);
void DestroyPresenter();
bool PresentBlack();

}  // namespace platform
