// BACKLOG: the script opens the backlog screen in its own mode.
#pragma once

void RegisterBacklogInstructions();
