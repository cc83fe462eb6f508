// Hands the script engine what it reaches of the input: the key latches its
// timers release, the pointer glide of its dialogs, the mouse mode.
#pragma once

void InstallInputLinks();
