// Composition of the scene: the layer records turned into the picture of
// the current screen slot (background, sprites with their cells, fades,
// zooms and styles, the scene filter, the camera zoom), and the whole frame
// built over it in its fixed order.
#pragma once

#include <cstdint>

#include "render/rect32.h"

// Composes into the current screen slot (composeSlot of the screen pair).
// With `thumbnail` (save thumbnails) the background gets its ".mos" overlay
// and the zoomed background stays dirty, so that the next normal
// composition renders it again.
void ComposeScene(int32_t thumbnail);

// Draws sprite layer sprite + 1 (sprite 0..5) into `target`; `noFade`
// leaves the layer's move fade out (the group fade draws it instead).
void ComposeSpriteLayer(int32_t target, int32_t sprite, uint32_t now, int32_t noFade);

// For the six sprites in drawing order (`order`, sprites 0..5): 0 not
// fading, 1 fading in, -1 (or another negative end action) fading out, 2
// fading while it slides. True when the fades can be drawn as one group:
// no value above 1 and at least one not 0.
bool ClassifyLayerFades(uint32_t now, const int32_t order[6], int32_t values[6]);

// ComposeScene, the screen pair exchanged, the composed scene copied into
// FrameSlot and the overlays drawn over it without advancing them; with
// `withMessage` (and no transition running) the message window too.
void ComposeFrame(int32_t thumbnail, int32_t withMessage);

// The message window's rectangle from the "MsgPos" setting, kept on the
// screen, and the face picture's area beside it.
Rect32 MessageWindowRect();
Rect32 FaceAreaRect(const Rect32& window);

// The share 0..255 of a fade `sinceStart` ms after its start: the delay
// first, then `fadeMs` for the whole way (a fade of 0 ms is done at once).
int32_t FadeProgress(uint32_t sinceStart, uint32_t delayMs, uint32_t fadeMs);

// Fills the frame driver's scene steps and the scene's composition entries.
void InstallSceneComposition();
