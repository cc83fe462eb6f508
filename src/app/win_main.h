// The program's entry: start-up order, main loop and release of the devices.
#pragma once

#include <cstdint>

// Runs the whole program on a code page 932 command line; returns the exit
// status: 0 after a normal close, a cancelled dialog or for a second copy, 1
// after a start-up failure or when the command line ends the program.
int WinMain(const char* commandLine);

// 1 to go on, 0 to end (a message has then been shown).
int CheckSystemRequirements();
// 0 success, 1 display failure, 2 sound failure, 3 input failure.
int InitDevices(int forceFeedbackPad);
void ReleaseDevices();

// One iteration of the main loop, as the loop runs it; returns false when
// the quit message was taken. prevPassTime is the previous pass time.
bool RunMainLoopIteration(uint32_t* prevPassTime);
