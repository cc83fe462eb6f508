// The last steps of a frame: the scene's shown screen into the frame
// surface, and the choice of what the main loop presents with what changed
// in it since the last present.
#pragma once

#include <cstdint>

#include "script/frame_driver.h"

// Makes the frame surface equal to the shown member of the screen pair
// (`shownSlot` of the transition state), so that each pass draws its window
// and overlays on a clean scene: while that screen is unchanged only the
// areas drawn over the frame since the last copy are copied back.
int32_t CopyShownToFrame(const FramePass&);

// Frame texture: only in safe mode is the frame copied, straight into the
// back buffer (1 when copied); otherwise the frame surface is presented
// itself and the frame texture is left to the 3D pass.
int32_t CopyFrameTexture(const FramePass&);

// Presentation: tells the renderer what the main loop's present shows: the
// back buffer in safe mode, the frame texture while the 3D pass builds the
// frame in it (unless "UseCV" scales in software at 32 bits), else the frame
// surface fitted into the viewport, with the areas written into it since
// the last present (ReportPresentChanges).
int32_t PresentFrameTexture(const FramePass&);

// The slot the main loop presents after the frame steps of the last pass.
int32_t FramePresentationSlot();

// Installs the three steps into the frame driver.
void InstallFramePresentation();
