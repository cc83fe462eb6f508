// The sprite layers a transition holds: they are drawn over the
// transition's output each frame so that the change of the scene leaves
// them untouched.
#pragma once

#include <cstdint>

// Draws each shown sprite layer 1..6 whose hold flag is set onto
// `destSlot`: its picture through its mask at its place, then the cells of
// its running animation tracks (colour keyed where the cell says so).
void DrawHeldLayers(int32_t destSlot);

// Ends the holds of a finished transition: `holdLayers` is cleared and each
// layer's flag is set again from whether the layer has a picture, ready for
// the next transition.
void RearmLayerHolds();
