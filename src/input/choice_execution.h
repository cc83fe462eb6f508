// Carrying out the row of a shown choice that the reader picked.
#pragma once

#include <cstdint>

namespace platform {
struct Window;
}

// Runs the action the CHOICE instruction stored in row 0..4 (a variable
// operation, a jump within the running script or a change of script), marks
// the option read, slides the side panel out and resumes skipping when the
// choice interrupted it. 1 when done; 0 when the script named by the row did
// not load and the program is closing (nothing is marked read then).
int32_t ExecuteChoiceAction(int32_t row, platform::Window* window);
