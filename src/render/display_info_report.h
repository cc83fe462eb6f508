// The display adapter report "info.txt", written into the current folder
// when a chip texture cannot be made, just before the program closes. The
// device stands for what takes the place of the adapter here: the video
// driver and the presenter's renderer, the software rasteriser of the 3D
// pass, and no video memory of its own.
#pragma once

#include <string>

// The report's text as it is written.
std::string FormatDisplayInfoReport();
// Writes "info.txt" whole or not at all. An existing file that is not such
// a report is left alone. Returns 1 when written.
int WriteDisplayInfoReport();
