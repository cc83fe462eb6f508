// Where the pointer is: in client coordinates of the main window and in the
// 1280x720 picture.
#pragma once

#include <cstdint>

#include "render/viewport.h"

// Refreshed by the dispatcher in mouse mode and written by the glide.
extern Point32 ClientCursorPos;
extern Point32 PictureCursorPos;
// ClientCursorPos at the end of the previous auto-hide pass.
extern Point32 LastClientCursorPos;

// Client point -> picture point through the viewport (unchanged without one).
Point32 ClientToPicturePoint(Point32 client);
// Picture point -> client point through the viewport (unchanged without one).
Point32 PictureToClientPoint(Point32 picture);
