// The scene instructions that give the layers their pictures and places:
// BACKGROUND, BG-POSITION, BG-SHOW, SPRITE, SPRITE-POSITION and ANIMATION.
// A picture, mask or animation that does not load closes the program with
// the file's name in the box; a layer or sprite outside its table skips
// the instruction.
#pragma once

void RegisterLayerPictureInstructions();
