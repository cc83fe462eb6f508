// The script's scene instructions: those that write the layer records, arm
// and start their tracks (MOVE, ZOOM, START-MOVES, START-ZOOMS, START-BOTH),
// zoom, filter and exchange the layers, set the sprite flags, the zoom
// centres and the free scroll; with them the group registers the picture
// and animation-track instructions of their own files. A layer, sprite or
// filter operand outside its table skips the instruction.
#pragma once

void RegisterSceneInstructions();
