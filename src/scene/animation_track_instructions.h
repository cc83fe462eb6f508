// The scene instructions that start, stop and halt the tracks of a layer's
// animation and move its cells: TRACK-START, TRACK-STOP, TRACK-HALT and
// CELL-OFFSET. A layer, track or cell outside its table skips the
// instruction.
#pragma once

void RegisterAnimationTrackInstructions();
