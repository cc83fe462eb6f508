#include "app/engine.h"

// The engine's records, pictures and start script join here as they are
// built; for now the engine starts empty.
int InitializeEngine(platform::Window*, const char*, int) { return 1; }
void ShutdownEngine() {}
