// Instructions whose handlers belong to the text, scene, sound, screen and
// save groups: until those groups install their own, the step passes over
// them by their decoded length.
#pragma once

// Installs the pass-over handler for every opcode of the instruction table;
// the control handlers are installed over it afterwards.
void RegisterPassOverInstructions();
