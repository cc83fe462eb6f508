// Compiles: the platform's own headers are the way to its services.
#include "platform/window.h"

int ProbeWindowHeader() { return platform::kWaActive; }
