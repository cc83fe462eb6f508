// The instructions of the overlay picture, the inset panel, the scene
// pictures, the masked picture and the point markers.
#pragma once

void RegisterOverlayInstructions();
