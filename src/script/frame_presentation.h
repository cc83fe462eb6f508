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

// Keeping the frame of the last pass. When the shown screen is the one the
// frame was last built on, and nothing but listed drawings (below) went
// into the frame after that, CopyShownToFrame puts nothing back: the frame
// is kept, still holding the last pass's finished picture. A step whose
// drawing into the frame is the same as in the last pass then calls
// KeepFrameDrawing instead of drawing. Anything else that locks the frame
// surface while it is kept (a step that draws, a read of the frame) first
// restores it: the shown screen is put back and the kept drawings are drawn
// again, in their order. At the end of the pass (the copy into the frame
// texture) a kept frame whose kept drawings are not the last pass's listed
// drawings, in the same order, is restored as well. A pass in which nothing
// changed thus copies nothing and presents nothing anew.
using FrameRedraw = void (*)();
bool FrameKept();
// The caller's drawing is the same as in the last pass: while the frame is
// kept it stays, and `redraw` draws it again should the frame be restored;
// otherwise `redraw` draws now, as DrawListedIntoFrame.
void KeepFrameDrawing(FrameRedraw redraw);
// A listed drawing drawn anew: restores a kept frame, then runs `draw`.
// Its writes do not stop the next pass from keeping the frame, provided
// the next pass lists the same drawings (the same functions, in order).
void DrawListedIntoFrame(FrameRedraw draw);
// Restores a kept frame now (nothing when it is not kept).
void RestoreKeptFrame();

// Installs the three steps into the frame driver.
void InstallFramePresentation();
// Forgets what is known about the frame between passes.
void ResetFramePresentation();
