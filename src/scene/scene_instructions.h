// The script's scene instructions that write the layer records and arm
// their tracks: MOVE, ZOOM, SPRITE-SHOW, SPRITE-ADDITIVE, ZOOM-CENTRE,
// ZOOM-MODE, BG-ZOOM-TARGET and EXCHANGE-SPRITES. A layer or sprite operand
// outside its table skips the instruction.
#pragma once

void RegisterSceneInstructions();
