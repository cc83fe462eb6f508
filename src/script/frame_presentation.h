// The last steps of a frame: the scene's shown screen into the frame
// surface, the frame surface into the frame texture, and the choice of what
// the main loop presents.
#pragma once

#include <cstdint>

#include "script/frame_driver.h"

// Copies the shown member of the screen pair (`shownSlot` of the
// transition state) over the whole frame surface,
// so that each pass draws its window and overlays on a clean scene.
int32_t CopyShownToFrame(const FramePass&);

// Frame texture: unless software scaling runs at 32 bits per pixel, the
// frame surface goes into the frame texture (FrameTextureSlot), or straight into the
// back buffer in safe mode. 1 when something was copied.
int32_t CopyFrameTexture(const FramePass&);

// Presentation: tells the renderer what the main loop's present shows: the
// back buffer in safe mode, the frame surface scaled in software with
// "UseCV" at 32 bits, else the frame texture fitted into the viewport.
int32_t PresentFrameTexture(const FramePass&);

// The slot the main loop presents after the frame steps of the last pass.
int32_t FramePresentationSlot();

// Installs the three steps into the frame driver.
void InstallFramePresentation();
